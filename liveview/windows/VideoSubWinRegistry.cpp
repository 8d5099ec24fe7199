/*
 * Keeps one process-wide table from window kind to the function that builds it; registration fills
 * it and create() looks it up.
 */
#include "VideoSubWinRegistry.h"

#include <QMap>

namespace {
QMap<int, VideoSubWinRegistry::Factory> &factories()
{
    // Built on first use, so it is ready even for a registration made during static
    // initialisation.
    static QMap<int, VideoSubWinRegistry::Factory> s_factories;
    return s_factories;
}
} // namespace

void VideoSubWinRegistry::registerKind(int kind, Factory factory)
{
    if (factory)
        factories().insert(kind, std::move(factory));
    else
        factories().remove(kind);
}

bool VideoSubWinRegistry::hasKind(int kind)
{
    return factories().contains(kind);
}

VideoSubWin *VideoSubWinRegistry::create(int kind, QWidget *parent)
{
    const auto it = factories().constFind(kind);
    return it == factories().constEnd() ? nullptr : (*it)(parent);
}

/*
 * Keeps one process-wide map from tool number to widget factory, written by registration and read
 * by lookup and creation.
 */
#include "LiveViewToolRegistry.h"

#include <QMap>

namespace {
QMap<int, LiveViewToolRegistry::Factory> &factories()
{
    // Built on the first call, so a registration during static initialisation finds a ready map.
    static QMap<int, LiveViewToolRegistry::Factory> s_factories;
    return s_factories;
}
} // namespace

void LiveViewToolRegistry::registerTool(int tool, Factory factory)
{
    if (factory)
        factories().insert(tool, std::move(factory));
    else
        factories().remove(tool);
}

bool LiveViewToolRegistry::hasTool(int tool)
{
    return factories().contains(tool);
}

QWidget *LiveViewToolRegistry::createTool(int tool, QWidget *parent)
{
    const auto it = factories().constFind(tool);
    return it == factories().constEnd() ? nullptr : (*it)(parent);
}

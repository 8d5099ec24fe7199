/*
 * Keeps one process-wide table from page kind to factory function and builds each page by a
 * look-up there, so a kind with no factory yields a null page.
 */
#include "ToolBoxPageRegistry.h"

#include <QHash>

namespace ToolBoxPageRegistry {
namespace {

QHash<int, PageFactory> &factories()
{
    static QHash<int, PageFactory> table;
    return table;
}

} // namespace

void registerPage(int kind, PageFactory factory)
{
    if (factory)
        factories().insert(kind, std::move(factory));
    else
        factories().remove(kind);
}

QWidget *createPage(int kind, QWidget *parent)
{
    const PageFactory factory = factories().value(kind);
    return factory ? factory(parent) : nullptr;
}

bool hasPage(int kind)
{
    return factories().contains(kind);
}

} // namespace ToolBoxPageRegistry

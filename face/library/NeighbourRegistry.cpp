/*
 * Keeps one table from names to widget factories, made on first use and shared by the functions
 * below.
 */
#include "NeighbourRegistry.h"

#include <QHash>

namespace NeighbourRegistry {
namespace {

QHash<QString, Factory> &factories()
{
    static QHash<QString, Factory> table;
    return table;
}

} // namespace

void registerNeighbour(const QString &name, Factory factory)
{
    if (factory)
        factories().insert(name, std::move(factory));
    else
        factories().remove(name);
}

bool hasNeighbour(const QString &name)
{
    return factories().contains(name);
}

QWidget *createNeighbour(const QString &name, QWidget *parent, const QVariantList &args)
{
    // A copy, so a factory that changes the table while running stays alive; an unknown name gives
    // an empty one.
    const Factory factory = factories().value(name);
    return factory ? factory(parent, args) : nullptr;
}

} // namespace NeighbourRegistry

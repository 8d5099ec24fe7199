/*
 * A local static's initialiser registers both resource sets on the first call only.
 */
#include "CorvaneResources.h"

#include <QtGlobal>

void initCorvaneResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(corvane);
        Q_INIT_RESOURCE(corvane_images);
        return true;
    }();
    Q_UNUSED(registered);
}

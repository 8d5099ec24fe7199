#include "CorvaneResources.h"

#include <QtGlobal>

void initCorvaneResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(corvane);
        return true;
    }();
    Q_UNUSED(registered);
}

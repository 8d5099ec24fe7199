#include "RegisterPages.h"

#include "RegisterDevicePages.h"

void registerPages()
{
    // One line per subsystem, bottom of the stack first.
    registerDevicePages();
}

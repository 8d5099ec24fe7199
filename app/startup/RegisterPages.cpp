#include "RegisterPages.h"

#include "LiveViewPages.h"

void registerPages()
{
    // One line per subsystem, bottom of the stack first.
    registerLiveViewPages();
}

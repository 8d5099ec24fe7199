#include "RegisterPages.h"

#include "RegisterDevConfig.h"

void registerPages()
{
    // One line per subsystem, bottom of the stack first.
    registerDevConfigPages();
}

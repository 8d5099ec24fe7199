#include "RegisterPages.h"

#include "AdminPages.h"

void registerPages()
{
    // One line per subsystem, bottom of the stack first.
    registerAdminPages();
}

#include "RegisterPages.h"

#include "RegisterLayoutPages.h"

void registerPages()
{
    // One line per subsystem, bottom of the stack first.
    registerLayoutPages();
}

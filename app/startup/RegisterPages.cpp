#include "RegisterPages.h"

void registerPages()
{
    // One line per subsystem, bottom of the stack first.
}

#include "RegisterPages.h"

#include "RegisterLayoutPages.h"
#include "RegisterFaceLibrary.h"
#include "RegisterDevConfig.h"

void registerPages()
{
    // One line per subsystem, bottom of the stack first.
    registerLayoutPages();
    registerFaceLibrary();
    registerDevConfigPages();
}

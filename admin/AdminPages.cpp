#include "AdminPages.h"

#include "FunctionPageRegistry.h"

void registerAdminPages()
{
}

/*
 * Fixed answers for both calls; nothing is opened or remembered.
 */
#include "ParseTSFile.h"

int ParseTSFile::openDataSource()
{
    return 1;
}

int ParseTSFile::closeDataSource()
{
    return 1;
}

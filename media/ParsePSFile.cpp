/*
 * Open and close return the same constant, with no state behind them.
 */
#include "ParsePSFile.h"

int ParsePSFile::openDataSource()
{
    return 0;
}

int ParsePSFile::closeDataSource()
{
    return 0;
}

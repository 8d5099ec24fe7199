/*
 * Does nothing: WorkThread::playVideo takes the answer 1 as a failed open.
 */
#include "ReadRTSPFile.h"

int ReadRTSPFile::openDataSource()
{
    return 1;
}

int ReadRTSPFile::closeDataSource()
{
    return 1;
}

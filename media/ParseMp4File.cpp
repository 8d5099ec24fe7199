/*
 * Both answers are constants; no state is kept between them.
 */
#include "ParseMp4File.h"

int ParseMp4File::openDataSource()
{
    return 0;
}

int ParseMp4File::closeDataSource()
{
    return 1;
}

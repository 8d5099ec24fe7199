#pragma once

#include "ParseFile.h"

// A local ".rtsp" file. Not read: the kind exists so such a path opens and
// ends at once (open answers 1, close 1). Threads as ParseFile.
class ReadRTSPFile : public ParseFile
{
public:
    int openDataSource() override;
    int closeDataSource() override;
};

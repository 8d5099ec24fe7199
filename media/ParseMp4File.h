#pragma once

#include "ParseFile.h"

// A local ".mp4" file. Not read: the kind exists so such a path opens and
// ends at once (open answers 0, close 1). Threads as ParseFile.
class ParseMp4File : public ParseFile
{
public:
    int openDataSource() override;
    int closeDataSource() override;
};

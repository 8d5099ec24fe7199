#pragma once

#include "ParseFile.h"

// A local ".ts" file. Not read: the kind exists so such a path opens and
// ends at once (open answers 1, close 1). Threads as ParseFile.
class ParseTSFile : public ParseFile
{
public:
    int openDataSource() override;
    int closeDataSource() override;
};

#pragma once

#include "ParseFile.h"

// A local ".ps" file. Not read: the kind exists so such a path opens and
// ends at once (open answers 0, close 0). Threads as ParseFile.
class ParsePSFile : public ParseFile
{
public:
    int openDataSource() override;
    int closeDataSource() override;
};

#pragma once

#include <string>

class ParseFile;

// Chooses and makes the stream source of a play path. Any thread.
class ParseFileFactory
{
public:
    enum Kind { Unknown = 0, TsFile = 1, PsFile = 2, Mp4File = 3, RtspFile = 4, KptStream = 6 };

    // By the path's end (".ts", ".ps", ".mp4", ".rtsp") or its beginning
    // ("kpt://"), case-sensitive; Unknown otherwise.
    static int kindOf(const std::string &path);
    // A new source of the kind, owned by the caller; null for Unknown.
    ParseFile *create(int kind) const;
};

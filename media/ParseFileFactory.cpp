/*
 * Maps a play path to a kind number by its text alone, and a kind number to a new source object.
 */
#include "ParseFileFactory.h"

#include "ParseKPTFile.h"
#include "ParseMp4File.h"
#include "ParsePSFile.h"
#include "ParseTSFile.h"
#include "ReadRTSPFile.h"

namespace {
bool endsWith(const std::string &text, const char *tail)
{
    const std::string end(tail);
    // The size test comes first: for a shorter text the unsigned subtraction would wrap and
    // compare would throw.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}
} // namespace

int ParseFileFactory::kindOf(const std::string &path)
{
    if (endsWith(path, ".ts"))
        return TsFile;
    if (endsWith(path, ".ps"))
        return PsFile;
    if (endsWith(path, ".mp4"))
        return Mp4File;
    if (endsWith(path, ".rtsp"))
        return RtspFile;
    // Searching backwards from position 0 matches only at the very start.
    if (path.rfind("kpt://", 0) == 0)
        return KptStream;
    return Unknown;
}

ParseFile *ParseFileFactory::create(int kind) const
{
    switch (kind) {
    case TsFile:
        return new ParseTSFile;
    case PsFile:
        return new ParsePSFile;
    case Mp4File:
        return new ParseMp4File;
    case RtspFile:
        return new ReadRTSPFile;
    case KptStream:
        return new ParseKPTFile;
    default:
        return nullptr;
    }
}

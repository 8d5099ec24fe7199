/*
 * Holds one process-wide callback, built on first use, and asks it afresh on each direction query.
 */
#include "PlaybackDirection.h"

namespace {
std::function<bool()> &source()
{
    static std::function<bool()> s_source;
    return s_source;
}
} // namespace

void PlaybackDirection::setSource(std::function<bool()> newSource)
{
    source() = std::move(newSource);
}

bool PlaybackDirection::isForwardPlay()
{
    return source() ? source()() : true;
}

#pragma once

#include <functional>

// The direction of synchronised record play, which the playback control bar
// knows (forward speeds or reverse speeds). The control bar installs itself
// as the source; every grid asks here. GUI thread.
namespace PlaybackDirection {

// A null source forgets the installed one.
void setSource(std::function<bool()> source);
// True (forward) while no source is installed.
bool isForwardPlay();

} // namespace PlaybackDirection

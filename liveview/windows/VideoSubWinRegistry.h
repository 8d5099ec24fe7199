#pragma once

#include <functional>

class QWidget;
class VideoSubWin;

// The window kinds a window factory can create. Each subsystem registers its
// window classes from its own registration function, which the program's
// start-up calls: kinds 1 and 14 the live window (registerVideoWindowKinds),
// 2 playback, 7 the e-map, 8 and 11 alarm search, 16 the device-configuration
// preview. A kind without a factory creates no window. GUI thread only.
namespace VideoSubWinRegistry {

using Factory = std::function<VideoSubWin *(QWidget *parent)>;
// Replaces the kind's factory; a null factory removes it.
void registerKind(int kind, Factory factory);
bool hasKind(int kind);
// A new window of the kind with the parent, or null without a factory.
VideoSubWin *create(int kind, QWidget *parent);

} // namespace VideoSubWinRegistry

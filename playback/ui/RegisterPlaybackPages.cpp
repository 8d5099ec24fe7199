#include "RegisterPlaybackPages.h"

#include "PlayBackVideoSubWin.h"
#include "VideoSubWinRegistry.h"

void registerPlaybackWindowKind()
{
    VideoSubWinRegistry::registerKind(2, [](QWidget *parent) -> VideoSubWin * {
        return new PlayBackVideoSubWin(parent);
    });
}

void registerPlaybackPages()
{
    registerPlaybackWindowKind();
}

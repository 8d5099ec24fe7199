#include "RegisterPlaybackPages.h"

#include "FunctionPageRegistry.h"
#include "PlayBackVideoSubWin.h"
#include "PlaybackWidget.h"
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
    FunctionPageRegistry::registerPage(2, []() -> BaseWidget * { return new PlaybackWidget; });
}

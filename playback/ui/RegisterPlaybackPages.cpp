/*
 * Gives the shared registries functions that create the playback window, page and backup dialog,
 * so a widget is built only when such a function is called.
 */
#include "RegisterPlaybackPages.h"

#include "FormBackupWidget.h"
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

void registerBackupWindowKind()
{
    FunctionPageRegistry::registerBackupWindow([](QWidget *parent) -> QWidget * {
        return new FormBackupWidget(parent);
    });
}

void registerPlaybackPages()
{
    registerPlaybackWindowKind();
    // This page is created without a parent, so its receiver has to take ownership.
    FunctionPageRegistry::registerPage(2, []() -> BaseWidget * { return new PlaybackWidget; });
    registerBackupWindowKind();
}

#include "RegisterPlaybackPages.h"

#include "FormBackupWidget.h"
#include "FunctionPageRegistry.h"
#include "PlayBackVideoSubWin.h"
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
    registerBackupWindowKind();
}

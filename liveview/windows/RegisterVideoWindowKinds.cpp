/*
 * Lets one factory create the same live window for two kinds, handing the given parent through.
 */
#include "RegisterVideoWindowKinds.h"

#include "LiveViewVideoSubWin.h"
#include "VideoSubWinRegistry.h"

void registerVideoWindowKinds()
{
    const auto live = [](QWidget *parent) -> VideoSubWin * { return new LiveViewVideoSubWin(parent); };
    VideoSubWinRegistry::registerKind(1, live);
    VideoSubWinRegistry::registerKind(14, live);
}

#include "AlarmPages.h"

#include "AlarmSearchVideoSubWin.h"
#include "VideoSubWinRegistry.h"

#include "AlarmRealWidget.h"
#include "FunctionPageRegistry.h"
#include "FunctionWidget.h"
#include "OverTemperatureProcessDialog.h"

void registerAlarmWindowKinds()
{
    for (int kind : { 8, 11 })
        VideoSubWinRegistry::registerKind(kind, [](QWidget *parent) -> VideoSubWin * {
            return new AlarmSearchVideoSubWin(parent);
        });
}

void registerAlarmPages()
{
    registerAlarmWindowKinds();
    FunctionPageRegistry::registerPage(LiveAlarm, [] { return new AlarmRealWidget; });
    FunctionPageRegistry::registerAlarmDialog(
        [](QWidget *parent) { return new OverTemperatureProcessDialog(parent); },
        [](QWidget *dialog, int kind, const QVariant &payload, bool isLive) {
            if (auto *processing = qobject_cast<OverTemperatureProcessDialog *>(dialog))
                processing->appendAlarm({ kind, payload }, isLive);
        });
}

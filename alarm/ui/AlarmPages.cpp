#include "AlarmPages.h"

#include "AlarmRealWidget.h"
#include "FunctionPageRegistry.h"
#include "FunctionWidget.h"
#include "OverTemperatureProcessDialog.h"

void registerAlarmPages()
{
    FunctionPageRegistry::registerPage(LiveAlarm, [] { return new AlarmRealWidget; });
    FunctionPageRegistry::registerAlarmDialog(
        [](QWidget *parent) { return new OverTemperatureProcessDialog(parent); },
        [](QWidget *dialog, int kind, const QVariant &payload, bool isLive) {
            if (auto *processing = qobject_cast<OverTemperatureProcessDialog *>(dialog))
                processing->appendAlarm({ kind, payload }, isLive);
        });
}

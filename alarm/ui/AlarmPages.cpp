#include "AlarmPages.h"

#include "AlarmRealWidget.h"
#include "FunctionPageRegistry.h"
#include "FunctionWidget.h"

void registerAlarmPages()
{
    FunctionPageRegistry::registerPage(LiveAlarm, [] { return new AlarmRealWidget; });
}

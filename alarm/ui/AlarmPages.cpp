/*
 * Hands the registries factories for the alarm pages, windows and dialog, so that other code can
 * open them without knowing their classes. AlarmRealWidget gets its processing dialog this way, so
 * registration has to come before its first use.
 */
#include "AlarmPages.h"

#include "AlarmRealWidget.h"
#include "AlarmSearchVideoSubWin.h"
#include "AllAlramWidget.h"
#include "FunctionPageRegistry.h"
#include "FormEmailStrategy.h"
#include "FunctionWidget.h"
#include "NeighbourRegistry.h"
#include "OverTemperatureProcessDialog.h"
#include "VideoSubWinRegistry.h"

void registerAlarmWindowKinds()
{
    // Both kinds get the same window class.
    for (int kind : { 8, 11 })
        VideoSubWinRegistry::registerKind(kind, [](QWidget *parent) -> VideoSubWin * {
            return new AlarmSearchVideoSubWin(parent);
        });
}

void registerAlarmPages()
{
    registerAlarmWindowKinds();
    FunctionPageRegistry::registerPage(LiveAlarm, [] { return new AlarmRealWidget; });
    FunctionPageRegistry::registerPage(AlarmSearch, [] { return new AllAlramWidget; });
    // The e-mail strategies as a tab of the strategy page. Arguments: none.
    NeighbourRegistry::registerNeighbour(NeighbourRegistry::EmailStrategyPage,
        [](QWidget *parent, const QVariantList &) -> QWidget * { return new FormEmailStrategy(parent); });
    FunctionPageRegistry::registerAlarmDialog(
        [](QWidget *parent) { return new OverTemperatureProcessDialog(parent); },
        [](QWidget *dialog, int kind, const QVariant &payload, bool isLive) {
            // The registry passes the dialog as a plain QWidget; one of another class is ignored.
            // kind and payload travel together as one entry.
            if (auto *processing = qobject_cast<OverTemperatureProcessDialog *>(dialog))
                processing->appendAlarm({ kind, payload }, isLive);
        });
}

#include "RegisterThermalPages.h"

#include "AddOverTmpReason.h"
#include "AlarmSearchNeighbours.h"
#include "DevConfigFrameRegistry.h"
#include "FormThermalWidget.h"
#include "FunctionPageRegistry.h"
#include "HealthRecordsWidget.h"
#include "InfraredThermalConfigWidget.h"
#include "LiveViewToolRegistry.h"
#include "NeighbourRegistry.h"
#include "OverTemperatureAlarm.h"
#include "OverTemperatureProcessDialog.h"
#include "TemperatureCurve.h"

void registerThermalPages()
{
    // The alarm search's kind 1. No arguments; the frame drives the page
    // through startSearch(OverTempAlarmSearchCondition),
    // processSelectedAlarms() and the signal enableSearchBtn(bool).
    NeighbourRegistry::registerNeighbour(QLatin1String(AlarmSearchNeighbours::OverTemperatureAlarm),
        [](QWidget *parent, const QVariantList &) -> QWidget * { return new OverTemperatureAlarm(parent); });
    // The reason editor of both processing dialogs. No arguments; the
    // dialogs call showDialog() (or show()) on every click of their
    // add-reason button.
    NeighbourRegistry::registerNeighbour(QLatin1String(OverTemperatureProcessDialog::kReasonEditor),
        [](QWidget *parent, const QVariantList &) -> QWidget * { return new AddOverTmpReason(parent); });
    // The configuration area's thermal tab.
    DevConfigFrameRegistry::registerThermalFrame(
        [](QWidget *parent) -> ThermalConfigFrame * { return new InfraredThermalConfigWidget(parent); });
    // The health archive page.
    FunctionPageRegistry::registerPage(HealthArchive, [] { return new HealthRecordsWidget; });
    // The thermal device temperature function page.
    FunctionPageRegistry::registerPage(ThermalDeviceTemperature, [] { return new FormThermalWidget; });
    // The live view's temperature monitoring of a thermal channel: the page
    // calls setChannelUid(int channel id) and connects closeWiget(int).
    LiveViewToolRegistry::registerTool(
        LiveViewToolRegistry::TemperatureCurveTool, [](QWidget *parent) { return new TemperatureCurve(parent); });
}

#pragma once

#include <functional>

class AnalysisConfigFrame;
class ConfigVideoWin;
class FaceDetectionParamForm;
class OstrelDevice;
class QWidget;
class RecorderConfigFrame;
class ThermalConfigFrame;

// The frames and dialogs the device configuration page hosts but that belong
// to subsystems above or beside it. Each registers its factory from its own
// registration function; the page asks here when it builds its form or when
// the operator first needs the dialog. Without a registration the page goes
// without: no recorder frame (a recorder then shows no configuration frame),
// no upgrade dialog (the Upgrade button does nothing). GUI thread only.
namespace DevConfigFrameRegistry {

// Makes the recorder configuration frame as a child of parent.
using RecorderFrameFactory = std::function<RecorderConfigFrame *(QWidget *parent)>;
// A null factory removes the registration.
void registerRecorderFrame(RecorderFrameFactory factory);
bool hasRecorderFrame();
RecorderConfigFrame *createRecorderFrame(QWidget *parent);

// The intelligent-analysis page and the thermal configuration frame, made
// once as children of their tabs when the channel configuration area is
// built. A null factory removes the registration.
using AnalysisPageFactory = std::function<AnalysisConfigFrame *(QWidget *parent)>;
void registerAnalysisPage(AnalysisPageFactory factory);
AnalysisConfigFrame *createAnalysisPage(QWidget *parent);
using ThermalFrameFactory = std::function<ThermalConfigFrame *(QWidget *parent)>;
void registerThermalFrame(ThermalFrameFactory factory);
ThermalConfigFrame *createThermalFrame(QWidget *parent);

// The face-detection tab's preview (a ConfigVideoWin) and form, made once as
// children of their places on the tab. The tab exists only while both are
// registered; a null factory removes the registration.
struct FaceDetectionHooks {
    std::function<ConfigVideoWin *(QWidget *parent)> createWindow;
    std::function<FaceDetectionParamForm *(QWidget *parent)> createForm;
};
void registerFaceDetection(FaceDetectionHooks hooks);
bool hasFaceDetection();
ConfigVideoWin *createFaceDetectionWindow(QWidget *parent);
FaceDetectionParamForm *createFaceDetectionForm(QWidget *parent);

// The firmware upgrade dialog of device management: made without parent;
// it must emit signalCloseDlg() when it is closed. setDevice hands it the
// device to upgrade (the dialog keeps its own copy).
struct UpgradeDialogHooks {
    std::function<QWidget *()> create;
    std::function<void(QWidget *dialog, const OstrelDevice &device)> setDevice;
};
void registerUpgradeDialog(UpgradeDialogHooks hooks);
bool hasUpgradeDialog();
// Null without a registration.
QWidget *createUpgradeDialog();
void setUpgradeDevice(QWidget *dialog, const OstrelDevice &device);

} // namespace DevConfigFrameRegistry

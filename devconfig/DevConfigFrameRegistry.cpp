/*
 * Keeps one slot for each kind of hosted page or dialog and lets a registration made in one place
 * serve a create call made in another. Registering overwrites the slot's former content; creating
 * tests the slot first and returns null when it is empty.
 */
#include "DevConfigFrameRegistry.h"

#include "AnalysisConfigFrame.h"
#include "RecorderConfigFrame.h"
#include "ThermalConfigFrame.h"

namespace DevConfigFrameRegistry {

namespace {

// A static inside a function is built on first use, so a registration made during another file's
// static initialisation finds it ready. The accessors below work the same way.
RecorderFrameFactory &recorderFactory()
{
    static RecorderFrameFactory factory;
    return factory;
}

AnalysisPageFactory &analysisFactory()
{
    static AnalysisPageFactory factory;
    return factory;
}

ThermalFrameFactory &thermalFactory()
{
    static ThermalFrameFactory factory;
    return factory;
}

FaceDetectionHooks &faceHooks()
{
    static FaceDetectionHooks hooks;
    return hooks;
}

UpgradeDialogHooks &upgradeHooks()
{
    static UpgradeDialogHooks hooks;
    return hooks;
}

} // namespace

void registerRecorderFrame(RecorderFrameFactory factory)
{
    recorderFactory() = std::move(factory);
}

bool hasRecorderFrame()
{
    return bool(recorderFactory());
}

RecorderConfigFrame *createRecorderFrame(QWidget *parent)
{
    return recorderFactory() ? recorderFactory()(parent) : nullptr;
}

void registerAnalysisPage(AnalysisPageFactory factory)
{
    analysisFactory() = std::move(factory);
}

AnalysisConfigFrame *createAnalysisPage(QWidget *parent)
{
    return analysisFactory() ? analysisFactory()(parent) : nullptr;
}

void registerThermalFrame(ThermalFrameFactory factory)
{
    thermalFactory() = std::move(factory);
}

ThermalConfigFrame *createThermalFrame(QWidget *parent)
{
    return thermalFactory() ? thermalFactory()(parent) : nullptr;
}

void registerFaceDetection(FaceDetectionHooks hooks)
{
    faceHooks() = std::move(hooks);
}

// Half a registration counts as none: with createWindow set and createForm empty this is false,
// and both create functions below return null.
bool hasFaceDetection()
{
    return faceHooks().createWindow && faceHooks().createForm;
}

ConfigVideoWin *createFaceDetectionWindow(QWidget *parent)
{
    return hasFaceDetection() ? faceHooks().createWindow(parent) : nullptr;
}

FaceDetectionParamForm *createFaceDetectionForm(QWidget *parent)
{
    return hasFaceDetection() ? faceHooks().createForm(parent) : nullptr;
}

void registerUpgradeDialog(UpgradeDialogHooks hooks)
{
    upgradeHooks() = std::move(hooks);
}

bool hasUpgradeDialog()
{
    return bool(upgradeHooks().create);
}

QWidget *createUpgradeDialog()
{
    return upgradeHooks().create ? upgradeHooks().create() : nullptr;
}

// Does nothing for the null that createUpgradeDialog may return, or when setDevice was left empty;
// hasUpgradeDialog looks at create alone.
void setUpgradeDevice(QWidget *dialog, const OstrelDevice &device)
{
    if (dialog && upgradeHooks().setDevice)
        upgradeHooks().setDevice(dialog, device);
}

} // namespace DevConfigFrameRegistry

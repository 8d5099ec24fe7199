/*
 * Hands the registry factories instead of finished widgets: each lambda builds its page or preview
 * only when it is called, with the parent passed in then, so registering creates no widget itself.
 */
#include "RegisterIntelligentRules.h"

#include "DevConfigFrameRegistry.h"
#include "FaceDetectionParamWidget.h"
#include "FaceDetectionVideoWin.h"
#include "IntelligentAnalysis.h"

void registerIntelligentRules()
{
    DevConfigFrameRegistry::registerAnalysisPage(
        [](QWidget *parent) -> AnalysisConfigFrame * { return new IntelligentAnalysis(parent); });
    DevConfigFrameRegistry::registerFaceDetection(
        { [](QWidget *parent) -> ConfigVideoWin * { return new FaceDetectionVideoWin(parent); },
            [](QWidget *parent) -> FaceDetectionParamForm * { return new FaceDetectionParamWidget(parent); } });
}

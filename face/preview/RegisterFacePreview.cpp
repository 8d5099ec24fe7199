/*
 * Makes the AI pages and the alarm comparison known to the program's registries as factories, so a
 * page object is created when its factory is called, not here. The record types are registered by
 * name as well, which Qt needs to carry them through queued signals.
 */
#include "RegisterFacePreview.h"

#include "AICompareSearchWidget.h"
#include "AIPreview.h"
#include "AlarmSearchNeighbours.h"
#include "CompareAlarm.h"
#include "NeighbourRegistry.h"
#include "AiStrategyConfig.h"
#include "AISearch.h"
#include "FunctionPageRegistry.h"
#include "FunctionWidget.h"
#include "IntelligentPreview.h"

#include <vector>

Q_DECLARE_METATYPE(std::vector<int>)

void registerFacePreviewPages()
{
    qRegisterMetaType<OstrelSnapTargetSource>("OstrelSnapTargetSource");
    qRegisterMetaType<QVector<OstrelSnapTargetSource>>("QVector<OstrelSnapTargetSource>");
    qRegisterMetaType<AIPreviewFullScreenParam>("AIPreviewFullScreenParam");
    qRegisterMetaType<CompareCardInfo>("CompareCardInfo");
    qRegisterMetaType<std::vector<int>>("std::vector<int>");
    // The class keyword selects the type, since plain AIPreview in this scope is the page id given
    // as the first argument. The same holds for AISearch below.
    FunctionPageRegistry::registerPage(AIPreview, [] { return new class AIPreview; });
    FunctionPageRegistry::registerPage(CompareSearch, [] { return new AICompareSearchWidget; });
    // The comparison kind of the alarm search; takes no arguments.
    NeighbourRegistry::registerNeighbour(QLatin1String(AlarmSearchNeighbours::CompareAlarm),
        [](QWidget *parent, const QVariantList &) { return new CompareAlarm(parent); });
    FunctionPageRegistry::registerPage(StrategyConfiguration, [] { return new AiStrategyConfig; });
    FunctionPageRegistry::registerPage(FunctionWidget::AISearch, [] { return new class AISearch; });
    FunctionPageRegistry::registerPage(AIRecognition, [] { return new IntelligentPreview; });
}

#include "RegisterFacePreview.h"

#include "AIPreview.h"
#include "AISearch.h"
#include "FunctionPageRegistry.h"
#include "FunctionWidget.h"

#include <vector>

Q_DECLARE_METATYPE(std::vector<int>)

void registerFacePreviewPages()
{
    qRegisterMetaType<OstrelSnapTargetSource>("OstrelSnapTargetSource");
    qRegisterMetaType<QVector<OstrelSnapTargetSource>>("QVector<OstrelSnapTargetSource>");
    qRegisterMetaType<AIPreviewFullScreenParam>("AIPreviewFullScreenParam");
    qRegisterMetaType<CompareCardInfo>("CompareCardInfo");
    qRegisterMetaType<std::vector<int>>("std::vector<int>");
    FunctionPageRegistry::registerPage(AIPreview, [] { return new class AIPreview; });
    FunctionPageRegistry::registerPage(FunctionWidget::AISearch, [] { return new class AISearch; });
}

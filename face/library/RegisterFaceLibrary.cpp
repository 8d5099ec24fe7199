#include "RegisterFaceLibrary.h"

#include "AIPersonManage.h"
#include "FunctionPageRegistry.h"
#include "FunctionWidget.h"
#include "NeighbourRegistry.h"
#include "PersonSearchDlg.h"
#include "TempLibMainWidget.h"
#include "TempLibFilterParam.h"
#include "ZqTabsComboWidget.h"

void registerFaceLibrary()
{
    // The filters' records cross queued connections to their owners.
    qRegisterMetaType<OstrelGetPersonRequestMessage>("OstrelGetPersonRequestMessage");
    qRegisterMetaType<TempLibFilterParam>("TempLibFilterParam");
    // The person-type editor of the person editor. Arguments: none. The
    // opener places the editor and calls its invokable showPersonTypes().
    NeighbourRegistry::registerNeighbour(NeighbourRegistry::PersonTypeEditor,
        [](QWidget *parent, const QVariantList &) -> QWidget * { return new ZqTabsComboWidget(parent); });
    // The temporary library page of the face library page. Arguments: none.
    // The host calls its invokable loadTempLib() when its tree entry is
    // chosen and forwards its gotoFunctionCard.
    NeighbourRegistry::registerNeighbour(NeighbourRegistry::TempLibPage,
        [](QWidget *parent, const QVariantList &) -> QWidget * { return new TempLibMainWidget(parent); });
    // The face library page, until the plate library page registers
    // function 13 itself and hosts this page as its first tab.
    FunctionPageRegistry::registerPage(AIPersonManagement, [] { return new AIPersonManage; });
}

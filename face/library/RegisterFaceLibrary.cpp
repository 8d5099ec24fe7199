#include "RegisterFaceLibrary.h"

#include "PersonSearchDlg.h"

void registerFaceLibrary()
{
    // The filter's request crosses queued connections to its owner.
    qRegisterMetaType<OstrelGetPersonRequestMessage>("OstrelGetPersonRequestMessage");
}

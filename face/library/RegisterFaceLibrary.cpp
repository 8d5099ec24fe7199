#include "RegisterFaceLibrary.h"

#include <OstrelMessages.h>

#include <QMetaType>

void registerFaceLibrary()
{
    // The filter's request crosses queued connections to its owner.
    qRegisterMetaType<OstrelGetPersonRequestMessage>("OstrelGetPersonRequestMessage");
}

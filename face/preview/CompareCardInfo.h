#pragma once

#include <OstrelMessages.h>

#include <QMetaType>

// One face comparison result as the cards keep it: the snapped face
// followed by one match. A default record holds the platform records'
// defaults (ids -99999, empty texts, similarity 0); a stranger card is a
// real snap with a default match. Copied whole into every card.
struct CompareCardInfo {
    OstrelCompareSnapInfo snap;
    OstrelCompareInfo match;
};

Q_DECLARE_METATYPE(CompareCardInfo)

#pragma once

#include <OstrelMessages.h>
#include <PictureCache.h>

#include <QMetaType>
#include <QVector>

// One face comparison result as the cards keep it: the snapped face
// followed by one match. A default record holds the platform records'
// defaults (ids -99999, empty texts, similarity 0); a stranger card is a
// real snap with a default match. Copied whole into every card; while a
// copy exists, the downloaded snapshot it points at stays in the picture
// cache (snapPin).
struct CompareCardInfo {
    OstrelCompareSnapInfo snap;
    OstrelCompareInfo match;
    PicturePin snapPin;
};

Q_DECLARE_METATYPE(CompareCardInfo)

// A notification's cards: one per match, or one stranger card (a default
// match) when it has none.
inline QVector<CompareCardInfo> cardsOf(const OstrelCompareNotifyInfo &element)
{
    QVector<CompareCardInfo> cards;
    if (element.compareInfoVec.empty())
        cards.append(CompareCardInfo { element.snap, OstrelCompareInfo(), PicturePin() });
    for (const OstrelCompareInfo &match : element.compareInfoVec)
        cards.append(CompareCardInfo { element.snap, match, PicturePin() });
    return cards;
}

/*
 * Makes preset records with a fallback name, registers the PTZ types under fixed names and
 * compares two cruises.
 */
#include "PtzPresetItem.h"

#include <QCoreApplication>

PtzPresetItem PtzPresetItem::make(int presetId, int presetNumber, const QString &presetName)
{
    PtzPresetItem item;
    item.presetId = presetId;
    item.presetNumber = presetNumber;
    item.presetName = presetName.isEmpty() ? defaultName(presetNumber) : presetName;
    return item;
}

QString PtzPresetItem::defaultName(int presetNumber)
{
    // translate() returns the key itself when it finds no translation, so number 3 then gives
    // "TK_Preset3".
    return QCoreApplication::translate("PTZControlWidget", "TK_Preset") + QString::number(presetNumber);
}

void registerPtzMetaTypes()
{
    // A local static is initialised once, so later calls skip the registration.
    static const bool isRegistered = [] {
        qRegisterMetaType<PtzPresetList>("presetList");
        qRegisterMetaType<OstrelTour>("OstrelTour");
        qRegisterMetaType<OstrelTourList>("OstrelTourList");
        return true;
    }();
    Q_UNUSED(isRegistered);
}

bool isSameTour(const OstrelTour &a, const OstrelTour &b)
{
    const auto &pa = a.getTourPointList();
    const auto &pb = b.getTourPointList();
    // Sizes must agree before the loop, which indexes both lists with one counter.
    if (pa.size() != pb.size() || a.tour_index != b.tour_index || a.getTourName() != b.getTourName())
        return false;
    for (size_t i = 0; i < pa.size(); ++i) {
        if (pa[i].preset_index != pb[i].preset_index || pa[i].preset_name != pb[i].preset_name
            || pa[i].presetStay != pb[i].presetStay)
            return false;
    }
    return true;
}

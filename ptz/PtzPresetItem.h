#pragma once

#include <OstrelTour.h>

#include <QMetaType>
#include <QString>
#include <QVector>

// One preset of a camera as the PTZ panel and the preset and cruise editors
// exchange it.
struct PtzPresetItem {
    int presetId = 1; // the device's own first value, carried along
    int presetNumber = 0; // the number the preset is called, added and deleted by
    QString presetName;

    // An item with an empty name is named tr("TK_Preset") followed by its
    // number.
    static PtzPresetItem make(int presetId, int presetNumber, const QString &presetName);
    static QString defaultName(int presetNumber);

    bool operator==(const PtzPresetItem &other) const
    {
        return presetId == other.presetId && presetNumber == other.presetNumber
            && presetName == other.presetName;
    }
};

using PtzPresetList = QVector<PtzPresetItem>;
using OstrelTourList = QVector<OstrelTour>;

Q_DECLARE_METATYPE(PtzPresetItem)
Q_DECLARE_METATYPE(PtzPresetList)
// OstrelTour itself is declared with the message records.
Q_DECLARE_METATYPE(OstrelTourList)

// Registers the type names "presetList", "OstrelTour" and "OstrelTourList";
// safe to call any number of times, by whichever side uses them first.
void registerPtzMetaTypes();

// Two cruises are the same when names, numbers and the points' preset
// number, preset name and dwell time agree; the fourth value of a point is
// the device's and is not compared.
bool isSameTour(const OstrelTour &a, const OstrelTour &b);

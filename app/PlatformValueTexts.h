#pragma once

#include <QString>

// Display texts of values the platform hands out. Records whose names the
// platform fixes carry a key "DB.<class>.<field>.<value>" as their name;
// numeric codes in records (snapshot attributes, car brands, directions,
// codecs, streams, device types, alarm processing states) are turned into
// such a key here. Keys are translated in the context "QObject"; a name that
// no translator knows (one an operator typed) comes back unchanged.
//
// Stateless and safe on any thread. AppTranslationHelper offers these as its
// own operations.
class PlatformValueTexts
{
public:
    // The translation of key in the context "QObject", or key itself.
    static QString translate(const char *key);
    static QString translate(const QString &key);

    // A menu privilege by the name the platform gives it ("RealAlarm"):
    // its title through "DB.OstrelMenuPrivilege.MenuPrivilegeName.<name>"
    // (the function card, the role and user editors) and its card note
    // through "DB.OstrelMenuPrivilege.MenuPrivilegeNote.<name>". A name
    // without a key of its own is translated as it is (a key, or a name the
    // platform's operator gave); a note without one is the platform's note
    // so translated, or empty.
    static QString getMenuPrivilegeName(const QString &name);
    static QString getMenuPrivilegeNote(const QString &name, const QString &platformNote);

    // Each returns the translated key of the value, or an empty text for a
    // value outside its table.
    static QString getAgeText(int ageClass); // 1..4
    static QString getGenderText(int gender); // 0..2
    static QString getColorText(int colour); // 0..11
    static QString getCarTypeText(int vehicleType); // 0..6
    static QString getCarBrandText(int brand); // 1..64
    static QString getTargetDirectionText(int direction); // 0..3
    static QString getTargetOrientationText(int orientation); // 0..2
    static QString getSnapMajorTypeText(int kind); // 1..5
    // The value's text by attribute kind: 1 car type, 2 brand, 3 colour,
    // 4 age, 5 gender.
    static QString getSnapDetailText(int kind, int value);
    // 1 accepting, 2 accepted, any other value not accepted.
    static QString getAlarmProcessStateText(int state);
    static QString getNonMotorVehicleText(int type); // 1..3

    // Plain texts, never translated: "UNKNOWN" and "stream Undefined " (with
    // its blank) for numbers outside the tables.
    static QString getCodecName(int codec);
    static QString getStreamName(int stream);
    // Translated for the platform's own device types, plain for other
    // makers' recorders and servers, empty for unknown numbers.
    static QString getDeviceTypeName(int deviceType);

    // Passes every record-name key of the catalogue through the translator.
    // No effect at run time; the catalogue is what every language file must
    // translate.
    static void initTranslationKeys();
};

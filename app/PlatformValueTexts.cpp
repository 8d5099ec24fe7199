/*
 * Turns the numbers and key names that the platform hands out into display texts. A number takes
 * one of two ways: runs of consecutive values go through range() and KeyRange, which index a key
 * array by position, and scattered numbers go through textOfNumber(), which searches rows that
 * carry their number. Keys from both end in translate(), which asks Qt under the context
 * "QObject", the one the tables file their keys in. No text is kept here, so a result follows the
 * translators installed at the time of the call, and a text already on screen has to be asked for
 * again after a language change.
 */
#include "PlatformValueTexts.h"

#include <QCoreApplication>

#include <algorithm>
#include <iterator>

namespace {

// A table of keys for consecutive values from first on.
struct KeyRange {
    // The value that belongs to keys[0]: 0 for the colours, for example, and 1 for the brands. It
    // is given where the getter calls range(), not beside the table, so a table and its getter
    // have to be read together.
    int first;
    // Borrowed, not owned. The arrays used here are constants that live as long as the program, so
    // copying a KeyRange copies just this pointer and leaves nothing to free.
    const char *const *keys;
    // Comes from the array type by way of range(), so it cannot drift from the table when keys are
    // added or removed.
    int count;

    // Finds the key by its distance from first and translates it. A value outside the table gives
    // an empty QString, not the number or a raw key, so a caller can tell an unknown value by
    // isEmpty().
    QString textOf(int value) const
    {
        // With the four age keys and first = 1, value 4 gives index 3, the last key; value 0 gives
        // -1 and value 5 gives 4, and both fall outside.
        const int index = value - first;
        // Apart from the alarm state, the getters pass their argument on unchecked, so this test
        // is what keeps a negative or too large value from reading beyond the array. The key is
        // read just when both bounds hold.
        return index >= 0 && index < count ? PlatformValueTexts::translate(keys[index]) : QString();
    }
};

// Taking the array by reference lets the compiler deduce N, and a bare pointer does not compile
// here. A key appended to a table therefore widens the accepted values with no other edit, while a
// key inserted in the middle shifts the meaning of the values after it.
template <size_t N> constexpr KeyRange range(int first, const char *const (&keys)[N])
{
    // The cast makes the count a signed int, so that textOf() compares index with it as two ints.
    // Compared with a size_t, a negative index would be converted to a huge unsigned number.
    return KeyRange { first, keys, int(N) };
}

// Read from 1 by getAgeText(): 1 is EarlyYouth, 2 Youth, 3 Prime and 4 Ageness. QT_TRANSLATE_NOOP
// leaves the bare literal in the array and marks it for Qt's lupdate tool under the context named
// first; the translation itself happens later, in textOf().
const char *const kAgeKeys[] = {
    QT_TRANSLATE_NOOP("QObject", "DB.SnapDetail.MinorType.EarlyYouth"),
    QT_TRANSLATE_NOOP("QObject", "DB.SnapDetail.MinorType.Youth"),
    QT_TRANSLATE_NOOP("QObject", "DB.SnapDetail.MinorType.Prime"),
    QT_TRANSLATE_NOOP("QObject", "DB.SnapDetail.MinorType.Ageness"),
};

// Read from 0 by getGenderText(), so the unknown case has a text of its own: 0 is Unknow, 1 Male
// and 2 Female. The spelling "Unknow" is part of the key and has to match the translation files
// letter for letter.
const char *const kGenderKeys[] = {
    QT_TRANSLATE_NOOP("QObject", "DB.SnapDetail.MinorType.Unknow"),
    QT_TRANSLATE_NOOP("QObject", "DB.SnapDetail.MinorType.Male"),
    QT_TRANSLATE_NOOP("QObject", "DB.SnapDetail.MinorType.Female"),
};

// Read from 0 by getColorText(): 0 is Blue, 5 Red and 11 ColorFul, the last of twelve. The order
// carries the mapping, so sorting the keys by name would give nearly every number another colour
// without any error.
const char *const kColorKeys[] = {
    QT_TRANSLATE_NOOP("QObject", "DB.SnapDetail.MinorType.Blue"),
    QT_TRANSLATE_NOOP("QObject", "DB.SnapDetail.MinorType.Yellow"),
    QT_TRANSLATE_NOOP("QObject", "DB.SnapDetail.MinorType.Black"),
    QT_TRANSLATE_NOOP("QObject", "DB.SnapDetail.MinorType.White"),
    QT_TRANSLATE_NOOP("QObject", "DB.SnapDetail.MinorType.Green"),
    QT_TRANSLATE_NOOP("QObject", "DB.SnapDetail.MinorType.Red"),
    QT_TRANSLATE_NOOP("QObject", "DB.SnapDetail.MinorType.Gray"),
    QT_TRANSLATE_NOOP("QObject", "DB.SnapDetail.MinorType.Purple"),
    QT_TRANSLATE_NOOP("QObject", "DB.SnapDetail.MinorType.Pink"),
    QT_TRANSLATE_NOOP("QObject", "DB.SnapDetail.MinorType.Brown"),
    QT_TRANSLATE_NOOP("QObject", "DB.SnapDetail.MinorType.Cyan"),
    QT_TRANSLATE_NOOP("QObject", "DB.SnapDetail.MinorType.ColorFul"),
};

// Read from 0 by getCarTypeText(): 0 is Car, 4 Bus and 6 Truck. The keys share the prefix
// "DB.SnapDetail.MinorType." with the ages, genders and colours, so the table a key stands in, not
// its prefix, tells which kind of value it belongs to.
const char *const kCarTypeKeys[] = {
    QT_TRANSLATE_NOOP("QObject", "DB.SnapDetail.MinorType.Car"),
    QT_TRANSLATE_NOOP("QObject", "DB.SnapDetail.MinorType.SUV"),
    QT_TRANSLATE_NOOP("QObject", "DB.SnapDetail.MinorType.MicroBus"),
    QT_TRANSLATE_NOOP("QObject", "DB.SnapDetail.MinorType.MiniBus"),
    QT_TRANSLATE_NOOP("QObject", "DB.SnapDetail.MinorType.Bus"),
    QT_TRANSLATE_NOOP("QObject", "DB.SnapDetail.MinorType.PickUp"),
    QT_TRANSLATE_NOOP("QObject", "DB.SnapDetail.MinorType.Truck"),
};

// Brands 1 to 64.
const char *const kCarBrandKeys[] = {
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.SUBARU"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.HUMMER"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.WEY"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.VOLVO"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.NISSIN"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.BYD"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.LEXUS"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.DONGNAN"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.HONDA"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.BAOJUN"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.GAC"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.JAC"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.KARRY"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.MITSUBISHI"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.CHANGAN"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.SUZAUKI"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.ROEWE"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.GMC"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.KIA"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.ZHONGHUA"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.CHEVROLET"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.YIQI"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.VOLKSWAGEN"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.BMW"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.JMC"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.GREATWALL"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.JINBEI"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.LUXGEN"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.ZOTYE"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.LANDROVER"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.BENZ"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.SKODA"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.MAZDA"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.LINCOLN"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.BENTENG"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.CHERY"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.HUANGHAI"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.GEERY"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.JEEP"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.DONGFENG"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.IVECO"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.HAVAL"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.SGMW"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.TOYOTA"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.BAIC"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.BUICK"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.FIAT"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.KLM"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.MG"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.CITROEN"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.PEUGEOT"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.CADILLAC"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.HAIMA"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.CHRYSLER"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.SAIC"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.FOTON"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.TESLA"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.LIFAN"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.HYUNDAI"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.HAWTAI"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.LEINUO"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.AUDI"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.FORD"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Car.Brand.PORSCHE"),
};

// Read from 0 by getTargetDirectionText(): 0 is Up, 1 Down, 2 Left and 3 Right.
const char *const kDirectionKeys[] = {
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Type.Up"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Type.Down"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Type.Left"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Type.Right"),
};

// Read from 0 by getTargetOrientationText(): 0 is Front, 1 Back and 2 Side. These keys use the
// same "DB.Target.Type." prefix as the directions, but each table has its own numbering, so 1 is
// Down there and Back here.
const char *const kOrientationKeys[] = {
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Type.Front"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Type.Back"),
    QT_TRANSLATE_NOOP("QObject", "DB.Target.Type.Side"),
};

// Read from 1 by getSnapMajorTypeText(). The order must agree with the cases of
// getSnapDetailText(), where the same numbers choose the table for the value: 1 is the car type, 2
// the brand, 3 the colour, 4 the age and 5 the sex.
const char *const kSnapMajorTypeKeys[] = {
    QT_TRANSLATE_NOOP("QObject", "DB.SnapDetail.MajorType.CarType"),
    QT_TRANSLATE_NOOP("QObject", "DB.SnapDetail.MajorType.CarBrand"),
    QT_TRANSLATE_NOOP("QObject", "DB.SnapDetail.MajorType.CarColor"),
    QT_TRANSLATE_NOOP("QObject", "DB.SnapDetail.MajorType.PersonAge"),
    QT_TRANSLATE_NOOP("QObject", "DB.SnapDetail.MajorType.PersonSex"),
};

// Names of the records every platform installs (alarm types and ranks,
// channel privileges, log kinds, access protocols, person kinds,
// over-temperature reasons): the platform hands them out as keys, which
// translate() turns into display texts. Listed here so the translators
// see them.
[[maybe_unused]] const char *const kBuiltInRecordNames[] = {
    QT_TRANSLATE_NOOP("QObject", "TK_AlarmDeviceOffline"),
    QT_TRANSLATE_NOOP("QObject", "TK_AlarmDiskFull"),
    QT_TRANSLATE_NOOP("QObject", "TK_AlarmFace"),
    QT_TRANSLATE_NOOP("QObject", "TK_AlarmIO"),
    QT_TRANSLATE_NOOP("QObject", "TK_AlarmMotion"),
    QT_TRANSLATE_NOOP("QObject", "TK_AlarmOverTemperature"),
    QT_TRANSLATE_NOOP("QObject", "TK_AlarmPlate"),
    QT_TRANSLATE_NOOP("QObject", "TK_AlarmRankHigh"),
    QT_TRANSLATE_NOOP("QObject", "TK_AlarmRankLow"),
    QT_TRANSLATE_NOOP("QObject", "TK_AlarmRankMedium"),
    QT_TRANSLATE_NOOP("QObject", "TK_AlarmTripwire"),
    QT_TRANSLATE_NOOP("QObject", "TK_AlarmVideoLoss"),
    QT_TRANSLATE_NOOP("QObject", "TK_AlarmServerOffline"),
    QT_TRANSLATE_NOOP("QObject", "TK_AlarmBodyTemperature"),
    QT_TRANSLATE_NOOP("QObject", "TK_AlarmThermalHigh"),
    QT_TRANSLATE_NOOP("QObject", "TK_AlarmThermalLow"),
    QT_TRANSLATE_NOOP("QObject", "TK_AlarmThermalRise"),
    QT_TRANSLATE_NOOP("QObject", "TK_AlarmThermalDifference"),
    QT_TRANSLATE_NOOP("QObject", "TK_ChannelDownload"),
    QT_TRANSLATE_NOOP("QObject", "TK_ChannelLiveView"),
    QT_TRANSLATE_NOOP("QObject", "TK_ChannelPTZ"),
    QT_TRANSLATE_NOOP("QObject", "TK_ChannelPlayback"),
    QT_TRANSLATE_NOOP("QObject", "TK_ChannelTalk"),
    QT_TRANSLATE_NOOP("QObject", "TK_LogAlarm"),
    QT_TRANSLATE_NOOP("QObject", "TK_LogDevice"),
    QT_TRANSLATE_NOOP("QObject", "TK_LogOperation"),
    QT_TRANSLATE_NOOP("QObject", "TK_LogSystem"),
    // Menu names of platforms seeded before the menus had keys of their own.
    QT_TRANSLATE_NOOP("QObject", "TK_MenuAlarm"),
    QT_TRANSLATE_NOOP("QObject", "TK_MenuAlarmProcess"),
    QT_TRANSLATE_NOOP("QObject", "TK_MenuAlarmSearch"),
    QT_TRANSLATE_NOOP("QObject", "TK_MenuAttendance"),
    QT_TRANSLATE_NOOP("QObject", "TK_MenuBackup"),
    QT_TRANSLATE_NOOP("QObject", "TK_MenuCompareSearch"),
    QT_TRANSLATE_NOOP("QObject", "TK_MenuDevice"),
    QT_TRANSLATE_NOOP("QObject", "TK_MenuDeviceConfig"),
    QT_TRANSLATE_NOOP("QObject", "TK_MenuEMap"),
    QT_TRANSLATE_NOOP("QObject", "TK_MenuFace"),
    QT_TRANSLATE_NOOP("QObject", "TK_MenuFaceLibrary"),
    QT_TRANSLATE_NOOP("QObject", "TK_MenuFaceSearch"),
    QT_TRANSLATE_NOOP("QObject", "TK_MenuHealth"),
    QT_TRANSLATE_NOOP("QObject", "TK_MenuLayout"),
    QT_TRANSLATE_NOOP("QObject", "TK_MenuLiveView"),
    QT_TRANSLATE_NOOP("QObject", "TK_MenuLiveViewTour"),
    QT_TRANSLATE_NOOP("QObject", "TK_MenuLog"),
    QT_TRANSLATE_NOOP("QObject", "TK_MenuOrga"),
    QT_TRANSLATE_NOOP("QObject", "TK_MenuOverTemperature"),
    QT_TRANSLATE_NOOP("QObject", "TK_MenuPlate"),
    QT_TRANSLATE_NOOP("QObject", "TK_MenuPlayback"),
    QT_TRANSLATE_NOOP("QObject", "TK_MenuPlaybackDownload"),
    QT_TRANSLATE_NOOP("QObject", "TK_MenuRecognition"),
    QT_TRANSLATE_NOOP("QObject", "TK_MenuRole"),
    QT_TRANSLATE_NOOP("QObject", "TK_MenuServer"),
    QT_TRANSLATE_NOOP("QObject", "TK_MenuStatistics"),
    QT_TRANSLATE_NOOP("QObject", "TK_MenuStrategy"),
    QT_TRANSLATE_NOOP("QObject", "TK_MenuThermal"),
    QT_TRANSLATE_NOOP("QObject", "TK_MenuTransfer"),
    QT_TRANSLATE_NOOP("QObject", "TK_MenuUser"),
    QT_TRANSLATE_NOOP("QObject", "TK_PersonBlacklist"),
    QT_TRANSLATE_NOOP("QObject", "TK_PersonEmployee"),
    QT_TRANSLATE_NOOP("QObject", "TK_PersonVisitor"),
    QT_TRANSLATE_NOOP("QObject", "TK_ProtocolGB"),
    QT_TRANSLATE_NOOP("QObject", "TK_ProtocolOnvif"),
    QT_TRANSLATE_NOOP("QObject", "TK_ProtocolPrivate"),
    QT_TRANSLATE_NOOP("QObject", "TK_ProtocolRtsp"),
    QT_TRANSLATE_NOOP("QObject", "TK_ReasonFever"),
    QT_TRANSLATE_NOOP("QObject", "TK_ReasonSport"),
    QT_TRANSLATE_NOOP("QObject", "TK_ReasonSun"),
};

// Read from 0 by getAlarmProcessStateText(): 0 is not accepted, 1 is being accepted and 2 is
// accepted. Entry 0 also serves for any other number, so it has to stay the first one.
const char *const kAlarmProcessStateKeys[] = {
    QT_TRANSLATE_NOOP("QObject", "TK_AlarmUnAccepted"),
    QT_TRANSLATE_NOOP("QObject", "TK_AlarmAcceptting"),
    QT_TRANSLATE_NOOP("QObject", "TK_AlarmAccepted"),
};

// Read from 1 by getNonMotorVehicleText(): 1 is Noncycle, 2 Bicycle and 3 Motorcycle.
const char *const kNonMotorVehicleKeys[] = {
    QT_TRANSLATE_NOOP("QObject", "TK_Noncycle"),
    QT_TRANSLATE_NOOP("QObject", "TK_Bicycle"),
    QT_TRANSLATE_NOOP("QObject", "TK_Motorcycle"),
};

// Texts of single numbers. Plain texts are shown as they are.
struct NumberText {
    // The value looked for. Each row carries its own number, so rows may stand in any order and
    // numbers may be left out, unlike in the key arrays above.
    int number;
    // Either a key or a finished text, as isKey says. A finished text must stay within Latin-1,
    // since textOfNumber() decodes it with fromLatin1().
    const char *text;
    // Defaults to false, so a row of just a number and a text, such as { 100, "HK DVR" }, is shown
    // untranslated. A row with a key has to say true, or the raw key would reach the screen.
    bool isKey = false;
};

// Finds the row for number and gives its text, translated when the row holds a key. The caller
// chooses what an unlisted number gives through otherwise, which is returned as it is, without
// translation. The table size is deduced from the array, so a new row needs no other edit.
template <size_t N> QString textOfNumber(const NumberText (&table)[N], int number, const QString &otherwise)
{
    // A plain search from the front, so the rows need no sorting (in the device types 999 stands
    // before 100), and if a number were listed twice, the earlier row would win. The tables are
    // short enough for a search on each call.
    const auto row = std::find_if(std::begin(table), std::end(table),
        [number](const NumberText &entry) { return entry.number == number; });
    // The end position is not a row, so this test has to come before row is read below.
    if (row == std::end(table))
        return otherwise;
    // The two branches differ in more than language: a key goes through the installed translators
    // and may come back changed, while a plain text bypasses them and reads the same in every
    // language.
    return row->isKey ? PlatformValueTexts::translate(row->text) : QString::fromLatin1(row->text);
}

// Numbers 0 to 9 name video and picture formats; from 101 on come mostly audio formats, with gaps
// such as 10 to 100 and 111 to 119. Both 7 and 8 give "H265", so the number cannot be recovered
// from the name. No row sets isKey, so these names are not translated.
const NumberText kCodecNames[] = {
    { 0, "Mpeg4" },
    { 1, "H264" },
    { 2, "MJPEG" },
    { 3, "Svc" },
    { 4, "H.264 Main Profile" },
    { 5, "H.264 High Profile" },
    { 6, "Jpeg" },
    { 7, "H265" },
    { 8, "H265" },
    { 9, "H.265 High Profile" },
    { 101, "G7231" },
    { 102, "G711A" },
    { 103, "G711U" },
    { 104, "G722" },
    { 105, "G726" },
    { 106, "G729" },
    { 107, "AMR" },
    { 108, "PCM" },
    { 109, "No" },
    { 110, "AAC" },
    { 120, "Audio Hardware" },
};

// Plain texts counted from 1; 0 is not a listed stream and gives the fallback of getStreamName().
const NumberText kStreamNames[] = { { 1, "stream1" }, { 2, "stream2" }, { 3, "stream3" } };

// Two kinds of rows share this table: keys, marked true and translated, and the plain names of 100
// to 103 and 120, shown as written. The numbers have gaps (8, 12 and 17, for example), which is
// why this is a searched table and not a KeyRange. The keys here also stand in kRecordNameKeys,
// where they are listed without numbers.
const NumberText kDeviceTypeNames[] = {
    { 1, QT_TRANSLATE_NOOP("QObject", "DB.OstrelDeviceType.DeviceTypeName.Ipc"), true },
    { 2, QT_TRANSLATE_NOOP("QObject", "DB.OstrelDeviceType.DeviceTypeName.Dvr"), true },
    { 3, QT_TRANSLATE_NOOP("QObject", "DB.OstrelDeviceType.DeviceTypeName.Dvs"), true },
    { 4, QT_TRANSLATE_NOOP("QObject", "DB.OstrelDeviceType.DeviceTypeName.IPdome"), true },
    { 5, QT_TRANSLATE_NOOP("QObject", "DB.OstrelDeviceType.DeviceTypeName.Nvr"), true },
    { 6, QT_TRANSLATE_NOOP("QObject", "DB.OstrelDeviceType.DeviceTypeName.OnvifDevice"), true },
    { 7, QT_TRANSLATE_NOOP("QObject", "DB.OstrelDeviceType.DeviceTypeName.Decoder"), true },
    { 9, QT_TRANSLATE_NOOP("QObject", "DB.OstrelDeviceType.DeviceTypeName.FishEye"), true },
    { 10, QT_TRANSLATE_NOOP("QObject", "DB.OstrelDeviceType.DeviceTypeName.Nvr_2"), true },
    { 11, QT_TRANSLATE_NOOP("QObject", "DB.OstrelDeviceType.DeviceTypeName.FourEye"), true },
    { 13, QT_TRANSLATE_NOOP("QObject", "DB.OstrelDeviceType.DeviceTypeName.ThermalImage"), true },
    { 14, QT_TRANSLATE_NOOP("QObject", "DB.OstrelDeviceType.DeviceTypeName.ThermoDetector"), true },
    { 15, QT_TRANSLATE_NOOP("QObject", "DB.OstrelDeviceType.DeviceTypeName.FaceDetect"), true },
    { 16, QT_TRANSLATE_NOOP("QObject", "DB.OstrelDeviceType.DeviceTypeName.VehicleDetect"), true },
    { 18, QT_TRANSLATE_NOOP("QObject", "DB.OstrelDeviceType.DeviceTypeName.MulObjectDetect"), true },
    { 999, QT_TRANSLATE_NOOP("QObject", "DB.OstrelDeviceType.DeviceTypeName.Other"), true },
    { 100, "HK DVR" },
    { 101, "RS DVR" },
    { 102, "DH DVR" },
    { 103, "VIRTUAL NVR" },
    { 120, "SERVER" },
};

// The record names the platform fixes: roles, privileges, protocols, device
// and server types, levels, root and default groups, alarm ranks and types,
// log types and options, the domain, person types and over-temperature
// reasons. The keys are spelled as the platform spells them.
const char *const kRecordNameKeys[] = {
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelRole.RoleName.Administrator"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelRole.RoleName.Operator"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelRole.RoleNote.Administrator"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelRole.RoleNote.Operator"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelChannelPrivilege.ChannelPrivilegeName.Preview"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelChannelPrivilege.ChannelPrivilegeName.Playback"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelChannelPrivilege.ChannelPrivilegeName.Ptz"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelChannelPrivilege.ChannelPrivilegeName.Focus"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelChannelPrivilege.ChannelPrivilegeName.Export"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelChannelPrivilege.ChannelPrivilegeName.Talk"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelChannelPrivilege.ChannelPrivilegeName.Download"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeName.Preview"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeName.Playback"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeName.DeviceManage"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeName.SystemConfig"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeName.DeviceConfig"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeName.LogManege"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeName.AlarmManage"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeName.Map"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeName.RealAlarm"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeName.Organization"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeName.User"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeName.ServerManage"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeName.DataStatistic"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeName.Layout"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeName.AI.PersonManage"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeName.AI.Preview"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeName.AI.Search"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeName.OverTemperature"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeName.CompareSearch"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeName.StrategyConfig"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeName.ThermalDevice"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeName.Attendance"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeName.AI.MultiObject"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeName.HealthArchive"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeName.AI.PlateRecognition"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeName.Preview.Tour"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeName.Playback.Download"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeName.RealAlarm.Process"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeName.SystemConfig.Transfer"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeNote.Preview"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeNote.Playback"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeNote.DeviceManage"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeNote.SystemConfig"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeNote.DeviceConfig"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeNote.LogManege"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeNote.AlarmManage"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeNote.Map"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeNote.RealAlarm"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeNote.Organization"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeNote.User"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeNote.ServerManage"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeNote.DataStatistic"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeNote.Layout"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeNote.AI.PersonManage"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeNote.AI.Preview"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeNote.AI.Search"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeNote.OverTemperature"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeNote.CompareSearch"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeNote.StrategyConfig"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeNote.ThermalDevice"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeNote.Attendance"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeNote.AI.MultiObject"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeNote.HealthArchive"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelMenuPrivilege.MenuPrivilegeNote.AI.PlateRecognition"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelDeviceType.ProtocolName.3.0"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelDeviceType.ProtocolName.4.0"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelDeviceType.ProtocolName.Onvif"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelDeviceType.ProtocolName.Tavrel"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelDeviceType.ProtocolName.P2P"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelDeviceType.ProtocolName.Tavrel2X"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelDeviceType.DeviceTypeName.Ipc"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelDeviceType.DeviceTypeName.Dvr"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelDeviceType.DeviceTypeName.Nvr"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelDeviceType.DeviceTypeName.Dvs"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelDeviceType.DeviceTypeName.Decoder"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelDeviceType.DeviceTypeName.IPdome"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelDeviceType.DeviceTypeName.OnvifDevice"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelDeviceType.DeviceTypeName.FishEye"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelDeviceType.DeviceTypeName.Nvr_2"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelDeviceType.DeviceTypeName.ThermalImage"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelDeviceType.DeviceTypeName.ThermoDetector"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelDeviceType.DeviceTypeName.FaceDetect"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelDeviceType.DeviceTypeName.FourEye"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelDeviceType.DeviceTypeName.Other"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelDeviceType.DeviceTypeName.VehicleDetect"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelDeviceType.DeviceTypeName.MulObjectDetect"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelServerType.ServerTypeName.Cmu"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelServerType.ServerTypeName.Mdu"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelServerType.ServerTypeName.Nru"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelServerType.ServerTypeName.Yxa"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLevel.LevelName.Low"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLevel.LevelName.Mid"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLevel.LevelName.High"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelGroup.GroupName.Root"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelPersonGroup.GroupName.Default"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelPersonGroup.GroupName.Temporary"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelPlateGroup.GroupName.Default"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmRank.RankName.General"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmRank.RankName.Special"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmRank.RankName.Instancy"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmRank.RankName.Emergency"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmRank.RankName.Serious"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.ServerOffline"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.ServerOverload"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.ServerCpuOverload"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.ServerMemOverload"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.ServerIoOverload"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.ServerDiskSpaceOverload"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PuAlarmIo"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PuMotionDetect"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PuCameraMask"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PuVideoLost"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PuNetDisconnect"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PuLineCounting"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PuPirAlarm"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PuDiskError"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PuConnectFailed"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PuDiskFull"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PuNotExistent"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PuSpaceThreshold"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PuNotFormat"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PuNoSpace"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PuStorageFailed"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PuTripwire"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PuPeriMeter"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PuMultiTripwire"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PuLoiter"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PuMultiLoiter"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PuObjectLeft"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PuObjectMoved"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PuAbnormalSpeed"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PuConverse"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PuNoparking"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PuCamerareMoved"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PuSignalBad"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PuTemprthreadsholdWarning"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PuTemprthreadsholdAlarm"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PuTemprdiffWarning"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PuTemprdiffAlarm"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PuTempRoverAlarm"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PuTempOverAlarm"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PuCompareStrangerAlarm"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PuCompareNormalAlarm"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.ServerGetFutureFaileAlarm"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PuDevOffLineAlarm"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PuChnOffLineAlarm"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PlateUnIdentifiedAlarm"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PlateIdentifiedAlarm"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelAlarmType.AlarmTypeName.PlateExpiredAlarm"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLogType.LogTypeName.OperationLog"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLogType.LogTypeName.ServerLog"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLogType.LogTypeName.SystemLog"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLogType.LogTypeName.MobileLog"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLogTypeOption.LogTypeOptionName.Login"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLogTypeOption.LogTypeOptionName.Logout"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLogTypeOption.LogTypeOptionName.DelGroup"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLogTypeOption.LogTypeOptionName.AddGroup"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLogTypeOption.LogTypeOptionName.SetGroup"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLogTypeOption.LogTypeOptionName.DelUser"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLogTypeOption.LogTypeOptionName.AddUser"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLogTypeOption.LogTypeOptionName.SetUser"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLogTypeOption.LogTypeOptionName.DelRole"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLogTypeOption.LogTypeOptionName.AddRole"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLogTypeOption.LogTypeOptionName.SetRole"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLogTypeOption.LogTypeOptionName.DelDevice"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLogTypeOption.LogTypeOptionName.AddDevice"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLogTypeOption.LogTypeOptionName.SetDevice"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLogTypeOption.LogTypeOptionName.SetChannel"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLogTypeOption.LogTypeOptionName.StartPreview"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLogTypeOption.LogTypeOptionName.StopPreview"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLogTypeOption.LogTypeOptionName.StartRecord"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLogTypeOption.LogTypeOptionName.StopRecord"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLogTypeOption.LogTypeOptionName.StartPlayback"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLogTypeOption.LogTypeOptionName.StopPlayback"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLogTypeOption.LogTypeOptionName.CMU"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLogTypeOption.LogTypeOptionName.MDU"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLogTypeOption.LogTypeOptionName.NRU"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLogTypeOption.LogTypeOptionName.YXA"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLogTypeOption.LogTypeOptionName.MobileAdd"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLogTypeOption.LogTypeOptionName.MobileDel"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLogTypeOption.LogTypeOptionName.MobileUpdate"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLogTypeOption.LogTypeOptionName.MobileOther"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLogTypeOption.LogTypeOptionName.AddInfo"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLogTypeOption.LogTypeOptionName.DelInfo"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLogTypeOption.LogTypeOptionName.SetInfo"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelLogTypeOption.LogTypeOptionName.OtherInfo"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelDomain.Name"),
    QT_TRANSLATE_NOOP("QObject", "DB.PersonType.Name.Teacher"),
    QT_TRANSLATE_NOOP("QObject", "DB.PersonType.Name.Student"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelOverTemperatureReason.Name.Influenza"),
    QT_TRANSLATE_NOOP("QObject", "DB.OstrelOverTemperatureReason.Name.Aftosa"),
};

} // namespace

// The one place where a key becomes a text; the tables, the QString overload and the menu lookups
// all come through here. When no installed translator knows the key, Qt gives back the source text
// itself, so the result is then the key, not an empty string. The menu lookups below rely on that
// to notice a missing translation.
QString PlatformValueTexts::translate(const char *key)
{
    // The context must stay the same as in the QT_TRANSLATE_NOOP entries above. A plain
    // QTranslator finds a text just in the context it was filed under, so with another name here
    // it would miss every key of the tables.
    return QCoreApplication::translate("QObject", key);
}

// For keys that arrive at run time, such as record names from the platform. A text that is no
// known key passes through unchanged, so a name typed by a user can be given here as well as a
// key.
QString PlatformValueTexts::translate(const QString &key)
{
    // Qt takes source texts as UTF-8, so names with characters beyond ASCII survive the way there
    // and back. The temporary QByteArray lives until the whole expression is done, which covers
    // the call; a pointer stored from constData() and used in a later statement would dangle.
    return translate(key.toUtf8().constData());
}

// Tries name as the last part of a menu privilege key first, then as a source text of its own.
// "Preview" is found as "DB.OstrelMenuPrivilege.MenuPrivilegeName.Preview"; "TK_MenuUser" has no
// such composed key in the tables, so it is looked up as it stands. A name that neither lookup
// knows comes back unchanged.
QString PlatformValueTexts::getMenuPrivilegeName(const QString &name)
{
    // The prefix ends in a dot and name is appended untouched, so a name with dots of its own
    // works too: "Preview.Tour" gives the listed key that ends in
    // "MenuPrivilegeName.Preview.Tour". Letter case matters.
    const QString key = QStringLiteral("DB.OstrelMenuPrivilege.MenuPrivilegeName.") + name;
    const QString text = translate(key);
    // Getting the key back means that nothing was found. Returning text without this test would
    // show the long composed key in place of the shorter name.
    return text == key ? translate(name) : text;
}

// Looks for a translated note by name first and falls back to the note the platform sent. The
// result can be empty, unlike an unknown menu name, which is at least shown as itself: a missing
// note never puts a key composed here on the screen.
QString PlatformValueTexts::getMenuPrivilegeNote(const QString &name, const QString &platformNote)
{
    // The key differs from that of the name just in "Note" for "Name". Some menus have a listed
    // name but no listed note, among them "Preview.Tour" and "RealAlarm.Process"; for those the
    // platform's note is what normally appears.
    const QString key = QStringLiteral("DB.OstrelMenuPrivilege.MenuPrivilegeNote.") + name;
    const QString text = translate(key);
    // The same test as in getMenuPrivilegeName(): a text that differs from its key is a real
    // translation, and it wins over platformNote even when the platform sent one.
    if (text != key)
        return text;
    // The platform's note may itself be a key, so it goes through translate(); free text that no
    // translator knows comes out as it went in. An empty note is answered here without a lookup.
    return platformNote.isEmpty() ? QString() : translate(platformNote);
}

// Ages are counted from 1, so 0 gives an empty text and not the youngest class.
QString PlatformValueTexts::getAgeText(int ageClass)
{
    // The first argument must match the numbering of the platform. With 0 here, class 1 would read
    // as Youth and class 4 would have no text.
    return range(1, kAgeKeys).textOf(ageClass);
}

// Counted from 0: a gender of 0 gives the translated "Unknow" text, while 3 or -1 gives an empty
// one. A caller that tests for an empty text therefore does not catch the unknown gender.
QString PlatformValueTexts::getGenderText(int gender)
{
    return range(0, kGenderKeys).textOf(gender);
}

// Accepts 0 to 11; 12 and above give an empty text. Since 0 is a real colour (Blue), a number left
// at zero by default reads as blue and not as missing.
QString PlatformValueTexts::getColorText(int colour)
{
    return range(0, kColorKeys).textOf(colour);
}

// Accepts 0 to 6, where 0 is Car, so a zero here is also a real value and not a missing one.
QString PlatformValueTexts::getCarTypeText(int vehicleType)
{
    return range(0, kCarTypeKeys).textOf(vehicleType);
}

// Accepts 1 to 64, so 0 gives an empty text. Brand 1 reads keys[0], SUBARU, and brand 64 reads
// keys[63], PORSCHE.
QString PlatformValueTexts::getCarBrandText(int brand)
{
    return range(1, kCarBrandKeys).textOf(brand);
}

// Accepts 0 to 3; any other number gives an empty text.
QString PlatformValueTexts::getTargetDirectionText(int direction)
{
    return range(0, kDirectionKeys).textOf(direction);
}

// Accepts 0 to 2; 3, which is still a valid direction, gives an empty text here.
QString PlatformValueTexts::getTargetOrientationText(int orientation)
{
    return range(0, kOrientationKeys).textOf(orientation);
}

// Names the kind of a detail, such as the colour of a car, and not its value; getSnapDetailText()
// gives the value for the same kind. Kinds run from 1 to 5, and others give an empty text.
QString PlatformValueTexts::getSnapMajorTypeText(int kind)
{
    return range(1, kSnapMajorTypeKeys).textOf(kind);
}

// Gives the text of value, whose meaning depends on kind. The same number reads differently under
// each kind: value 1 is SUV for kind 1, SUBARU for kind 2, Yellow for kind 3, EarlyYouth for kind
// 4 and Male for kind 5. A new kind needs both a case here and a key in kSnapMajorTypeKeys.
QString PlatformValueTexts::getSnapDetailText(int kind, int value)
{
    switch (kind) {
    // Kinds 1, 3 and 5 use tables that start at 0, so value 0 has a text there; under kinds 2 and
    // 4 it has none.
    case 1:
        return getCarTypeText(value);
    case 2:
        return getCarBrandText(value);
    case 3:
        return getColorText(value);
    case 4:
        return getAgeText(value);
    case 5:
        return getGenderText(value);
    // An unknown kind gives the same empty text as an unknown value under a known kind, so a
    // caller cannot tell the two apart from the result.
    default:
        return QString();
    }
}

// The one range lookup that never leaves its table: any state other than 1 and 2 counts as not
// accepted, so an alarm always has a state to show.
QString PlatformValueTexts::getAlarmProcessStateText(int state)
{
    // The number is mapped before the lookup: 2 stays 2 and reads as accepted, while 7 and -1 both
    // become 0. A fourth state would need this condition widened as well as a new key, or it would
    // go on reading as not accepted.
    return range(0, kAlarmProcessStateKeys).textOf(state == 1 || state == 2 ? state : 0);
}

// Accepts 1 to 3; 0 gives an empty text, which differs from type 1, where Noncycle is a text of
// its own.
QString PlatformValueTexts::getNonMotorVehicleText(int type)
{
    return range(1, kNonMotorVehicleKeys).textOf(type);
}

// Codec names are the same in every language, and so is the fallback: 7 gives "H265", while 50
// gives "UNKNOWN". The result is never empty, so a caller has to compare with "UNKNOWN" to notice
// an unlisted codec.
QString PlatformValueTexts::getCodecName(int codec)
{
    return textOfNumber(kCodecNames, codec, QStringLiteral("UNKNOWN"));
}

// Accepts 1 to 3 and gives the fallback for other numbers, 0 included. None of these texts is
// translated.
QString PlatformValueTexts::getStreamName(int stream)
{
    // The fallback ends in a space, which is part of the returned text; code that compares with it
    // has to include the space or trim first.
    return textOfNumber(kStreamNames, stream, QStringLiteral("stream Undefined "));
}

// Gives an empty text for an unlisted type, unlike the codec and stream names, which have a
// visible fallback. Type 5 gives the translated Nvr key, 103 the plain "VIRTUAL NVR" and 8
// nothing. Type 999 is a listed type with its own Other key, not a catch-all for unknown numbers.
QString PlatformValueTexts::getDeviceTypeName(int deviceType)
{
    return textOfNumber(kDeviceTypeNames, deviceType, QString());
}

// Looks up each fixed record name once and drops the text. Nothing is stored in this class, so
// later calls of translate() do not depend on this one having run, and each of them asks the
// translators again.
void PlatformValueTexts::initTranslationKeys()
{
    // This loop is the one place that reads kRecordNameKeys. The key is a const char pointer, so
    // the overload that passes it straight to Qt is chosen and no QString is built for it first.
    for (const char *key : kRecordNameKeys)
        translate(key);
}

/*
 * Checks how AppConfigHelper reads, repairs, stores and announces the settings in config.ini.
 * Tests work in temporary folders, so they share no files and can run in any order. A test that
 * needs given content writes the file before it constructs the helper, because repairs and
 * packaged values are applied during construction. Results are then compared in up to three
 * places: the getters, the signals caught by QSignalSpy, and the file itself as parsed by IniText.
 * Where a value has to survive a restart, a second helper is opened on the same folder.
 */
#include "AppConfigHelper.h"
#include "CorvaneTestMain.h"
#include "IniText.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>
#include <tuple>
#include <vector>

namespace {

// Replaces config.ini with the given text; call it before constructing the helper. The QFile
// destructor closes and flushes the file on return, so the helper sees the whole text. A failing
// QVERIFY leaves only this function, not the calling test.
void writeConfig(const QTemporaryDir &config, const QByteArray &text)
{
    QFile file(config.filePath("config.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// Gives the login fields as one comparable tuple. It holds references, so the record must outlive
// the result. serverPort is not included; serverPortIsKept checks that field by itself.
auto loginTie(const AppConfigLogin &l)
{
    return std::tie(l.loginRememberPass, l.loginAuto, l.AutomaticStartUp, l.RestoreLayout, l.username,
        l.password, l.serverIp, l.LanguageID, l.InitialPageID, l.HardwareAcceleration, l.DefaultStream);
}

// A tuple of references into the setting, used by sameAttendance; the setting has to live until
// the comparison is done.
auto textTie(const AttendanceTextSetting &t)
{
    return std::tie(t.showName, t.showTime, t.showSuffix, t.suffixText);
}

// Compares the plain fields in one step and the four text settings one by one through textTie. A
// field added to the records must be added here too, or a difference in it goes unnoticed.
bool sameAttendance(const AttendancePreviewParm &a, const AttendancePreviewParm &b)
{
    return std::tie(a.cardSize, a.showStranger, a.library.period, a.periodStranger)
        == std::tie(b.cardSize, b.showStranger, b.library.period, b.periodStranger)
        && textTie(a.library.signIn) == textTie(b.library.signIn)
        && textTie(a.library.signOut) == textTie(b.library.signOut)
        && textTie(a.library.other) == textTie(b.library.other) && textTie(a.stranger) == textTie(b.stranger);
}

// Distinct, numbered entries, so that a lost or moved UID shows up in a comparison: uids(3) gives
// uid-0, uid-1, uid-2.
QStringList uids(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("uid-%1").arg(i);
    return list;
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot whose name ends in _data is
// not a test itself: it supplies the rows for the slot of the same name without the ending, which
// then runs once per row. The class has no fields, so nothing carries over from one test to the
// next.
class TestAppConfigHelper : public QObject
{
    Q_OBJECT

private slots:
    void openGLFlag_data();
    void openGLFlag();
    void writabilityProbeLeavesExistingFiles();
    void mediaFoldersKeepNonAsciiPaths();
    void brokenConfigFolderDegradesQuietly();
    void packagedPasswordIsEmpty();
    void loginPasswordOnlyWhenRemembered();
    void intelligentChannelUids_data();
    void intelligentChannelUids();
    void intelligentShorterListEmptiesLongerOne();
    void aiPreviewAbsentFlagsReadTrue();
    void playSoundIsAnInteger_data();
    void playSoundIsAnInteger();
    void freshConfigurationGetsGroupDefaults();
    void groupWithOneKeyIsLeftAlone();
    void recordsRoundTrip();
    void signalsPerGroup();
    void cuAndPopupValues();
    void rewriteKeepsOwnerOnlyMode();
    void recordsAreMetaTypes();
    void concurrentReadsSeeWholeRecords();
    void damagedConfigIsSetAside_data();
    void damagedConfigIsSetAside();
    void readableConfigIsKept_data();
    void readableConfigIsKept();
    void missingGroupsGetPackagedValues();
    void serverPortIsKept();
};

void TestAppConfigHelper::openGLFlag_data()
{
    QTest::addColumn<QByteArray>("openGLGroup");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<QString>("storedAfter");
    // An empty group text leaves the [OpenGL] group out of the file; the flag must then come out
    // as true and also be written down as true.
    QTest::newRow("group missing") << QByteArray() << true << "true";
    QTest::newRow("Useable=false") << QByteArray("[OpenGL]\nUseable=false\n") << false << "false";
    QTest::newRow("Useable=true") << QByteArray("[OpenGL]\nUseable=true\n") << true << "true";
}

void TestAppConfigHelper::openGLFlag()
{
    QFETCH(QByteArray, openGLGroup);
    QFETCH(bool, expected);
    QFETCH(QString, storedAfter);

    QTemporaryDir program, config;
    QFile file(config.filePath("config.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The login group stands in the file in each row, so the row without an OpenGL group still
    // tests a configuration with content rather than an empty file.
    file.write("[loginSettings]\nusername=u\n" + openGLGroup);
    file.close();

    AppConfigHelper helper(program.path(), config.path());
    QVERIFY(helper.isReady());
    // The stored value has no effect yet: even the row with Useable=false reads true here and
    // changes only after the call below.
    QVERIFY2(helper.isOpenGLUseable(), "true until initOpenGLConfig has run");
    helper.initOpenGLConfig();
    QCOMPARE(helper.isOpenGLUseable(), expected);
    // initOpenGLConfig flushes at once: the file holds the value now.
    QCOMPARE(IniText(config.filePath("config.ini")).value("OpenGL/Useable"), storedAfter);
}

// Checks that the write probe of isDirWritable neither overwrites a file that is already there nor
// leaves one of its own behind.
void TestAppConfigHelper::writabilityProbeLeavesExistingFiles()
{
    QTemporaryDir dir;
    QFile keep(dir.filePath("tmp.txt"));
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.write("keep");
    keep.close();

    QVERIFY(AppConfigHelper::isDirWritable(dir.path()));
    QVERIFY(keep.open(QIODevice::ReadOnly));
    QCOMPARE(keep.readAll(), QByteArray("keep"));
    // Hidden files are listed as well, so a leftover probe file with a leading dot would also fail
    // the comparison.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "tmp.txt" });

    QVERIFY(!AppConfigHelper::isDirWritable(dir.filePath("tmp.txt"))); // a file, not a folder
    QVERIFY(!AppConfigHelper::isDirWritable(QString()));
}

// Stores one picture folder that exists and one video folder that does not, then restarts. Only
// the missing one may be replaced by a folder below the configuration folder.
void TestAppConfigHelper::mediaFoldersKeepNonAsciiPaths()
{
    QTemporaryDir program, config, pictures;
    const QString picturePath = pictures.filePath(QStringLiteral("jörg/Bilder 写真"));
    QVERIFY(QDir().mkpath(picturePath));
    {
        // The block destroys this helper before the next one opens the same folder, so the later
        // checks depend on what reached the file.
        AppConfigHelper helper(program.path(), config.path());
        QSignalSpy changed(&helper, &AppConfigHelper::signalFilePathConfigChanged);
        AppConfigFilePath paths = helper.getFilePathConfig();
        paths.PictureSavePath = picturePath;
        paths.VideoSavePath = QStringLiteral("/nonexistent/x");
        helper.setFilePathConfig(paths);
        // One setter call gives one signal, and it carries the record as passed, missing video
        // folder included. The path is not corrected at this point but on the next start.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<AppConfigFilePath>().VideoSavePath,
                 QStringLiteral("/nonexistent/x"));
    }
    // A fresh object reads back what was stored; the picture folder survives
    // the next start's normalisation.
    AppConfigHelper again(program.path(), config.path());
    const AppConfigFilePath stored = again.getFilePathConfig();
    QCOMPARE(stored.PictureSavePath, picturePath);
    // The missing folder has been replaced by "record" inside the configuration folder; the check
    // further down shows that it also exists on disk.
    QCOMPARE(stored.VideoSavePath, config.filePath("record"));
    QCOMPARE(stored.SoundSavePath, config.filePath("sound"));
    QVERIFY(QFileInfo(config.filePath("record")).isDir());
}

// Uses a configuration path that cannot be created, because its parent is a regular file. The
// helper must stay usable: getters return empty records, setters are ignored with a warning, and
// the OpenGL flag stays true.
void TestAppConfigHelper::brokenConfigFolderDegradesQuietly()
{
    QTemporaryDir program, parent;
    QFile blocker(parent.filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // ignoreMessage has to come before the call that logs. It also makes the message mandatory:
    // the test fails if no matching one arrives.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("open m_strConfigFilePath!"));
    AppConfigHelper helper(program.path(), parent.filePath("file/inside"));
    QVERIFY(!helper.isReady());
    QCOMPARE(helper.getLoginConfig().username, QString());
    QCOMPARE(helper.getFilePathConfig().PictureSavePath, QString());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("setFilePathConfig.*ignored"));
    helper.setFilePathConfig(AppConfigFilePath {});
    // There is no file to read or write here, so the call has to leave the flag at its initial
    // value.
    helper.initOpenGLConfig();
    QVERIFY(helper.isOpenGLUseable());
}

// Both folders start out empty, so the values compared here cannot come from a file the test
// supplied; they are the ones the helper brings along for a new configuration.
void TestAppConfigHelper::packagedPasswordIsEmpty()
{
    QTemporaryDir program, config;
    AppConfigHelper helper(program.path(), config.path());
    const AppConfigLogin login = helper.getLoginConfig();
    QCOMPARE(login.username, QStringLiteral("admin"));
    QCOMPARE(login.password, QString());
    QCOMPARE(login.serverIp, QStringLiteral("127.0.0.1"));
    QVERIFY(login.loginRememberPass);
    QCOMPARE(login.InitialPageID, 1);
}

// Follows the password through three places: the file gets it only while loginRememberPass is set,
// the signal carries it either way, and the getter returns the full record once it is remembered.
// The order of the two signals is checked along the way.
void TestAppConfigHelper::loginPasswordOnlyWhenRemembered()
{
    QTemporaryDir program, config;
    AppConfigHelper helper(program.path(), config.path());
    QSignalSpy login(&helper, &AppConfigHelper::signalLoginConfigChanged);
    QSignalSpy hardware(&helper, &AppConfigHelper::hardwareAcceleration);
    QStringList order;
    // Both lambdas append to one list. Helper and test live in the same thread, so the connections
    // are direct and the list shows the order of emission, which two separate spies could not.
    connect(&helper, &AppConfigHelper::signalLoginConfigChanged, this, [&] { order << "login"; });
    connect(&helper, &AppConfigHelper::hardwareAcceleration, this, [&] { order << "hardware"; });

    AppConfigLogin record = helper.getLoginConfig();
    record.loginRememberPass = false;
    record.password = QStringLiteral("abc");
    record.HardwareAcceleration = true;
    record.DefaultStream = 2;
    helper.setLoginConfig(record);

    const IniText file(config.filePath("config.ini"));
    // Tested separately from the value, because a key that is absent also compares equal to
    // QString(). The key has to be there, without the password in it.
    QVERIFY(file.contains("loginSettings/password"));
    QCOMPARE(file.value("loginSettings/password"), QString());
    QCOMPARE(file.value("loginSettings/HardwareAcceleration"), QString("true"));
    QCOMPARE(file.value("loginSettings/DefaultStream"), QString("2"));
    QCOMPARE(login.count(), 1);
    // Listeners get the record as it was passed in, so the password of the running session is
    // available to them although the file does not hold it.
    QCOMPARE(login.at(0).at(0).value<AppConfigLogin>().password, QStringLiteral("abc"));
    QCOMPARE(hardware.count(), 1);

    // The same record again: both signals again.
    helper.setLoginConfig(record);
    // Two calls with two signals each make four entries. An unchanged record is announced again,
    // and the login signal comes before the hardware one both times.
    QCOMPARE(order, (QStringList { "login", "hardware", "login", "hardware" }));

    record.loginRememberPass = true;
    // With the flag set, the same password now reaches the file, and the getter must give back the
    // record field by field.
    helper.setLoginConfig(record);
    QCOMPARE(IniText(config.filePath("config.ini")).value("loginSettings/password"), QString("abc"));
    QVERIFY(loginTie(helper.getLoginConfig()) == loginTie(record));
}

// The row sizes are chosen around the 64 channel keys of a fresh configuration: far fewer, none,
// exactly as many, and 6 more than that.
void TestAppConfigHelper::intelligentChannelUids_data()
{
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QStringList>("readBack");
    QTest::newRow("three") << QStringList { "a", "b", "c" } << QStringList { "a", "b", "c" };
    QTest::newRow("none") << QStringList() << QStringList();
    QTest::newRow("64") << uids(64) << uids(64);
    QTest::newRow("70 survive a restart") << uids(70) << uids(70);
}

void TestAppConfigHelper::intelligentChannelUids()
{
    QFETCH(QStringList, written);
    QFETCH(QStringList, readBack);
    QTemporaryDir program, config;
    AppConfigHelper helper(program.path(), config.path());
    // Ten UIDs are stored first, so the rows with three or no entries must also clear old ones:
    // after "three", channel_uid3 to channel_uid9 have to be empty again.
    helper.setIntelligentConfig(IntelligentSnapConfigParam { false, true, false, uids(10) });
    helper.setIntelligentConfig(IntelligentSnapConfigParam { false, true, false, written });

    const IniText file(config.filePath("config.ini"));
    // At least 64 keys are looked at, however short the list is: the row with three UIDs checks 64
    // keys, the row with 70 checks 70.
    for (int i = 0; i < qMax(64, written.size()); ++i) {
        const QString key = QStringLiteral("IntelligentConfigSettings/channel_uid%1").arg(i);
        QVERIFY2(file.contains(key), qPrintable(key));
        // Past the end of the list, value(i) returns an empty string instead of failing, so the
        // keys left over are required to exist and be empty.
        QCOMPARE(file.value(key), written.value(i));
    }
    QCOMPARE(file.value("IntelligentConfigSettings/ShowCar"), QString("true"));
    QCOMPARE(file.value("IntelligentConfigSettings/AllCheck"), QString("false"));

    const IntelligentSnapConfigParam got = helper.getIntelligentConfig();
    QCOMPARE(got.channelUids, readBack);
    QVERIFY(!got.allCheck && got.showCar && !got.showPerson);
    // A restart reads the same list from the file.
    AppConfigHelper restarted(program.path(), config.path());
    QCOMPARE(restarted.getIntelligentConfig().channelUids, readBack);
}

// Shrinks a list from 70 to 3 entries. The 67 keys channel_uid3 to channel_uid69 must be emptied,
// including those beyond the usual 64; otherwise the old UIDs would come back on the next start.
void TestAppConfigHelper::intelligentShorterListEmptiesLongerOne()
{
    QTemporaryDir program, config;
    AppConfigHelper helper(program.path(), config.path());
    helper.setIntelligentConfig(IntelligentSnapConfigParam { false, true, true, uids(70) });
    helper.setIntelligentConfig(IntelligentSnapConfigParam { false, true, true, uids(3) });
    const IniText file(config.filePath("config.ini"));
    for (int i = 3; i < 70; ++i)
        QCOMPARE(file.value(QStringLiteral("IntelligentConfigSettings/channel_uid%1").arg(i)), QString());
    AppConfigHelper restarted(program.path(), config.path());
    QCOMPARE(restarted.getIntelligentConfig().channelUids, uids(3));
}

// The preview group is present with cardSize alone, so it is not filled up and the getter has to
// supply the rest: 0 for displayMode and true for the two flags.
void TestAppConfigHelper::aiPreviewAbsentFlagsReadTrue()
{
    QTemporaryDir program, config;
    writeConfig(config,
        "[AIPreviewFullScreenParam]\ncardSize=2\n"
        "[IntelligentConfigSettings]\nchannel_uid0=a\nchannel_uid1=\nchannel_uid2=c\n");
    AppConfigHelper helper(program.path(), config.path());
    const AIPreviewFullScreenParam param = helper.getAIPreviewFullScreenParam();
    QCOMPARE(param.cardSize, 2);
    QCOMPARE(param.displayMode, 0);
    QVERIFY(param.stranger);
    QVERIFY(param.speech);
    // An empty key in the middle is skipped; the later UIDs move up.
    QCOMPARE(helper.getIntelligentConfig().channelUids, (QStringList { "a", "c" }));

    // Once false is stored it must read back as false; true stands in only for a key that is
    // absent.
    helper.setAIPreviewFullScreenParam(AIPreviewFullScreenParam { 1, 1, false, false });
    const AIPreviewFullScreenParam stored = helper.getAIPreviewFullScreenParam();
    QVERIFY(!stored.stranger && !stored.speech);
    QCOMPARE(stored.displayMode, 1);
}

// PlaySound is read as a number, so the text "true" gives 0 just as "false" does; only a numeric
// text such as "1" gives 1.
void TestAppConfigHelper::playSoundIsAnInteger_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("packaged false") << QByteArray("false") << 0;
    QTest::newRow("hand-edited true") << QByteArray("true") << 0;
    QTest::newRow("1") << QByteArray("1") << 1;
}

// Contrasts two fields of one group: PlaySound goes through an integer conversion, while
// OpenDialog is a flag for which even "maybe" counts as true.
void TestAppConfigHelper::playSoundIsAnInteger()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, expected);
    QTemporaryDir program, config;
    writeConfig(config, "[AlarmSettings]\nPlaySound=" + stored + "\nOpenDialog=maybe\n");
    AppConfigHelper helper(program.path(), config.path());
    AppConfigAlarm alarm = helper.getAlarmConfig();
    QCOMPARE(alarm.PlaySound, expected);
    QVERIFY(alarm.OpenDialog); // any other text is true

    QSignalSpy changed(&helper, &AppConfigHelper::signalAlarmConfigChanged);
    alarm.PlaySound = 1;
    helper.setAlarmConfig(alarm);
    QCOMPARE(changed.count(), 1);
    // The setter writes the number, not "true". Text in that place would read back as 0 and switch
    // the sound off.
    QCOMPARE(IniText(config.filePath("config.ini")).value("AlarmSettings/PlaySound"), QString("1"));
    QCOMPARE(helper.getAlarmConfig().PlaySound, 1);
}

// Starts without a config.ini and compares the file the constructor made with the expected
// defaults, first as text in the file and then through the getter.
void TestAppConfigHelper::freshConfigurationGetsGroupDefaults()
{
    QTemporaryDir program, config;
    AppConfigHelper helper(program.path(), config.path());
    const IniText file(config.filePath("config.ini"));
    const QMap<QString, QString> attendance {
        { "cardSize", "0" },
        { "Stranger", "true" },
        { "period", "0" },
        { "signInName", "true" },
        { "signInTime", "false" },
        { "signInSuffix", "true" },
        { "signInSuffixStr", "TK_AttendanceSuccess" },
        { "signOutName", "true" },
        { "signOutTime", "false" },
        { "signOutSuffix", "true" },
        { "signOutSuffixStr", "TK_AttendanceSuccess" },
        { "otherName", "false" },
        { "otherTime", "false" },
        { "otherSuffix", "false" },
        { "otherSuffixStr", "TK_Hello" },
        { "periodStranger", "1" },
        { "strangerName", "false" },
        { "strangerTime", "false" },
        { "strangerSuffix", "false" },
        { "strangerSuffixStr", "TK_Welcome" },
    };
    int attendanceKeys = 0;
    // startsWith yields a bool, which adds 1 for each key of the group. A total of 20 together
    // with the loop below, which finds the 20 expected keys, rules out extra ones.
    for (auto it = file.values().cbegin(); it != file.values().cend(); ++it)
        attendanceKeys += it.key().startsWith("AttendanceSettings/");
    QCOMPARE(attendanceKeys, 20);
    for (auto it = attendance.cbegin(); it != attendance.cend(); ++it)
        QCOMPARE(file.value("AttendanceSettings/" + it.key()), it.value());

    for (const char *flag : { "AllCheck", "ShowPerson", "ShowCar" })
        QCOMPARE(file.value(QStringLiteral("IntelligentConfigSettings/") + flag), QString("true"));
    // Numbering starts at 0, so 64 keys end at channel_uid63. Checking the last one and the one
    // after it pins down the upper limit.
    QVERIFY(file.contains("IntelligentConfigSettings/channel_uid63"));
    QVERIFY(!file.contains("IntelligentConfigSettings/channel_uid64"));
    QCOMPARE(file.value("AIPreviewFullScreenParam/cardSize"), QString("0"));
    QCOMPARE(file.value("AIPreviewFullScreenParam/displayMode"), QString("0"));
    QCOMPARE(file.value("AIPreviewFullScreenParam/stranger"), QString("true"));
    QCOMPARE(file.value("AIPreviewFullScreenParam/speech"), QString("true"));

    // The same defaults read through the getter: this shows that the key names in the file and the
    // fields of the record are matched up correctly.
    const AttendancePreviewParm parm = helper.getAttendanceConfig();
    QVERIFY(parm.showStranger);
    QCOMPARE(parm.periodStranger, 1);
    QVERIFY(
        parm.library.signOut.showName && !parm.library.signOut.showTime && parm.library.signOut.showSuffix);
    QCOMPARE(parm.library.other.suffixText, QString("TK_Hello"));
    QCOMPARE(parm.stranger.suffixText, QString("TK_Welcome"));
}

// Filling in defaults works by group, not by key. A group that has a single key counts as present
// and must not gain others.
void TestAppConfigHelper::groupWithOneKeyIsLeftAlone()
{
    QTemporaryDir program, config;
    writeConfig(config,
        "[AttendanceSettings]\nperiod=2\n[IntelligentConfigSettings]\nShowCar=false\n"
        "[AIPreviewFullScreenParam]\nspeech=false\n");
    AppConfigHelper helper(program.path(), config.path());
    const IniText file(config.filePath("config.ini"));
    int keys = 0;
    for (auto it = file.values().cbegin(); it != file.values().cend(); ++it)
        keys += it.key().startsWith("AttendanceSettings/")
            || it.key().startsWith("IntelligentConfigSettings/")
            || it.key().startsWith("AIPreviewFullScreenParam/");
    // One key in each of the three groups, exactly as written above; a larger number would mean
    // that defaults had been added.
    QCOMPARE(keys, 3);
    const AttendancePreviewParm parm = helper.getAttendanceConfig();
    QCOMPARE(parm.library.period, 2);
    // What an absent key means differs by group: the attendance flag for strangers reads false,
    // while the one of the AI preview, checked below, reads true.
    QVERIFY(!parm.showStranger);
    QCOMPARE(parm.library.signIn.suffixText, QString());
    QVERIFY(helper.getAIPreviewFullScreenParam().stranger);
    QVERIFY(!helper.getAIPreviewFullScreenParam().speech);
}

// Stores records through one helper and reads them through another, so that a wrong key name or a
// field skipped on writing or reading shows up.
void TestAppConfigHelper::recordsRoundTrip()
{
    QTemporaryDir program, config;
    AppConfigLiveStream live { false, true, 3, 45 };
    AppConfigShortcut keys;
    keys.HelpDocumentation = "Ctrl+H";
    keys.Recording = "Alt+R";
    keys.SwitchUsers = "";
    AttendancePreviewParm parm;
    parm.cardSize = 2;
    parm.showStranger = false;
    // The text settings differ in their flags and suffixes: the first has no suffix, the second no
    // name, the third no time. Values that end up in the wrong setting or field therefore break
    // the comparison.
    parm.library = AttendanceLibrarySetting { 1, { true, true, false, "in" }, { false, true, true, "out" },
        { true, false, true, "hi" } };
    parm.periodStranger = 2;
    parm.stranger = AttendanceTextSetting { false, false, true, "welcome 欢迎" };
    {
        // Setters and getters use separate helpers. This one is destroyed at the end of the block,
        // so nothing can be answered from its memory.
        AppConfigHelper helper(program.path(), config.path());
        helper.setLiveStreamConfig(live);
        helper.setShortcutConfig(keys);
        helper.setAttendanceConfig(parm);
        helper.setPopupBackupWndFlag(true);
    }
    // A fresh object reads what the file holds.
    AppConfigHelper again(program.path(), config.path());
    const AppConfigLiveStream gotLive = again.getLiveStreamConfig();
    QVERIFY(std::tie(gotLive.OriginalProportion, gotLive.FullScreenProportion, gotLive.CaptureInterval,
                gotLive.CaptureCycle)
        == std::tie(
            live.OriginalProportion, live.FullScreenProportion, live.CaptureInterval, live.CaptureCycle));
    const AppConfigShortcut gotKeys = again.getShortcutConfig();
    QCOMPARE(gotKeys.HelpDocumentation, QString("Ctrl+H"));
    QCOMPARE(gotKeys.Recording, QString("Alt+R"));
    QCOMPARE(gotKeys.SwitchUsers, QString());
    // Preview was left unset in the record. The setter writes the record as a whole, so the
    // packaged F3 is replaced by an empty value rather than kept.
    QCOMPARE(gotKeys.Preview, QString());
    QVERIFY(sameAttendance(again.getAttendanceConfig(), parm));
    QVERIFY(again.getPopupBackupWndFlag());
    const IniText file(config.filePath("config.ini"));
    QCOMPARE(file.value("AttendanceSettings/otherTime"), QString("false"));
    QCOMPARE(file.value("AttendanceSettings/signOutSuffixStr"), QString("out"));
    QCOMPARE(file.value("LiveStreamSettings/CaptureCycle"), QString("45"));
    QCOMPARE(file.value("PopupBackupWndSettings/Flag"), QString("true"));
}

// Sets one group after another and counts the signals, to show which setters announce a change and
// that they announce only their own group.
void TestAppConfigHelper::signalsPerGroup()
{
    QTemporaryDir program, config;
    AppConfigHelper helper(program.path(), config.path());
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    // The string form from SIGNAL() lets signals with different argument types go through one
    // loop. The order of this list fixes the positions in counts(). The spies are held by pointer
    // because a QObject cannot be copied or moved into a vector.
    for (const char *signal :
        { SIGNAL(signalLoginConfigChanged(AppConfigLogin)), SIGNAL(signalAlarmConfigChanged(AppConfigAlarm)),
            SIGNAL(signalLiveStreamConfigChanged(AppConfigLiveStream)),
            SIGNAL(signalFilePathConfigChanged(AppConfigFilePath)),
            SIGNAL(signalShortcutConfigChanged(AppConfigShortcut)), SIGNAL(hardwareAcceleration()) })
        spies.push_back(std::make_unique<QSignalSpy>(&helper, signal));
    const auto counts = [&spies] {
        QList<int> list;
        for (const auto &spy : spies)
            list << spy->count();
        return list;
    };

    // The groups without a signal.
    helper.setAttendanceConfig(helper.getAttendanceConfig());
    helper.setIntelligentConfig(helper.getIntelligentConfig());
    helper.setAIPreviewFullScreenParam(helper.getAIPreviewFullScreenParam());
    helper.setPopupBackupWndFlag(false);
    QCOMPARE(counts(), (QList<int> { 0, 0, 0, 0, 0, 0 }));

    // The records are written back unchanged, and still each setter emits its signal: the setters
    // do not compare with the stored value first.
    helper.setLiveStreamConfig(helper.getLiveStreamConfig());
    helper.setShortcutConfig(helper.getShortcutConfig());
    // Positions 2 and 4 are the live stream and shortcut signals; a 1 elsewhere would mean that a
    // setter also announced a foreign group.
    QCOMPARE(counts(), (QList<int> { 0, 0, 1, 0, 1, 0 }));
}

// The global values and ServerIpHide come from a second file, CU.ini, next to config.ini. The odd
// spellings of the keys are the ones the helper looks up, so they must stay as they are.
void TestAppConfigHelper::cuAndPopupValues()
{
    QTemporaryDir program, config;
    QFile cu(config.filePath("CU.ini"));
    QVERIFY(cu.open(QIODevice::WriteOnly));
    cu.write("[Global]\nVersion=V1\nVender=Acme\nManufactor=Maker\n[OEM]\nServerIpHide=1\n");
    cu.close();
    AppConfigHelper helper(program.path(), config.path());
    const AppConfigGlobal global = helper.getGlobalConfig();
    QCOMPARE(global.Version, QString("V1"));
    QCOMPARE(global.Vender, QString("Acme"));
    QCOMPARE(global.Manufactor, QString("Maker"));
    QCOMPARE(helper.getServerIpHide(), 1);
    QVERIFY(!helper.getPopupBackupWndFlag());
}

// Opens the file to other users and then stores an unchanged record. Writing must bring back the
// restricted mode instead of taking over the looser one.
void TestAppConfigHelper::rewriteKeepsOwnerOnlyMode()
{
    QTemporaryDir program, config;
    AppConfigHelper helper(program.path(), config.path());
    const QString path = config.filePath("config.ini");
    QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFile::ReadOther | QFile::ReadGroup));
    helper.setAlarmConfig(helper.getAlarmConfig());
    // In QFile::Permissions the mask 0x0077 covers the bits for group and others. The owner's bits
    // are left out, since they may well be set.
    QCOMPARE(QFile::permissions(path) & 0x0077, QFile::Permissions());
}

// Looks the records up by name, as Qt does for the arguments of queued signals. A record without
// registration would give UnknownType, and such a signal could not be delivered across threads.
void TestAppConfigHelper::recordsAreMetaTypes()
{
    AppConfigHelper::registerMetaTypes();
    for (const char *name : { "AppConfigGlobal", "AppConfigLogin", "AppConfigAlarm", "AppConfigLiveStream",
             "AppConfigFilePath", "AppConfigShortcut", "AttendancePreviewParm", "IntelligentSnapConfigParam",
             "AIPreviewFullScreenParam" })
        QVERIFY2(QMetaType::type(name) != QMetaType::UnknownType, name);
}

// One thread reads the login record while another keeps replacing it. A read has to return one of
// the two records whole, never some fields of each.
void TestAppConfigHelper::concurrentReadsSeeWholeRecords()
{
    QTemporaryDir program, config;
    AppConfigHelper helper(program.path(), config.path());
    AppConfigLogin first;
    first.loginRememberPass = true;
    first.username = "alice";
    first.password = "one";
    first.serverIp = "10.0.0.1";
    first.LanguageID = 25;
    first.HardwareAcceleration = true;
    first.DefaultStream = 1;
    AppConfigLogin second;
    second.loginRememberPass = true;
    second.loginAuto = true;
    second.RestoreLayout = true;
    second.username = "bob";
    second.password = "two";
    second.serverIp = "10.0.0.2";
    second.LanguageID = 31;
    second.InitialPageID = 2;
    second.DefaultStream = 2;
    // Stored before the reader starts; otherwise its first reads could return the packaged login
    // and be counted as torn.
    helper.setLoginConfig(first);

    std::atomic<int> torn { 0 };
    // The lambda works on locals of this function by reference, so the thread must have ended
    // before the function returns. Failures are counted rather than checked here, because QVERIFY
    // belongs in the test's own thread.
    QThread *reader = QThread::create([&] {
        for (int i = 0; i < 100000; ++i) {
            const AppConfigLogin got = helper.getLoginConfig();
            if (loginTie(got) != loginTie(first) && loginTie(got) != loginTie(second))
                ++torn;
        }
    });
    reader->start();
    for (int i = 0; i < 1000; ++i)
        helper.setLoginConfig(i % 2 ? first : second);
    // Waits for up to two minutes. Once it succeeds, deleting the thread object is allowed and the
    // count is final.
    QVERIFY(reader->wait(120000));
    delete reader;
    QCOMPARE(torn.load(), 0);
}

// Four ways in which a file can be unreadable as settings. The second row begins with a proper
// group, so one bad stretch is enough to set the whole file aside.
void TestAppConfigHelper::damagedConfigIsSetAside_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("binary junk") << QByteArray::fromHex("00ff13fe7f0a5b0001c3280a3d3d00")
            + QByteArray(64, '\x01');
    // The constructor with a length is needed for the NUL bytes: a plain string literal would end
    // at the first of them.
    QTest::newRow("NUL bytes after a group")
        << QByteArray("[Log]\nType=3\n") + QByteArray(16, '\0') + QByteArray("\n");
    // The bytes ff, fe and fd do not occur in valid UTF-8, so this row fails on encoding although
    // its line structure is fine.
    QTest::newRow("not UTF-8") << QByteArray("[loginSettings]\nusername=\xff\xfe\xfd\n");
    QTest::newRow("lines that are no settings") << QByteArray("hello\nthis is not a settings file\n");
}

// A damaged file must neither stop the helper nor be lost: it is kept as a dated copy, a packaged
// file takes its place, and the user can be told once.
void TestAppConfigHelper::damagedConfigIsSetAside()
{
    QFETCH(QByteArray, content);
    QTemporaryDir program, config;
    writeConfig(config, content);
    AppConfigHelper helper(program.path(), config.path());
    QVERIFY(helper.isReady());

    const QStringList copies = QDir(config.path()).entryList({ "config.ini.damaged-*" }, QDir::Files);
    QCOMPARE(copies.size(), 1);
    const QString copy = config.filePath(copies[0]);
    // The suffix is eight digits, a hyphen and six digits, and the anchors allow nothing before or
    // after the name.
    QVERIFY(QRegularExpression("^config\\.ini\\.damaged-[0-9]{8}-[0-9]{6}$").match(copies[0]).hasMatch());
    QFile kept(copy);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The copy has to match byte for byte, so that settings can still be recovered from it by
    // hand.
    QCOMPARE(kept.readAll(), content);
    // The mask 0x0ff takes in the bits for group and others; the copy may hold a password, so
    // neither may have access to it.
    QCOMPARE(kept.permissions() & QFile::Permissions(0x0ff), QFile::Permissions());

    // The packaged file took its place: every group is back.
    const IniText file(config.filePath("config.ini"));
    QCOMPARE(file.value("Log/Type"), QString("3"));
    QCOMPARE(file.value("ShortcutSettings/Preview"), QString("F3"));
    QCOMPARE(file.value("AlarmSettings/FlickerWidget"), QString("true"));
    QCOMPARE(file.value("LiveStreamSettings/CaptureCycle"), QString("60"));
    QCOMPARE(helper.getShortcutConfig().AlarmSound, QString("F12"));
    QVERIFY(helper.getLoginConfig().loginRememberPass);
    QCOMPARE(helper.getFunctionalOrder(), AppConfigHelper::kBuiltInFunctionalOrder);

    // Said once: one note for the log, the copy once for the login window.
    QCOMPARE(helper.repairNotes().size(), 1);
    QVERIFY(helper.repairNotes().at(0).contains(copy));
    QCOMPARE(helper.takeSetAsideConfigFile(), copy);
    // Taking the name also clears it, so a second caller gets an empty string and the message is
    // not shown twice.
    QCOMPARE(helper.takeSetAsideConfigFile(), QString());
}

// Content that looks unusual but is still valid. The first row combines a byte-order mark, both
// comment signs, spaces around a key and a quoted value; an empty file counts as readable too.
void TestAppConfigHelper::readableConfigIsKept_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("comments, blank lines, byte-order mark")
        << QByteArray("\xEF\xBB\xBF; settings\n\n# more\n[Log]\nType=2\n  Level = \"CU:7\"\n");
    // The bytes C3 A9 are a valid UTF-8 sequence, the counterpart to the row with broken encoding
    // in the damaged files.
    QTest::newRow("non-ASCII value") << QByteArray("[loginSettings]\nusername=\xC3\xA9milie\n");
    QTest::newRow("empty") << QByteArray();
}

// The reverse of damagedConfigIsSetAside: no copy may appear in the folder and no name may be
// waiting for the login window.
void TestAppConfigHelper::readableConfigIsKept()
{
    QFETCH(QByteArray, content);
    QTemporaryDir program, config;
    writeConfig(config, content);
    AppConfigHelper helper(program.path(), config.path());
    QVERIFY(QDir(config.path()).entryList({ "config.ini.damaged-*" }, QDir::Files).isEmpty());
    QCOMPARE(helper.takeSetAsideConfigFile(), QString());
}

// An incomplete but readable file is topped up with whole groups, while the groups it does contain
// keep exactly the keys they had.
void TestAppConfigHelper::missingGroupsGetPackagedValues()
{
    QTemporaryDir program, config;
    writeConfig(config, "[Log]\nType=2\n[ShortcutSettings]\nPreview=F7\n");
    AppConfigHelper helper(program.path(), config.path());
    const IniText file(config.filePath("config.ini"));
    // Groups present stay as they are, even with keys missing.
    QCOMPARE(file.value("Log/Type"), QString("2"));
    QCOMPARE(file.value("Log/Size"), QString());
    QCOMPARE(helper.getShortcutConfig().Preview, QString("F7"));
    QCOMPARE(helper.getShortcutConfig().AlarmSound, QString());
    // Missing groups get the packaged values.
    QCOMPARE(helper.getAlarmConfig().FlickerWidget, true);
    QCOMPARE(helper.getLiveStreamConfig().CaptureInterval, 10);
    QCOMPARE(helper.getLoginConfig().serverIp, QString("127.0.0.1"));
    QCOMPARE(helper.getFunctionalOrder(), AppConfigHelper::kBuiltInFunctionalOrder);
    // Adding missing groups is normal start-up work, not a repair, so it leaves no note and no
    // copy.
    QVERIFY(helper.repairNotes().isEmpty());
    QCOMPARE(helper.takeSetAsideConfigFile(), QString());
}

// The login group is present without a port, so it is not filled from the packaged values; the
// getter itself has to supply the default.
void TestAppConfigHelper::serverPortIsKept()
{
    QTemporaryDir program, config;
    writeConfig(config, "[loginSettings]\nserverIp=10.0.0.5\n");
    AppConfigHelper helper(program.path(), config.path());
    // Written before the port was kept: the default port.
    QCOMPARE(helper.getLoginConfig().serverPort, kDefaultServerPort);
    AppConfigLogin login = helper.getLoginConfig();
    // After an explicit change the port must reach both the file and the getter, so the default
    // applies only while the key is absent.
    login.serverPort = 20086;
    helper.setLoginConfig(login);
    QCOMPARE(IniText(config.filePath("config.ini")).value("loginSettings/serverPort"), QString("20086"));
    QCOMPARE(helper.getLoginConfig().serverPort, 20086);
}

// The class with Q_OBJECT is declared in this .cpp and not in a header, so the moc output has to
// be included after it; without that the slots could not be found.
CORVANE_TEST_GUILESS_MAIN(TestAppConfigHelper)
#include "tst_appconfighelper.moc"

/*
 * Builds real title bars inside a logged-in test shell, feeds them alarms and compares what comes
 * out: marquee texts, badge, spoken prompts, sound plays and entries for the processing dialog.
 * Alarms enter at three depths: emitted on the alarm manager, emitted on the client in front of
 * it, or requested from the test platform and awaited. Configuration, speech queue, alarm manager
 * and proc root are singletons that outlive a test, so the tests write the settings they rely on
 * and clean up after themselves. The title bar must be initialised and told that it belongs to the
 * first window before an alarm is sent. The last tests paint the gauge and the buttons into images
 * and inspect pixels.
 */
#include "AlarmSoundPlayer.h"
#include "AppConfigHelper.h"
#include "AppTranslationHelper.h"
#include "CorvaneTestMain.h"
#include "CustomSystemWidget.h"
#include "FormTitleWidget.h"
#include "FunctionPageRegistry.h"
#include "HorseRaceLampWidget.h"
#include "KptClient.h"
#include "KptClientAlarmManager.h"
#include "ShellHarness.h"
#include "SpeechHelper.h"
#include "StyleSheet.h"
#include "System.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>

// Counts what the title bar asks of the alarm sound.
class CountingSoundPlayer : public AlarmSoundPlayer
{
public:
    void play() override { ++m_plays; }
    void stop() override { ++m_stops; }
    int m_plays = 0;
    int m_stops = 0;
};

// The title bar of the first window and of a secondary one: alarms to the
// marquee, the alarm sound and spoken prompts, the CPU/memory gauge.
class TestTitleBar : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in the order of declaration, and a slot ending in _data fills
    // the table for the slot of the same name.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void alarmToMarquee_data();
    void alarmToMarquee();
    void soundOrSpokenPrompt_data();
    void soundOrSpokenPrompt();
    void secondWindowIgnoresAlarms();
    void marqueeNeedsTheLiveAlarmPrivilege();
    void platformAlarmReachesTheMarquee();
    void overTemperaturePromptSharesTheTurn();
    void processingAnnouncesNoArrival();
    void raisedAlarmsReachMarqueeSoundAndDialog_data();
    void raisedAlarmsReachMarqueeSoundAndDialog();
    void gaugeShowsTheLargerFigure();
    void fullGaugeKeepsItsFigureInside();
    void buttonsDrawTheirPicturesWhole();

private:
    // Values of alarmType: 0 shows the alarm text, 1 counts it on the badge, 2 ignores it. Values
    // of playSound: 0 is silent, 1 speaks a prompt, 2 plays the sound file.
    void setAlarmSettings(int alarmType, int playSound);
    void writeProc(const QByteArray &stat, const QByteArray &meminfo);
    OstrelAlarmMessage cam1Motion() const;
    // The prompts spoken since the test began and those still waiting.
    QStringList prompts() const;
    // Held by pointer so that it can be built after the speech setting is in the environment and
    // destroyed in cleanupTestCase(), before m_proc goes.
    std::unique_ptr<ShellHarness> m_shell;
    // Holds the record of spoken prompts and the made-up proc files; the directory is deleted
    // together with the test object.
    QTemporaryDir m_proc;
};

void TestTitleBar::initTestCase()
{
    // Set before the harness exists, so that a speech engine created during start-up or login
    // already finds it. What is spoken ends up as lines of spoken.txt, which prompts() reads back.
    qputenv("OSTRELSPEECH_ENGINE", ("record:" + m_proc.filePath("spoken.txt")).toUtf8());
    m_shell = std::make_unique<ShellHarness>();
    QVERIFY(m_shell->login());
}

void TestTitleBar::cleanupTestCase()
{
    m_shell.reset();
}

// Runs before every test and before every data row. Prompts left waiting by the previous row would
// break the exact queue comparisons, and the Chinese rows leave another language behind.
void TestTitleBar::init()
{
    SpeechHelper::getInstance()->stopSpeech();
    AppTranslationHelper::getInstance()->applyLanguage(LanguageInfo { 31, "English", QString() });
}

void TestTitleBar::setAlarmSettings(int alarmType, int playSound)
{
    AppConfigHelper *config = AppConfigHelper::getInstance();
    // The present configuration is read, changed and written back whole, so settings not named
    // here keep their values. The result stays in force after the test, which is why tests that
    // raise alarms call this first.
    AppConfigAlarm alarm = config->getAlarmConfig();
    alarm.AlarmType = alarmType;
    alarm.PlaySound = playSound;
    // Lets alarms through to the processing dialog, which the tests with a registered dialog
    // depend on.
    alarm.OpenDialog = true;
    config->setAlarmConfig(alarm);
}

OstrelAlarmMessage TestTitleBar::cam1Motion() const
{
    OstrelAlarmMessage alarm;
    alarm.set_channel_name("Cam1");
    alarm.set_alarm_type_code(1); // the fixture's motion alarm
    alarm.set_uid("DEV00001_001");
    return alarm;
}

void TestTitleBar::alarmToMarquee_data()
{
    QTest::addColumn<int>("alarmType");
    QTest::addColumn<QStringList>("pending");
    QTest::addColumn<bool>("isBadgeShown");
    // The marquee text is the channel name followed by the alarm type's key in brackets. With
    // "count only" the alarm leaves no text but still shows the badge.
    QTest::newRow("content") << 0 << QStringList({ "Cam1(TK_AlarmMotion)" }) << true;
    QTest::newRow("count only") << 1 << QStringList() << true;
    QTest::newRow("ignored") << 2 << QStringList() << false;
}

void TestTitleBar::alarmToMarquee()
{
    QFETCH(int, alarmType);
    QFETCH(QStringList, pending);
    QFETCH(bool, isBadgeShown);
    setAlarmSettings(alarmType, 1);
    FormTitleWidget title;
    title.initForm();
    // Marks this as the first window's title bar. With false the same alarm has no effect, as
    // secondWindowIgnoresAlarms() checks.
    title.slotMainFlag(true);
    auto *player = new CountingSoundPlayer;
    title.setSoundPlayer(player);
    // The checks follow without a turn of the event loop, so the title bar has to handle the
    // signal within this emit.
    emit KptClientAlarmManager::getInstance()->signalAlarmNotifyReceived(cam1Motion(), 3);
    QCOMPARE(title.lampWidget()->pendingTexts(), pending);
    QCOMPARE(title.lampWidget()->isBadgeShown(), isBadgeShown);
    // Ignored alarms make no sound either.
    QCOMPARE(SpeechHelper::getInstance()->queuedTexts().size(), alarmType == 2 ? 0 : 1);
}

void TestTitleBar::soundOrSpokenPrompt_data()
{
    QTest::addColumn<int>("playSound");
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("isOverTemperature");
    QTest::addColumn<QString>("spoken");
    // With language 25 the prompt is a finished Chinese sentence, with 31 it is the translation
    // key itself.
    QTest::newRow("alarm, Chinese") << 1 << 25 << false << QString::fromUtf8("检测到报警信息,请及时确认");
    QTest::newRow("over-temperature, Chinese")
        << 1 << 25 << true << QString::fromUtf8("检测到超温预警,请及时确认");
    QTest::newRow("alarm, English") << 1 << 31 << false << "TK_AlarmMessageConfirm";
    QTest::newRow("over-temperature, English") << 1 << 31 << true << "TK_OverTemperatureConfirm";
    QTest::newRow("sound file") << 2 << 31 << false << "";
    QTest::newRow("off") << 0 << 31 << false << "";
}

void TestTitleBar::soundOrSpokenPrompt()
{
    QFETCH(int, playSound);
    QFETCH(int, language);
    QFETCH(bool, isOverTemperature);
    QFETCH(QString, spoken);
    setAlarmSettings(0, playSound);
    AppTranslationHelper::getInstance()->applyLanguage(LanguageInfo { language, "test", QString() });
    FormTitleWidget title;
    title.initForm();
    title.slotMainFlag(true);
    auto *player = new CountingSoundPlayer;
    title.setSoundPlayer(player);
    // A prompt already waiting shows how the modes treat the queue: speaking appends behind it,
    // the sound file clears it, and "off" leaves it alone.
    SpeechHelper::getInstance()->addSpeech("earlier");
    if (isOverTemperature) {
        OstrelCompareNotifyInfo hot;
        hot.snap.source.target_type = 0;
        hot.snap.source.measure_id = 1;
        hot.snap.source.temperature_valid = 1;
        hot.snap.source.temperature = 38.5;
        hot.snap.source.alarm_flag = 1;
        // Differs from hot in measure_id alone and stands first in the list. One prompt is
        // expected for the pair, so the title bar must go on to the second entry and must not
        // speak twice.
        OstrelCompareNotifyInfo unmeasured = hot;
        unmeasured.snap.source.measure_id = -99999;
        emit KptClient::getInstance()->signalCompareNotifyReceived({ unmeasured, hot });
    } else {
        emit KptClientAlarmManager::getInstance()->signalAlarmNotifyReceived(cam1Motion(), 1);
    }
    const QStringList queued = SpeechHelper::getInstance()->queuedTexts();
    if (playSound == 1)
        QCOMPARE(queued, QStringList({ "earlier", spoken }));
    else if (playSound == 2)
        QVERIFY(queued.isEmpty());
    else
        QCOMPARE(queued, QStringList({ "earlier" }));
    // The player is used for mode 2 alone; a spoken prompt and the sound file exclude each other.
    QCOMPARE(player->m_plays, playSound == 2 ? 1 : 0);
}

void TestTitleBar::secondWindowIgnoresAlarms()
{
    // These settings would give a first window both a text and a prompt, so the empty results
    // below come from the window's flag and not from the configuration.
    setAlarmSettings(0, 1);
    FormTitleWidget title;
    title.initForm();
    title.slotMainFlag(false);
    title.hideFunctionButtons();
    emit KptClientAlarmManager::getInstance()->signalAlarmNotifyReceived(cam1Motion(), 1);
    // isHidden() reports explicit hiding. isVisible() would prove nothing here, as it is false for
    // all children of a title bar that was not shown.
    QVERIFY(title.lampWidget()->isHidden());
    QVERIFY(title.lampWidget()->pendingTexts().isEmpty());
    QVERIFY(title.findChild<QPushButton *>("pushButtonDownLoad")->isHidden());
    QVERIFY(title.findChild<QPushButton *>("pushButtonMenu")->isHidden());
    QVERIFY(title.findChild<QPushButton *>("pushButtonSet")->isHidden());
    QVERIFY(SpeechHelper::getInstance()->queuedTexts().isEmpty());
}

void TestTitleBar::marqueeNeedsTheLiveAlarmPrivilege()
{
    QVERIFY(m_shell->login("guest", "guest123"));
    {
        // The title bar is built after the login, so it sees this user's privileges, and the block
        // ends its life before the next user logs in.
        FormTitleWidget title;
        title.initForm();
        QVERIFY(title.lampWidget()->isHidden());
    }
    QVERIFY(m_shell->login("operator", "operator123"));
    {
        FormTitleWidget title;
        title.initForm();
        // A child widget counts as visible only once its parent is shown, so the positive case
        // needs the title bar on screen.
        title.show();
        QVERIFY(title.lampWidget()->isVisible());
    }
    // Returns to the default user, under whom the following tests run.
    QVERIFY(m_shell->login());
}

void TestTitleBar::platformAlarmReachesTheMarquee()
{
    setAlarmSettings(0, 0);
    // The result is dropped on purpose: the call makes sure the manager exists to receive the
    // notification before the platform sends it.
    KptClientAlarmManager::getInstance();
    FormTitleWidget title;
    title.initForm();
    title.slotMainFlag(true);
    QVERIFY(m_shell->platform().control(
        { "notify", "--class", "OstrelAlarmNotifyMessage", "--user", "admin", "--fields",
            R"({"alarm_info": {"uid": "DEV00001", "channel_name": "Cam1", "alarm_type_code": 1}})" }));
    // This alarm travels through the platform connection, so unlike the emitted ones it has not
    // arrived when control() returns and has to be waited for.
    QVERIFY(PlatformHarness::waitFor([&title] { return !title.lampWidget()->pendingTexts().isEmpty(); }));
    // Every admin session of the test process gets the alarm; each one reads the same.
    for (const QString &text : title.lampWidget()->pendingTexts())
        QCOMPARE(text, QString("Cam1(TK_AlarmMotion)"));
    QVERIFY(title.lampWidget()->isBadgeShown());
}

QStringList TestTitleBar::prompts() const
{
    // A prompt moves from the queue to the file once spoken, so looking at both finds it whatever
    // its progress. Spoken ones come first, which keeps the order in time. While nothing has been
    // spoken the file may be missing, and it then adds nothing.
    QFile spoken(m_proc.filePath("spoken.txt"));
    QStringList texts;
    if (spoken.open(QIODevice::ReadOnly))
        texts = QString::fromUtf8(spoken.readAll()).split('\n', Qt::SkipEmptyParts);
    return texts + SpeechHelper::getInstance()->queuedTexts();
}

// An over-temperature alarm reaches the title bar twice, as an alarm and as
// a comparison, often in one event-loop turn: both prompts are given.
void TestTitleBar::overTemperaturePromptSharesTheTurn()
{
    setAlarmSettings(0, 1);
    FormTitleWidget title;
    title.initForm();
    title.slotMainFlag(true);
    // Installed so that no real player is involved in the test.
    title.setSoundPlayer(new CountingSoundPlayer);
    OstrelAlarmMessage alarm;
    alarm.set_channel_name("Cam3");
    alarm.set_alarm_type_code(2029); // the fixture's body-temperature alarm, flag 5
    alarm.set_uid("DEV00002_003");
    OstrelCompareNotifyInfo hot;
    hot.snap.source.target_type = 0;
    hot.snap.source.measure_id = 1;
    hot.snap.source.temperature_valid = 1;
    hot.snap.source.alarm_flag = 1;
    emit KptClientAlarmManager::getInstance()->signalAlarmNotifyReceived(alarm, 1);
    emit KptClient::getInstance()->signalCompareNotifyReceived({ hot });
    // A repeated alarm in the same turn adds no prompt. Of the three emits the first queues the
    // alarm prompt, the second the over-temperature prompt, and the third nothing, so two entries
    // remain.
    emit KptClientAlarmManager::getInstance()->signalAlarmNotifyReceived(alarm, 2);
    QCOMPARE(SpeechHelper::getInstance()->queuedTexts(),
        QStringList({ "TK_AlarmMessageConfirm", "TK_OverTemperatureConfirm" }));
}

// Alarms processed (here or by another program) leave the real-time list:
// the badge follows, but no old alarm comes to the marquee, the prompt or
// the processing dialog again, and a single arrival is queued once.
void TestTitleBar::processingAnnouncesNoArrival()
{
    QVector<QPair<int, QVariant>> queued;
    // The first function supplies a plain widget in place of the dialog, the second records the
    // kind and payload of each entry instead of showing it.
    FunctionPageRegistry::registerAlarmDialog([](QWidget *parent) { return new QWidget(parent); },
        [&queued](QWidget *, int kind, const QVariant &payload, bool) { queued.append({ kind, payload }); });
    // Declared after queued and before the title bar, so on every way out the title bar goes
    // first, then the registration, and last the vector that the lambda refers to.
    const auto unregister = qScopeGuard([] { FunctionPageRegistry::registerAlarmDialog(nullptr, nullptr); });
    setAlarmSettings(0, 1);
    KptClientAlarmManager *manager = KptClientAlarmManager::getInstance();
    FormTitleWidget title;
    title.initForm();
    title.slotMainFlag(true);
    title.setSoundPlayer(new CountingSoundPlayer);
    // Three alarms wait (pushed to this program's list as the platform would).
    for (int id : { 9101, 9102, 9103 }) {
        OstrelAlarmInfo info;
        // Distinct ids are what takeProcessed() refers to further down.
        info.set_id(id);
        info.set_uid("DEV00001_001");
        info.set_channel_name("Cam1");
        info.set_alarm_type_code(1);
        // Emitted on the client, one step before the manager, so that the alarm enters the
        // manager's list and goes on to the title bar from there.
        emit KptClient::getInstance()->signalAlarmNotifyReceived(info);
    }
    QCOMPARE(queued.size(), 3);
    QCOMPARE(title.lampWidget()->pendingTexts().size(), 3);
    QCoreApplication::processEvents(); // the turn's prompt is given
    // Emptied so that the check after takeProcessed() sees just what processing itself adds.
    SpeechHelper::getInstance()->stopSpeech();
    // (Alarms of earlier tests may still arrive while events are processed.)
    const int queuedBefore = queued.size();
    const QStringList marqueeBefore = title.lampWidget()->pendingTexts();
    // Two are processed elsewhere, then one of them again by a late notice.
    manager->takeProcessed({ 9103, 9102 });
    manager->takeProcessed({ 9103 });
    QCOMPARE(queued.size(), queuedBefore);
    QCOMPARE(title.lampWidget()->pendingTexts(), marqueeBefore);
    QVERIFY(SpeechHelper::getInstance()->queuedTexts().isEmpty());
    const int count = manager->getRealAlarmCount();
    // The expected badge is worked out from the manager's own count, because alarms of other tests
    // may be in the list too. A count of 0 gives no text, 99 gives "99" and 100 gives "99+".
    QCOMPARE(title.lampWidget()->badgeText(),
        count == 0 ? QString() : count > 99 ? QStringLiteral("99+") : QString::number(count));
    // Takes the last of the three out as well, so the shared list does not carry it into later
    // tests.
    manager->takeProcessed({ 9101 });
}

void TestTitleBar::raisedAlarmsReachMarqueeSoundAndDialog_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<int>("dialogKind");
    QTest::addColumn<QString>("prompt");
    // This row expects the special dialog kind because its entry carries a comparison. The plate
    // row expects kind 6, the same number as the alarm type code checked at the end.
    QTest::newRow("over-temperature")
        << QStringList { "overtemp", "--channel", "DEV00002_003", "--user", "admin" }
        << "TK_AlarmBodyTemperature" << int(FormTitleWidget::kOverTemperatureKind) << "TK_OverTemperatureConfirm";
    // DEV00014_001's strategies raise an alarm for a plate in no library.
    QTest::newRow("plate") << QStringList { "plate", "--channel", "DEV00014_001", "--plate", "ZZ9999", "--user",
        "admin" } << "TK_AlarmPlate" << 6 << "TK_AlarmMessageConfirm";
}

// The alarms the platform raises with its snapshots (over-temperature and
// plate alarms) reach the marquee, the prompt and the processing dialog
// like any other alarm: the over-temperature one through its comparison.
void TestTitleBar::raisedAlarmsReachMarqueeSoundAndDialog()
{
    QFETCH(QStringList, command);
    QFETCH(QString, typeName);
    QFETCH(int, dialogKind);
    QFETCH(QString, prompt);
    QVector<QPair<int, QVariant>> queued;
    FunctionPageRegistry::registerAlarmDialog([](QWidget *parent) { return new QWidget(parent); },
        [&queued](QWidget *, int kind, const QVariant &payload, bool) { queued.append({ kind, payload }); });
    const auto unregister = qScopeGuard([] { FunctionPageRegistry::registerAlarmDialog(nullptr, nullptr); });
    setAlarmSettings(0, 1);
    KptClientAlarmManager::getInstance();
    // Removes the prompts recorded by earlier rows; otherwise prompts() could find a matching one
    // at once. The waiting ones were already dropped by init().
    QFile::remove(m_proc.filePath("spoken.txt"));
    FormTitleWidget title;
    title.initForm();
    title.slotMainFlag(true);
    title.setSoundPlayer(new CountingSoundPlayer);
    const QJsonObject answer = m_shell->platform().platform().control(command);
    QVERIFY2(answer["ok"].toBool(), qPrintable(answer["error"].toString()));
    // Just the end of the text is compared, since the row gives the channel's uid and not its
    // display name.
    const QString marquee = QStringLiteral("(%1)").arg(typeName);
    // The three results may arrive in any order, so the wait ends when all of them hold in one
    // look.
    QVERIFY(PlatformHarness::waitFor([&] {
        const QStringList texts = title.lampWidget()->pendingTexts();
        return std::any_of(texts.begin(), texts.end(), [&](const QString &text) { return text.endsWith(marquee); })
            && prompts().contains(prompt) && !queued.isEmpty();
    }));
    // Only this row's channel counts: an earlier row's alarm can still reach the
    // title bar after that row has ended.
    const QString channel = command.value(command.indexOf("--channel") + 1);
    // Counts the entries compared. For the first row "--channel" is at index 1, so the uid is
    // taken from index 2, DEV00002_003. With no matching entry the loop would check nothing, hence
    // the test for more than 0 after it.
    int own = 0;
    for (const auto &entry : qAsConst(queued)) {
        // The stored type decides where the uid is read from: a comparison has channel_uid, an
        // alarm get_uid(). Asking a QVariant for the wrong type would give a default value, not an
        // error.
        const bool comparison = entry.second.userType() == qMetaTypeId<OstrelCompareNotifyInfo>();
        const QString from = comparison
            ? QString::fromStdString(entry.second.value<OstrelCompareNotifyInfo>().channel_uid)
            : QString::fromStdString(entry.second.value<OstrelAlarmMessage>().get_uid());
        if (from != channel)
            continue;
        ++own;
        QCOMPARE(entry.first, dialogKind);
        if (dialogKind == FormTitleWidget::kOverTemperatureKind)
            QVERIFY(FormTitleWidget::isOverTemperature(entry.second.value<OstrelCompareNotifyInfo>()));
        else
            QCOMPARE(entry.second.value<OstrelAlarmMessage>().get_alarm_type_code(), 6);
    }
    QVERIFY(own > 0);
}

// Opening for writing truncates, so a second call replaces the earlier figures. The contents are
// surely on disk once the function returns, when both QFile objects close; readers must come after
// that.
void TestTitleBar::writeProc(const QByteArray &stat, const QByteArray &meminfo)
{
    QDir().mkpath(m_proc.filePath("proc"));
    QFile statFile(m_proc.filePath("proc/stat"));
    QVERIFY(statFile.open(QIODevice::WriteOnly));
    statFile.write(stat);
    QFile meminfoFile(m_proc.filePath("proc/meminfo"));
    QVERIFY(meminfoFile.open(QIODevice::WriteOnly));
    meminfoFile.write(meminfo);
}

void TestTitleBar::gaugeShowsTheLargerFigure()
{
    // Busy time is 30 of 100 ticks, 30 per cent. Memory in use is 1000 - 300 = 700 of 1000 kB, 70
    // per cent, and the larger figure wins. Counting from MemFree would give 90, so the expected
    // 70 also shows that MemAvailable is used.
    writeProc("cpu  30 0 0 70 0 0 0 0\n",
        "MemTotal:       1000 kB\nMemFree:         100 kB\nMemAvailable:    300 kB\n");
    // System is shared by the whole process, so the redirection must be undone at the end.
    System::getInstance()->setProcRoot(m_proc.filePath("proc"));
    CustomSystemWidget gauge;
    gauge.setFixedSize(38, 28);
    gauge.getSystemInfo();
    QCOMPARE(gauge.value(), 70);
    const QImage picture = gauge.grab().toImage();
    // Near the bottom of the inner disc: filled in the warning colour.
    QCOMPARE(picture.pixelColor(19, 19), QColor(255, 122, 67));
    System::getInstance()->setProcRoot("/proc");
}

void TestTitleBar::fullGaugeKeepsItsFigureInside()
{
    // No memory is available, so usage is 1000 of 1000 kB, 100 per cent, against 10 for the CPU.
    // This gives the gauge its widest figure, three digits.
    writeProc("cpu  10 0 0 90 0 0 0 0\n", "MemTotal:       1000 kB\nMemAvailable:       0 kB\n");
    System::getInstance()->setProcRoot(m_proc.filePath("proc"));
    CustomSystemWidget gauge;
    gauge.setFixedSize(38, 28);
    gauge.getSystemInfo();
    // The figures were taken by getSystemInfo(), so the real root can return before the first
    // check; a failing QCOMPARE leaves the function at once.
    System::getInstance()->setProcRoot("/proc");
    QCOMPARE(gauge.value(), 100);
    const QImage picture = gauge.grab().toImage();
    // Outside the outer ring everything is background: "100" is drawn
    // within the disc.
    const QColor background = picture.pixelColor(0, 0);
    const QPointF centre(picture.width() / 2.0, picture.height() / 2.0);
    // The ring's radius is 0.8 * 28 / 2 = 11.2; one more pixel allows for its softened edge, which
    // makes 12.2.
    const double radius = 0.8 * 28 / 2 + 1;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // Half a pixel is added to measure from the pixel's middle. Pixel (19, 0) has the
            // offset (0.5, -13.5), about 13.5 from the centre, and must be background; (19, 14) is
            // under 1 away and is skipped.
            const QPointF offset = QPointF(x + 0.5, y + 0.5) - centre;
            if (std::hypot(offset.x(), offset.y()) > radius)
                QVERIFY2(picture.pixelColor(x, y) == background, qPrintable(QString("%1,%2").arg(x).arg(y)));
        }
    }
}

namespace {

// The width a picture takes: the columns holding a light pixel.
int lightWidth(const QImage &picture)
{
    // The bounds start crossed, so a picture without a light pixel gives 0. Light columns from 3
    // to 12 give 12 - 3 + 1 = 10, and gaps between them count as width.
    int left = picture.width();
    int right = -1;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // qGray() disregards alpha, so a fully transparent pixel with light colour values has
            // to be ruled out separately.
            if (qAlpha(picture.pixel(x, y)) > 0 && qGray(picture.pixel(x, y)) > 120) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
        }
    }
    return right < left ? 0 : right - left + 1;
}

} // namespace

// The title bar's 16-pixel pictures are drawn at their size, not shrunk
// into what a text button's padding leaves of a 32-pixel button.
void TestTitleBar::buttonsDrawTheirPicturesWhole()
{
    loadDefaultStyleSheet();
    // The style sheet applies to the whole application; clearing it on every way out keeps it from
    // other tests.
    const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    FormTitleWidget title;
    // The widget is not shown here, so the style has to be applied by hand before sizes and
    // painting depend on it.
    title.ensurePolished();
    const QPair<const char *, const char *> buttons[] = { { "pushButtonDownLoad", "download" },
        { "pushButtonMenu", "menu" }, { "pushButtonSet", "set" }, { "pushButtonMin", "min" },
        { "pushButtonClose", "close" } };
    for (const auto &entry : buttons) {
        auto *button = title.findChild<QPushButton *>(QLatin1String(entry.first));
        QVERIFY2(button, entry.first);
        button->ensurePolished();
        QImage drawn(button->size(), QImage::Format_ARGB32);
        // A new QImage has undefined contents, and stray light pixels would be counted as part of
        // the picture.
        drawn.fill(Qt::transparent);
        button->render(&drawn);
        const QImage own(QStringLiteral(":/images/default/title/%1.png").arg(QLatin1String(entry.second)));
        // A missing resource would have the width 0, and the comparison below would then pass for
        // any button.
        QVERIFY(!own.isNull());
        // One column may be lost in drawing: a picture 16 wide passes at 15 and fails at 14.
        QVERIFY2(lightWidth(drawn) >= lightWidth(own) - 1,
            qPrintable(QStringLiteral("%1: %2 of %3 pixels wide")
                           .arg(QLatin1String(entry.first))
                           .arg(lightWidth(drawn))
                           .arg(lightWidth(own))));
    }
}

// The class with Q_OBJECT is defined in this .cpp, so its moc code has to be included here, after
// the class.
CORVANE_TEST_MAIN(TestTitleBar)
#include "tst_titlebar.moc"

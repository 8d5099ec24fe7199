/*
 * Exercises the attendance card, the settings dialog and the live attendance screen against a
 * platform harness that is started and logged in once for the whole run. Data reaches the code
 * under test in two ways: built by the helpers below and handed straight to a widget, or pushed
 * through the harness as an event that comes back as a notification. The tests share the stored
 * attendance settings, the toast record and the speech singleton, so their order matters: the
 * first-run checks must come before the tests that store settings. Greetings are checked in the
 * speech queue and in a file to which the speech engine records.
 */
#include "AppConfigHelper.h"
#include "AttendanceCard.h"
#include "AttendanceManage.h"
#include "AttendancePreviewSettings.h"
#include "AttendanceVideo.h"
#include "CompareWidget.h"
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "KPTClientAIManager.h"
#include "KPTClientAttendanceManager.h"
#include "LogCapture.h"
#include "PictureFlow.h"
#include "PlatformHarness.h"
#include "RegisterAttendancePages.h"
#include "SpeechHelper.h"
#include "ToastSeen.h"
#include "ZqSwitchControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <memory>

#include <unistd.h>

namespace {

// Upper limit in milliseconds for steps that go through the harness, such as a pushed event, a
// download or recorded speech. The QTRY macros return as soon as the condition holds, so a passing
// run doesn't wait this long.
constexpr int kWait = 30000;
// The person id that marks an unrecognised face. Callers pair it with an empty name and group 0.
constexpr int kStranger = -99999;

// Builds what a card or a slide is made from. The kind travels in measure_id, and the card hands
// it back as the third argument of attendanceSuccess. The picture is a Qt resource path; the
// download cases in pushedEvents replace snap_url with a relative path.
CompareCardInfo cardInfo(int personId, int groupId, const std::string &name, const std::string &time, int kind)
{
    CompareCardInfo info;
    info.snap.source.server_uid = "YXA-0001";
    info.snap.source.channel_uid = "DEV00013_001";
    info.snap.source.device_type = 15;
    info.snap.source.snap_time = time;
    info.snap.source.snap_url = ":/images/default/ai/image_nodate.png";
    info.snap.source.compare_flag = 2;
    info.snap.source.measure_id = kind;
    info.match.person_id = personId;
    info.match.group_id = groupId;
    info.match.archive.set_name(name);
    return info;
}

// Builds a raw notification as the screen receives it, before filtering. Only the snap of cardInfo
// is reused; state goes to target_type and notifyKind replaces compare_flag. Each id becomes one
// match, so an empty list leaves compareInfoVec empty, which the filter treats as a case of its
// own.
OstrelCompareNotifyInfo element(int deviceType, int state, int notifyKind, QList<int> personIds)
{
    OstrelCompareNotifyInfo info;
    info.snap = cardInfo(kStranger, 0, "", "2026-01-05 09:00:00", 2).snap;
    info.snap.source.device_type = deviceType;
    info.snap.source.target_type = state;
    info.snap.source.compare_flag = notifyKind;
    for (int id : personIds) {
        OstrelCompareInfo match;
        match.person_id = id;
        info.compareInfoVec.push_back(match);
    }
    return info;
}

AttendanceTextSetting text(bool name, bool time, bool suffix, const QString &words)
{
    return AttendanceTextSetting { name, time, suffix, words };
}

// A file that cannot be opened reads as empty, so spoken() is simply an empty text until something
// has been recorded.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives one key a text, in every context.
class OneWordTranslator : public QTranslator
{
public:
    OneWordTranslator(const char *key, const QString &text)
        : m_key(key)
        , m_text(text)
    {
    }
    // QTranslator counts itself as empty when no file was loaded, and installTranslator sends no
    // LanguageChange event for an empty translator. Without this override the widgets would never
    // be told to renew their texts.
    bool isEmpty() const override { return false; }
    // A null QString means "not translated here", so Qt goes on to other translators and in the
    // end to the source text. Other keys therefore keep showing as they are.
    QString translate(const char *, const char *sourceText, const char *, int) const override
    {
        return m_key == sourceText ? m_text : QString();
    }

private:
    QByteArray m_key;
    QString m_text;
};

} // namespace

// The attendance card, the screen settings and the live attendance screen.
class TestAttendanceScreen : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PlatformHarness> m_platform;
    QTemporaryDir m_dir;
    // Path of the file that the recording speech engine writes to. It lies in m_dir and so
    // disappears with the test object.
    QString m_spoken;

    QString spoken() const { return QString::fromUtf8(fileBytes(m_spoken)); }
    QString configPath() const { return AppConfigHelper::getInstance()->getConfigFilePath(); }
    // QVERIFY returns only from this helper. A failed write marks the test as failed, but the
    // calling test goes on with its next line.
    void storeParm(const AttendancePreviewParm &parm) { QVERIFY(AppConfigHelper::getInstance()->setAttendanceConfig(parm)); }

private slots:
    void initTestCase()
    {
        m_spoken = m_dir.filePath(QStringLiteral("spoken.txt"));
        // Set ahead of the first SpeechHelper::getInstance() call in these tests, so that
        // greetings end up in the file that spoken() reads.
        qputenv("OSTRELSPEECH_ENGINE", QByteArray("record:") + m_spoken.toUtf8());
        initCorvaneResources();
        registerAttendancePages();
        // The first values of [AttendanceSettings], before anything changes them.
        QSettings first(configPath(), QSettings::IniFormat);
        first.beginGroup(QStringLiteral("AttendanceSettings"));
        QCOMPARE(first.value("signInSuffixStr").toString(), QStringLiteral("TK_AttendanceSuccess"));
        m_platform = std::make_unique<PlatformHarness>();
        // When initTestCase fails, Qt Test runs none of the test functions, so they can use
        // m_platform without checking it.
        QVERIFY(m_platform->login());
    }

    void cleanupTestCase() { m_platform.reset(); }

    // Runs after each test function and each data row, failed ones included. A toast left over
    // could satisfy the next toastText() wait too early, and the speech singleton would carry
    // queued greetings into the next test.
    void cleanup()
    {
        forgetToasts();
        SpeechHelper::getInstance()->stopSpeech();
    }

    // --- The card ---------------------------------------------------------

    void cardShowsAndReportsOnce()
    {
        // The card cuts the snap time in two ways: from 2020-03-01 08:59:07 the label shows 08:59,
        // while the signal carries 08:59:07. The group label joins the parent's name and the
        // group's own, here Staff/Office for group 4.
        AttendanceCard card(cardInfo(2, 4, "Bruno Li", "2020-03-01 08:59:07", 2), nullptr, 336, 156);
        QSignalSpy reported(&card, &AttendanceCard::attendanceSuccess);
        QCOMPARE(card.findChild<QLabel *>("labelTime")->text(), QStringLiteral("08:59"));
        QCOMPARE(card.findChild<QLabel *>("labelName")->text(), QStringLiteral("Bruno Li"));
        QCOMPARE(card.findChild<QLabel *>("labelGroup")->text(), QStringLiteral("Staff/Office"));
        QVERIFY(card.findChild<QLabel *>("labelGroup")->toolTip().contains(QStringLiteral("Staff")));
        QCOMPARE(card.findChild<QLabel *>("labelIP")->text(), QStringLiteral("Face snapshot camera 13"));
        QTRY_COMPARE_WITH_TIMEOUT(reported.size(), 1, 5000);
        // A card made now reports after anything more the first would send.
        AttendanceCard marker(cardInfo(2, 4, "Bruno Li", "2020-03-01 09:00:00", 2), nullptr, 336, 156);
        QSignalSpy markerReported(&marker, &AttendanceCard::attendanceSuccess);
        QTRY_COMPARE_WITH_TIMEOUT(markerReported.size(), 1, 5000);
        QCOMPARE(reported.size(), 1);
        QCOMPARE(reported[0], (QVariantList { "Bruno Li", "08:59:07", 2 }));
    }

    void cardKinds_data()
    {
        QTest::addColumn<int>("personId");
        QTest::addColumn<int>("groupId");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shownName");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("reportedName");
        QTest::addColumn<int>("kind");
        // An empty name is shown as the stranger key but reported as an empty string. That empty
        // name is also how greetingText recognises a stranger.
        QTest::newRow("stranger") << kStranger << 0 << "" << "TK_Stranger" << "......" << "" << 3;
        // Group 1 shows a single name, where group 2 shows Face libraries/Staff. A group named
        // like its parent is not written twice.
        QTest::newRow("group named as its parent") << 1 << 1 << "Ann" << "Ann" << "Face libraries" << "Ann" << 1;
        // A QLabel left on automatic format would take this name for rich text and show a bold x.
        // The kind 7 also checks that an unknown kind is reported unchanged.
        QTest::newRow("markup stays text") << 1 << 2 << "<b>x</b>" << "<b>x</b>" << "Face libraries/Staff"
                                           << "<b>x</b>" << 7;
    }

    void cardKinds()
    {
        QFETCH(int, personId);
        QFETCH(int, groupId);
        QFETCH(QString, name);
        QFETCH(QString, shownName);
        QFETCH(QString, group);
        QFETCH(QString, reportedName);
        QFETCH(int, kind);
        AttendanceCard card(
            cardInfo(personId, groupId, name.toStdString(), "2026-01-05 17:01:02", kind), nullptr, 280, 130);
        QSignalSpy reported(&card, &AttendanceCard::attendanceSuccess);
        auto *nameLabel = card.findChild<QLabel *>("labelName");
        QCOMPARE(nameLabel->text(), shownName);
        QCOMPARE(nameLabel->textFormat(), Qt::PlainText);
        QCOMPARE(card.findChild<QLabel *>("labelGroup")->text(), group);
        if (personId == kStranger)
            QVERIFY(card.findChild<QLabel *>("labelGroup")->toolTip().isEmpty());
        // QSignalSpy::wait needs an emission that happens during the wait. This works because
        // nothing since the card was built has run the event loop, so the report cannot have been
        // sent unnoticed.
        QVERIFY(reported.wait(60000));
        QCOMPARE(reported[0], (QVariantList { reportedName, "17:01:02", kind }));
    }

    void cardSizes_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("nameStyle");
        QTest::addColumn<QSize>("picture");
        // In these rows the picture is 2 pixels lower than the card, and its width is four fifths
        // of its height, rounded down. A card 208 high gives 206, and 206 * 4 / 5 = 164.8 becomes
        // 164.
        QTest::newRow("small") << QSize(280, 130) << "QLabel{font: 12px;}" << QSize(102, 128);
        QTest::newRow("medium") << QSize(336, 156) << "QLabel{font: 15px;}" << QSize(123, 154);
        QTest::newRow("large") << QSize(448, 208) << "QLabel{font: 22px;}" << QSize(164, 206);
    }

    void cardSizes()
    {
        QFETCH(QSize, size);
        QFETCH(QString, nameStyle);
        QFETCH(QSize, picture);
        // Each row starts from a card built at 280 by 130 and resized afterwards. The medium and
        // large rows thus check that the font and the picture follow the widget's real size, not
        // the constructor's arguments.
        AttendanceCard card(cardInfo(2, 4, "Bruno Li", "2026-01-05 09:00:00", 2), nullptr, 280, 130);
        card.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        card.setFixedSize(size);
        card.show();
        QTRY_COMPARE(card.findChild<QLabel *>("labelName")->styleSheet(), nameStyle);
        QCOMPARE(card.findChild<QLabel *>("labelImage")->size(), picture);
    }

    // --- The settings -----------------------------------------------------

    void settingsFirstRun()
    {
        // Expects the untouched defaults. Qt Test runs the slots in the order of their
        // declaration, so this test has to stay ahead of those that store settings.
        AttendancePreviewSettings dialog;
        dialog.showPreviewParm(AppConfigHelper::getInstance()->getAttendanceConfig());
        // Widgets are found by object name throughout. Renaming one in the dialog makes findChild
        // return null here, so both sides must change together.
        QCOMPARE(dialog.findChild<QComboBox *>("comboBoxCardSize")->currentText(), QStringLiteral("TK_Medium"));
        QCOMPARE(dialog.findChild<QComboBox *>("comboBoxPeriod")->currentText(), QStringLiteral("TK_AttendanceTime"));
        QCOMPARE(dialog.findChild<QComboBox *>("comboBoxPeriodStranger")->currentText(), QStringLiteral("TK_AllDay"));
        // The suffix completes the object names: "In" gives checkBoxNameIn, checkBoxTimeIn,
        // checkBoxIn and lineEditIn. Sign-in and sign-out start with the same defaults.
        for (const char *kind : { "In", "Out" }) {
            QVERIFY(dialog.findChild<QCheckBox *>(QStringLiteral("checkBoxName") + kind)->isChecked());
            QVERIFY(!dialog.findChild<QCheckBox *>(QStringLiteral("checkBoxTime") + kind)->isChecked());
            QVERIFY(dialog.findChild<QCheckBox *>(QStringLiteral("checkBox") + kind)->isChecked());
            QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit") + kind)->text(),
                QStringLiteral("TK_AttendanceSuccess"));
        }
        QVERIFY(!dialog.findChild<QCheckBox *>("checkBoxNameOther")->isChecked());
        QVERIFY(!dialog.findChild<QCheckBox *>("checkBoxOther")->isChecked());
        QCOMPARE(dialog.findChild<QLineEdit *>("lineEditOther")->text(), QStringLiteral("TK_Hello"));
        QVERIFY(!dialog.findChild<QCheckBox *>("checkBoxVoiceStrange")->isChecked());
        QCOMPARE(dialog.findChild<QLineEdit *>("lineEditVoiceStranger")->text(), QStringLiteral("TK_Welcome"));
        QVERIFY(dialog.findChild<ZqSwitchControl *>("widgetStranger")->isToggled());
    }

    void settingsSaveAndCancel()
    {
        const AttendancePreviewParm before = AppConfigHelper::getInstance()->getAttendanceConfig();
        AttendancePreviewSettings dialog;
        QSignalSpy changed(&dialog, &AttendancePreviewSettings::ParmChanged);
        dialog.show();
        dialog.showPreviewParm(before);
        // The combo box counts from 0 but the stored period from 1: index 1 is saved as 2, which
        // is read back below as TK_No.
        dialog.findChild<QComboBox *>("comboBoxPeriodStranger")->setCurrentIndex(1);
        // The blanks around the text check that it is trimmed before it is saved; the file must
        // hold just "Hi".
        dialog.findChild<QLineEdit *>("lineEditIn")->setText(QStringLiteral("  Hi  "));
        dialog.findChild<QPushButton *>("pushButtonOK")->click();
        QCOMPARE(changed.size(), 1);
        QSettings file(configPath(), QSettings::IniFormat);
        file.beginGroup(QStringLiteral("AttendanceSettings"));
        QCOMPARE(file.value("periodStranger").toInt(), 2);
        QCOMPARE(file.value("signInSuffixStr").toString(), QStringLiteral("Hi"));
        QCOMPARE(file.value("strangerName").toBool(), false);
        QTRY_COMPARE(toastText(), QStringLiteral("TK_SaveSuccess"));
        QVERIFY(!dialog.isVisible()); // kept: the dialog closed
        // Reopened with freshly loaded settings, so that the value makes the full way from dialog
        // to file and back to the dialog.
        dialog.show();
        dialog.showPreviewParm(AppConfigHelper::getInstance()->getAttendanceConfig());
        QCOMPARE(dialog.findChild<QComboBox *>("comboBoxPeriodStranger")->currentText(), QStringLiteral("TK_No"));

        // Taken after the save, so the comparison below covers Cancel alone. Comparing bytes
        // catches a rewrite of any key, not just of the card size changed here. The signal count
        // likewise stays at the one from the save.
        const QByteArray stored = fileBytes(configPath());
        dialog.findChild<QComboBox *>("comboBoxCardSize")->setCurrentIndex(2);
        dialog.findChild<QPushButton *>("pushButtonCancel")->click();
        QCOMPARE(fileBytes(configPath()), stored);
        QCOMPARE(changed.size(), 1);
        // Later tests load the stored settings, so the stranger period and the "Hi" text must not
        // stay behind.
        storeParm(before);
    }

    // A file that takes nothing is told as a failure, and the screen keeps
    // its settings.
    void settingsWriteFailure_data()
    {
        QTest::addColumn<bool>("isFolder");
        QTest::newRow("read-only file") << false;
        QTest::newRow("folder in its place") << true;
    }

    void settingsWriteFailure()
    {
        QFETCH(bool, isFolder);
        // Permission bits don't stop root, so the write would succeed. The folder row still runs
        // as root, because a directory cannot be opened as a file by any user.
        if (!isFolder && ::geteuid() == 0)
            QSKIP("root writes read-only files");
        const QString path = configPath();
        const QByteArray stored = fileBytes(path);
        const QFile::Permissions permissions = QFile::permissions(path);
        // Put back whatever happens below.
        struct Restore {
            QString path;
            bool isFolder;
            QFile::Permissions permissions;
            ~Restore()
            {
                if (isFolder) {
                    // The folder has to go first, because QFile::rename does not replace something
                    // that already exists at the target path.
                    QDir().rmdir(path);
                    QFile::rename(path + ".away", path);
                } else {
                    QFile::setPermissions(path, permissions);
                }
            }
        } restore { path, isFolder, permissions };
        if (isFolder) {
            QVERIFY(QFile::rename(path, path + ".away"));
            QVERIFY(QDir().mkdir(path));
        } else {
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        }
        AttendancePreviewSettings dialog;
        QSignalSpy changed(&dialog, &AttendancePreviewSettings::ParmChanged);
        dialog.show();
        dialog.showPreviewParm(AppConfigHelper::getInstance()->getAttendanceConfig());
        // Has to be registered before the click that causes the warning. It also makes the warning
        // compulsory: Qt Test fails the test if an announced message never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("AppConfigHelper::setAttendanceConfig cannot write.*"));
        dialog.findChild<QPushButton *>("pushButtonOK")->click();
        QTRY_COMPARE(toastText(), QStringLiteral("TK_SaveFail"));
        // Without this signal no listener takes over values that were not stored.
        QCOMPARE(changed.size(), 0);
        // In the folder row the path names a directory, so there are no bytes to compare.
        if (!isFolder)
            QCOMPARE(fileBytes(path), stored);
    }

    // --- The screen -------------------------------------------------------

    void notificationFilter_data()
    {
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("notifyKind");
        QTest::addColumn<QList<int>>("persons");
        QTest::addColumn<bool>("isStrangerShown");
        QTest::addColumn<int>("cards");
        // An empty text means that no message is expected. A filled one must match the debug
        // output exactly, trailing blank included.
        QTest::addColumn<QString>("debugLine");
        QTest::newRow("not a comparison device") << 1 << 0 << 2 << QList<int> { 2 } << true << 0 << QString();
        QTest::newRow("state 1") << 15 << 1 << 2 << QList<int> { 2 } << true << 0 << QString();
        QTest::newRow("comparison kind")
            << 15 << 0 << 1 << QList<int> { 2 } << true << 0 << "AttendanceVideo::processCompareNotify   type ignore ";
        // A notification without matches stands for one stranger, so it yields a card when
        // strangers are shown. With strangers off the same input is dropped and logged in the next
        // row.
        QTest::newRow("no matches, strangers on") << 16 << 0 << 2 << QList<int> {} << true << 1 << QString();
        QTest::newRow("no matches, strangers off") << 16 << 0 << 2 << QList<int> {} << false << 0
                                                   << "AttendanceVideo::processCompareNotify   compareInfoVec.empty ";
        // Here the stranger comes as a match with the stranger id instead of as an empty list. It
        // is dropped just the same, but without the debug line.
        QTest::newRow("stranger match, strangers off") << 18 << 0 << 2 << QList<int> { kStranger } << false << 0
                                                       << QString();
        // The cards follow the matches, not the notifications: two known persons give two cards,
        // and the stranger switch does not touch them.
        QTest::newRow("two registered matches") << 15 << 0 << 2 << QList<int> { 1, 2 } << false << 2 << QString();
    }

    void notificationFilter()
    {
        QFETCH(int, deviceType);
        QFETCH(int, state);
        QFETCH(int, notifyKind);
        QFETCH(QList<int>, persons);
        QFETCH(bool, isStrangerShown);
        QFETCH(int, cards);
        QFETCH(QString, debugLine);
        AttendanceVideo screen;
        AttendancePreviewParm parm = screen.previewParm();
        parm.showStranger = isStrangerShown;
        // Hands the changed settings straight to the screen, as a save in the dialog would. The
        // stored file is not needed for this and other tests are not affected.
        screen.slotPreviewParmChanged(parm);
        if (!debugLine.isEmpty())
            QTest::ignoreMessage(QtDebugMsg, qPrintable(debugLine));
        const QVector<CompareCardInfo> made = screen.processCompareNotify(element(deviceType, state, notifyKind, persons));
        QCOMPARE(made.size(), cards);
    }

    void greetings_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("strangerPeriod");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("said");
        // With period 0 kind 2 is greeted and kind 1 is not; with period 1 kind 1 is greeted too;
        // with period 2 even kind 2 stays silent. A kind other than the known ones, such as 7,
        // says nothing even with period 1.
        QTest::newRow("period 0, other") << 0 << 1 << "Ann" << 1 << QString();
        QTest::newRow("period 0, sign-in") << 0 << 1 << "Ann" << 2 << "Ann TK_AttendanceSuccess ";
        QTest::newRow("period 1, other") << 1 << 1 << "Ann" << 1 << "TK_Hello ";
        QTest::newRow("period 2, sign-in") << 2 << 1 << "Ann" << 2 << QString();
        QTest::newRow("unknown kind") << 1 << 1 << "Ann" << 7 << QString();
        // The empty name selects the stranger's text and the stranger's period, whatever
        // library.period says. Period 1 speaks and period 2 does not.
        QTest::newRow("stranger, all day") << 0 << 1 << "" << 2 << "TK_Welcome ";
        QTest::newRow("stranger, never") << 0 << 2 << "" << 2 << QString();
    }

    void greetings()
    {
        QFETCH(int, period);
        QFETCH(int, strangerPeriod);
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(QString, said);
        AttendancePreviewParm parm;
        parm.library.period = period;
        // The words are left empty on purpose, so the default key must step in:
        // TK_AttendanceSuccess for kind 2, TK_Hello for kind 1 and TK_Welcome for strangers. Each
        // spoken part is followed by a blank, hence the blank at the end of the expected texts.
        parm.library.signIn = text(true, false, true, QString());
        parm.library.other = text(false, false, true, QString());
        parm.periodStranger = strangerPeriod;
        parm.stranger = text(false, false, true, QString());
        QCOMPARE(AttendanceVideo::greetingText(parm, name, "08:00:00", kind), said);
    }

    void soundButtonSilences()
    {
        AttendanceVideo screen;
        AttendancePreviewParm parm = screen.previewParm();
        parm.library.period = 1;
        parm.library.signIn = text(true, true, true, QStringLiteral("hello"));
        screen.slotPreviewParmChanged(parm);
        SpeechHelper *speech = SpeechHelper::getInstance();
        // The speech queue belongs to a singleton, and index 1 below means Bea only if the queue
        // starts out empty.
        speech->stopSpeech();
        screen.slotAttendanceSuccess("Ann", "08:00:00", 2);
        screen.slotAttendanceSuccess("Bea", "08:00:01", 2);
        // The parts come in the order name, time, words. value(1) gives an empty string if fewer
        // than two texts are queued, so a missing greeting fails the comparison instead of reading
        // out of range.
        QCOMPARE(speech->queuedTexts().value(1), QStringLiteral("Bea 08:00:01 hello "));
        // One click must do two things: drop what is already queued and keep later greetings out
        // of the queue, which Cid's greeting checks.
        screen.findChild<QPushButton *>("pushButtonSound")->click();
        QVERIFY(!screen.isSoundOn());
        QVERIFY(speech->queuedTexts().isEmpty());
        screen.slotAttendanceSuccess("Cid", "08:00:02", 2);
        QVERIFY(speech->queuedTexts().isEmpty());
    }

    void slides()
    {
        AttendancePreviewParm parm = AppConfigHelper::getInstance()->getAttendanceConfig();
        // Stored before the screen is built, because the carousel takes its slide size from the
        // settings; card size 2 gives slides of 472 by 603.
        parm.cardSize = 2;
        storeParm(parm);
        AttendanceVideo screen;
        // Short intervals, so that the slides leave by themselves within the waits at the end. The
        // language test uses 60000 instead to keep its slides in place.
        screen.setTimerIntervalsForTest(1500, 100);
        screen.show();
        // The carousel is not there right after show(), so the pointer may be fetched only once
        // this wait is over.
        QTRY_VERIFY_WITH_TIMEOUT(screen.pictureFlow() != nullptr, 5000);
        PictureFlow *flow = screen.pictureFlow();
        QCOMPARE(flow->slideSize(), QSize(472, 603));
        QImage snapshot(300, 360, QImage::Format_RGB32);
        snapshot.fill(Qt::darkGreen);
        // Six slides go in but five remain, so Person 0 is dropped. The loop number is also the
        // last digit of the seconds, which gives Person 5 the time 09:00:05 used for the expected
        // picture.
        for (int i = 0; i < 6; ++i) {
            const std::string name = "Person " + std::to_string(i);
            screen.addPictureFlowSlide(cardInfo(1, 2, name, "2026-01-05 09:00:0" + std::to_string(i), 2), snapshot);
        }
        QCOMPARE(flow->slideCount(), 5);
        // Checked before the event loop runs again. The newest slide sits at index 0 while the
        // centre is still at 1; the centre moves on to 0 later, which the wait below confirms.
        QCOMPARE(flow->centerIndex(), 1);
        // paintSlide is static, so the expected slide can be painted without a screen and compared
        // pixel by pixel with the one in the carousel.
        const QImage newest = AttendanceVideo::paintSlide(
            snapshot, "Person 5", "09:00:05", "Face libraries/Staff", "Face snapshot camera 13");
        QCOMPARE(newest.size(), QSize(472, 603));
        QCOMPARE(flow->slideImage(0), newest);
        QVERIFY(flow->slideImage(1) != newest);
        // The time's line carries the slide colour left of its baseline.
        bool isCyan = false;
        // Scans x from 106 to 182 and y from 453 to 468 and stops at the first exact hit. An area
        // is searched because glyph edges are blended with the background, so a fixed pixel might
        // miss the pure colour.
        for (int x = 23 + 83; x < 23 + 160 && !isCyan; ++x) {
            for (int y = 23 + 430; y < 23 + 446 && !isCyan; ++y)
                isCyan = newest.pixelColor(x, y) == QColor(25, 246, 255);
        }
        QVERIFY(isCyan);
        QTRY_COMPARE_WITH_TIMEOUT(flow->centerIndex(), 0, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(flow->slideCount(), 0, 10000);
        parm.cardSize = 0;
        storeParm(parm);
    }

    // A language change reaches what the screen shows: the stranger's card
    // and the slides of the carousel, whose texts are painted.
    void textsFollowALanguageChange()
    {
        AttendanceVideo screen;
        // The long first interval keeps the slides from leaving while the test waits for the texts
        // to change.
        screen.setTimerIntervalsForTest(60000, 100);
        screen.show();
        QTRY_VERIFY_WITH_TIMEOUT(screen.pictureFlow() != nullptr, 5000);
        QImage snapshot(300, 360, QImage::Format_RGB32);
        snapshot.fill(Qt::darkGreen);
        screen.addPictureFlowSlide(cardInfo(kStranger, 0, "", "2026-01-05 09:00:01", 2), snapshot);
        screen.addPictureFlowSlide(cardInfo(1, 2, "Ann", "2026-01-05 09:00:02", 2), snapshot);
        AttendanceCard card(cardInfo(kStranger, 0, "", "2026-01-05 09:00:01", 2), nullptr, 280, 130);
        card.show();
        auto *name = card.findChild<QLabel *>("labelName");
        QCOMPARE(name->text(), QStringLiteral("TK_Stranger"));

        // Lives on the stack, which is fine even if a check below returns early, because
        // QTranslator takes itself out of the application when it is destroyed.
        OneWordTranslator translator("TK_Stranger", QStringLiteral("Stranger in words"));
        QCoreApplication::installTranslator(&translator);
        QTRY_COMPARE(name->text(), QStringLiteral("Stranger in words"));
        // Painted from the literal words rather than from a translated key, so the expected
        // picture does not depend on the translator under test.
        const QImage stranger = AttendanceVideo::paintSlide(
            snapshot, "Stranger in words", "09:00:01", "......", "Face snapshot camera 13");
        // Don't read the index as age: with two slides the stranger, added first, is expected at
        // 0, while after six in slides() the newest is there.
        QTRY_COMPARE(screen.pictureFlow()->slideImage(0), stranger);
        // Ann's slide has no translated text, so repainting must give it the same picture, with
        // her own name, time and group.
        QCOMPARE(screen.pictureFlow()->slideImage(1),
            AttendanceVideo::paintSlide(snapshot, "Ann", "09:00:02", "Face libraries/Staff", "Face snapshot camera 13"));
        QCoreApplication::removeTranslator(&translator);
        QTRY_COMPARE(name->text(), QStringLiteral("TK_Stranger"));
    }

    // Pushed attendance events become cards and greetings.
    void pushedEvents()
    {
        AttendancePreviewParm parm = AppConfigHelper::getInstance()->getAttendanceConfig();
        parm.showStranger = true;
        parm.periodStranger = 1;
        parm.stranger = text(false, false, true, QString());
        parm.library.period = 1;
        parm.library.signIn = text(true, false, true, QString());
        // The screen below loads the stored settings when it is built, so they have to be in place
        // first.
        storeParm(parm);
        AttendanceVideo screen;
        screen.resize(1400, 800);
        screen.show();
        QListWidget *cards = screen.compareWidget()->listWidget();
        QVERIFY(m_platform->control({ "attendance", "--channel", "DEV00013_001", "--person", "2", "--kind", "2",
            "--user", "admin" }));
        QTRY_COMPARE_WITH_TIMEOUT(cards->count(), 1, kWait);
        // New cards enter at the top, so item 0 is the latest event here and in the checks below.
        QWidget *card = cards->itemWidget(cards->item(0));
        QCOMPARE(card->findChild<QLabel *>("labelName")->text(), QStringLiteral("Bruno Li"));
        QCOMPARE(card->findChild<QLabel *>("labelGroup")->text(), QStringLiteral("Staff/Office"));
        QTRY_VERIFY_WITH_TIMEOUT(spoken().contains(QStringLiteral("Bruno Li TK_AttendanceSuccess ")), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(screen.pendingDownloads(), 0, kWait);

        // Two matches: two cards; a stranger with an empty greeting text.
        QVERIFY(m_platform->control({ "attendance", "--channel", "DEV00013_001", "--person", "1", "--kind", "2",
            "--matches", "2", "--user", "admin" }));
        QTRY_COMPARE_WITH_TIMEOUT(cards->count(), 3, kWait);
        QVERIFY(m_platform->control({ "attendance", "--channel", "DEV00013_001", "--stranger", "--user", "admin" }));
        QTRY_COMPARE_WITH_TIMEOUT(cards->count(), 4, kWait);
        QCOMPARE(cards->itemWidget(cards->item(0))->findChild<QLabel *>("labelName")->text(),
            QStringLiteral("TK_Stranger"));
        // Speech is recorded on its own schedule after the cards appear, so it needs its own wait.
        QTRY_VERIFY_WITH_TIMEOUT(spoken().count(QStringLiteral("Alice Chen TK_AttendanceSuccess ")) == 2, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(spoken().contains(QStringLiteral("TK_Welcome ")), kWait);

        // Without --kind the stored strategy decides: 09:45 is past the
        // seeded clock-in window (08:00 to 09:30), and inside it once work-on
        // moves to 10:00 with the same windows.
        const auto topKind = [cards] {
            return static_cast<AttendanceCard *>(cards->itemWidget(cards->item(0)))->reportedKind();
        };
        QVERIFY(m_platform->control({ "attendance", "--channel", "DEV00013_001", "--person", "2", "--time", "09:45",
            "--user", "admin" }));
        QTRY_COMPARE_WITH_TIMEOUT(cards->count(), 5, kWait);
        QCOMPARE(topKind(), 1);
        OstrelAttendanceStrategy later;
        later.set_working_day(31);
        // The times are minutes since midnight. The clock-in window from 540 to 630 is 09:00 to
        // 10:30, and 09:45 is 585, which falls inside; the seeded window ended at 570.
        later.set_clock_in_time(600);
        later.set_clock_in_time_min(540);
        later.set_clock_in_time_max(630);
        later.set_clock_out_time(1080);
        later.set_clock_out_time_min(1050);
        later.set_clock_out_time_max(1260);
        OstrelSetAttendanceStrategyRequestMessage set;
        set.setAttendanceStrategy(later);
        OstrelSetAttendanceStrategyResponseMessage saved;
        QVERIFY(KPTClientAttendanceManager::getInstance()->SetAttendanceStrategy(set, saved));
        QVERIFY(m_platform->control({ "attendance", "--channel", "DEV00013_001", "--person", "2", "--time", "09:45",
            "--user", "admin" }));
        QTRY_COMPARE_WITH_TIMEOUT(cards->count(), 6, kWait);
        QCOMPARE(topKind(), 2);
        // Two of Bruno Li's three events are sign-ins, the first one and this last one. The one in
        // between had kind 1, which uses other words.
        QTRY_COMPARE_WITH_TIMEOUT(spoken().count(QStringLiteral("Bruno Li TK_AttendanceSuccess ")), 2, kWait);

        // An unknown analysis server: a tip and no download.
        CompareCardInfo lost = cardInfo(kStranger, 0, "", "2026-01-05 09:00:00", 2);
        // The picture path is relative, so it has to be fetched from the server named here. With
        // an unknown uid there is nowhere to fetch from, and the tip names that uid.
        lost.snap.source.server_uid = "YXA-9999";
        lost.snap.source.snap_url = "snap/none.jpg";
        screen.compareFaceNotifyReceived(lost);
        QTRY_COMPARE(toastText(), QStringLiteral("TK_ConnectYXAFaile! YXA-9999"));
        QCOMPARE(screen.pendingDownloads(), 0);

        // A snapshot that is text: no card and no greeting.
        const QString store = m_platform->dataDir() + QStringLiteral("/yxa/YXA-0001/files/snap/text.jpg");
        QDir().mkpath(QFileInfo(store).absolutePath());
        QFile textFile(store);
        QVERIFY(textFile.open(QIODevice::WriteOnly));
        textFile.write("not a picture");
        textFile.close();
        CompareCardInfo broken = cardInfo(kStranger, 0, "", "2026-01-05 09:00:00", 2);
        broken.snap.source.snap_url = "snap/text.jpg";
        const QString before = spoken();
        // Must exist before the notification is handed over, or the message about the picture
        // could be missed.
        LogCapture log;
        screen.compareFaceNotifyReceived(broken);
        // The download is counted at once, before the event loop runs. This proves that it was
        // started, so the wait for 0 below cannot pass simply because nothing happened.
        QCOMPARE(screen.pendingDownloads(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(screen.pendingDownloads(), 0, kWait);
        // Downloaded, found no picture: no card, so nothing to greet.
        QTRY_COMPARE_WITH_TIMEOUT(log.count("a picture does not load"), 1, kWait);
        // Compared only after the log shows that the picture was refused. Checked earlier, the
        // count of 6 would hold even if a card were still on its way.
        QCOMPARE(cards->count(), 6);
        QCOMPARE(spoken(), before);

        // The screen stays visible after this call, so the event sent next checks that closing by
        // itself stops new downloads and cards, and not merely that a hidden screen ignores them.
        screen.doBeforeWidgetClose();
        QVERIFY(SpeechHelper::getInstance()->queuedTexts().isEmpty());
        QVERIFY(m_platform->control({ "attendance", "--channel", "DEV00013_001", "--person", "2", "--user", "admin" }));
        // The checks that nothing happened mean something only once the pushed event has had its
        // chance to arrive.
        QVERIFY(PlatformHarness::settleNotifications());
        QCOMPARE(screen.pendingDownloads(), 0);
        QCOMPARE(cards->count(), 6);
    }

    // An event while another tab of the page is current starts nothing.
    void hiddenScreenTakesNothing()
    {
        AttendanceManage page;
        page.show();
        // Moves to the last tab, so the page itself is shown while the attendance screen in it is
        // not.
        page.tabWidget()->setCurrentIndex(page.tabWidget()->count() - 1);
        QVERIFY(!page.attendanceVideo()->isVisible());
        // The journal still holds the calls of earlier tests, so the count is compared with its
        // value before the event and not with 0.
        const int opened = m_platform->journalOf("KPT_downloadFileOpen").size();
        QVERIFY(m_platform->control({ "attendance", "--channel", "DEV00013_001", "--person", "2", "--user", "admin" }));
        QVERIFY(PlatformHarness::settleNotifications());
        QCOMPARE(page.attendanceVideo()->pendingDownloads(), 0);
        QCOMPARE(m_platform->journalOf("KPT_downloadFileOpen").size(), opened);
        QCOMPARE(page.attendanceVideo()->compareWidget()->listWidget()->count(), 0);
    }
};

CORVANE_TEST_MAIN(TestAttendanceScreen)
#include "tst_attendancescreen.moc"

/*
 * Feeds the alarm processing dialog with real notifications from the demo platform and reads the
 * result from its child widgets. The platform, the login and a temporary picture folder are shared
 * by all tests, while each test gets a new dialog from init. A typical test calls overTemperature
 * to raise an alarm and catch its notification, then showAndWait to hand it to the dialog and let
 * the downloads finish, and then compares fields, cards and gauge. The confirmation test goes on
 * to check the request sent and the data stored.
 */
#include "AlarmPicturePage.h"
#include "CircleWidget.h"
#include "CorvaneTestMain.h"
#include "KPTClientAIManager.h"
#include "KptClient.h"
#include "KptClientAlarmManager.h"
#include "OverTemperatureProcessDialog.h"
#include "Piclab.h"
#include "PlatformHarness.h"
#include "ToastSeen.h"

#include <AppConfigHelper.h>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <memory>

namespace {

const char kChannel[] = "DEV00002_003";

} // namespace

// The over-temperature and comparison pages of the processing dialog: rows
// and pictures of alarms stored by "ctl overtemp" and "ctl compare",
// downloaded from the analysis server, and the processing of an
// over-temperature alarm.
class TestAlarmPicturePages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void overTemperatureShowsBothPictures();
    void confirmingStoresTheProcessing();
    void strangerHasNoLibraryPicture();
    void similarityOnTheGauge();
    void unknownServerIsToasted();
    void comparisonPage();
    void pendingAlarmShowsItsOwnSnapshot();

private:
    // Runs "ctl overtemp" with the extra words and waits for its
    // notification; the notification that carries the alarm id.
    OstrelCompareNotifyInfo overTemperature(const QStringList &extra);
    // Shows the notification on page 0 and waits until both pictures are in.
    void showAndWait(const OstrelCompareNotifyInfo &notification);
    // Finds a widget by its object name, so the names used in the tests must match those the
    // dialog sets; findChild returns nullptr for a name it does not find.
    template <typename T> T *child(const char *name) const
    {
        return m_dialog->findChild<T *>(QLatin1String(name));
    }

    // A member, because the folder is deleted with the object and has to exist as long as any test
    // downloads into it.
    QTemporaryDir m_pictures;
    std::unique_ptr<PlatformHarness> m_platform;
    // Has no parent; init creates it and cleanup deletes it.
    OverTemperatureProcessDialog *m_dialog = nullptr;
};

void TestAlarmPicturePages::initTestCase()
{
    QVERIFY(m_pictures.isValid());
    // Reads the whole path configuration, changes one entry and writes it back, so that the other
    // paths keep their values.
    AppConfigFilePath paths = AppConfigHelper::getInstance()->getFilePathConfig();
    paths.PictureSavePath = m_pictures.path();
    AppConfigHelper::getInstance()->setFilePathConfig(paths);
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    KptClientAlarmManager::getInstance();
    KPTClientAIManager::getInstance();
}

void TestAlarmPicturePages::cleanupTestCase()
{
    m_platform.reset();
}

void TestAlarmPicturePages::init()
{
    // A new dialog for each test starts with an empty pending list and no download task, so no
    // test sees the alarm of the one before.
    m_dialog = new OverTemperatureProcessDialog;
}

void TestAlarmPicturePages::cleanup()
{
    delete m_dialog;
    m_dialog = nullptr;
}

OstrelCompareNotifyInfo TestAlarmPicturePages::overTemperature(const QStringList &extra)
{
    OstrelCompareNotifyInfo heard;
    // Connected before the command is sent, so a notification that arrives while the command still
    // runs is not missed. A later list overwrites an earlier one, and the wait below ends once the
    // alarm id kept is the one in the answer.
    auto connection = connect(KptClient::getInstance(), &KptClient::signalCompareNotifyReceived, this,
        [&](OstrelCompareNotifyMessageList list) {
            if (!list.empty())
                heard = list.front();
        });
    const QJsonObject answer
        = m_platform->platform().control(QStringList { "overtemp", "--channel", kChannel } + extra);
    if (!answer["ok"].toBool())
        qWarning() << "overtemp refused:" << answer["error"].toString();
    PlatformHarness::waitFor([&] { return heard.snap.source.alarm_id == answer["id"].toInt(); });
    disconnect(connection);
    return heard;
}

void TestAlarmPicturePages::showAndWait(const OstrelCompareNotifyInfo &notification)
{
    // As the title bar hands an over-temperature notification over.
    m_dialog->appendAlarm({ 5, QVariant::fromValue(notification) }, true);
    // The macro keeps the event loop turning while it waits, which the dialog needs because its
    // downloads report back as posted events. The limit is 20 s.
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog->temperaturePage()->libraryCard()->hasPicture(), 20000);
}

void TestAlarmPicturePages::overTemperatureShowsBothPictures()
{
    const OstrelCompareNotifyInfo notification
        = overTemperature({ "--temperature", "36.96", "--person", "2" });
    showAndWait(notification);
    QCOMPARE(m_dialog->dialogType(), 0);
    // The temperature is cut to one decimal, not rounded: 36.96 shows as 36.9, where rounding
    // would give 37.0.
    QCOMPARE(child<QLineEdit>("lineEditTemerature")->text(), QStringLiteral("36.9"));
    QVERIFY(child<QLabel>("label")->text().contains(QStringLiteral("36.9")));
    QCOMPARE(child<QComboBox>("comboBoxConfirm")->currentText(), QStringLiteral("TK_OverTmpe"));
    QCOMPARE(child<QComboBox>("comboBoxReason")->currentIndex(), 0);
    // isVisibleTo tells whether the widget would show if the dialog did, so the check does not
    // depend on the dialog being on screen.
    QVERIFY(child<QComboBox>("comboBoxReason")->isVisibleTo(m_dialog));
    const QDir folder(KPTClientAIManager::getLocalPicDir());
    for (Piclab *card :
        { m_dialog->temperaturePage()->snapshotCard(), m_dialog->temperaturePage()->libraryCard() }) {
        // Both files must lie directly in the local picture folder and have content; an empty file
        // would mean the download brought nothing.
        const QFileInfo file(card->getPicPath());
        QCOMPARE(file.absoluteDir(), folder);
        QVERIFY(file.size() > 0);
    }
    // Two different files: a shared name would let one download overwrite the other.
    QVERIFY(m_dialog->temperaturePage()->snapshotCard()->getPicPath()
        != m_dialog->temperaturePage()->libraryCard()->getPicPath());
    QCOMPARE(
        m_dialog->temperaturePage()->libraryCard()->getThirdLabelText(), QStringLiteral("Bruno Li/TK_Male"));
    QCOMPARE(
        m_dialog->temperaturePage()->libraryCard()->getSecondLabelText(), QStringLiteral("Staff/Office"));
    // No reason editor is registered here.
    QVERIFY(!child<QPushButton>("pushButtonAddType")->isVisibleTo(m_dialog));
}

void TestAlarmPicturePages::confirmingStoresTheProcessing()
{
    const OstrelCompareNotifyInfo notification = overTemperature({ "--temperature", "36.96" });
    showAndWait(notification);
    auto *reasons = child<QComboBox>("comboBoxReason");
    QVERIFY(reasons->count() > 0);
    // Read before confirming: the reason box is left on its first entry, so this id is the one the
    // request must carry.
    const int reasonId = reasons->itemData(0).toInt();
    child<QTextEdit>("textEditNote")->setPlainText(QStringLiteral("  a  "));
    QSignalSpy finished(m_dialog, &OverTemperatureProcessDialog::signalProcessFinished);
    QTest::mouseClick(child<QPushButton>("pushButtonConfirm"), Qt::LeftButton);
    // Checked right after the click without waiting, so the signal has to be emitted while the
    // click is handled.
    QCOMPARE(finished.count(), 1);
    // value(0) returns a default record when the list is empty, so the comparison then fails
    // instead of reading out of range.
    QCOMPARE(finished[0][0].value<QVector<OstrelSnapTargetSource>>().value(0).alarm_id,
        notification.snap.source.alarm_id);

    // Takes the newest journal entry of this message, the one the click caused, as the platform is
    // shared with the other tests.
    const QJsonObject sent = m_platform->journalOf("OstrelSetOverTemperatureAlarmRequestMessage")
                                 .last()["fields"]["alarms"]
                                 .toArray()
                                 .first()
                                 .toObject();
    QCOMPARE(sent["alarm_id"].toInt(), notification.snap.source.alarm_id);
    // The tolerance allows for 36.9 having no exact binary form, yet still tells it from the
    // measured 36.96, which is 0.06 away.
    QVERIFY(qAbs(sent["actual_temperature"].toDouble() - 36.9) < 1e-4);
    // The confirmation box was not touched, so 2 is the data of the entry the dialog had
    // preselected.
    QCOMPARE(sent["confirmation"].toInt(), 2);
    QCOMPARE(sent["reason_id"].toInt(), reasonId);
    QCOMPARE(sent["processor"].toString(), PlatformHarness::kAdmin);
    QCOMPARE(sent["process_state"].toInt(), 2);
    QCOMPARE(sent["note"].toString(), QStringLiteral("  a  ")); // kept as typed

    // Opened again, the snapshot shows what was stored, read-only.
    m_dialog->openDialog(notification.snap.source, false);
    // The same dialog showed this alarm's pictures before, so the picture alone might not prove
    // the second load; the TK_Close text on the cancel button marks the processed state.
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog->temperaturePage()->libraryCard()->hasPicture()
            && child<QPushButton>("pushButtonCancel")->text() == QLatin1String("TK_Close"),
        20000);
    QTRY_COMPARE(child<QTextEdit>("textEditNote")->toPlainText(), QStringLiteral("  a  "));
    QCOMPARE(child<QLineEdit>("lineEditTemerature")->text(), QStringLiteral("36.9"));
    QCOMPARE(child<QComboBox>("comboBoxConfirm")->currentData().toInt(), 2);
    QCOMPARE(child<QComboBox>("comboBoxReason")->currentData().toInt(), reasonId);
    QVERIFY(!child<QTextEdit>("textEditNote")->isEnabled());
    QVERIFY(!child<QPushButton>("pushButtonConfirm")->isVisibleTo(m_dialog));

    // A later search shows the processing.
    QVector<OstrelAlarmMessage> stored;
    // Filters by the stored status 2 and by the alarm's id, so the single row also proves that the
    // status reached the alarm record and not just the over-temperature row.
    QVERIFY(KptClientAlarmManager::getInstance()->getAlarmMessage(
        1, 10, stored, "", "", "", {}, 2, { notification.snap.source.alarm_id }));
    QCOMPARE(stored.size(), 1);
    QCOMPARE(QString::fromStdString(stored.first().get_accepter()), PlatformHarness::kAdmin);
}

void TestAlarmPicturePages::strangerHasNoLibraryPicture()
{
    showAndWait(overTemperature({ "--stranger", "--similarity", "0.5" }));
    Piclab *library = m_dialog->temperaturePage()->libraryCard();
    QCOMPARE(library->getSecondLabelText(), QStringLiteral("TK_unregistered"));
    QCOMPARE(library->getThirdLabelText(), QString());
    // A built-in resource takes the place of a download, and it must count as a picture for
    // hasPicture(), on which showAndWait has just waited.
    QCOMPARE(library->getPicPath(), QStringLiteral(":/images/default/ai/image_nodate.png"));
    // The command gave a similarity of 0.5, but without a matching person the gauge must stay at
    // 0, not show 50.
    QCOMPARE(m_dialog->temperaturePage()->gauge()->value(), 0);
}

void TestAlarmPicturePages::similarityOnTheGauge()
{
    const OstrelCompareNotifyInfo notification = overTemperature({ "--similarity", "0.873" });
    showAndWait(notification);
    // The gauge shows whole percent: 0.873 becomes 87.
    QCOMPARE(m_dialog->temperaturePage()->gauge()->value(), 87);
    // The caption is the time of day, the last 8 characters of the time: "2026-12-01 10:00:00"
    // would give "10:00:00".
    QCOMPARE(
        m_dialog->temperaturePage()->gauge()->caption(), QString::fromStdString(notification.time).right(8));
}

void TestAlarmPicturePages::unknownServerIsToasted()
{
    const OstrelCompareNotifyInfo notification = overTemperature({ "--server-uid", "X" });
    // Cleared just before the alarm is handed over, so the text awaited below can only come from
    // this dialog's attempt.
    forgetToasts();
    m_dialog->appendAlarm({ 5, QVariant::fromValue(notification) }, true);
    QTRY_COMPARE(toastText(), QStringLiteral("TK_ConnectYXAFaile! X"));
    // -1 is the initial task id: with an unknown server no download may have been started.
    QCOMPARE(m_dialog->lastDownloadTask(), -1);
}

void TestAlarmPicturePages::comparisonPage()
{
    QVector<OstrelAlarmMessage> heard;
    auto connection
        = connect(KptClientAlarmManager::getInstance(), &KptClientAlarmManager::signalAlarmNotifyReceived,
            this, [&](OstrelAlarmMessage alarm, int) { heard.append(alarm); });
    const QJsonObject answer = m_platform->platform().control(
        { "compare", "--channel", kChannel, "--similarity", "0.61", "--person", "1" });
    QVERIFY2(answer["ok"].toBool(), qPrintable(answer["error"].toString()));
    // The emptiness check comes first, because last() must not be called on an empty list.
    QVERIFY(PlatformHarness::waitFor(
        [&] { return !heard.isEmpty() && heard.last().get_id() == answer["id"].toInt(); }));
    disconnect(connection);
    const OstrelAlarmType *type
        = KptClient::getInstance()->getAlarmTypeByCode(heard.last().get_alarm_type_code());
    QVERIFY(type);
    // The type's flag is the kind under which appendAlarm gets the alarm below. Kind 4 carries the
    // alarm record itself, whereas the over-temperature tests pass a compare notification under
    // kind 5.
    QCOMPARE(type->get_alarm_type_flag(), 4);
    m_dialog->appendAlarm({ 4, QVariant::fromValue(heard.last()) }, true);
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog->comparisonPage()->libraryCard()->hasPicture(), 20000);
    QCOMPARE(m_dialog->dialogType(), 1);
    QCOMPARE(m_dialog->comparisonPage()->gauge()->value(), 61);
    // The gender keys differ in case, TK_female here and TK_Male for the man in the
    // over-temperature test, and are compared as they stand.
    QCOMPARE(m_dialog->comparisonPage()->libraryCard()->getThirdLabelText(),
        QStringLiteral("Alice Chen/TK_female"));
    QVERIFY(child<QComboBox>("comboBoxComPare")->isVisibleTo(m_dialog));
}

void TestAlarmPicturePages::pendingAlarmShowsItsOwnSnapshot()
{
    const OstrelCompareNotifyInfo first = overTemperature({ "--temperature", "37.25" });
    // Opened through openDialog, which keeps the snapshot apart from the pending list; after
    // Cancel it must not be used for the alarm appended next.
    m_dialog->openDialog(first.snap.source, false);
    QTRY_COMPARE_WITH_TIMEOUT(child<QLineEdit>("lineEditTemerature")->text(), QStringLiteral("37.2"), 20000);
    QTest::mouseClick(child<QPushButton>("pushButtonCancel"), Qt::LeftButton);
    // Arriving later, another alarm is shown, not the snapshot opened before.
    showAndWait(overTemperature({ "--temperature", "38.45" }));
    // Retried, since the library picture of the first alarm may already satisfy showAndWait. The
    // two temperatures differ so that the field tells which snapshot is shown: 37.2 would be the
    // old one, 38.4 is the new.
    QTRY_COMPARE_WITH_TIMEOUT(child<QLineEdit>("lineEditTemerature")->text(), QStringLiteral("38.4"), 20000);
}

CORVANE_TEST_MAIN(TestAlarmPicturePages)
#include "tst_alarmpicturepages.moc"

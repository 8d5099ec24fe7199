/*
 * Sets the fields of the filter window TempLibFilterDlg, confirms it through its OK slot and
 * checks the TempLibFilterParam that startFilterSearch carries. Every test builds its own dialog;
 * all but the last call doAfterWidgetShow() by hand, which fills the window without showing it.
 * The widgets are looked up by object name, so renaming one in the form breaks these tests at run
 * time, not at build time. The login is shared, and noCameraWarns() changes it to the guest, so
 * that test has to stay last.
 */
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "KptClient.h"
#include "PlatformHarness.h"
#include "TempLibFilterDlg.h"
#include "ToastSeen.h"
#include "ZqCheckboxComboBox.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The temporary library's filter window: its choices and its record.
class TestTempLibFilter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void occurrences_data();
    void occurrences();
    void allTimesSendsEmptyTimes();
    void customRange();
    void rangeRepair_data();
    void rangeRepair();
    void devicesSendTheirOwnChannel();
    void showKeepsOccurrenceText();
    void noCameraWarns();

private:
    std::unique_ptr<PlatformHarness> m_platform;
};

void TestTempLibFilter::initTestCase()
{
    // QSignalSpy stores arguments as QVariant, so the type has to be registered before the first
    // spy is made.
    qRegisterMetaType<TempLibFilterParam>("TempLibFilterParam");
    initCorvaneResources();
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
}

void TestTempLibFilter::cleanupTestCase()
{
    // Ends the harness right after the last test instead of leaving it to the destruction of the
    // test object.
    m_platform.reset();
}

void TestTempLibFilter::occurrences_data()
{
    QTest::addColumn<QString>("text");
    // Here -1 means that nothing may be sent. It cannot be mistaken for a real count, since a text
    // with a minus is refused.
    QTest::addColumn<int>("occurs");
    QTest::addColumn<QString>("placeholder");
    QTest::newRow("leading zeros") << "007" << 7 << QString();
    QTest::newRow("minus") << "-1" << -1 << "TK_FormatError";
    QTest::newRow("decimal") << "1.5" << -1 << "TK_FormatError";
    QTest::newRow("letter") << "a" << -1 << "TK_FormatError";
    QTest::newRow("empty") << "" << -1 << "TK_StrCanNotEmpty";
    // The digits pass the format check, but the value is above 2147483647. It goes out as 0, which
    // is what QString::toInt() returns on overflow.
    QTest::newRow("too large for an int") << "99999999999" << 0 << QString();
}

void TestTempLibFilter::occurrences()
{
    QFETCH(QString, text);
    QFETCH(int, occurs);
    QFETCH(QString, placeholder);
    TempLibFilterDlg dialog;
    dialog.doAfterWidgetShow();
    QSignalSpy sent(&dialog, &TempLibFilterDlg::startFilterSearch);
    auto *edit = dialog.findChild<QLineEdit *>("lineEditOccurs");
    edit->setText(text);
    dialog.on_pushButtonOk_clicked();
    if (occurs < 0) {
        QCOMPARE(sent.count(), 0);
        // The refused text has to go, or the placeholder with the reason would not be seen.
        QVERIFY(edit->text().isEmpty());
        QCOMPARE(edit->placeholderText(), placeholder);
        return;
    }
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.first().first().value<TempLibFilterParam>().occurs, occurs);
}

void TestTempLibFilter::allTimesSendsEmptyTimes()
{
    TempLibFilterDlg dialog;
    dialog.doAfterWidgetShow();
    auto *start = dialog.findChild<QDateTimeEdit *>("dateTimeEditStart");
    // The window opens on the choice without a time limit, in which the range cannot be edited.
    QVERIFY(!start->isEnabled());
    QSignalSpy sent(&dialog, &TempLibFilterDlg::startFilterSearch);
    dialog.on_pushButtonOk_clicked();
    QCOMPARE(sent.count(), 1);
    const auto param = sent.first().first().value<TempLibFilterParam>();
    QVERIFY(param.startTime.isEmpty());
    QVERIFY(param.endTime.isEmpty());
    QCOMPARE(param.occurs, 0);
    // With nothing touched, the devices are already ticked, so the channel list is filled.
    QVERIFY(!param.channelUids.empty());
}

void TestTempLibFilter::customRange()
{
    TempLibFilterDlg dialog;
    dialog.doAfterWidgetShow();
    // Index 1 is the choice that unlocks the two time fields.
    dialog.findChild<QComboBox *>("comboBoxTime")->setCurrentIndex(1);
    auto *start = dialog.findChild<QDateTimeEdit *>("dateTimeEditStart");
    auto *end = dialog.findChild<QDateTimeEdit *>("dateTimeEditEnd");
    QVERIFY(start->isEnabled());
    const QDateTime now = QDateTime::currentDateTime();
    // Compares dates only, because the time of day differs between the dialog's clock reading and
    // this one.
    QCOMPARE(end->maximumDateTime().date(), now.addDays(1).date());
    QSignalSpy sent(&dialog, &TempLibFilterDlg::startFilterSearch);
    dialog.on_pushButtonOk_clicked();
    const auto param = sent.first().first().value<TempLibFilterParam>();
    QCOMPARE(param.startTime, start->dateTime().toString("yyyy-MM-dd HH:mm:ss"));
    QCOMPARE(param.endTime, end->dateTime().toString("yyyy-MM-dd HH:mm:ss"));
}

void TestTempLibFilter::rangeRepair_data()
{
    QTest::addColumn<bool>("isStartChanged");
    // Days from the changed field back to the other one when the start changes, and forward from
    // the start when the end changes. So -2 puts the end two days before the start.
    QTest::addColumn<int>("daysBefore");
    QTest::addColumn<bool>("isRepaired");
    QTest::newRow("start 40 days before") << true << 40 << true;
    // No month is shorter than 28 days, so this range is allowed whatever the date of the run.
    QTest::newRow("exactly 28 days") << true << 28 << false;
    QTest::newRow("end before start") << false << -2 << true;
}

void TestTempLibFilter::rangeRepair()
{
    QFETCH(bool, isStartChanged);
    QFETCH(int, daysBefore);
    QFETCH(bool, isRepaired);
    TempLibFilterDlg dialog;
    dialog.doAfterWidgetShow();
    auto *start = dialog.findChild<QDateTimeEdit *>("dateTimeEditStart");
    auto *end = dialog.findChild<QDateTimeEdit *>("dateTimeEditEnd");
    // Sixty days back keeps the dates set here clear of the upper limit, which is tomorrow.
    const QDateTime anchor = QDateTime(QDate::currentDate().addDays(-60), QTime(10, 0, 0));
    if (isStartChanged) {
        // The fixed field is set first, so that the change under test is the last one the dialog
        // reacts to.
        end->setDateTime(anchor);
        start->setDateTime(anchor.addDays(-daysBefore));
        // The field just changed stays and the other one moves. With the anchor on 20 June, a
        // start 40 days earlier is 11 May, and the end is pulled in to 11 June.
        QCOMPARE(end->dateTime(), isRepaired ? anchor.addDays(-daysBefore).addMonths(1) : anchor);
    } else {
        start->setDateTime(anchor);
        end->setDateTime(anchor.addDays(daysBefore));
        // The same rule the other way round: with the anchor on 20 June the end becomes 18 June,
        // and the start moves to 18 May.
        QCOMPARE(start->dateTime(), anchor.addDays(daysBefore).addMonths(-1));
    }
}

// As written, an entry that stands for a device with channels was looked up
// by its device id as a channel id. The fixture's recorder DEV00005 has the
// device id 5, which is also the id of the channel DEV00002_004.
void TestTempLibFilter::devicesSendTheirOwnChannel()
{
    KptClient *client = KptClient::getInstance();
    // These checks make sure the fixture still has the clash of ids; without it the test would
    // prove nothing.
    const OstrelChannel *collision = client->getChannelById(5);
    QVERIFY(collision);
    QCOMPARE(collision->get_channel_uid(), std::string("DEV00002_004"));
    const auto channels = client->getCurUserChannels();
    // This map is keyed by device id, so the same 5 leads to the recorder's own channels here.
    QCOMPARE(channels.at(5).front().get_channel_uid(), std::string("DEV00005_001"));

    TempLibFilterDlg dialog;
    dialog.doAfterWidgetShow();
    QSignalSpy sent(&dialog, &TempLibFilterDlg::startFilterSearch);
    dialog.on_pushButtonOk_clicked();
    const auto param = sent.first().first().value<TempLibFilterParam>();
    const QStringList uids = [&] {
        QStringList list;
        for (const std::string &uid : param.channelUids)
            list << QString::fromStdString(uid);
        return list;
    }();
    QVERIFY2(uids.contains("DEV00005_001"), qPrintable(uids.join(',')));
    QVERIFY2(!uids.contains("DEV00002_004"), qPrintable(uids.join(',')));
    // One uid per camera entry; the recorder of eight channels gives one.
    QCOMPARE(uids.filter("DEV00002_").size(), 1);
    // Every entry of the list contributes a uid and none is lost on the way.
    QCOMPARE(uids.size(), dialog.entryChannelUids().size());
}

void TestTempLibFilter::showKeepsOccurrenceText()
{
    TempLibFilterDlg dialog;
    dialog.doAfterWidgetShow();
    auto *edit = dialog.findChild<QLineEdit *>("lineEditOccurs");
    auto *time = dialog.findChild<QComboBox *>("comboBoxTime");
    auto *devices = dialog.findChild<ZqCheckboxComboBox *>("comboBoxDevList");
    // All three fields are moved off their defaults, so the second show reveals which of them it
    // resets.
    edit->setText("12");
    time->setCurrentIndex(1);
    devices->AllCheckBoxState(false);
    dialog.doAfterWidgetShow();
    QCOMPARE(edit->text(), QStringLiteral("12"));
    QCOMPARE(time->currentIndex(), 0);
    QVector<Node> checked;
    devices->getCheckedNodes(checked);
    // The devices were all unticked above; showing the window again ticks every entry.
    QCOMPARE(checked.size(), dialog.entryChannelUids().size());
    // Only the reset button puts the occurrence text back to 0.
    dialog.on_pushButtonReset_clicked();
    QCOMPARE(edit->text(), QStringLiteral("0"));
}

// The guest holds no camera: a warning, an empty list, OK sends no uid.
void TestTempLibFilter::noCameraWarns()
{
    // This login replaces the one from initTestCase() for the rest of the run.
    QVERIFY(m_platform->login("guest", "guest123"));
    QWidget page;
    page.resize(600, 400);
    page.show();
    TempLibFilterDlg dialog(&page);
    dialog.show(); // the base runs doAfterWidgetShow after the show
    QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("TK_NoDevice"), 5000);
    QCOMPARE(toastKind(), int(ZqMessageBoxFlowDownWidget::Warning));
    QVERIFY(dialog.entryChannelUids().isEmpty());
    QSignalSpy sent(&dialog, &TempLibFilterDlg::startFilterSearch);
    dialog.on_pushButtonOk_clicked();
    QCOMPARE(sent.count(), 1);
    QVERIFY(sent.first().first().value<TempLibFilterParam>().channelUids.empty());
}

CORVANE_TEST_MAIN(TestTempLibFilter)
#include "tst_templibfilter.moc"

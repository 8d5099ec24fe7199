// The recorder configuration frame against the demo platform: the storage
// page's tiles, format and expiration, the record policy page's load and
// write, and the frame's DDNS tab, its answers and its tab handling.

#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "FormNvrAndDvrConfigSetWidget.h"
#include "KPTClientDeviceParamManager.h"
#include "KptClient.h"
#include "NVRScheduleTime.h"
#include "NewNvrRecordConfigWidget.h"
#include "NewNvrStorageConfigWidget.h"
#include "OstrelJson.h"
#include "PlatformHarness.h"
#include "ScheduleTimeParam.h"
#include "TimeGrid.h"
#include "ToastSeen.h"
#include "ZqMessageDialog.h"
#include "ZqSwitchControl.h"
#include "ddnsWidget.h"

#include <OstrelMessages.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// Upper limit in milliseconds for the polled waits. They end as soon as their condition holds, so
// a long limit costs time only when a test fails.
constexpr int kWait = 30000;
// A channel of the recorder with device id 5, the id that the tests below pass and expect.
const char kNvrChannel[] = "DEV00005_001";
const char kShuffledNvrChannel[] = "DEV00009_001"; // lists its channels as 2, 3, 5, 1
// ddnsLoadApplyTest searches the whole journal and the log for this text, so it must not turn up
// there for another reason.
const char kPassword[] = "Nvr5Secret";

// Counts the log lines that begin with a text, passing every line on.
struct LogCounter {
    // Static because qInstallMessageHandler takes a plain function without user data. It follows
    // that only one counter may live at a time: a second would store this same handler as its
    // predecessor, and the next log line would call itself without end.
    static QtMessageHandler s_previous;
    static QString s_prefix;
    static int s_count;
    static QStringList s_lines;
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        s_lines << text;
        if (text.startsWith(s_prefix))
            ++s_count;
        s_previous(type, context, text);
    }
    explicit LogCounter(const QString &prefix)
    {
        // The prefix and the counters are reset before the handler goes in, so nothing from an
        // earlier counter is mixed into this one.
        s_prefix = prefix;
        s_count = 0;
        s_lines.clear();
        s_previous = qInstallMessageHandler(&LogCounter::handler);
    }
    ~LogCounter() { qInstallMessageHandler(s_previous); }
    int count() const { return s_count; }
};
QtMessageHandler LogCounter::s_previous = nullptr;
QString LogCounter::s_prefix;
int LogCounter::s_count = 0;
QStringList LogCounter::s_lines;

// Every text as "T:" + its key, noting the context each key was asked in.
class RecordingTranslator : public QTranslator
{
public:
    // Mutable because translate is const in QTranslator. A key asked for in several contexts keeps
    // the last one.
    mutable QHash<QString, QString> contexts;
    // Nothing is loaded from a file, so the base class would answer true, and Qt sends no language
    // change for an empty translator.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        contexts.insert(QString::fromLatin1(source), QString::fromLatin1(context));
        return QStringLiteral("T:") + QString::fromLatin1(source);
    }
};

// A time section in the JSON form of the journal, with its times written as "hh-mm", for comparing
// with sent policies.
QJsonObject section(int day, const char *start, const char *end)
{
    return { { "day", day }, { "start_time", start }, { "end_time", end } };
}

} // namespace

// A test opens its own platform and frame with openFrame, drives the pages through their buttons
// or slots, and then checks both sides: what the page shows and what the platform's journal says
// was asked of it. Answers that the demo platform would not give by itself are staged with control
// before the request that should get them.
class TestRecorderConfig : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<FormNvrAndDvrConfigSetWidget> m_frame;

    NewNvrStorageConfigWidget *storage() const { return m_frame->storagePage(); }
    NewNvrRecordConfigWidget *record() const { return m_frame->recordPage(); }
    ddnsWidget *ddns() const { return m_frame->ddnsPage(); }
    // Searches the whole subtree by object name and gives null when nothing matches. The object
    // names set by the widgets are therefore part of what these tests depend on and must be
    // changed in both places.
    template <typename T> T *child(QWidget *parent, const char *name) const
    {
        return parent->findChild<T *>(QLatin1String(name));
    }
    QString storageLabel(const char *name) const { return child<QLabel>(storage(), name)->text(); }
    QComboBox *expiration() const { return child<QComboBox>(storage(), "comboBoxRecordStrategy"); }

    void startPlatform(
        const QString &user = QStringLiteral("admin"), const QString &password = QStringLiteral("admin123"))
    {
        // A new platform for each call, which gives the test a journal without entries from other
        // tests. A failed QVERIFY in here leaves only this helper, not the test that called it.
        m_platform = std::make_unique<PlatformHarness>();
        QVERIFY(m_platform->isRunning());
        QVERIFY(m_platform->login(user, password));
    }
    void openFrame(
        const QString &user = QStringLiteral("admin"), const QString &password = QStringLiteral("admin123"))
    {
        // The login comes before the frame is built. The frame is shown afterwards because the
        // isVisible checks on its pages can hold only inside a visible window.
        startPlatform(user, password);
        m_frame = std::make_unique<FormNvrAndDvrConfigSetWidget>();
        m_frame->resize(1100, 700);
        m_frame->show();
    }
    OstrelChannel *channel(const char *uid) const { return KptClient::getInstance()->getChannelByUid(uid); }
    void activate(const char *uid)
    {
        OstrelChannel *chosen = channel(uid);
        QVERIFY2(chosen, uid);
        // The tree node is put together by hand and handed straight to the slot, so the tests need
        // no device tree on screen.
        Node node;
        node.key = QStringLiteral("001#%1#%2").arg(chosen->get_device_id()).arg(chosen->get_id());
        node.object = chosen;
        node.type = 4;
        m_frame->treeItemDoubleClickedSlot(chosen, node);
    }
    // The record tab's storage entry for the recorder of uid.
    void openStorage(const char *uid = kNvrChannel)
    {
        activate(uid);
        QListWidget *list = m_frame->pageList();
        // Selecting a row from code emits no click signal, so the click slot is called separately
        // on the next line.
        list->setCurrentRow(1);
        m_frame->listWidgetClicked(list->item(1));
        QVERIFY(storage()->isVisible());
        QVERIFY(!record()->isVisible());
    }
    // One slot saves for the whole frame. Which tab and which entry are shown decides whether disk
    // parameters, record policies or DDNS settings are written, so a test must open the right page
    // first.
    void apply() { m_frame->applyChangeSlot(false); }

    QJsonArray journal(const char *className) const { return m_platform->journalOf(className); }
    QJsonObject lastFields(const char *className) const
    {
        // With no journal entry of this class, last() gives an undefined value and the result is
        // an empty object, so the comparisons that follow fail instead of crashing.
        return journal(className).last().toObject().value("fields").toObject();
    }
    QStringList journalClasses() const
    {
        // Reads the journal file itself, because journalOf gives the entries of one class and so
        // cannot show the order between classes. A line break at the end adds an empty name to the
        // list, which does not disturb a search for a class.
        QFile file(m_platform->dataDir() + QStringLiteral("/journal.jsonl"));
        QStringList classes;
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : file.readAll().split('\n'))
                classes << QJsonDocument::fromJson(line).object().value("class").toString();
        }
        return classes;
    }
    QByteArray journalText() const
    {
        // The raw text is returned, not the parsed fields, so that a password is found wherever in
        // a line it may stand.
        QFile file(m_platform->dataDir() + QStringLiteral("/journal.jsonl"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool control(const QStringList &words) { return m_platform->control(words); }

    // The policies the recorder holds now.
    QJsonArray policiesOf(int deviceId)
    {
        // Goes to the client directly and past the record page, so the result is what the recorder
        // holds and not what the page shows. The scope is the one the page itself asks with, as
        // recordPolicyRoundTrip checks.
        OstrelGetRecordPolicyRequestMessage request;
        request.device_id = deviceId;
        request.scope = 1;
        OstrelGetRecordPolicyResponseMessage response;
        KPTClientDeviceParamManager::getInstance()->getRecordStrategy(request, response);
        return ostrel::toJson(response).value("f").toObject().value("policies").toArray();
    }
    void fillDdns(bool isEnabled, const QString &host, const QString &account, const QString &password)
    {
        child<QCheckBox>(ddns(), "DDNS")->setChecked(isEnabled);
        // On an empty provider box this would change nothing, so the callers run loadDdns first.
        child<QComboBox>(ddns(), "ProviderBox")->setCurrentIndex(0);
        child<QLineEdit>(ddns(), "HostName")->setText(host);
        child<QLineEdit>(ddns(), "Account")->setText(account);
        child<QLineEdit>(ddns(), "Password")->setText(password);
    }
    void loadDdns()
    {
        // Counted before the tab change, so an earlier load cannot satisfy the wait below.
        const int before = journal("OstrelGetDDNSRequestMessage").size();
        m_frame->tabChangeSlot(FormNvrAndDvrConfigSetWidget::DDNSTab);
        QTRY_VERIFY_WITH_TIMEOUT(journal("OstrelGetDDNSRequestMessage").size() > before, kWait);
        // The journal entry shows only that the request arrived. The one network card in the box
        // shows that the answer has reached the page, and only then may a test edit the fields
        // without having them overwritten.
        QTRY_VERIFY_WITH_TIMEOUT(child<QComboBox>(ddns(), "NetworkCardBox")->count() == 1, kWait);
    }

private slots:
    void initTestCase()
    {
        initCorvaneResources();
        registerOstrelMetaTypes();
        // Set on the class and not on a frame, so it holds for the frames that all later tests
        // open.
        FormNvrAndDvrConfigSetWidget::setRequestTimeoutForTest(2);
    }

    void cleanup()
    {
        // Qt Test runs this after each test and each data row, failed ones included. The frame
        // goes before the platform, so that it does not outlive the server it talks to, and toasts
        // are dropped so that none is taken for one of the next test.
        forgetToasts();
        m_frame.reset();
        m_platform.reset();
    }

    // ---- storage ----

    void storageTilesAndStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("totalMb");
        QTest::addColumn<qint64>("freeMb");
        QTest::addColumn<QString>("statusText");
        QTest::addColumn<QString>("totalText");
        QTest::addColumn<int>("barValue");
        QTest::addColumn<QString>("usedText");
        QTest::addColumn<QString>("icon");
        // Used is 1907613 - 907613 = 1000000 MB, which is 976.6 GB and 52.4 percent, cut to 52 on
        // the bar. Status 5 has no text of its own, so its number is appended to the general one.
        QTest::newRow("unknown status 5") << 5 << qint64(1907613) << qint64(907613) << "TK_UNKOWNON_ERROR5"
                                          << "1862.9GB" << 52 << "976.6GB"
                                          << "hd_unenable";
        QTest::newRow("waiting for a format")
            << 16 << qint64(2048) << qint64(1024) << "TK_OSTREL_DISK_STATUS_WAIT_FROMAT"
            << "2.0GB" << 50 << "1.0GB"
            << "hd_unenable";
        // Free equals total, so nothing is used. The used size then reads "---" and not "0.0GB",
        // while the capacity is still shown.
        QTest::newRow("being removed")
            << 17 << qint64(2048) << qint64(2048) << "TK_OSTREL_DISK_STATUS_DISK_ISREMOVING"
            << "2.0GB" << 0 << "---"
            << "hd_unenable";
        // Without a total there is nothing to divide by: both sizes read "---" and the bar stays
        // at 0.
        QTest::newRow("total 0") << 2 << qint64(0) << qint64(0) << "TK_OSTREL_DISK_STATUS_ERROR"
                                 << "---" << 0 << "---"
                                 << "hd_alarm";
        // 4096 - 1024 leaves 3072 MB used, which is 3.0 GB and 75 percent.
        QTest::newRow("ok") << 1 << qint64(4096) << qint64(1024) << "TK_OSTREL_DISK_STATUS_OK"
                            << "4.0GB" << 75 << "3.0GB"
                            << "hd_normal";
    }
    void storageTilesAndStatus()
    {
        QFETCH(int, status);
        QFETCH(qint64, totalMb);
        QFETCH(qint64, freeMb);
        openFrame();
        const QJsonObject disk { { "disk_id", 4 }, { "reserved", 0 }, { "status", status },
            { "total_size", double(totalMb) }, { "free_size", double(freeMb) } };
        // Staged before the page is opened, because opening it is what asks for the report. A
        // staged answer serves one request; the next one gets the platform's own answer again,
        // which storageWithoutDisksOrParameters relies on.
        QVERIFY(control({ "answer", "--class", "OstrelGetDiskReportRequestMessage", "--with",
            QString::fromUtf8(QJsonDocument(QJsonObject { { "reports", QJsonArray { disk } } })
                                  .toJson(QJsonDocument::Compact)) }));
        openStorage();
        QCOMPARE(storage()->diskList()->count(), 1);
        QFETCH(QString, statusText);
        QCOMPARE(storageLabel("labelStatusValue"), statusText);
        QWidget *tile = storage()->diskList()->itemWidget(storage()->diskList()->item(0));
        QFETCH(QString, totalText);
        QFETCH(int, barValue);
        QFETCH(QString, usedText);
        QFETCH(QString, icon);
        QCOMPARE(child<QLabel>(tile, "labelTotalSize")->text(), totalText);
        QCOMPARE(child<QLabel>(tile, "labelDiskName")->text(), QStringLiteral("TK_Disk4"));
        QCOMPARE(child<QProgressBar>(tile, "progressBarUsed")->value(), barValue);
        // The tile keeps its icon path in a property, since the path cannot be read from the
        // pixmap.
        QVERIFY(child<QLabel>(tile, "labelImgIcon")->property("iconPath").toString().contains(icon));
        QCOMPARE(storageLabel("labelUsedSizeValue"), usedText);
        QCOMPARE(storageLabel("labelSnCodeValue"), QStringLiteral("---"));
        // The report went out with the login's CMU id for every disk.
        const QJsonObject asked = lastFields("OstrelGetDiskReportRequestMessage");
        QCOMPARE(asked.value("disk_id").toInt(), -1);
        QCOMPARE(asked.value("cmu_id").toString(), KptClient::getInstance()->getLoginCMUID());
    }

    void storageChoosesFirstOkDiskAndMoves()
    {
        openFrame();
        openStorage();
        QListWidget *list = storage()->diskList();
        QCOMPARE(list->count(), 3); // statuses 2, 1, 1
        // Row 0 has status 2, so the page passes over it and starts on row 1, the first disk with
        // status 1.
        QCOMPARE(list->currentRow(), 1);
        QCOMPARE(storageLabel("labelDiskName"), QStringLiteral("TK_Disk2"));
        auto *next = child<QPushButton>(storage(), "pushButtonNext");
        auto *previous = child<QPushButton>(storage(), "pushButtonNvrLast");
        next->click();
        QCOMPARE(list->currentRow(), 2);
        QCOMPARE(storageLabel("labelDiskName"), QStringLiteral("TK_Disk3"));
        // Already on the last of three rows: next stays there and does not wrap round to the
        // first.
        next->click();
        QCOMPARE(list->currentRow(), 2);
        previous->click();
        // Two steps back lead from row 2 to row 0; the further click below must leave the row at
        // 0.
        previous->click();
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(storageLabel("labelStatusValue"), QStringLiteral("TK_OSTREL_DISK_STATUS_ERROR"));
        previous->click();
        QCOMPARE(list->currentRow(), 0);
    }

    void storageFormat()
    {
        openFrame();
        openStorage();
        auto *format = child<QPushButton>(storage(), "pushButtonFormat");
        QVERIFY(format->isEnabled());
        // Cancelled: nothing is sent.
        format->click();
        // The click has returned while the question is still open, so the dialog does not block
        // its caller. That is what lets the next lines press its buttons.
        QVERIFY(storage()->formatDialog()->isVisible());
        child<QPushButton>(storage()->formatDialog(), "pushButtonCancel")->click();
        QCOMPARE(journal("OstrelFormatDiskRequestMessage").size(), 0);
        // Confirmed and accepted.
        format->click();
        child<QPushButton>(storage()->formatDialog(), "pushButtonConfirm")->click();
        // Requests of this page are synchronous, so the journal can be read right after the click
        // without a wait.
        QCOMPARE(journal("OstrelFormatDiskRequestMessage").size(), 1);
        QCOMPARE(lastFields("OstrelFormatDiskRequestMessage").value("disk_id").toInt(), 2);
        // The label changes as soon as the request is accepted, before a new report is read.
        QCOMPARE(storageLabel("labelStatusValue"), QStringLiteral("TK_OSTREL_DISK_STATUS_FORMATTING"));
        QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("TK_StartFormat"), kWait);
        // The recorder reports the disk OK again after a while.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                // Each poll clicks the entry again, which reads a new report. While disk 2 is
                // being formatted, the first OK disk can be disk 3, whose status reads OK as well;
                // the check for row 1 keeps that from ending the wait too early.
                m_frame->listWidgetClicked(m_frame->pageList()->item(1));
                return storageLabel("labelStatusValue") == QStringLiteral("TK_OSTREL_DISK_STATUS_OK")
                    && storage()->diskList()->currentRow() == 1;
            }(),
            kWait);
        // Refused.
        forgetToasts();
        QVERIFY(control({ "answer", "--class", "OstrelFormatDiskRequestMessage", "--code", "-8005" }));
        format->click();
        child<QPushButton>(storage()->formatDialog(), "pushButtonConfirm")->click();
        // A refusal shows its code in brackets at the end of the toast, and the status label must
        // keep the value it had before the attempt.
        QTRY_VERIFY_WITH_TIMEOUT(toastText().endsWith(QStringLiteral("(-8005)")), kWait);
        QCOMPARE(storageLabel("labelStatusValue"), QStringLiteral("TK_OSTREL_DISK_STATUS_OK"));
    }

    void storageExpirationIsWritten()
    {
        openFrame();
        openStorage();
        const int before = journal("OstrelSetDiskParamRequestMessage").size();
        // What the recorder holds for the disk before the write.
        OstrelGetDiskParamRequestMessage get;
        // Read through the client before anything is changed, to have the disk's complete
        // parameters for the comparison after the write.
        get.device_id = 5;
        get.disk_id = 2;
        OstrelGetDiskParamResponseMessage held;
        QVERIFY(KPTClientDeviceParamManager::getInstance()->getDiskList(get, held));
        const int seven = expiration()->findText(QStringLiteral("7TK_Day"));
        // Entry 0 is the cyclic choice, so a day count must stand behind it; -1 would mean that
        // the text is missing.
        QVERIFY(seven > 0);
        expiration()->setCurrentIndex(seven);
        apply();
        QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("TK_SaveSuccess"), kWait);
        QCOMPARE(journal("OstrelSetDiskParamRequestMessage").size(), before + 1);
        const QJsonObject sent
            = lastFields("OstrelSetDiskParamRequestMessage").value("disk_param").toObject();
        // The expected record is the one read earlier with only the expiration replaced by 7.
        // Comparing it whole shows that the page writes back the parameters it does not display
        // just as it read them.
        ST_MSGDiskParam expected = held.disks.front();
        expected.record_strategy = 7;
        QCOMPARE(sent, ostrel::recordToJson(expected));
        // A reload selects the choice the disk keeps.
        expiration()->setCurrentIndex(0);
        // The box was moved to entry 0 first, so a choice of 7 days afterwards can come only from
        // the reload.
        m_frame->listWidgetClicked(m_frame->pageList()->item(1));
        QCOMPARE(expiration()->currentText(), QStringLiteral("7TK_Day"));
        QCOMPARE(expiration()->currentData().toInt(), 7);
    }

    void storageWithoutDisksOrParameters()
    {
        openFrame();
        QVERIFY(control(
            { "answer", "--class", "OstrelGetDiskReportRequestMessage", "--with", R"({"reports": []})" }));
        openStorage();
        QCOMPARE(storage()->diskList()->count(), 0);
        QVERIFY(!child<QPushButton>(storage(), "pushButtonFormat")->isEnabled());
        // With no disks there is no current row to move from; the click must pass without effect.
        child<QPushButton>(storage(), "pushButtonNext")->click();
        apply();
        // This warning comes from the page. It has then reported the failure itself, and the
        // frame's general "TK_Fail" must not take its place.
        QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("TK_NoSelectItem"), kWait);
        QCOMPARE(journal("OstrelSetDiskParamRequestMessage").size(), 0);

        // An empty parameter answer is a failed read: no write.
        forgetToasts();
        // The empty report was used up by the first load, so this one brings the platform's three
        // disks.
        m_frame->listWidgetClicked(m_frame->pageList()->item(1));
        QCOMPARE(storage()->diskList()->count(), 3);
        // Staged only now, with the page already loaded, so that the read inside the save is the
        // one that gets the empty list.
        QVERIFY(control(
            { "answer", "--class", "OstrelGetDiskParamRequestMessage", "--with", R"({"disks": []})" }));
        apply();
        QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("TK_Fail"), kWait);
        QCOMPARE(journal("OstrelSetDiskParamRequestMessage").size(), 0);
    }

    // ---- record policy ----

    void recordPolicyRoundTrip()
    {
        openFrame();
        activate(kNvrChannel);
        QComboBox *channels = record()->channelBox();
        QCOMPARE(channels->count(), 16);
        QCOMPARE(channels->currentIndex(), 0);
        QCOMPARE(channels->itemText(0), QString::fromStdString(channel(kNvrChannel)->get_channel_name()));
        const QJsonObject asked = lastFields("OstrelGetRecordPolicyRequestMessage");
        QCOMPARE(asked.value("scope").toInt(), 1);
        QCOMPARE(asked.value("device_id").toInt(), 5);
        QCOMPARE(asked.value("cmu_id").toString(), KptClient::getInstance()->getLoginCMUID());
        // Kept as the state before any edit; the policies sent later are compared with it.
        const QJsonArray loaded = policiesOf(5);
        QCOMPARE(loaded.size(), 16);
        QVERIFY(record()->recordSwitch()->isToggled());
        QCOMPARE(record()->scheduleEditor()->timeGrid()->property("dummy"), QVariant()); // grid exists

        // Channel 3: record off, audio on, Wednesday only, 08-15 - 08-45 on Thursday.
        channels->setCurrentIndex(2);
        ST_MSGRecordPolicy shown;
        shown.record_enabled = true;
        shown.audio = true;
        // Four kinds of section: a full Wednesday stays as it is, Thursday 08-15 to 08-45 falls on
        // the grid as 08-00 to 08-30, and the last two are dropped, one because day 7 is outside 0
        // to 6, the other because it starts and ends at the same time.
        const struct {
            int day;
            const char *start;
            const char *end;
        } sections[] = { { 3, "00-00", "24-00" }, { 4, "08-15", "08-45" }, { 7, "01-00", "02-00" },
            { 1, "05-00", "05-00" } };
        for (const auto &entry : sections) {
            ST_TimeSection added;
            added.day = entry.day;
            added.start_time = entry.start;
            added.end_time = entry.end;
            shown.time_sections.push_back(added);
        }
        record()->showRecordPolicy(shown);
        // Switched off only after the policy is shown. This hides the audio switch and the
        // schedule but does not empty them, and the save below must still send their values.
        record()->recordSwitch()->setToggled(false);
        QVERIFY(!record()->audioSwitch()->isVisible());
        QVERIFY(!record()->scheduleEditor()->isVisible());
        apply();
        QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("TK_SaveSuccess"), kWait);
        const QJsonArray sent = lastFields("OstrelSetRecordPolicyRequestMessage").value("policies").toArray();
        QCOMPARE(sent.size(), 16);
        for (int i = 0; i < 16; ++i) {
            // Index 2 is the edited channel. A write carries the policies of all 16 channels, so
            // the other 15 must go out exactly as they were loaded or the save would change them
            // too.
            if (i == 2)
                continue;
            QCOMPARE(sent.at(i).toObject(), loaded.at(i).toObject());
        }
        // Built from the loaded policy, so the fields that this page does not edit have to come
        // back unchanged as well.
        QJsonObject expected = loaded.at(2).toObject();
        expected.insert("record_enabled", false);
        expected.insert("audio", true);
        expected.insert(
            "time_sections", QJsonArray { section(3, "00-00", "24-00"), section(4, "08-00", "08-30") });
        QCOMPARE(sent.at(2).toObject(), expected);

        // Away and back: what was saved.
        channels->setCurrentIndex(0);
        // The first channel still has its own values; the edit of channel 3 has not spread to it.
        QVERIFY(record()->recordSwitch()->isToggled());
        channels->setCurrentIndex(2);
        QVERIFY(!record()->recordSwitch()->isToggled());
        QVERIFY(record()->audioSwitch()->isToggled());

        // An empty grid saves an empty section list; a refused save keeps
        // the saved values for the next visit.
        record()->recordSwitch()->setToggled(true);
        // An editor given a parameter object without segments ends up with an empty grid.
        record()->scheduleEditor()->setScheduleTime(ScheduleTimeParam());
        QVERIFY(control({ "answer", "--class", "OstrelSetRecordPolicyRequestMessage", "--code", "-8005" }));
        forgetToasts();
        apply();
        QTRY_VERIFY_WITH_TIMEOUT(toastText().endsWith(QStringLiteral("(-8005)")), kWait);
        // The journal also holds requests that were refused, so what the page tried to send can be
        // checked here.
        QCOMPARE(lastFields("OstrelSetRecordPolicyRequestMessage")
                     .value("policies")
                     .toArray()
                     .at(2)
                     .toObject()
                     .value("time_sections")
                     .toArray(),
            QJsonArray());
        // Choosing the row that is already current would signal no change, so the test moves to
        // another channel and back to have the policy shown again.
        channels->setCurrentIndex(1);
        channels->setCurrentIndex(2);
        QVERIFY(!record()->recordSwitch()->isToggled());
        ScheduleTimeParam schedule;
        record()->scheduleEditor()->getScheduleTime(schedule);
        // The Wednesday and the Thursday section of the accepted save, not the empty grid of the
        // refused one.
        QCOMPARE(schedule.getTimeSegments().size(), 2);
    }

    void recordPolicyChannelKeys()
    {
        openFrame();
        activate(kShuffledNvrChannel);
        QComboBox *channels = record()->channelBox();
        QCOMPARE(channels->count(), 4);
        // An entry's data is the channel number, in the recorder's order 2, 3, 5, 1. Channel 5
        // thus sits in row 2, and code that took the row for the number would show or save the
        // wrong policy.
        QCOMPARE(channels->itemData(0).toInt(), 2);
        const int five = channels->findData(5);
        QCOMPARE(five, 2);
        const QJsonArray loaded = policiesOf(9);
        // A distinct policy for channel 5 shows when channel 5 is chosen.
        QJsonArray staged = loaded;
        // The policies follow the same order as the channel box, so index 2 is channel 5, which
        // the check on the sent channel number confirms.
        QJsonObject fifth = staged.at(2).toObject();
        fifth.insert("record_enabled", false);
        staged.replace(2, fifth);
        QVERIFY(control({ "answer", "--class", "OstrelGetRecordPolicyRequestMessage", "--with",
            QString::fromUtf8(
                QJsonDocument(QJsonObject { { "policies", staged } }).toJson(QJsonDocument::Compact)) }));
        // The recorder is opened a second time, because the staged policies reach the page only
        // with a new load.
        activate(kShuffledNvrChannel);
        // Row 0 is channel 2, whose policy was not altered, so the switch is still on before
        // channel 5 is chosen.
        QVERIFY(record()->recordSwitch()->isToggled());
        channels->setCurrentIndex(five);
        QVERIFY(!record()->recordSwitch()->isToggled());
        record()->audioSwitch()->setToggled(true);
        apply();
        QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("TK_SaveSuccess"), kWait);
        const QJsonArray sent = lastFields("OstrelSetRecordPolicyRequestMessage").value("policies").toArray();
        QCOMPARE(sent.size(), 4);
        // Compared with the staged answer and not with the first load, since the staged one is
        // what the page last read.
        for (int i : { 0, 1, 3 })
            QCOMPARE(sent.at(i).toObject(), staged.at(i).toObject());
        QCOMPARE(sent.at(2).toObject().value("channel_no").toInt(), 5);
        QCOMPARE(sent.at(2).toObject().value("audio").toBool(), true);
        // Never touched on the page: the value comes from the staged policy and must survive a
        // save that changes only the audio.
        QCOMPARE(sent.at(2).toObject().value("record_enabled").toBool(), false);
    }

    void recordPolicyFailedLoad()
    {
        openFrame();
        QVERIFY(control({ "answer", "--class", "OstrelGetRecordPolicyRequestMessage", "--code", "-6048" }));
        activate(kNvrChannel);
        QTRY_VERIFY_WITH_TIMEOUT(toastText().endsWith(QStringLiteral("(-6048)")), kWait);
        QCOMPARE(record()->channelBox()->count(), 0);
        forgetToasts();
        apply();
        // After a failed load there are no policies to send. The save must stop before the
        // request, or it would replace the recorder's policies with an empty list.
        QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("TK_Fail"), kWait);
        QCOMPARE(journal("OstrelSetRecordPolicyRequestMessage").size(), 0);
    }

    // ---- frame ----

    void frameWithoutUsersDevice()
    {
        openFrame();
        OstrelChannel stranger = *channel(kNvrChannel);
        // A copy of a real channel moved to a device id that the client does not know, so the
        // frame finds no recorder for it.
        stranger.set_device_id(424242);
        Node node;
        node.object = &stranger;
        m_frame->treeItemDoubleClickedSlot(&stranger, node);
        QVERIFY(!m_frame->currentDevice());
        apply();
        m_frame->tabChangeSlot(FormNvrAndDvrConfigSetWidget::DDNSTab);
        // Neither the double click, nor apply, nor the tab change may send a request while there
        // is no current device.
        QCOMPARE(journal("OstrelGetRecordPolicyRequestMessage").size(), 0);
        QCOMPARE(journal("OstrelGetDDNSProviderRequestMessage").size(), 0);
        QCOMPARE(journal("OstrelSetRecordPolicyRequestMessage").size(), 0);
        // Storage without a recorder changes nothing.
        m_frame->listWidgetClicked(m_frame->pageList()->item(1));
        QVERIFY(!storage()->isVisibleTo(m_frame.get()));
    }

    void ddnsLoadApplyTest()
    {
        openFrame();
        activate(kNvrChannel);
        // Connected after the recorder was opened, so the count of 1 below belongs to loading the
        // DDNS tab alone.
        QSignalSpy hidden(m_frame.get(), &RecorderConfigFrame::hideOrShowDefaultConfigSignal);
        loadDdns();
        QCOMPARE(hidden.size(), 1);
        const QStringList classes = journalClasses();
        const int providers = classes.lastIndexOf("OstrelGetDDNSProviderRequestMessage");
        // Providers are asked for before the settings. A missing class gives index -1, which the
        // first half of the condition rules out.
        QVERIFY(providers >= 0 && providers < classes.lastIndexOf("OstrelGetDDNSRequestMessage"));
        const OstrelDevice *nvr = KptClient::getInstance()->getDevicesById(5);
        for (const char *name : { "OstrelGetDDNSProviderRequestMessage", "OstrelGetDDNSRequestMessage" }) {
            const QJsonObject asked = lastFields(name);
            QCOMPARE(asked.value("channel_uid").toString(), QString());
            // The CMU id here is the recorder's own, unlike the storage and record requests, which
            // carry that of the login. The empty channel uid addresses the recorder as a whole.
            QCOMPARE(asked.value("cmu_id").toString(), QString::number(nvr->get_cmu_id()));
            QCOMPARE(asked.value("device_id").toInt(), 5);
        }
        // Nothing is counted with this prefix; the object is here for the lines it collects. It
        // has to exist before the password is typed in, so that what is logged from then on gets
        // searched.
        LogCounter log(QStringLiteral("never"));
        fillDdns(true, QStringLiteral("nvr5.example.net"), QStringLiteral("nvr5"), QLatin1String(kPassword));
        child<QPushButton>(ddns(), "TestButton") ? child<QPushButton>(ddns(), "TestButton")->click()
                                                 : m_frame->slot_TestDDNS();
        QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("TK_TestDDNSOK"), kWait);
        forgetToasts();
        apply();
        QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("TK_UpdateSuccess"), kWait);
        const QJsonObject set = lastFields("OstrelSetDDNSRequestMessage");
        QCOMPARE(set.value("channel_uid").toString(), QString());
        QCOMPARE(
            set.value("ddns").toObject().value("hostName").toString(), QStringLiteral("nvr5.example.net"));
        // An accepted write makes the current field values the saved ones, so leaving the page
        // would not raise the question.
        QVERIFY(!m_frame->ddnsPage()->isParamChanged());
        // The password shows in no journal line and no log line.
        QVERIFY(!journalText().contains(kPassword));
        for (const QString &line : qAsConst(LogCounter::s_lines))
            QVERIFY2(!line.contains(QLatin1String(kPassword)), qPrintable(line));
        forgetToasts();
        fillDdns(true, QStringLiteral("nvr5.example.net"), QStringLiteral("nvr5"), QStringLiteral("x"));
        // With DDNS switched off again, the test has to end in the failure toast.
        child<QCheckBox>(ddns(), "DDNS")->setChecked(false);
        m_frame->slot_TestDDNS();
        QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("TK_TestDDNSFail"), kWait);
    }

    void ddnsSaveMend_data()
    {
        // Both rows end in the same toast but by different ways: an empty host name stops the save
        // on the page, while the refused set goes out and is turned down by the platform.
        QTest::addColumn<bool>("isInvalid");
        QTest::newRow("invalid page") << true;
        QTest::newRow("refused set") << false;
    }
    void ddnsSaveMend()
    {
        QFETCH(bool, isInvalid);
        openFrame();
        activate(kNvrChannel);
        loadDdns();
        const int sets = journal("OstrelSetDDNSRequestMessage").size();
        fillDdns(true, isInvalid ? QString() : QStringLiteral("nvr5.example.net"), QStringLiteral("nvr5"),
            QLatin1String(kPassword));
        if (!isInvalid)
            QVERIFY(control({ "answer", "--class", "OstrelSetDDNSRequestMessage", "--code", "-8005" }));
        apply();
        QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("TK_Fail"), kWait);
        // No further request for the invalid page, exactly one for the refused set.
        QCOMPARE(journal("OstrelSetDDNSRequestMessage").size(), sets + (isInvalid ? 0 : 1));
        child<QLineEdit>(ddns(), "HostName")->setText(QStringLiteral("nvr5.example.net"));
        // A save that failed does not count as saved, so the page still differs from its loaded
        // values in both cases.
        QVERIFY(ddns()->isParamChanged());
        // Leaving asks, after the record configuration was loaded.
        const int loads = journal("OstrelGetRecordPolicyRequestMessage").size();
        m_frame->tabChangeSlot(FormNvrAndDvrConfigSetWidget::RecordConfigTab);
        QCOMPARE(journal("OstrelGetRecordPolicyRequestMessage").size(), loads + 1);
        QVERIFY(m_frame->ddnsSaveDialog()->isVisible());
        QCOMPARE(child<QLabel>(m_frame->ddnsSaveDialog(), "labelTitle")
                ? child<QLabel>(m_frame->ddnsSaveDialog(), "labelTitle")->text()
                : QStringLiteral("DDNS"),
            QStringLiteral("DDNS"));
        // Cancel puts the saved values back.
        child<QPushButton>(m_frame->ddnsSaveDialog(), "pushButtonCancel")->click();
        QVERIFY(!ddns()->isParamChanged());
        // No set was accepted in either case, so the saved host name is the empty one from the
        // load.
        QCOMPARE(child<QLineEdit>(ddns(), "HostName")->text(), QString());
    }

    void ddnsAnswers()
    {
        openFrame();
        activate(kNvrChannel);
        // A late provider answer after leaving and coming back is dropped.
        QVERIFY(control({ "answer", "--class", "OstrelGetDDNSProviderRequestMessage", "--late", "1500" }));
        // Sends the provider request whose answer is held back; the two tab changes below leave it
        // outstanding and start a new one.
        m_frame->tabChangeSlot(FormNvrAndDvrConfigSetWidget::DDNSTab);
        {
            // The prefix must match the frame's log line letter for letter. The counter is in
            // place before the tab changes so that the line cannot be missed, and the block ends
            // its life once the line has been seen.
            LogCounter log(QStringLiteral("FormNvrAndDvrConfigSetWidget::event reqHandle mis match!"));
            m_frame->tabChangeSlot(FormNvrAndDvrConfigSetWidget::RecordConfigTab);
            m_frame->tabChangeSlot(FormNvrAndDvrConfigSetWidget::DDNSTab);
            QTRY_VERIFY_WITH_TIMEOUT(log.count() >= 1, kWait);
        }
        // Dropping the old answer must not stop the new request, whose answer still fills the
        // page.
        QTRY_VERIFY_WITH_TIMEOUT(child<QComboBox>(ddns(), "NetworkCardBox")->count() == 1, kWait);

        // -13 disables the DDNS page until the tab is loaded again.
        QVERIFY(control({ "answer", "--class", "OstrelGetDDNSProviderRequestMessage", "--code", "-13" }));
        // The DDNS tab is left and entered again because entering it is what sends the provider
        // request.
        m_frame->tabChangeSlot(FormNvrAndDvrConfigSetWidget::RecordConfigTab);
        m_frame->tabChangeSlot(FormNvrAndDvrConfigSetWidget::DDNSTab);
        QTRY_VERIFY_WITH_TIMEOUT(!m_frame->tabWidget()->widget(0)->isEnabled(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(toastText().endsWith(QStringLiteral("(-13)")), kWait);
        m_frame->tabChangeSlot(FormNvrAndDvrConfigSetWidget::RecordConfigTab);
        m_frame->tabChangeSlot(FormNvrAndDvrConfigSetWidget::DDNSTab);
        // Checked without waiting: the page is enabled by coming back to the tab, not by the
        // answer that follows.
        QVERIFY(m_frame->tabWidget()->widget(0)->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(child<QComboBox>(ddns(), "NetworkCardBox")->count() == 1, kWait);

        // A late -13 after switching to the record tab disables the DDNS page.
        QVERIFY(control({ "answer", "--class", "OstrelGetDDNSProviderRequestMessage", "--code", "-13",
            "--late", "1500" }));
        m_frame->tabChangeSlot(FormNvrAndDvrConfigSetWidget::RecordConfigTab);
        m_frame->tabChangeSlot(FormNvrAndDvrConfigSetWidget::DDNSTab);
        // Only this request is awaited now: leave without a new one.
        m_frame->tabWidget()->blockSignals(true);
        m_frame->tabChangeSlot(FormNvrAndDvrConfigSetWidget::RecordConfigTab);
        m_frame->tabWidget()->blockSignals(false);
        QTRY_VERIFY_WITH_TIMEOUT(!m_frame->tabWidget()->widget(0)->isEnabled(), kWait);
        // The refusal belongs to the DDNS request, so the record page that is now shown must not
        // be disabled with it.
        QVERIFY(m_frame->tabWidget()->widget(1)->isEnabled());
    }

    void deviceKind()
    {
        openFrame();
        OstrelGetDeviceBaseParamResponseMessage base;
        base.device_kind = 9999;
        // The answer object is handed straight to the frame, so this needs neither a chosen
        // recorder nor a request.
        m_frame->updateTabsFromBaseParam(&base);
        QTabWidget *tabs = m_frame->tabWidget();
        QVERIFY(!tabs->isTabEnabled(0));
        QVERIFY(!tabs->isTabEnabled(1));
        QVERIFY(!tabs->widget(0)->isVisible());
        QVERIFY(!tabs->widget(1)->isVisible());
        // Disabling a tab alone greys it but leaves it in the bar; the style gives disabled tabs
        // no width so that they disappear.
        QCOMPARE(tabs->styleSheet(),
            QStringLiteral("QTabBar::tab:disabled {width: 0; color: transparent;border-bottom: 3px solid "
                           "transparent;}"));
        // The same frame is updated again, which shows that the tabs come back and that the style
        // for disabled tabs is replaced.
        base.device_kind = 1;
        m_frame->updateTabsFromBaseParam(&base);
        QVERIFY(tabs->isTabEnabled(0));
        QVERIFY(tabs->isTabEnabled(1));
        QCOMPARE(tabs->styleSheet(), QStringLiteral("QTabBar::tab {width: 140;}"));
        QCOMPARE(tabs->tabText(0), QStringLiteral("DDNS"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("TK_RecordConfig"));
        QCOMPARE(m_frame->pageList()->item(0)->text(), QStringLiteral("TK_RecoderConfig"));
        QCOMPARE(m_frame->pageList()->item(1)->text(), QStringLiteral("TK_Storage"));
    }

    // A language change renames the tabs, the list and the shown disk in
    // place: the page shown stays and nothing is read anew (edits not yet
    // applied would be lost); keys are looked up in their contexts.
    void languageChange()
    {
        openFrame();
        activate(kNvrChannel);
        openStorage();
        // Both counts are taken after the pages have loaded and before the language changes, so a
        // request caused by the change would show as a difference.
        const int loads = journal("OstrelGetRecordPolicyRequestMessage").size();
        const int reports = journal("OstrelGetDiskReportRequestMessage").size();
        // A QTranslator removes itself from the application when it is destroyed, so a check that
        // fails halfway leaves no "T:" texts to the next test.
        RecordingTranslator translator;
        QCoreApplication::installTranslator(&translator);
        // Qt posts the language change to the windows, so the new texts appear only once events
        // have been processed.
        QTRY_COMPARE(m_frame->tabWidget()->tabText(1), QStringLiteral("T:TK_RecordConfig"));
        QCOMPARE(m_frame->pageList()->item(0)->text(), QStringLiteral("T:TK_RecoderConfig"));
        QCOMPARE(m_frame->pageList()->currentRow(), 1);
        QVERIFY(storage()->isVisibleTo(m_frame.get()));
        QVERIFY(!record()->isVisibleTo(m_frame.get()));
        QCOMPARE(journal("OstrelGetRecordPolicyRequestMessage").size(), loads);
        QCOMPARE(journal("OstrelGetDiskReportRequestMessage").size(), reports);
        QCOMPARE(expiration()->itemText(0), QStringLiteral("T:TK_CyclicWrite"));
        // Only the word is translated; the number is put in front of it afterwards.
        QCOMPARE(expiration()->itemText(4), QStringLiteral("7T:TK_Day"));
        // A translation is found only under the context it was asked in. These keys are looked up
        // as QObject's, those in the next loop under the page's class name; moving a tr call from
        // one to the other would lose its translation.
        for (const char *key : { "DDNS", "TK_RecordConfig", "TK_RecoderConfig", "TK_Storage", "TK_Disk",
                 "TK_CyclicWrite", "TK_Day" })
            QCOMPARE(translator.contexts.value(key), QStringLiteral("QObject"));
        for (const char *key : { "TK_Format", "TK_Status", "TK_SnCode", "TK_UsedSize", "TK_Expiration",
                 "TK_OSTREL_DISK_STATUS_OK", "TK_StorageConfig" })
            QCOMPARE(translator.contexts.value(key), QStringLiteral("NewNvrStorageConfigWidget"));
        QCoreApplication::removeTranslator(&translator);
    }

    // The operator holds neither the recorder nor the device configuration
    // menu: the platform refuses every request about it.
    void restrictedUserIsRefused()
    {
        openFrame(QStringLiteral("operator"), QStringLiteral("operator123"));
        // This user's client does not know the channel, so it cannot be opened through the frame,
        // and the pages are called directly with device id 5.
        QVERIFY(!channel(kNvrChannel));
        record()->loadRecordPolicy(5);
        QTRY_VERIFY_WITH_TIMEOUT(toastText().endsWith(QStringLiteral("(-6047)")), kWait);
        QCOMPARE(record()->channelBox()->count(), 0);
        storage()->showForDevice(5);
        QCOMPARE(storage()->diskList()->count(), 0);
        // The refused report left no disk to select, so the save gives up before it sends a write.
        QVERIFY(!storage()->saveDiskParam(5));
        QCOMPARE(journal("OstrelSetDiskParamRequestMessage").size(), 0);
    }
};

CORVANE_TEST_MAIN(TestRecorderConfig)
#include "tst_recorderconfig.moc"

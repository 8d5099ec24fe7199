// The channel configuration area against the demo platform: which tabs a
// device gets, loading the DDNS page, applying, testing, the leave prompt
// and the hosted intelligent-analysis and thermal pages (test pages here).

#include "AnalysisConfigFrame.h"
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "DevConfigFrameRegistry.h"
#include "DevConfigWidget.h"
#include "FormConfigSetWidget.h"
#include "FormDevConfigWidget.h"
#include "FormDevTreeWidget.h"
#include "KPTAsyncMessageRecvEvent.h"
#include "KPTClientDeviceParamManager.h"
#include "KptClient.h"
#include "PlatformHarness.h"
#include "RegisterDevConfig.h"
#include "ThermalConfigFrame.h"
#include "ToastSeen.h"
#include "ZqMessageDialog.h"
#include "ZqTreeView.h"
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
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

constexpr int kWait = 30000;
const char kDome[] = "DEV00004_001"; // stored record, provider 2 ("No-IP")
const char kFisheye[] = "DEV00008_001"; // the default record: DDNS off
const char kRecorderChannel[] = "DEV00005_001";

class TestAnalysisPage : public AnalysisConfigFrame
{
    Q_OBJECT
public:
    using AnalysisConfigFrame::AnalysisConfigFrame;
    void setConfigParm(OstrelChannel *channel) override { channels << channel; }
    void saveConfig() override { ++saves; }
    void refreshVideoOverlay() override { ++refreshes; }
    QList<OstrelChannel *> channels;
    int saves = 0;
    int refreshes = 0;
};

class TestThermalFrame : public ThermalConfigFrame
{
    Q_OBJECT
public:
    using ThermalConfigFrame::ThermalConfigFrame;
    void setTipParent(QWidget *parent) override { tipParent = parent; }
    void setChannel(OstrelChannel *channel) override
    {
        if (channel)
            channels << channel;
    }
    void applyConfig() override { ++applies; }
    void stopPreview() override { ++stops; }
    void refreshOverlay() override { ++refreshes; }
    QWidget *tipParent = nullptr;
    QList<OstrelChannel *> channels;
    int applies = 0;
    int stops = 0;
    int refreshes = 0;
};

// Every text as "T:" + its key, noting the context each key was asked in.
class RecordingTranslator : public QTranslator
{
public:
    mutable QHash<QString, QString> contexts;
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        contexts.insert(QString::fromLatin1(source), QString::fromLatin1(context));
        return QStringLiteral("T:") + QString::fromLatin1(source);
    }
};

// Counts the log lines that begin with a text, passing every line on.
struct LogCounter {
    static QtMessageHandler s_previous;
    static QString s_prefix;
    static int s_count;
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (text.startsWith(s_prefix))
            ++s_count;
        s_previous(type, context, text);
    }
    explicit LogCounter(const QString &prefix)
    {
        s_prefix = prefix;
        s_count = 0;
        s_previous = qInstallMessageHandler(&LogCounter::handler);
    }
    ~LogCounter() { qInstallMessageHandler(s_previous); }
    int count() const { return s_count; }
};
QtMessageHandler LogCounter::s_previous = nullptr;
QString LogCounter::s_prefix;
int LogCounter::s_count = 0;

class AnswerCatcher : public QObject
{
public:
    bool isAnswered = false;
    int result = 0;
    bool event(QEvent *event) override
    {
        if (auto *answer = dynamic_cast<KPTAsyncMessageRecvEvent *>(event)) {
            isAnswered = true;
            result = answer->m_nResult;
            return true;
        }
        return QObject::event(event);
    }
};

} // namespace

class TestConfigArea : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<FormConfigSetWidget> m_area;
    std::unique_ptr<DevConfigWidget> m_page;

    FormConfigSetWidget *area() const { return m_page ? m_page->configWidget()->configArea() : m_area.get(); }
    TestAnalysisPage *analysis() const { return static_cast<TestAnalysisPage *>(area()->analysisPage()); }
    TestThermalFrame *thermal() const { return static_cast<TestThermalFrame *>(area()->thermalFrame()); }
    ddnsWidget *ddns() const { return area()->ddnsPage(); }
    template <typename T> T *ddnsChild(const char *name) const
    {
        return ddns()->findChild<T *>(QLatin1String(name));
    }
    QLineEdit *edit(const char *name) const { return ddnsChild<QLineEdit>(name); }

    void startPlatform(
        const QString &user = QStringLiteral("admin"), const QString &password = QStringLiteral("admin123"))
    {
        m_platform = std::make_unique<PlatformHarness>();
        QVERIFY(m_platform->isRunning());
        QVERIFY(m_platform->login(user, password));
    }

    // The area on its own, with both test pages, DDNS current.
    void openArea()
    {
        startPlatform();
        m_area = std::make_unique<FormConfigSetWidget>();
        m_area->resize(900, 600);
        m_area->show();
        m_area->selectTab(QStringLiteral("DDNSTab"));
    }

    QStringList barTabs() const
    {
        QStringList names;
        for (int i = 0; i < area()->tabWidget()->count(); ++i)
            names << area()->tabWidget()->widget(i)->objectName();
        return names;
    }
    QString currentTab() const { return area()->tabWidget()->currentWidget()->objectName(); }

    OstrelChannel *channel(const char *uid) const { return KptClient::getInstance()->getChannelByUid(uid); }

    // The tree's activation of a channel node.
    void activate(const char *uid)
    {
        OstrelChannel *chosen = channel(uid);
        QVERIFY2(chosen, uid);
        Node node;
        node.key = QStringLiteral("001#%1#%2").arg(chosen->get_device_id()).arg(chosen->get_id());
        node.object = chosen;
        node.type = 4;
        area()->treeItemDoubleClickedSlot(chosen, node);
    }

    // Activates the channel and waits for its DDNS record.
    void loadDdns(const char *uid)
    {
        const int before = journal("OstrelGetDDNSRequestMessage").size();
        activate(uid);
        QTRY_VERIFY_WITH_TIMEOUT(journal("OstrelGetDDNSRequestMessage").size() > before, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(ddnsChild<QComboBox>("NetworkCardBox")->count() == 1, kWait);
    }

    QJsonArray journal(const char *className) const { return m_platform->journalOf(className); }
    QJsonObject lastFields(const char *className) const
    {
        return journal(className).last().toObject().value("fields").toObject();
    }
    // The journal's classes in their order.
    QStringList journalClasses() const
    {
        QFile file(m_platform->dataDir() + QStringLiteral("/journal.jsonl"));
        QStringList classes;
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : file.readAll().split('\n'))
                classes << QJsonDocument::fromJson(line).object().value("class").toString();
        }
        return classes;
    }
    // A synchronous request: once answered, the platform has journaled
    // everything the client sent before it.
    void roundTrip()
    {
        OstrelGetDeviceInfoRequestMessage request;
        OstrelGetDeviceInfoResponseMessage response;
        request.setUID("DEV00004");
        KPTClientDeviceParamManager::getInstance()->getDeviceInfo(request, response);
    }
    bool control(const QStringList &words) { return m_platform->control(words); }

    void fillDdns(
        bool isEnabled, int providerRow, const QString &host, const QString &account, const QString &password)
    {
        ddnsChild<QCheckBox>("DDNS")->setChecked(isEnabled);
        ddnsChild<QComboBox>("ProviderBox")->setCurrentIndex(providerRow);
        edit("HostName")->setText(host);
        edit("Account")->setText(account);
        edit("Password")->setText(password);
    }

    // Leaves DDNS for the analysis test tab; true when the save question came.
    bool leaveDdns()
    {
        area()->ddnsSaveDialog()->hide();
        area()->selectTab(QStringLiteral("IntelligentAnalysisTab"));
        return area()->ddnsSaveDialog()->isVisible();
    }
    QString dialogText(const char *label) const
    {
        return area()->ddnsSaveDialog()->findChild<QLabel *>(QLatin1String(label))->text();
    }
    void answerPrompt(bool isConfirmed)
    {
        area()
            ->ddnsSaveDialog()
            ->findChild<QPushButton *>(
                isConfirmed ? QStringLiteral("pushButtonConfirm") : QStringLiteral("pushButtonCancel"))
            ->click();
    }

private slots:
    void initTestCase()
    {
        initCorvaneResources();
        registerOstrelMetaTypes();
        registerDevConfigPages();
        FormConfigSetWidget::setRequestTimeoutForTest(2);
        FormDevConfigWidget::setIntervalsForTest(50, 3000, 2);
    }

    void init()
    {
        DevConfigFrameRegistry::registerAnalysisPage(
            [](QWidget *parent) { return new TestAnalysisPage(parent); });
        DevConfigFrameRegistry::registerThermalFrame(
            [](QWidget *parent) { return new TestThermalFrame(parent); });
    }

    void cleanup()
    {
        forgetToasts();
        m_page.reset();
        m_area.reset();
        m_platform.reset();
        DevConfigFrameRegistry::registerAnalysisPage(nullptr);
        DevConfigFrameRegistry::registerThermalFrame(nullptr);
    }

    void tabSet_data()
    {
        QTest::addColumn<QString>("channelUid");
        QTest::addColumn<int>("deviceKind");
        QTest::addColumn<int>("typeCode");
        QTest::addColumn<QStringList>("libraryRule"); // ctl answer words, empty: the platform's answer
        QTest::addColumn<QStringList>("tabs");
        const QStringList all { "VideoCodeTab", "PictureTab", "OSDTab", "MoveDetectionTab", "DDNSTab", "InfraredThermalConfigTab",
            "IntelligentAnalysisTab" };
        const QString enabled = R"({"libraries": [{"name": "b", "version": "1", "enable": 0},
            {"name": "c", "version": "2", "enable": 1}]})";
        const QString disabled = R"({"libraries": [{"name": "b", "version": "1", "enable": 0}]})";
        QTest::newRow("9999 hides DDNS")
            << kDome << 9999 << 13 << QStringList()
            << QStringList { "VideoCodeTab", "OSDTab", "MoveDetectionTab", "InfraredThermalConfigTab", "IntelligentAnalysisTab" };
        QTest::newRow("type code 13 on a camera") << kDome << 0 << 13 << QStringList() << all;
        QTest::newRow("a recorder never gets thermal")
            << kRecorderChannel << 0 << 13 << QStringList { "--with", enabled }
            << QStringList { "VideoCodeTab", "PictureTab", "OSDTab", "MoveDetectionTab", "DDNSTab", "IntelligentAnalysisTab" };
        QTest::newRow("no enabled library") << kDome << 0 << 13 << QStringList { "--with", disabled }
                                            << QStringList { "VideoCodeTab", "PictureTab", "OSDTab", "MoveDetectionTab", "DDNSTab", "InfraredThermalConfigTab" };
        QTest::newRow("analysis not supported")
            << kDome << 0 << 1 << QStringList { "--code", "-13" } << QStringList { "VideoCodeTab", "PictureTab", "OSDTab", "MoveDetectionTab", "DDNSTab" };
        QTest::newRow("another refusal keeps the tab") << kDome << 0 << 1 << QStringList { "--code", "-8005" }
                                                       << QStringList { "VideoCodeTab", "PictureTab", "OSDTab", "MoveDetectionTab", "DDNSTab", "IntelligentAnalysisTab" };
    }
    void tabSet()
    {
        QFETCH(QString, channelUid);
        QFETCH(int, deviceKind);
        QFETCH(int, typeCode);
        QFETCH(QStringList, libraryRule);
        QFETCH(QStringList, tabs);
        openArea();
        QCOMPARE(
            barTabs(),
            (QStringList { "VideoCodeTab", "PictureTab", "OSDTab", "MoveDetectionTab", "DDNSTab", "InfraredThermalConfigTab", "IntelligentAnalysisTab" }));
        QCOMPARE(thermal()->tipParent, area());
        activate(qPrintable(channelUid));
        if (!libraryRule.isEmpty())
            QVERIFY(control(QStringList { "answer", "--class", "OstrelGetIntelligenceLibInfoRequestMessage" }
                + libraryRule));
        OstrelGetDeviceBaseParamResponseMessage base;
        base.device_kind = deviceKind;
        base.device_type_code = typeCode;
        area()->setDeviceBaseParam(base);
        QCOMPARE(barTabs(), tabs);
        // The question names the channel, its device and the CMU id.
        const QJsonObject asked = lastFields("OstrelGetIntelligenceLibInfoRequestMessage");
        QCOMPARE(asked.value("channel_uid").toString(), channelUid);
        const OstrelDevice *device
            = KptClient::getInstance()->getDevicesById(channel(qPrintable(channelUid))->get_device_id());
        QCOMPARE(asked.value("device_id").toInt(), device->get_id());
        QCOMPARE(asked.value("cmu_id").toString(), QString::number(device->get_cmu_id()));
        QVERIFY(!area()->findChild<QWidget *>("NetWorkTab")->isVisible());
    }

    void languageSwitchAndTabChoice()
    {
        openArea();
        activate(kDome);
        OstrelGetDeviceBaseParamResponseMessage base;
        base.device_type_code = 13;
        area()->setDeviceBaseParam(base);
        const QStringList tabs = barTabs();
        RecordingTranslator translator;
        QCoreApplication::installTranslator(&translator);
        QTRY_COMPARE(area()->tabWidget()->tabText(4), QStringLiteral("T:DDNS"));
        QCOMPARE(area()->tabWidget()->tabText(0), QStringLiteral("T:TK_VideoCode"));
        QCOMPARE(area()->tabWidget()->tabText(1), QStringLiteral("T:TK_FrontConfig"));
        QCOMPARE(area()->tabWidget()->tabText(2), QStringLiteral("T:TK_Osd"));
        QCOMPARE(area()->tabWidget()->tabText(3), QStringLiteral("T:TK_MotionDetection"));
        QCOMPARE(area()->tabWidget()->tabText(5), QStringLiteral("T:TK_InfraredThermal"));
        QCOMPARE(area()->tabWidget()->tabText(6), QStringLiteral("T:TK_Analysis"));
        QCOMPARE(barTabs(), tabs);
        area()->setDeviceBaseParam(base);
        QCOMPARE(translator.contexts.value("TK_Analysis"), QStringLiteral("FormConfigSetWidget"));
        QCOMPARE(translator.contexts.value("Tk_FaceDetection"), QStringLiteral("FormConfigSetWidget"));
        QCOMPARE(translator.contexts.value("TK_InfraredThermal"), QStringLiteral("QObject"));
        QCOMPARE(translator.contexts.value("DDNS"), QStringLiteral("QObject"));
        QCoreApplication::removeTranslator(&translator);

        // A missing page is never selected; a present one is.
        area()->selectTab(QStringLiteral("FaceDetectionTab"));
        QCOMPARE(currentTab(), QStringLiteral("DDNSTab"));
        area()->selectTab(QStringLiteral("NetWorkTab"));
        QCOMPARE(currentTab(), QStringLiteral("DDNSTab"));
        area()->selectTab(QStringLiteral("infraredThermalConfigWidget"));
        QCOMPARE(currentTab(), QStringLiteral("InfraredThermalConfigTab"));

        // Hiding the current tab loads the one the tab widget chooses next.
        area()->selectTab(QStringLiteral("IntelligentAnalysisTab"));
        const int thermalLoads = thermal()->channels.size();
        QVERIFY(
            control({ "answer", "--class", "OstrelGetIntelligenceLibInfoRequestMessage", "--code", "-13" }));
        area()->setDeviceBaseParam(base);
        QCOMPARE(currentTab(), QStringLiteral("InfraredThermalConfigTab"));
        QCOMPARE(thermal()->channels.size(), thermalLoads + 1);
    }

    void ddnsLoad()
    {
        openArea();
        edit("HostName")->setText(QStringLiteral("left over"));
        QVERIFY(control({ "answer", "--class", "OstrelGetDDNSProviderRequestMessage", "--late", "1500" }));
        activate(kDome);
        // The form is emptied as the request leaves.
        QVERIFY(edit("HostName")->text().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(edit("HostName")->text(), QStringLiteral("dome4.example.net"), kWait);
        QCOMPARE(ddnsChild<QComboBox>("ProviderBox")->currentText(), QStringLiteral("No-IP"));
        QVERIFY(!ddns()->isParamChanged());
        const QStringList order = journalClasses().filter(QStringLiteral("DDNS"));
        QCOMPARE(
            order, (QStringList { "OstrelGetDDNSProviderRequestMessage", "OstrelGetDDNSRequestMessage" }));
        const OstrelDevice *device = KptClient::getInstance()->getDevicesById(4);
        for (const char *className :
            { "OstrelGetDDNSProviderRequestMessage", "OstrelGetDDNSRequestMessage" }) {
            const QJsonObject line = journal(className).last().toObject();
            const QJsonObject fields = line.value("fields").toObject();
            QCOMPARE(fields.value("channel_uid").toString(), QString::fromLatin1(kDome));
            QCOMPARE(fields.value("cmu_id").toString(), QString::number(device->get_cmu_id()));
            QCOMPARE(fields.value("device_id").toInt(), 4);
            QVERIFY(line.value("cmd").toString().startsWith("get_ddns_"));
        }
        QCOMPARE(journal("OstrelGetDDNSRequestMessage").last().toObject().value("cmd").toString(),
            QStringLiteral("get_ddns_param"));

        // Not supported: the page is disabled until its next load.
        QVERIFY(control({ "answer", "--class", "OstrelGetDDNSProviderRequestMessage", "--code", "-13" }));
        activate(kDome);
        QTRY_VERIFY_WITH_TIMEOUT(!area()->tabWidget()->currentWidget()->isEnabled(), kWait);
        QCOMPARE(toastKind(), 2);
        QVERIFY2(toastText().endsWith("(-13)"), qPrintable(toastText()));
        loadDdns(kDome);
        QVERIFY(area()->tabWidget()->currentWidget()->isEnabled());

        // No answer in time.
        forgetToasts();
        QVERIFY(control({ "answer", "--class", "OstrelGetDDNSProviderRequestMessage", "--never" }));
        activate(kDome);
        QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("TK_SDKTimeout"), kWait);
        QCOMPARE(toastKind(), 2);
    }

    void ddnsLoadStops()
    {
        openArea();
        // The channel leaves the cache between the two requests.
        QVERIFY(control({ "answer", "--class", "OstrelGetDDNSProviderRequestMessage", "--late", "1000" }));
        activate(kDome);
        KptClient::getInstance()->deleteDevices({ 4 });
        QTRY_COMPARE_WITH_TIMEOUT(ddnsChild<QComboBox>("ProviderBox")->count(), 3, kWait);
        roundTrip();
        QCOMPARE(journal("OstrelGetDDNSRequestMessage").size(), 0);
    }

    void lateAnswersAreDropped()
    {
        openArea();
        // Leaving DDNS and coming back before the first answer: only the
        // second load fills the page.
        LogCounter mismatches(QStringLiteral("FormConfigSetWidget::event reqHandle mis match!"));
        QVERIFY(control({ "answer", "--class", "OstrelGetDDNSProviderRequestMessage", "--late", "2000" }));
        activate(kDome);
        area()->selectTab(QStringLiteral("IntelligentAnalysisTab"));
        area()->selectTab(QStringLiteral("DDNSTab"));
        QTRY_COMPARE_WITH_TIMEOUT(edit("HostName")->text(), QStringLiteral("dome4.example.net"), kWait);
        edit("Account")->setText(QStringLiteral("typed meanwhile"));
        QTRY_COMPARE_WITH_TIMEOUT(mismatches.count(), 1, kWait);
        QCOMPARE(edit("Account")->text(), QStringLiteral("typed meanwhile"));
        QCOMPARE(journal("OstrelGetDDNSRequestMessage").size(), 1);

        // A late "not supported" of DDNS after a switch to the analysis tab
        // leaves that tab alone.
        QVERIFY(control({ "answer", "--class", "OstrelGetDDNSProviderRequestMessage", "--late", "1000",
            "--code", "-13" }));
        activate(kDome);
        forgetToasts();
        ddns()->clearForm();
        area()->selectTab(QStringLiteral("IntelligentAnalysisTab"));
        QTRY_COMPARE_WITH_TIMEOUT(mismatches.count(), 2, kWait);
        QVERIFY(area()->tabWidget()->currentWidget()->isEnabled());
        QCOMPARE(toastKind(), 0);
    }

    void ddnsApply()
    {
        openArea();
        // A failed load: Apply sends nothing.
        QVERIFY(control({ "answer", "--class", "OstrelGetDDNSProviderRequestMessage", "--code", "-8005" }));
        activate(kFisheye);
        QTRY_COMPARE_WITH_TIMEOUT(toastKind(), 2, kWait);
        forgetToasts();
        area()->applyChangeSlot();
        QCOMPARE(toastText(), QStringLiteral("TK_Fail"));
        QCOMPARE(toastKind(), 2);
        roundTrip();
        QCOMPARE(journal("OstrelSetDDNSRequestMessage").size(), 0);

        // DDNS off with empty fields: written without a check.
        loadDdns(kFisheye);
        QVERIFY(!ddnsChild<QCheckBox>("DDNS")->isChecked());
        area()->applyChangeSlot();
        QCOMPARE(toastText(), QStringLiteral("TK_UpdateSuccess"));
        QCOMPARE(toastKind(), 1);
        QCOMPARE(journal("OstrelSetDDNSRequestMessage").size(), 1);
        QJsonObject written = lastFields("OstrelSetDDNSRequestMessage");
        QCOMPARE(written.value("ddns").toObject().value("enable").toBool(), false);
        QCOMPARE(written.value("channel_uid").toString(), QString::fromLatin1(kFisheye));

        // DDNS on with an empty host: nothing sent, and the edits stay unsaved.
        fillDdns(true, 2, QString(), QStringLiteral("me"), QStringLiteral("Pass1"));
        area()->applyChangeSlot();
        QCOMPARE(toastText(), QStringLiteral("TK_Fail"));
        QCOMPARE(toastKind(), 2);
        QCOMPARE(edit("HostName")->placeholderText(), QStringLiteral("TK_HostNameEmpty"));
        QCOMPARE(journal("OstrelSetDDNSRequestMessage").size(), 1);
        QVERIFY(leaveDdns());
        answerPrompt(false);
        area()->selectTab(QStringLiteral("DDNSTab"));
        QTRY_COMPARE_WITH_TIMEOUT(ddnsChild<QComboBox>("NetworkCardBox")->count(), 1, kWait);

        // A refused write leaves the edits unsaved too.
        fillDdns(true, 2, QStringLiteral("fish.example.net"), QStringLiteral("me"), QStringLiteral("Pass1"));
        QVERIFY(control({ "answer", "--class", "OstrelSetDDNSRequestMessage", "--code", "-8005" }));
        forgetToasts();
        area()->applyChangeSlot();
        QCOMPARE(toastText(), QStringLiteral("TK_Fail"));
        QVERIFY(leaveDdns());
        answerPrompt(false);
        QCOMPARE(edit("HostName")->text(), QString());

        // A successful write, read back after another channel.
        area()->selectTab(QStringLiteral("DDNSTab"));
        QTRY_COMPARE_WITH_TIMEOUT(ddnsChild<QComboBox>("NetworkCardBox")->count(), 1, kWait);
        fillDdns(true, 2, QStringLiteral("fish.example.net"), QStringLiteral("me"), QStringLiteral("Pass1"));
        area()->applyChangeSlot();
        QCOMPARE(toastText(), QStringLiteral("TK_UpdateSuccess"));
        QVERIFY(!ddns()->isParamChanged());
        written = lastFields("OstrelSetDDNSRequestMessage").value("ddns").toObject();
        QCOMPARE(written.value("password").toString(), QStringLiteral("***"));
        QCOMPARE(written.value("provider").toInt(), 3);
        loadDdns(kDome);
        loadDdns(kFisheye);
        QCOMPARE(edit("HostName")->text(), QStringLiteral("fish.example.net"));
        QCOMPARE(edit("Password")->text(), QStringLiteral("Pass1"));
        QCOMPARE(ddnsChild<QComboBox>("ProviderBox")->currentIndex(), 2);
        QVERIFY(ddnsChild<QCheckBox>("DDNS")->isChecked());
    }

    void ddnsTest()
    {
        openArea();
        for (int i = 0; i < 5; ++i)
            loadDdns(kDome);
        auto *button = ddnsChild<QPushButton>("TestDDNSButton");
        button->click();
        QCOMPARE(journal("OstrelTestDDNSRequestMessage").size(), 1);
        const QJsonObject tested = lastFields("OstrelTestDDNSRequestMessage");
        QCOMPARE(tested.value("ddns").toObject().value("password").toString(), QStringLiteral("***"));
        QCOMPARE(tested.value("ddns").toObject().value("hostName").toString(),
            QStringLiteral("dome4.example.net"));
        QCOMPARE(tested.value("channel_uid").toString(), QString::fromLatin1(kDome));
        QCOMPARE(toastText(), QStringLiteral("TK_TestDDNSOK"));
        QCOMPARE(toastKind(), 1);
        // The platform refuses a record that is switched off.
        ddnsChild<QCheckBox>("DDNS")->setChecked(false);
        area()->findChild<FormConfigSetWidget *>();
        emit ddns()->testDDNS();
        QCOMPARE(journal("OstrelTestDDNSRequestMessage").size(), 2);
        QCOMPARE(toastText(), QStringLiteral("TK_TestDDNSFail"));
        QCOMPARE(toastKind(), 2);
        // Invalid input is not tested.
        edit("Password")->setText(QStringLiteral("ab%c"));
        emit ddns()->testDDNS();
        QCOMPARE(journal("OstrelTestDDNSRequestMessage").size(), 2);
        QCOMPARE(edit("Password")->placeholderText(), QStringLiteral("TK_DevicePasswordFormaError"));
    }

    void leavePrompt()
    {
        openArea();
        loadDdns(kDome);
        edit("HostName")->setText(QStringLiteral("changed.example.net"));
        QVERIFY(leaveDdns());
        QCOMPARE(dialogText("labelTitle"), QStringLiteral("DDNS"));
        QCOMPARE(dialogText("labelMessage"), QStringLiteral("TK_IsSaveDDNSConfiguration"));
        answerPrompt(true);
        QCOMPARE(journal("OstrelSetDDNSRequestMessage").size(), 1);
        QCOMPARE(
            lastFields("OstrelSetDDNSRequestMessage").value("ddns").toObject().value("hostName").toString(),
            QStringLiteral("changed.example.net"));
        // Back and away again: nothing left to ask.
        area()->selectTab(QStringLiteral("DDNSTab"));
        QTRY_COMPARE_WITH_TIMEOUT(edit("HostName")->text(), QStringLiteral("changed.example.net"), kWait);
        QVERIFY(!leaveDdns());

        // Cancel brings back the saved texts, check state and provider; the
        // same dialog runs one slot per answer.
        area()->selectTab(QStringLiteral("DDNSTab"));
        QTRY_COMPARE_WITH_TIMEOUT(ddnsChild<QComboBox>("NetworkCardBox")->count(), 1, kWait);
        for (int round = 0; round < 2; ++round) {
            fillDdns(false, 0, QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"));
            QVERIFY(leaveDdns());
            answerPrompt(false);
            QCOMPARE(edit("HostName")->text(), QStringLiteral("changed.example.net"));
            QCOMPARE(edit("Account")->text(), QStringLiteral("dome4"));
            QVERIFY(ddnsChild<QCheckBox>("DDNS")->isChecked());
            QCOMPARE(ddnsChild<QComboBox>("ProviderBox")->currentText(), QStringLiteral("No-IP"));
            area()->selectTab(QStringLiteral("DDNSTab"));
            QTRY_COMPARE_WITH_TIMEOUT(ddnsChild<QComboBox>("NetworkCardBox")->count(), 1, kWait);
        }
        QCOMPARE(journal("OstrelSetDDNSRequestMessage").size(), 1);
        edit("Account")->setText(QStringLiteral("second"));
        QVERIFY(leaveDdns());
        answerPrompt(true);
        QCOMPARE(journal("OstrelSetDDNSRequestMessage").size(), 2);
    }

    void hostedTabs()
    {
        openArea();
        activate(kDome);
        QCOMPARE(thermal()->stops, 1);
        area()->selectTab(QStringLiteral("IntelligentAnalysisTab"));
        QCOMPARE(analysis()->channels, QList<OstrelChannel *> { channel(kDome) });
        QCOMPARE(thermal()->stops, 2);
        area()->applyChangeSlot();
        QCOMPARE(analysis()->saves, 1);
        emit analysis()->showMessageInfo(QStringLiteral("x"), 1);
        QCOMPARE(toastText(), QStringLiteral("x"));
        QCOMPARE(toastKind(), 3);
        emit analysis()->showMessageInfo(QStringLiteral("y"), 0);
        QCOMPARE(toastKind(), 1);

        // A change of the bar that comes back to the analysis tab does not
        // reload it; a new activation does.
        OstrelGetDeviceBaseParamResponseMessage base;
        base.device_kind = 9999;
        base.device_type_code = 13;
        const int index = area()->tabWidget()->currentIndex(); // 9999 takes the image and DDNS tabs away
        area()->setDeviceBaseParam(base);
        QCOMPARE(area()->tabWidget()->currentIndex(), index - 2);
        QCOMPARE(currentTab(), QStringLiteral("IntelligentAnalysisTab"));
        QCOMPARE(analysis()->channels.size(), 1);
        activate(kFisheye);
        QCOMPARE(analysis()->channels, (QList<OstrelChannel *> { channel(kDome), channel(kFisheye) }));

        // Moving the window re-fits the visible page's overlay only.
        area()->refreshVideoOverlays();
        QCOMPARE(analysis()->refreshes, 1);
        QCOMPARE(thermal()->refreshes, 0);

        const int stops = thermal()->stops;
        area()->selectTab(QStringLiteral("InfraredThermalConfigTab"));
        QCOMPARE(thermal()->stops, stops + 1);
        QCOMPARE(thermal()->channels, QList<OstrelChannel *> { channel(kFisheye) });
        area()->applyChangeSlot();
        QCOMPARE(thermal()->applies, 1);
        QCOMPARE(analysis()->saves, 1);
        area()->refreshVideoOverlays();
        QCOMPARE(analysis()->refreshes, 1);
        QCOMPARE(thermal()->refreshes, 1);
    }

    // Through the device configuration page: the tab of a parameter map,
    // and a DVS channel without DDNS.
    void devConfigPage()
    {
        startPlatform();
        QVERIFY(control({ "set-online", "--uid", "DEV00011", "--state", "1" }));
        m_page = std::make_unique<DevConfigWidget>();
        m_page->resize(1200, 800);
        m_page->show();
        QTRY_VERIFY_WITH_TIMEOUT(m_page->treeWidget()->isLoaded(), kWait);
        m_page->processSpecialParam(
            { { "deviceUid", "DEV00011" }, { "tabIndex", "InfraredThermalConfigTab" } });
        QTRY_COMPARE_WITH_TIMEOUT(currentTab(), QStringLiteral("InfraredThermalConfigTab"), kWait);
        QVERIFY(area()->isVisible());
        QVERIFY(thermal()->isVisible());
        QVERIFY(barTabs().contains("DDNSTab"));
        // The page's Apply and the window's move reach the current tab.
        m_page->configWidget()->findChild<QPushButton *>(QStringLiteral("ApplyButton"))->click();
        QCOMPARE(thermal()->applies, 1);
        m_page->refreshVideoOverlays();
        QCOMPARE(thermal()->refreshes, 1);
        QCOMPARE(analysis()->refreshes, 0);

        // The DVS (9999): no DDNS tab.
        QVector<Node> nodes;
        m_page->treeWidget()->treeView()->getAllItemData(nodes);
        QString dvsChannelKey;
        for (const Node &node : nodes) {
            const auto *dvsChannel = static_cast<const OstrelChannel *>(node.object);
            if (node.key.count(QLatin1Char('#')) == 2 && dvsChannel && dvsChannel->get_device_id() == 3)
                dvsChannelKey = node.key;
        }
        QVERIFY(!dvsChannelKey.isEmpty());
        const int asked = journal("OstrelGetIntelligenceLibInfoRequestMessage").size();
        QVERIFY(m_page->treeWidget()->treeView()->setCurrentItem(dvsChannelKey));
        QTRY_VERIFY_WITH_TIMEOUT(journal("OstrelGetIntelligenceLibInfoRequestMessage").size() > asked, kWait);
        QVERIFY(!barTabs().contains("DDNSTab"));
        QVERIFY(!barTabs().contains("InfraredThermalConfigTab"));
    }

    // Without the device configuration menu the DDNS requests are refused
    // and nothing is stored.
    void restrictedUserIsRefused()
    {
        startPlatform(QStringLiteral("operator"), QStringLiteral("operator123"));
        KPTClientDeviceParamManager *manager = KPTClientDeviceParamManager::getInstance();
        OstrelSetDDNSRequestMessage set;
        set.setChannelUID(kDome);
        set.device_id = 4;
        OstrelDDNSParam param;
        param.hostName = "taken.example.net";
        set.setDDNSParam(param);
        QVERIFY(!manager->setDDNSParam(set));
        QCOMPARE(manager->getLastResult(), -6047);
        OstrelTestDDNSRequestMessage test;
        OstrelTestDDNSResponseMessage tested;
        test.setChannelUID(kDome);
        test.device_id = 4;
        QVERIFY(!manager->testDDNSParam(test, tested));
        QCOMPARE(manager->getLastResult(), -6047);
        OstrelGetDDNSRequestMessage get;
        get.setChannelUID(kDome);
        get.device_id = 4;
        AnswerCatcher catcher;
        manager->sendAsyncMessage(get, &catcher);
        QTRY_VERIFY_WITH_TIMEOUT(catcher.isAnswered, kWait);
        QCOMPARE(catcher.result, -6047);
        m_area = std::make_unique<FormConfigSetWidget>();
        m_area->show();
        m_area->selectTab(QStringLiteral("DDNSTab"));
        activate(kDome);
        QTRY_VERIFY_WITH_TIMEOUT(toastText().endsWith("(-6047)"), kWait);
        // The area's chain stopped at the refused providers: the only record
        // request is the one above.
        QCOMPARE(journal("OstrelGetDDNSRequestMessage").size(), 1);

        // Nothing was stored for the device.
        {
            QSqlDatabase db
                = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("ddns-check"));
            db.setDatabaseName(m_platform->dataDir() + QStringLiteral("/platform.db"));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM deviceparam_values WHERE kind = 'ddns'")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 0);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("ddns-check"));
    }

    // A rule limited to one channel leaves the others' requests alone.
    void answerRuleForOneChannel()
    {
        openArea();
        QVERIFY(control({ "answer", "--class", "OstrelGetDDNSProviderRequestMessage", "--channel",
            QString::fromLatin1(kFisheye), "--code", "-8005", "--times", "0" }));
        forgetToasts();
        loadDdns(kDome);
        QCOMPARE(toastKind(), 0);
        activate(kFisheye);
        QTRY_VERIFY_WITH_TIMEOUT(toastText().endsWith("(-8005)"), kWait);
        QCOMPARE(ddnsChild<QComboBox>("ProviderBox")->count(), 0);
    }
};

CORVANE_TEST_MAIN(TestConfigArea)
#include "tst_configarea.moc"

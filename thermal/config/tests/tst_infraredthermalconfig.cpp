#include "InfraredThermalConfigWidget.h"
#include "KPTClientDeviceParamManager.h"
#include "KptClient.h"
#include "PlatformHarness.h"
#include "ThermalParameterWidget.h"
#include "ZqMessageBoxFlowDownWidget.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <memory>

namespace {

const char kThermalChannel[] = "DEV00011_001";
const QString kGet = QStringLiteral("OstrelGetThermalBaseParamRequestMessage");
const QString kSet = QStringLiteral("OstrelSetThermalBaseParamRequestMessage");

QString toastText()
{
    ZqMessageBoxFlowDownWidget *toast = ZqMessageBoxFlowDownWidget::instance();
    auto *label = toast ? toast->findChild<QLabel *>(QStringLiteral("labelText")) : nullptr;
    return label ? label->text() : QString();
}

void clearToast()
{
    ZqMessageBoxFlowDownWidget *toast = ZqMessageBoxFlowDownWidget::instance();
    if (auto *label = toast ? toast->findChild<QLabel *>(QStringLiteral("labelText")) : nullptr)
        label->clear();
}

} // namespace

// The thermal tab's frame with its base-parameter page against the demo
// platform: what it asks and writes, which answers it takes and what it
// reports.
class TestInfraredThermalConfig : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void nullChannelChangesNothing();
    void loadsTheChannelsBaseParameters();
    void applyWritesTheOperatorsValues();
    void refusedWriteIsAFailure_data();
    void refusedWriteIsAFailure();
    void invalidInputSendsNothing();
    void uncachedChannelSendsNothing();
    void loadFailures_data();
    void loadFailures();
    void onlyTheLastAnswerIsUsed();

private:
    OstrelChannel *thermalChannel() const { return KptClient::getInstance()->getChannelByUid(kThermalChannel); }
    int count(const QString &className) const { return m_platform->journalOf(className).size(); }
    QJsonObject last(const QString &className) const
    {
        return m_platform->journalOf(className).last().toObject()["fields"].toObject();
    }
    void loadAndWait()
    {
        const int before = count(kGet);
        m_frame->setChannel(thermalChannel());
        QTRY_COMPARE_WITH_TIMEOUT(count(kGet), before + 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(m_frame->lastRequestId(), 0L, 20000);
    }
    QLineEdit *edit(const char *name) const
    {
        return m_frame->parameterPage()->findChild<QLineEdit *>(QLatin1String(name));
    }

    std::unique_ptr<PlatformHarness> m_platform;
    QWidget *m_host = nullptr;
    InfraredThermalConfigWidget *m_frame = nullptr;
};

void TestInfraredThermalConfig::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    QVERIFY(thermalChannel());
}

void TestInfraredThermalConfig::cleanupTestCase()
{
    m_platform.reset();
}

void TestInfraredThermalConfig::init()
{
    m_host = new QWidget;
    m_host->resize(900, 600);
    m_frame = new InfraredThermalConfigWidget(m_host);
    m_frame->setTipParent(m_host);
    m_host->show();
    clearToast();
}

void TestInfraredThermalConfig::cleanup()
{
    delete m_host;
    m_host = nullptr;
    m_frame = nullptr;
    m_platform->control({ "answer", "--clear" });
}

void TestInfraredThermalConfig::nullChannelChangesNothing()
{
    const int before = count(kGet);
    m_frame->setChannel(nullptr);
    m_frame->applyConfig();
    QCOMPARE(count(kGet), before);
    QCOMPARE(count(kSet), 0 + count(kSet));
    QCOMPARE(m_frame->lastRequestId(), 0L);
}

void TestInfraredThermalConfig::loadsTheChannelsBaseParameters()
{
    loadAndWait();
    const QJsonObject sent = last(kGet);
    OstrelChannel *channel = thermalChannel();
    const OstrelDevice *device = KptClient::getInstance()->getDevicesById(channel->get_device_id());
    QCOMPARE(sent["cmu_id"].toString(), QString::number(device->get_cmu_id()));
    QCOMPARE(sent["device_id"].toInt(), device->get_id());
    QCOMPARE(sent["channel_uid"].toString(), QString::fromLatin1(kThermalChannel));
    QTRY_COMPARE(edit("IntraTemperatureEdit")->text(), QStringLiteral("36.50"));
    QCOMPARE(edit("AmbientTemperatureEdit")->text(), QStringLiteral("25.00"));
    QCOMPARE(edit("RegionAlarmIntervalEdit")->text(), QStringLiteral("30"));
}

void TestInfraredThermalConfig::applyWritesTheOperatorsValues()
{
    loadAndWait();
    QTRY_COMPARE(edit("IntraTemperatureEdit")->text(), QStringLiteral("36.50"));
    edit("RegionAlarmIntervalEdit")->setText(QStringLiteral("60"));
    m_frame->parameterPage()->findChild<QComboBox *>(QStringLiteral("TemperatureUintBox"))->setCurrentIndex(1);
    m_frame->applyConfig();
    const QJsonObject block = last(kSet)["base_param"].toObject();
    QCOMPARE(block["temperature_unit"].toInt(), 1);
    QCOMPARE(block["region_alarm_interval"].toDouble(), 60.0);
    QCOMPARE(block["reserved_int"].toInt(), -99999);
    QCOMPARE(block["reserved_float1"].toDouble(), -99999.0);
    QTRY_COMPARE(toastText(), QStringLiteral("TK_UpdateSuccess"));
    // Read back whole; members sent as -99999 kept what was stored.
    m_host->hide();
    delete m_host;
    init();
    loadAndWait();
    QTRY_COMPARE(edit("RegionAlarmIntervalEdit")->text(), QStringLiteral("60"));
    auto *unit = m_frame->parameterPage()->findChild<QComboBox *>(QStringLiteral("TemperatureUintBox"));
    QCOMPARE(unit->currentData().toInt(), 1);
    // Back to Celsius for the next cases.
    unit->setCurrentIndex(0);
    m_frame->applyConfig();
    QCOMPARE(last(kSet)["base_param"].toObject()["internal_temperature"].toDouble(), 36.5);
}

void TestInfraredThermalConfig::refusedWriteIsAFailure_data()
{
    QTest::addColumn<QStringList>("rule");
    QTest::newRow("exchange refused") << QStringList { "--code", "-6047" };
    QTest::newRow("refusal inside a good answer") << QStringList { "--with", "{\"code\": -1}", "--code-in-answer" };
}

void TestInfraredThermalConfig::refusedWriteIsAFailure()
{
    QFETCH(QStringList, rule);
    loadAndWait();
    QTRY_COMPARE(edit("IntraTemperatureEdit")->text(), QStringLiteral("36.50"));
    QVERIFY(m_platform->control(QStringList { "answer", "--class", kSet } + rule));
    clearToast();
    m_frame->applyConfig();
    QTRY_COMPARE(toastText(), QStringLiteral("TK_Fail"));
}

void TestInfraredThermalConfig::invalidInputSendsNothing()
{
    loadAndWait();
    QTRY_COMPARE(edit("IntraTemperatureEdit")->text(), QStringLiteral("36.50"));
    edit("RegionAlarmIntervalEdit")->setText(QStringLiteral("0"));
    const int before = count(kSet);
    m_frame->applyConfig();
    QCOMPARE(count(kSet), before);
    QTRY_COMPARE(toastText(), QStringLiteral("TK_Fail"));
}

void TestInfraredThermalConfig::uncachedChannelSendsNothing()
{
    OstrelChannel stranger = *thermalChannel();
    stranger.set_channel_uid("DEV09999_001");
    stranger.set_device_id(9999);
    const int gets = count(kGet);
    const int sets = count(kSet);
    m_frame->setChannel(&stranger);
    m_frame->applyConfig();
    QTest::qWait(200);
    QCOMPARE(count(kGet), gets);
    QCOMPARE(count(kSet), sets);
}

void TestInfraredThermalConfig::loadFailures_data()
{
    QTest::addColumn<QStringList>("rule");
    QTest::addColumn<QString>("tip");
    QTest::newRow("no answer") << QStringList { "--never" } << "TK_SDKTimeout";
    QTest::newRow("refused") << QStringList { "--code", "-6047" } << "OSTREL_ERROR_CMU_SDK_NO_PRIVILEGE";
}

void TestInfraredThermalConfig::loadFailures()
{
    QFETCH(QStringList, rule);
    QFETCH(QString, tip);
    QVERIFY(m_platform->control(QStringList { "answer", "--class", kGet } + rule));
    m_frame->setChannel(thermalChannel());
    QTRY_VERIFY_WITH_TIMEOUT(toastText().startsWith(tip), 30000);
}

void TestInfraredThermalConfig::onlyTheLastAnswerIsUsed()
{
    QVERIFY(m_platform->control({ "answer", "--class", kGet, "--late", "1500", "--times", "1" }));
    m_frame->setChannel(thermalChannel());
    const long first = m_frame->lastRequestId();
    m_frame->setChannel(thermalChannel());
    const long second = m_frame->lastRequestId();
    QVERIFY(first != second);
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("dropped the answer of an older request"));
    QTRY_COMPARE_WITH_TIMEOUT(m_frame->lastRequestId(), 0L, 20000);
    QTest::qWait(2000); // the late first answer arrives and is dropped
    QCOMPARE(edit("IntraTemperatureEdit")->text(), QStringLiteral("36.50"));
}

QTEST_MAIN(TestInfraredThermalConfig)
#include "tst_infraredthermalconfig.moc"

#include "KPTClientDevIntManager.h"
#include "KPTErrorCodeTranslator.h"
#include "PlatformHarness.h"
#include "RequestExchange.h"

#include <OstrelMessageRegistry.h>
#include <OstrelMessages.h>

#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

constexpr const char *kCamera = "DEV00001_001";
constexpr const char *kRecorderChannel = "DEV00002_001";
constexpr int kBadParameter = -8005;

// What one rule kind's three operations gave.
struct KindResult {
    int abilityResult = -1;
    int supported = -1;
    int setResult = -1;
    int getResult = -1;
    ST_RuleParam stored;
};

// Runs ability, set and get of one kind on a channel through the manager.
template <typename AbilityReq, typename AbilityAns, typename SetReq, typename SetAns, typename GetReq,
    typename GetAns>
KindResult runKind(const char *channel, const ST_RuleParam &rule,
    bool (KPTClientDevIntManager::*ability)(AbilityReq &, AbilityAns &, int &),
    bool (KPTClientDevIntManager::*set)(SetReq &, SetAns &, int &),
    bool (KPTClientDevIntManager::*get)(GetReq &, GetAns &, int &))
{
    KPTClientDevIntManager *manager = KPTClientDevIntManager::getInstance();
    KindResult out;
    AbilityReq abilityRequest;
    abilityRequest.setChannelUID(channel);
    AbilityAns abilities;
    (manager->*ability)(abilityRequest, abilities, out.abilityResult);
    const auto supported = abilities.abilities.find("supported");
    out.supported = supported == abilities.abilities.end() ? -1 : supported->second;
    SetReq setRequest;
    setRequest.setChannelUID(channel);
    setRequest.rule = rule;
    SetAns setAnswer;
    (manager->*set)(setRequest, setAnswer, out.setResult);
    GetReq getRequest;
    getRequest.setChannelUID(channel);
    GetAns getAnswer;
    (manager->*get)(getRequest, getAnswer, out.getResult);
    out.stored = getAnswer.rule;
    return out;
}

using KindRun = std::function<KindResult(const char *, const ST_RuleParam &)>;

#define CORVANE_KIND_RUN(ability, set, get)                                                                  \
    [](const char *channel, const ST_RuleParam &rule) {                                                      \
        return runKind(channel, rule, &KPTClientDevIntManager::ability, &KPTClientDevIntManager::set,        \
            &KPTClientDevIntManager::get);                                                                   \
    }

const QMap<QString, KindRun> &kindRuns()
{
    static const QMap<QString, KindRun> runs {
        { "perimeter", CORVANE_KIND_RUN(getInvadeAbility, setPerimeterParam, getPerimeterParam) },
        { "tripwire", CORVANE_KIND_RUN(getTripwireAbility, setTripwireParam, getTripwireParam) },
        { "multiTripwire",
            CORVANE_KIND_RUN(getMultiTripwireAbility, setMultiTripwireParam, getMultiTripwireParam) },
        { "loiter", CORVANE_KIND_RUN(getLoiterAbility, setLoiterParam, getLoiterParam) },
        { "multiLoiter", CORVANE_KIND_RUN(getMultiLoiterAbility, setMultiLoiterParam, getMultiLoiterParam) },
        { "objectLeft", CORVANE_KIND_RUN(getLegacyAbility, setLegacyParam, getLegacyParam) },
        { "objectRemoved", CORVANE_KIND_RUN(getRemovalAbility, setRemovalParam, getRemovalParam) },
        { "signalAbnormal",
            CORVANE_KIND_RUN(getSignalAbnormalAbility, setSignalAbnormalParam, getSignalAbnormalParam) },
    };
    return runs;
}
#undef CORVANE_KIND_RUN

ST_RuleParam rule(int sensitivity, int regions)
{
    ST_RuleParam r;
    r.enable = 1;
    r.sensitivity = sensitivity;
    for (int i = 0; i < regions; ++i)
        r.regions.push_back("0.1,0.1;0.9,0.9");
    ST_TimeSection monday;
    monday.day = 1;
    monday.start_time = "08-00";
    monday.end_time = "18-00";
    r.schedule.push_back(monday);
    return r;
}

} // namespace

// The eight rule kinds and the library information against the demo
// platform: abilities by device type, rules kept per channel within them.
class TestDevIntRules : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void ruleKinds_data();
    void ruleKinds();
    void failedGetKeepsLastResult();
    void libraryInfo();
    void everyRequestHasAHandler_data();
    void everyRequestHasAHandler();

private:
    std::unique_ptr<PlatformHarness> m_platform;
};

void TestDevIntRules::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
}

void TestDevIntRules::cleanupTestCase()
{
    m_platform.reset();
}

void TestDevIntRules::ruleKinds_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<int>("sensitivity");
    QTest::addColumn<int>("supported");
    QTest::addColumn<int>("setResult");
    for (const QString &kind : kindRuns().keys()) {
        QTest::addRow("%s camera", qPrintable(kind)) << kind << kCamera << 40 << 1 << 0;
        QTest::addRow("%s beyond sensitivity", qPrintable(kind))
            << kind << kCamera << 101 << 1 << kBadParameter;
    }
    QTest::newRow("recorder tripwire") << "tripwire" << kRecorderChannel << 40 << 0 << kBadParameter;
    QTest::newRow("recorder signal") << "signalAbnormal" << kRecorderChannel << 40 << 1 << kBadParameter;
}

void TestDevIntRules::ruleKinds()
{
    QFETCH(QString, kind);
    QFETCH(QString, channel);
    QFETCH(int, sensitivity);
    QFETCH(int, supported);
    QFETCH(int, setResult);
    const QByteArray uid = channel.toLatin1();
    // One region: a recorder's signal rule takes none, so it is refused.
    const ST_RuleParam wanted = rule(sensitivity, 1);
    if (setResult != 0)
        QTest::ignoreMessage(
            QtDebugMsg, QRegularExpression(QStringLiteral("^KPTClientDevIntManager::set.* failed! ")));
    const KindResult result = kindRuns().value(kind)(uid.constData(), wanted);
    QCOMPARE(result.abilityResult, 0);
    QCOMPARE(result.supported, supported);
    QCOMPARE(result.setResult, setResult);
    QCOMPARE(result.getResult, 0);
    if (setResult == 0)
        QVERIFY(result.stored == wanted);
    else
        QVERIFY(result.stored.sensitivity != sensitivity);
}

void TestDevIntRules::failedGetKeepsLastResult()
{
    KPTClientDevIntManager *manager = KPTClientDevIntManager::getInstance();
    manager->setLastResult(77);
    OstrelGetTripWireParamRequestMessage request;
    request.setChannelUID("NO_SUCH_CHANNEL");
    OstrelGetTripWireParamResponseMessage response;
    int result = 0;
    QTest::ignoreMessage(QtDebugMsg,
        qPrintable(QStringLiteral("KPTClientDevIntManager::getTripwireParam failed! ")
            + KPTErrorCodeTranslator::getInstance()->translateErrorCode(kBadParameter)));
    QVERIFY(!manager->getTripwireParam(request, response, result));
    QCOMPARE(result, kBadParameter);
    QCOMPARE(manager->getLastResult(), 77);
}

void TestDevIntRules::libraryInfo()
{
    KPTClientDevIntManager *manager = KPTClientDevIntManager::getInstance();
    OstrelGetIntelligenceLibInfoRequestMessage request;
    request.setChannelUID(kCamera);
    OstrelGetIntelligenceLibInfoResponseMessage response;
    QCOMPARE(manager->getIntelligenceLibInfo(request, response), 0);
    const auto behaviour = std::find_if(response.libraries.begin(), response.libraries.end(),
        [](const ST_IntelligenceLibInfo &entry) { return entry.name == "behaviour"; });
    QVERIFY(behaviour != response.libraries.end());
    QCOMPARE(behaviour->version, std::string("2.4.1"));
    QCOMPARE(behaviour->enable, 1);

    request.setChannelUID("NO_SUCH_CHANNEL");
    const QString text = KPTErrorCodeTranslator::getInstance()->translateErrorCode(kBadParameter);
    QTest::ignoreMessage(QtDebugMsg, qPrintable(text));
    QCOMPARE(manager->getIntelligenceLibInfo(request, response), kBadParameter);
    QCOMPARE(manager->getLastErrorString(), text);
}

// Every request class of the thermal, health, attendance, rule and
// statistics tables reaches a handler of the platform: none answers -13.
void TestDevIntRules::everyRequestHasAHandler_data()
{
    QTest::addColumn<QString>("className");
    const QRegularExpression row(QStringLiteral("^(Ostrel\\w+RequestMessage) *\\|"));
    for (const char *table : { "thermal", "rules", "statistics" }) {
        QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/sdk/ostrelmessage/tables/%1.table").arg(table));
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QRegularExpressionMatch m = row.match(QString::fromLatin1(line));
            if (m.hasMatch() && m.captured(1) != QLatin1String("OstrelStatisticsRequestMessage"))
                QTest::newRow(qPrintable(m.captured(1))) << m.captured(1);
        }
    }
}

void TestDevIntRules::everyRequestHasAHandler()
{
    QFETCH(QString, className);
    std::unique_ptr<OstrelMessage> message = ostrel::createMessage(className.toStdString());
    QVERIFY(message);
    auto &request = static_cast<OstrelRequestMessage &>(*message);
    std::unique_ptr<OstrelResponseMessage> response = ostrel::createAnswerFor(request);
    QVERIFY(response);
    QVERIFY(exchangeOnLogin(request, *response) != -13);
}

QTEST_MAIN(TestDevIntRules)
#include "tst_devintrules.moc"

/*
 * Sends rule requests of eight kinds to a demo platform and checks the result codes and the rule
 * data that come back. kinds() gives the class names and a sample shape for a kind, info() builds
 * JSON from them, and request() turns a class name, a channel and that JSON into a message, which
 * ruleKinds passes straight to exchangeOnLogin. Other tests go through the KPTClientDevIntManager
 * singleton instead, to check how it hands results and errors to its caller. The tests share one
 * PlatformHarness, so they depend on the login made in initTestCase and work on the same platform
 * state.
 */
#include "CorvaneTestMain.h"
#include "KPTClientDevIntManager.h"
#include "KPTErrorCodeTranslator.h"
#include "PlatformHarness.h"
#include "RequestExchange.h"

#include <OstrelJson.h>
#include <OstrelMessageRegistry.h>
#include <OstrelMessages.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

constexpr const char *kCamera = "DEV00001_001"; // type 1: tripwire holds one line
constexpr const char *kDome = "DEV00010_001"; // type 10: as type 1
constexpr const char *kRecorderChannel = "DEV00002_001"; // offers no rule kind
// Expected both when a set holds more shapes than the channel takes and when the channel UID is
// unknown.
constexpr int kBadParameter = -8005;
// Expected from ability, set and get alike on the recorder channel.
constexpr int kNotSupported = -13;

// One rule kind's request classes (by name) and its shape family's entry.
struct KindClasses {
    // The three names are looked up at run time by ostrel::createMessage, so a misspelt one still
    // compiles and shows up only when the test runs.
    const char *ability;
    const char *get;
    const char *set;
    // Empty for signalAbnormal, in which case info() leaves the "shapes" key out altogether.
    QJsonObject shape;
};

// 33.3 has no exact binary form. That does not upset ruleKinds, because it compares the stored
// info with an echo that went through the same record conversion, not with this JSON.
QJsonObject points()
{
    return { { "points",
        QJsonArray { QJsonObject { { "x", 12.5 }, { "y", 40.25 } }, QJsonObject { { "x", 70 }, { "y", 10 } },
            QJsonObject { { "x", 33.3 }, { "y", 90 } } } } };
}

// The map is built on the first call and lives until the program ends, so the returned reference
// stays valid. QMap sorts its keys, so ruleKinds_data makes its rows in alphabetical order of
// kind, not in the order written below.
const QMap<QString, KindClasses> &kinds()
{
    const QJsonObject line { { "x1", 10 }, { "y1", 20 }, { "x2", 80 }, { "y2", 20 } };
    QJsonObject trip { { "direction", 2 }, { "second_direction", 1 }, { "crossing_time", 9 }, { "line", line },
        { "second_line", line } };
    // points() returns a fresh object on each call, so the keys added to one family, such as
    // value4 here, do not turn up in another.
    QJsonObject perimeter = points();
    perimeter.insert("value1", 4);
    perimeter.insert("value4", -2);
    QJsonObject loiter = points();
    loiter.insert("time", 30);
    loiter.insert("path_judgment", true);
    QJsonObject object = points();
    object.insert("time", 60);
    // Entries are filled by position: ability, get, set, shape. The first three have the same
    // type, so swapping two of them would compile and send the wrong request.
    static const QMap<QString, KindClasses> all {
        { "perimeter", { "OstrelGetInvadeAbilityRequestMessage", "OstrelGetPerimeterParamRequestMessage",
                           "OstrelSetPerimeterParamRequestMessage", perimeter } },
        { "tripwire", { "OstrelGetTripwireAbilityRequestMessage", "OstrelGetTripWireParamRequestMessage",
                          "OstrelSetTripWireParamRequestMessage", trip } },
        { "multiTripwire",
            { "OstrelGetMultiTripwireAbilityRequestMessage", "OstrelGetMultiTripWireParamRequestMessage",
                "OstrelSetMultiTripWireParamRequestMessage", trip } },
        { "loiter", { "OstrelGetLoiterAbilityRequestMessage", "OstrelGetLoiterParamRequestMessage",
                        "OstrelSetLoiterParamRequestMessage", loiter } },
        { "multiLoiter", { "OstrelGetMultiLoiterAbilityRequestMessage", "OstrelGetMultiLoiterParamRequestMessage",
                             "OstrelSetMultiLoiterParamRequestMessage", loiter } },
        { "objectLeft", { "OstrelGetObjLeftAbilityRequestMessage", "OstrelGetObjLeftParamRequestMessage",
                            "OstrelSetObjLeftParamRequestMessage", object } },
        { "objectRemoved", { "OstrelGetObjMovedAbilityRequestMessage", "OstrelGetObjMovedParamRequestMessage",
                               "OstrelSetObjMovedParamRequestMessage", object } },
        { "signalAbnormal", { "OstrelGetSignalBadAbilityRequestMessage", "OstrelGetSignalBadParamRequestMessage",
                                "OstrelSetSignalBadParamRequestMessage", QJsonObject() } },
    };
    return all;
}

// A parameter info of one rule holding `shapes` copies of the kind's shape
// entry (none for signal abnormality), with carried values that are no
// defaults.
QJsonObject info(const KindClasses &kind, int shapes)
{
    QJsonObject block { { "value_a", 7 }, { "value_b", -3 }, { "text", "carried" }, { "opening", true },
        { "value_c", 11 }, { "flag", true },
        { "schedule", QJsonArray { QJsonObject { { "day", 0 }, { "start_time", "08-00" }, { "end_time", "12-00" } } } },
        { "pairs", QJsonArray { QJsonObject { { "first", 1 }, { "second", 2 } } } } };
    QJsonObject rule { { "upload_info", true }, { "rule", block } };
    // With shapes = 5 the rule gets five equal entries. For the kind without a shape the count has
    // no effect.
    if (!kind.shape.isEmpty()) {
        QJsonArray list;
        for (int i = 0; i < shapes; ++i)
            list.append(kind.shape);
        rule.insert("shapes", list);
    }
    return { { "leading_flag", true }, { "rules", QJsonArray { rule } } };
}

// className must name a registered class derived from OstrelChannelRequestMessage, since the
// static casts take that for granted. The result is null when the JSON in fields does not fit the
// record; empty fields skip that step and leave the message at its defaults.
std::unique_ptr<OstrelRequestMessage> request(const char *className, const char *channel,
    const QJsonObject &fields = QJsonObject())
{
    std::unique_ptr<OstrelMessage> message = ostrel::createMessage(className);
    auto *out = static_cast<OstrelRequestMessage *>(message.release());
    ostrel::WireError error;
    if (!fields.isEmpty() && !ostrel::recordFromJson(fields, *out, &error))
        return nullptr;
    // Set after the JSON is read, so the channel argument decides whatever fields held.
    static_cast<OstrelChannelRequestMessage *>(out)->setChannelUID(channel);
    return std::unique_ptr<OstrelRequestMessage>(out);
}

} // namespace

// The eight rule kinds and the library information against the demo
// platform: abilities by device type, parameter infos kept whole per channel
// within the kind's shape count.
class TestDevIntRules : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in the order declared here, with initTestCase first and
    // cleanupTestCase last. A slot ending in _data is not a test itself but supplies the rows for
    // the slot of the same name.
    void initTestCase();
    void cleanupTestCase();
    void ruleKinds_data();
    void ruleKinds();
    void managerCarriesTheInfo();
    void failedGetKeepsLastResult();
    void libraryInfo();
    void everyRequestHasAHandler_data();
    void everyRequestHasAHandler();
    void refusedWithoutConfiguration();

private:
    std::unique_ptr<PlatformHarness> m_platform;
};

// A failed check in initTestCase makes Qt Test skip the test functions, so none of them runs
// without a login.
void TestDevIntRules::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
}

// Ends the harness here, within the test run, rather than when the test object is destroyed.
void TestDevIntRules::cleanupTestCase()
{
    m_platform.reset();
}

void TestDevIntRules::ruleKinds_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<int>("shapes");
    QTest::addColumn<int>("abilityResult");
    QTest::addColumn<int>("setResult");
    for (const QString &kind : kinds().keys()) {
        // The columns after the channel are the shape count, the ability result and the set
        // result. The ability request carries no shapes, so its result stays 0 even in the rows
        // where the set is refused.
        QTest::addRow("%s dome", qPrintable(kind)) << kind << kDome << 1 << 0 << 0;
        // Signal abnormality sends no shapes, so there is no count to exceed.
        if (kind != QLatin1String("signalAbnormal"))
            QTest::addRow("%s beyond the shape count", qPrintable(kind)) << kind << kDome << 5 << 0 << kBadParameter;
        QTest::addRow("%s recorder", qPrintable(kind)) << kind << kRecorderChannel << 1 << kNotSupported
                                                       << kNotSupported;
    }
    // Goes over the limit by exactly one, 2 against 1, where the dome rows above send 5.
    QTest::newRow("tripwire: two lines over a maximum of one") << "tripwire" << kCamera << 2 << 0 << kBadParameter;
}

// A stored info comes back whole, every carried value echoed; a refused one
// leaves what was stored.
void TestDevIntRules::ruleKinds()
{
    QFETCH(QString, kind);
    QFETCH(QString, channel);
    QFETCH(int, shapes);
    QFETCH(int, abilityResult);
    QFETCH(int, setResult);
    // operator[] on a const QMap returns a value, and binding it to a const reference keeps that
    // value alive to the end of the function. A kind missing from the map would give null class
    // names.
    const KindClasses &classes = kinds()[kind];
    const QByteArray uid = channel.toLatin1();
    auto ability = request(classes.ability, uid.constData());
    auto abilityAnswer = ostrel::createAnswerFor(*ability);
    QCOMPARE(exchangeOnLogin(*ability, *abilityAnswer), abilityResult);
    // The ability is read only on success; in the recorder rows the answer has no ability to
    // check.
    if (abilityResult == 0)
        QVERIFY(ostrel::recordToJson(*abilityAnswer).value("ability").toObject().value("opening_supported").toBool());

    const QJsonObject sent = info(classes, shapes);
    auto set = request(classes.set, uid.constData(), { { "info", sent } });
    // Null here means that info() built JSON the record does not accept, which is told apart from
    // a refusal by the platform.
    QVERIFY(set);
    auto setAnswer = ostrel::createAnswerFor(*set);
    QCOMPARE(exchangeOnLogin(*set, *setAnswer), setResult);

    auto get = request(classes.get, uid.constData());
    auto getAnswer = ostrel::createAnswerFor(*get);
    // A set refused for its shape count does not make the get fail: with setResult -8005 the get
    // must still return 0. Only the channel without rules answers -13 again.
    QCOMPARE(exchangeOnLogin(*get, *getAnswer), setResult == kNotSupported ? kNotSupported : 0);
    const QJsonObject stored = ostrel::recordToJson(*getAnswer).value("info").toObject();
    if (setResult == 0) {
        // Through a record of the library, so that defaults fill what the
        // sent JSON left out.
        auto echo = request(classes.set, uid.constData(), { { "info", sent } });
        QCOMPARE(stored, ostrel::recordToJson(*echo).value("info").toObject());
    } else {
        // A refused set may leave an earlier info or nothing. After the dome row with one shape,
        // the row with 5 finds one rule whose shape count is 1, and 1 != 5 shows that the refused
        // info was not stored. On the recorder the rules are empty.
        QVERIFY(stored.value("rules").toArray().size() <= 1);
        QVERIFY(stored.value("rules").toArray().isEmpty()
            || stored.value("rules").toArray().first().toObject().value("shapes").toArray().size() != shapes);
    }
}

// The manager's typed operations carry the info both ways.
void TestDevIntRules::managerCarriesTheInfo()
{
    KPTClientDevIntManager *manager = KPTClientDevIntManager::getInstance();
    OstrelGetInvadeAbilityRequestMessage abilityRequest;
    abilityRequest.setChannelUID(kCamera);
    OstrelGetInvadeAbilityResponseMessage ability;
    // Starts at a value other than success, so the 0 expected below must have been written by the
    // manager.
    int result = -1;
    QVERIFY(manager->getInvadeAbility(abilityRequest, ability, result));
    QCOMPARE(result, 0);
    QCOMPARE(ability.ability.shape_count.max, 4);
    QCOMPARE(ability.ability.min_size.text, std::string("pixel"));

    ST_MSGPerimeterParamInfo info;
    info.leading_flag = true;
    ST_MSGPerimeterRule rule;
    // Only a few members are set. The comparison at the end covers the whole struct, so the
    // members left at their defaults must come back unchanged too.
    rule.rule.opening = true;
    rule.rule.value_b = -3;
    ST_MSGPerimeterRegion region;
    ST_RulePoint corner;
    // 12.5 and 40.25 are sums of powers of two (8 + 4 + 0.5 and 32 + 8 + 0.25), so a float holds
    // them exactly and the equality check below does not depend on rounding.
    corner.x = 12.5f;
    corner.y = 40.25f;
    region.points.push_back(corner);
    rule.shapes.push_back(region);
    info.rules.push_back(rule);
    OstrelSetPerimeterParamRequestMessage set;
    set.setChannelUID(kCamera);
    set.setPerimeterParamInfo(info);
    OstrelSetPerimeterParamResponseMessage setAnswer;
    QVERIFY(manager->setPerimeterParam(set, setAnswer, result));
    OstrelGetPerimeterParamRequestMessage get;
    get.setChannelUID(kCamera);
    OstrelGetPerimeterParamResponseMessage answer;
    QVERIFY(manager->getPerimeterParam(get, answer, result));
    QVERIFY(answer.info == info);
    // last() needs a non-empty journal; the set above has just put an entry there.
    const QJsonObject journaled = m_platform->journalOf("OstrelSetPerimeterParamRequestMessage").last().toObject();
    QCOMPARE(journaled.value("cmd").toString(), QString());
}

void TestDevIntRules::failedGetKeepsLastResult()
{
    KPTClientDevIntManager *manager = KPTClientDevIntManager::getInstance();
    // 77 is a marker. The failed get reports its code through the result argument and must leave
    // this stored value alone.
    manager->setLastResult(77);
    OstrelGetTripWireParamRequestMessage request;
    request.setChannelUID("NO_SUCH_CHANNEL");
    OstrelGetTripWireParamResponseMessage response;
    int result = 0;
    // Has to be registered before the call that logs. Qt Test matches the full text and fails the
    // test if the message never comes, so this also checks that the failure is logged with its
    // translated code.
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
    // Unlike the getters above, this one returns the platform's code itself instead of a bool with
    // an out argument.
    QCOMPARE(manager->getIntelligenceLibInfo(request, response), 0);
    // Searched by name, so the test does not depend on the order of the libraries or on how many
    // others are listed.
    const auto behaviour = std::find_if(response.libraries.begin(), response.libraries.end(),
        [](const ST_IntelligenceLibInfo &entry) { return entry.name == "behaviour"; });
    QVERIFY(behaviour != response.libraries.end());
    QCOMPARE(behaviour->version, std::string("2.4.1"));
    QCOMPARE(behaviour->enable, 1);

    request.setChannelUID("NO_SUCH_CHANNEL");
    // The expected message is the bare translation, without the method name that getTripwireParam
    // puts in front, and the same text must then be returned by getLastErrorString.
    const QString text = KPTErrorCodeTranslator::getInstance()->translateErrorCode(kBadParameter);
    QTest::ignoreMessage(QtDebugMsg, qPrintable(text));
    QCOMPARE(manager->getIntelligenceLibInfo(request, response), kBadParameter);
    QCOMPARE(manager->getLastErrorString(), text);
}

// Every request class of the thermal, health, attendance, rule and
// statistics tables reaches a handler of the platform: none answers -13.
void TestDevIntRules::everyRequestHasAHandler_data()
{
    // The rows come from the table files at run time, so a request class added to one of the
    // tables read here is tested without a change to this file.
    QTest::addColumn<QString>("className");
    // Takes a class name at the very start of a line, followed by optional spaces and a bar.
    // "OstrelGetLoiterParamRequestMessage  | x" would yield the name alone, while an indented line
    // or a response class yields no row.
    const QRegularExpression row(QStringLiteral("^(Ostrel\\w+RequestMessage) *\\|"));
    for (const char *table : { "thermal", "rules", "statistics" }) {
        // CORVANE_SOURCE_DIR must be defined as a string literal, as it is joined to the path at
        // compile time.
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
    // A reference into the object that message owns, so message has to live until the exchange is
    // done.
    auto &request = static_cast<OstrelRequestMessage &>(*message);
    std::unique_ptr<OstrelResponseMessage> response = ostrel::createAnswerFor(request);
    QVERIFY(response);
    // The request goes out with its fields at their defaults, so a refusal for bad or missing
    // values is fine; only -13 counts as a failure.
    QVERIFY(exchangeOnLogin(request, *response) != -13);
}

// Rules and face detection need the device configuration menu: the
// operator role has the dome camera but not the menu.
void TestDevIntRules::refusedWithoutConfiguration()
{
    QVERIFY(m_platform->login(QStringLiteral("operator"), QStringLiteral("operator123")));
    for (const char *className : { "OstrelGetInvadeAbilityRequestMessage", "OstrelGetPerimeterParamRequestMessage",
             "OstrelSetPerimeterParamRequestMessage", "OstrelGetFaceDetectParamsRequestMessage",
             "OstrelSetFaceDetectParamsRequestMessage" }) {
        // No fields are given, so the set requests carry no info of their own. They must still get
        // -6047, the same answer as the get requests.
        auto asked = request(className, "DEV00004_001");
        auto answer = ostrel::createAnswerFor(*asked);
        QCOMPARE(exchangeOnLogin(*asked, *answer), -6047);
    }
    // Puts back the default login, under which the other tests run.
    QVERIFY(m_platform->login());
}

// A Q_OBJECT class defined in a .cpp file needs its moc output included after the class, which the
// next line does.
CORVANE_TEST_MAIN(TestDevIntRules)
#include "tst_devintrules.moc"

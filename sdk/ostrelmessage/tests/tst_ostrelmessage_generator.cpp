// A table of two rows becomes classes that compile, carry their accessors,
// round-trip through the wire and JSON forms and are listed by the
// generated registry function: a new class needs one row.

#include "CorvaneTestMain.h"
#include "OstrelJson.h"
#include "OstrelWire.h"
#include "SampleMessages.h"

#include <QtTest>

class TestGenerator : public QObject
{
    Q_OBJECT

private slots:
    void rowsBecomeClasses();
    void roundTrip();
};

void TestGenerator::rowsBecomeClasses()
{
    // The order of the rows counts here: the request is taken from index 0 and the answer, which
    // has the token field, from index 1.
    std::vector<const quor::ClassInfo *> classes;
    sampleAppendClasses(classes);
    QCOMPARE(classes.size(), size_t(2));
    const quor::ClassInfo &request = *classes[0];
    QCOMPARE(QByteArray(request.name), QByteArray("SampleEchoRequestMessage"));
    QCOMPARE(QByteArray(request.defaultCmd), QByteArray("sample_echo"));
    QCOMPARE(QByteArray(request.answerClass), QByteArray("SampleEchoAnswerMessage"));
    QVERIFY(request.kind == quor::ClassKind::Request);
    QCOMPARE(request.fields.size(), size_t(4)); // cmd, text, repeat, weights
    QVERIFY(classes[1]->field("token")->isSecret());

    // create() hands over a raw pointer that the caller owns. The IsType check below comes before
    // the cast, because a failed QVERIFY leaves the function and so keeps the cast from running on
    // an unrelated class. No setCmd() is called, so "sample_echo" can only come from the class's
    // default.
    std::unique_ptr<QuorObject> created(request.create());
    QCOMPARE(QString::fromStdString(created->getClassName()), QStringLiteral("SampleEchoRequestMessage"));
    QVERIFY(created->IsType("OstrelRequestMessage"));
    QCOMPARE(QString::fromStdString(static_cast<OstrelMessage &>(*created).getCmd()),
        QStringLiteral("sample_echo"));
}

void TestGenerator::roundTrip()
{
    SampleEchoRequestMessage request;
    request.setText("hello");
    request.repeat = 3;
    request.addWeights("a", { 0.5, 1.5 });
    QCOMPARE(request.getWeights("a").size(), size_t(2));
    // Asking for a key that was not added gives an empty list, not an error.
    QVERIFY(request.getWeights("b").empty());

    // Records are decoded into an object the caller supplies, so each form gets a fresh one;
    // reusing the first would let its values hide a field that the JSON form loses.
    SampleEchoRequestMessage decoded;
    ostrel::WireError error;
    QVERIFY2(ostrel::decodeRecord(ostrel::encodeRecord(request), decoded, &error), qPrintable(error.reason));
    QVERIFY(decoded == request);
    SampleEchoRequestMessage fromJson;
    QVERIFY(ostrel::recordFromJson(ostrel::recordToJson(request), fromJson, &error));
    QVERIFY(fromJson == request);

    SampleEchoAnswerMessage answer;
    OstrelDevice device;
    device.set_id(4);
    answer.addEcho(device);
    answer.token = "t0ken";
    std::string text;
    answer.toString(text);
    // The token field is marked secret, so its value must stay out of the log text. The search is
    // for the value "t0ken" and not the field name, which may still appear.
    QVERIFY(text.find("t0ken") == std::string::npos);
    QCOMPARE(answer.getEchoes().size(), size_t(1));
}

CORVANE_TEST_GUILESS_MAIN(TestGenerator)
#include "tst_ostrelmessage_generator.moc"

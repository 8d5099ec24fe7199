// Every class of the registry, with every field set to a distinct
// non-default value, survives the wire form (frame and CBOR map) and the
// JSON form unchanged: equal objects and identical log texts.

#include "CorvaneTestMain.h"
#include "OstrelJson.h"
#include "OstrelMessageRegistry.h"
#include "OstrelWire.h"
#include "SampleValues.h"

#include <QJsonDocument>
#include <QtTest>

class TestRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void everyClass_data();
    void everyClass();
};

void TestRoundTrip::everyClass_data()
{
    QTest::addColumn<QString>("name");
    for (const quor::ClassInfo *info : ostrel::allClasses())
        QTest::newRow(info->name) << QString::fromLatin1(info->name);
}

// Messages and plain records take different ways through the codecs. A message's frame and JSON
// name its class, so the decoder makes the object itself; a record is decoded into an object of
// the right class that the caller has made. Both ways end in the same comparison.
void TestRoundTrip::everyClass()
{
    QFETCH(QString, name);
    const quor::ClassInfo *info = ostrel::findClass(name.toStdString());
    QVERIFY(info && info->create);
    std::unique_ptr<QuorObject> original(info->create());
    // Left at its defaults to prove that fill() changed something; otherwise a codec that drops
    // everything could still pass.
    std::unique_ptr<QuorObject> pristine(info->create());
    SampleValues(7).fill(*original);
    // Classes without fields, or with an envelope field as their only one, are exempt from this
    // check.
    if (!info->fields.empty() && !(info->fields.size() == 1 && info->fields[0].isEnvelope()))
        QVERIFY2(!original->equals(*pristine), "the sample did not change any field");
    std::string originalText;
    original->toString(originalText);

    std::unique_ptr<QuorObject> viaWire, viaJson;
    ostrel::WireError error;
    if (info->isMessage()) {
        auto &message = static_cast<OstrelMessage &>(*original);
        // Replaces the command word by one that cannot be the class's default, so a decoder that
        // drops it and keeps the default is noticed. The log text taken above is out of date after
        // this and has to be taken again.
        message.setCmd("cmd-" + name.toStdString());
        original->toString(originalText);
        viaWire = ostrel::decodeFrame(ostrel::encodeFrame(message), &error);
        QVERIFY2(viaWire, qPrintable(error.reason));
        // Going through the text, not just the JSON object, also covers how numbers and strings
        // are written and parsed.
        const QByteArray jsonText = QJsonDocument(ostrel::toJson(message)).toJson(QJsonDocument::Compact);
        viaJson = ostrel::fromJson(QJsonDocument::fromJson(jsonText).object(), &error);
        QVERIFY2(viaJson, qPrintable(error.reason));
    } else {
        viaWire.reset(info->create());
        QVERIFY2(ostrel::decodeRecord(ostrel::encodeRecord(*original), *viaWire, &error),
            qPrintable(error.reason));
        viaJson.reset(info->create());
        const QByteArray jsonText
            = QJsonDocument(ostrel::recordToJson(*original)).toJson(QJsonDocument::Compact);
        QVERIFY2(ostrel::recordFromJson(QJsonDocument::fromJson(jsonText).object(), *viaJson, &error),
            qPrintable(error.reason));
    }
    std::string wireText, jsonText;
    viaWire->toString(wireText);
    viaJson->toString(jsonText);
    // Both comparisons are needed: the log text leaves out secret values, so only equals() can
    // notice that one was lost.
    QVERIFY(viaWire->equals(*original));
    QCOMPARE(QString::fromStdString(wireText), QString::fromStdString(originalText));
    QVERIFY(viaJson->equals(*original));
    QCOMPARE(QString::fromStdString(jsonText), QString::fromStdString(originalText));
}

CORVANE_TEST_GUILESS_MAIN(TestRoundTrip)
#include "tst_ostrelmessage_roundtrip.moc"

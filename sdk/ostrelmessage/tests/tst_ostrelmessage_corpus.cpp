// Replays the committed seed corpus of the decoder's fuzz target through the
// same entry function, under the sanitizers of the test build. With
// CORVANE_WRITE_SEEDS=<folder> it (re)writes the seeds: the malformed-input
// cases and valid frames of a few message classes.

#include "CorvaneTestMain.h"
#include "FuzzOneInput.h"
#include "MalformedInputs.h"
#include "OstrelMessageRegistry.h"
#include "OstrelWire.h"
#include "SampleValues.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

// QtTest runs initTestCase() before the data functions, so seeds written into the corpus folder
// are already listed and replayed in the same run.
class TestCorpus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void replay_data();
    void replay();
};

void TestCorpus::initTestCase()
{
    const QString target = qEnvironmentVariable("CORVANE_WRITE_SEEDS");
    if (target.isEmpty())
        return;
    QDir().mkpath(target);
    // A QVERIFY that fails in here leaves only the lambda: the failure is recorded, and the
    // remaining seeds are still tried.
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(target + "/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    // Each run of characters outside letters, digits and underscore becomes one dash, so the case
    // "unknown class" is written as "malformed-unknown-class". Names that differ only in such
    // characters would overwrite each other.
    for (const MalformedInput &c : malformedInputs())
        write(
            "malformed-" + QString(c.name).replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]+")), "-"),
            c.stream);
    const char *valid[] = { "OstrelGetUserChannelResponseMessage", "OstrelAddChannelNotifyMessage",
        "OstrelGetFaceCompareParamResponseMessage", "OstrelPTZCtrlRequestMessage",
        "OstrelAddDeviceResponseMessage", "OstrelGetOstrelTypeResponseMessage" };
    for (const char *name : valid) {
        std::unique_ptr<OstrelMessage> message = ostrel::createMessage(name);
        SampleValues(3).fill(*message);
        write(QStringLiteral("valid-%1").arg(QLatin1String(name)), ostrel::encodeFrame(*message));
    }
}

void TestCorpus::replay_data()
{
    QTest::addColumn<QString>("path");
    QDir corpus(QStringLiteral(CORVANE_SOURCE_DIR "/sdk/ostrelmessage/fuzz/corpus"));
    const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
    // A missing or empty folder lists as no files, which would leave replay() without a row of its
    // own and nothing decoded. The floor turns that into a failure.
    QVERIFY(files.size() >= 10);
    for (const QString &name : files)
        QTest::newRow(qPrintable(name)) << corpus.filePath(name);
}

void TestCorpus::replay()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Nothing is compared afterwards: refusing the bytes is as good as decoding them, and a row
    // passes when the call comes back.
    ostrelFuzzOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
}

CORVANE_TEST_GUILESS_MAIN(TestCorpus)
#include "tst_ostrelmessage_corpus.moc"

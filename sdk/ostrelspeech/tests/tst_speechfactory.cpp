/*
 * Runs the recording engine through the factory and reads back the file it wrote in a temporary
 * folder. The engine must be selected in initTestCase(), because the first create() fixes the
 * choice for the whole process.
 */
#include "CorvaneTestMain.h"
#include "SpeechEngine.h"
#include "SpeechFactory.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestSpeechFactory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyCallGivesTheSameEngine();
    void recordEngineAppendsEachTextAsALine();

private:
    QTemporaryDir m_dir;
};

void TestSpeechFactory::initTestCase()
{
    // Chosen before the first create(): the engine is made once.
    qputenv("OSTRELSPEECH_ENGINE", ("record:" + m_dir.filePath("spoken.txt")).toUtf8());
}

void TestSpeechFactory::everyCallGivesTheSameEngine()
{
    SpeechEngine *first = SpeechFactory::create();
    QVERIFY(first);
    QCOMPARE(SpeechFactory::create(), first);
}

void TestSpeechFactory::recordEngineAppendsEachTextAsALine()
{
    SpeechEngine *engine = SpeechFactory::create();
    QCOMPARE(engine->init(), 0);
    engine->setVoiceFlag(false);
    QCOMPARE(engine->speak("你好", 1), 0);
    QCOMPARE(engine->speak("Alarm\nat gate 3", 1), 0);
    // Releasing and setting up again must not start the file anew: "again" has to follow the
    // earlier lines.
    engine->release();
    QCOMPARE(engine->init(), 0);
    QCOMPARE(engine->speak("again", 1), 0);

    QFile file(m_dir.filePath("spoken.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Three texts give three lines, the break after "Alarm" having become a blank.
    QCOMPARE(QString::fromUtf8(file.readAll()), QString("你好\nAlarm at gate 3\nagain\n"));
}

CORVANE_TEST_GUILESS_MAIN(TestSpeechFactory)
#include "tst_speechfactory.moc"

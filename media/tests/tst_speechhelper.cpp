#include "SpeechHelper.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The spoken-prompt queue keeps the newest ten texts and speaks one a second.
class TestSpeechHelper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keepsTheNewestTen();
    void speaksOldestFirstAndStopEmpties();

private:
    QTemporaryDir m_dir;
};

void TestSpeechHelper::initTestCase()
{
    qputenv("OSTRELSPEECH_ENGINE", ("record:" + m_dir.filePath("spoken.txt")).toUtf8());
}

void TestSpeechHelper::keepsTheNewestTen()
{
    SpeechHelper *helper = SpeechHelper::getInstance();
    helper->stopSpeech();
    for (int i = 1; i <= 12; ++i)
        helper->addSpeech(QString("text %1").arg(i));
    const QStringList queued = helper->queuedTexts();
    QCOMPARE(queued.size(), SpeechHelper::kMaxQueued);
    QCOMPARE(queued.first(), QString("text 3"));
    QCOMPARE(queued.last(), QString("text 12"));
}

void TestSpeechHelper::speaksOldestFirstAndStopEmpties()
{
    SpeechHelper *helper = SpeechHelper::getInstance();
    helper->stopSpeech();
    helper->addSpeech(QString::fromUtf8("检测到报警信息,请及时确认"));
    helper->addSpeech("second");
    helper->timeout();
    QCOMPARE(helper->queuedTexts(), QStringList({ "second" }));
    QFile spoken(m_dir.filePath("spoken.txt"));
    QVERIFY(spoken.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(spoken.readAll()).trimmed(), QString::fromUtf8("检测到报警信息,请及时确认"));
    helper->stopSpeech();
    QVERIFY(helper->queuedTexts().isEmpty());
}

QTEST_GUILESS_MAIN(TestSpeechHelper)
#include "tst_speechhelper.moc"

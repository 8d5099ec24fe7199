/*
 * Drives the spoken-prompt queue by calling timeout() by hand, so no test waits for a real second
 * to pass. The first two tests use the shared SpeechHelper, which keeps its state from test to
 * test, and read its output from a text file. The others each build a Fixture, whose helper sets
 * its engine up while it is constructed. Tests that compare the full list of engine calls
 * therefore clear it first, unless the set-up is what they check.
 */
#include "AppTranslationHelper.h"
#include "CorvaneTestMain.h"
#include "SpeechEngine.h"
#include "SpeechHelper.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Notes every call the queue makes, in order.
class FakeEngine final : public SpeechEngine
{
public:
    int speak(const char *text, int flag) override
    {
        calls << QString("speak %1 %2").arg(QString::fromLocal8Bit(text)).arg(flag);
        return 0;
    }
    void setVoiceFlag(bool isDefaultVoice) override { calls << QString("flag %1").arg(isDefaultVoice); }
    int init() override
    {
        calls << "init";
        return 0;
    }
    void release() override { calls << "release"; }

    // Leaves out set-up and release calls, so a test can count spoken texts alone.
    QStringList spoken() const { return calls.filter(QRegularExpression("^speak ")); }

    QStringList calls;
};

// A queue on a fake engine and a clock the test moves.
struct Fixture {
    FakeEngine engine;
    QDateTime now = QDateTime(QDate(2026, 12, 13), QTime(19, 0), Qt::UTC);
    // Declared last because its constructor already calls the engine; it is also destroyed first,
    // while the engine and the clock still exist.
    SpeechHelper helper { [this] { return &engine; }, [this] { return now; } };
};
} // namespace

// The spoken-prompt queue keeps the newest ten texts and speaks one a second.
class TestSpeechHelper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keepsTheNewestTen();
    void speaksOldestFirstAndStopEmpties();
    void speaksTheNewestTenOnePerTick();
    void emptyQueueIsNeverSetUpAgain();
    void setsUpAgainWhenSpeakingAfterTheInterval();
    void clearStopsTheEngineAndTheNextTickIsSilent();
    void voiceFlagOfTheLanguage_data();
    void voiceFlagOfTheLanguage();

private:
    QTemporaryDir m_dir;
};

void TestSpeechHelper::initTestCase()
{
    // Set here so that it is in place before a test first asks for the shared helper.
    qputenv("OSTRELSPEECH_ENGINE", ("record:" + m_dir.filePath("spoken.txt")).toUtf8());
}

void TestSpeechHelper::keepsTheNewestTen()
{
    SpeechHelper *helper = SpeechHelper::getInstance();
    // The shared helper may still hold texts of an earlier test.
    helper->stopSpeech();
    for (int i = 1; i <= 12; ++i)
        helper->addSpeech(QString("text %1").arg(i));
    const QStringList queued = helper->queuedTexts();
    QCOMPARE(queued.size(), SpeechHelper::kMaxQueued);
    // Twelve texts into ten places: 1 and 2 are dropped, so 3 is now the oldest.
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
    // The whole file is compared, so this holds only while no earlier test has spoken through the
    // shared helper.
    QCOMPARE(QString::fromUtf8(spoken.readAll()).trimmed(), QString::fromUtf8("检测到报警信息,请及时确认"));
    helper->stopSpeech();
    QVERIFY(helper->queuedTexts().isEmpty());
}

void TestSpeechHelper::speaksTheNewestTenOnePerTick()
{
    Fixture f;
    for (int i = 1; i <= 12; ++i)
        f.helper.addSpeech(QString("text %1").arg(i));
    QStringList expected;
    for (int tick = 0; tick < 10; ++tick) {
        const int before = f.engine.spoken().size();
        f.helper.timeout();
        QCOMPARE(f.engine.spoken().size(), before + 1);
        // Tick 0 speaks text 3 and tick 9 speaks text 12.
        expected << QString("speak text %1 1").arg(tick + 3);
    }
    // The eleventh tick finds the queue empty and must add nothing.
    f.helper.timeout();
    QCOMPARE(f.engine.spoken(), expected);
}

void TestSpeechHelper::emptyQueueIsNeverSetUpAgain()
{
    Fixture f;
    f.engine.calls.clear();
    // Long enough for a new set-up if a text were waiting, as the next test shows.
    f.now = f.now.addSecs(601);
    f.helper.timeout();
    f.now = f.now.addSecs(6000);
    f.helper.timeout();
    QCOMPARE(f.engine.calls, QStringList());
}

void TestSpeechHelper::setsUpAgainWhenSpeakingAfterTheInterval()
{
    Fixture f;
    f.helper.addSpeech("a");
    f.helper.addSpeech("b");
    f.engine.calls.clear();
    f.now = f.now.addSecs(599);
    f.helper.timeout();
    QCOMPARE(f.engine.calls, QStringList({ "speak a 1" }));
    // Now 601 seconds after the set-up. The engine is released and set up before the waiting text
    // is spoken, so that text is not lost.
    f.now = f.now.addSecs(2);
    f.helper.timeout();
    QCOMPARE(f.engine.calls, QStringList({ "speak a 1", "release", "init", "flag 1", "speak b 1" }));
}

void TestSpeechHelper::clearStopsTheEngineAndTheNextTickIsSilent()
{
    Fixture f;
    f.helper.addSpeech("a");
    f.helper.addSpeech("b");
    f.engine.calls.clear();
    f.helper.stopSpeech();
    QCOMPARE(f.engine.calls, QStringList({ "release" }));
    f.helper.timeout();
    QCOMPARE(f.engine.calls, QStringList({ "release" }));
    QVERIFY(f.helper.queuedTexts().isEmpty());
}

void TestSpeechHelper::voiceFlagOfTheLanguage_data()
{
    QTest::addColumn<int>("languageId");
    QTest::addColumn<QString>("flag");
    QTest::newRow("Chinese") << 25 << "flag 0";
    QTest::newRow("second Chinese id") << 208 << "flag 0";
    QTest::newRow("English") << 31 << "flag 1";
    // Gets the same flag as English, whatever its name suggests.
    QTest::newRow("Chinese outside China") << 345 << "flag 1";
}

void TestSpeechHelper::voiceFlagOfTheLanguage()
{
    QFETCH(int, languageId);
    QFETCH(QString, flag);
    LanguageInfo language;
    language.languageId = languageId;
    // Must come before the Fixture, whose construction already sends the flag. The language stays
    // applied after the test.
    AppTranslationHelper::getInstance()->applyLanguage(language);
    Fixture f;
    QCOMPARE(f.engine.calls, QStringList({ "init", flag }));
    // The same when the engine is set up again.
    f.engine.calls.clear();
    // Called directly, it makes no release call; in the timed case above the release comes first.
    f.helper.initSpeech();
    QCOMPARE(f.engine.calls, QStringList({ "init", flag }));
}

CORVANE_TEST_GUILESS_MAIN(TestSpeechHelper)
#include "tst_speechhelper.moc"

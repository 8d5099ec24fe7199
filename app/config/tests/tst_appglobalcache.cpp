/*
 * Checks the settings cache through its one process-wide instance, so state carries over from test
 * to test. Qt Test runs the slots in declaration order: the start state is checked first, and the
 * shortcut test relies on no earlier slot having called refreshShortcuts. Configuration changes go
 * in through AppConfigHelper and are then looked for in the cache, while the key text and layout
 * checks call static functions.
 */
#include "AppConfigHelper.h"
#include "AppGlobalCache.h"
#include "CorvaneTestMain.h"

#include <QKeyEvent>
#include <QtTest>

#include <memory>

// The settings cache: key presses as shortcut texts, the copies refreshed
// only on request, and the page parameters and layout rectangles it keeps.
// The process-wide cache reads this test's private configuration folder.
class TestAppGlobalCache : public QObject
{
    Q_OBJECT

private slots:
    void freshCacheStartsEmpty();
    void keyEventToString_data();
    void keyEventToString();
    void nullKeyEventGivesEmptyText();
    void shortcutsChangeOnlyOnRefresh();
    void videoSavePathFollowsTheConfiguration();
    void layoutRectsComeFromTheGrid();
};

void TestAppGlobalCache::freshCacheStartsEmpty()
{
    const AppGlobalCache *cache = AppGlobalCache::getInstance();
    QVERIFY(cache->isFunctionClickEnabled());
    QVERIFY(!cache->getFullScreenFlag());
    QVERIFY(cache->getWindowList().empty());
    QVERIFY(cache->getPreviewConfigParam().id.isEmpty());
    QVERIFY(cache->getMapConfigParam().channels.isEmpty());
    QVERIFY(cache->getAIPreviewConfigParam().layoutId.isEmpty());
}

void TestAppGlobalCache::keyEventToString_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, alt = Qt::AltModifier;
    QTest::newRow("Ctrl+R") << int(Qt::Key_R) << ctrl << "Ctrl+R";
    QTest::newRow("F5") << int(Qt::Key_F5) << 0 << "F5";
    // The prefix order is fixed, with Alt written before Shift.
    QTest::newRow("Shift+Alt+R") << int(Qt::Key_R) << (shift | alt) << "Alt+Shift+R";
    // With Ctrl, Shift and Alt held together no prefix is left, only the key.
    QTest::newRow("all three drop") << int(Qt::Key_R) << (ctrl | shift | alt) << "R";
    // Meta takes Ctrl with it: the pair gives plain R, not Ctrl+R.
    QTest::newRow("Meta drops") << int(Qt::Key_R) << (ctrl | int(Qt::MetaModifier)) << "R";
    QTest::newRow("Shift alone") << int(Qt::Key_Shift) << shift << "";
    QTest::newRow("Return") << int(Qt::Key_Return) << 0 << "Return";
    // Return has a text but Enter, a separate Qt key code, has none. The keypad modifier is not
    // the cause, as the digit row below still gives 5.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "";
    QTest::newRow("keypad digit") << int(Qt::Key_5) << int(Qt::KeypadModifier) << "5";
    QTest::newRow("Tab") << int(Qt::Key_Tab) << 0 << "";
}

void TestAppGlobalCache::keyEventToString()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    // The event carries no text of its own, so the result can come only from key and modifiers.
    const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(AppGlobalCache::keyEventToString(&event), text);
}

void TestAppGlobalCache::nullKeyEventGivesEmptyText()
{
    QCOMPARE(AppGlobalCache::keyEventToString(nullptr), QString());
}

void TestAppGlobalCache::shortcutsChangeOnlyOnRefresh()
{
    AppGlobalCache *cache = AppGlobalCache::getInstance();
    // Before the first refresh the copies are empty, even though the configuration already holds
    // Ctrl+R.
    QCOMPARE(cache->getRecordingShortcut(), QString());
    QCOMPARE(cache->getHelpDocumentationShortcut(), QString());
    cache->refreshShortcuts();
    QCOMPARE(cache->getRecordingShortcut(), QStringLiteral("Ctrl+R"));

    AppConfigHelper *config = AppConfigHelper::getInstance();
    // A full copy is edited and written back, so the shortcuts not named here keep their values.
    AppConfigShortcut shortcuts = config->getShortcutConfig();
    shortcuts.Recording = QStringLiteral("Ctrl+Shift+R");
    shortcuts.AlarmSound = QStringLiteral("F9");
    config->setShortcutConfig(shortcuts);
    QCOMPARE(cache->getRecordingShortcut(), QStringLiteral("Ctrl+R"));
    cache->refreshShortcuts();
    QCOMPARE(cache->getRecordingShortcut(), QStringLiteral("Ctrl+Shift+R"));
    QCOMPARE(cache->getAlarmSoundShortcut(), QStringLiteral("F9"));
}

void TestAppGlobalCache::videoSavePathFollowsTheConfiguration()
{
    AppGlobalCache *cache = AppGlobalCache::getInstance();
    const QString configured = AppConfigHelper::getInstance()->getFilePathConfig().VideoSavePath;
    // Rules out a match between two empty strings below.
    QVERIFY(!configured.isEmpty());
    // The value set here must not come back: the getter still answers with the configured path.
    cache->setVideoSavePath(QStringLiteral("/elsewhere"));
    QCOMPARE(cache->getVideoSavePath(), configured);
}

void TestAppGlobalCache::layoutRectsComeFromTheGrid()
{
    // The leftover entry 99 shows that the map is emptied first; otherwise its size would be 5.
    QMap<int, QRect> rects { { 99, QRect() } };
    AppGlobalCache::getLayoutRects(1, QRect(50, 60, 200, 100), rects);
    QCOMPARE(rects.size(), 4);
    // Cells are relative to the area, so its origin (50, 60) does not appear: 200x100 split two by
    // two gives 100x50 each, and cell 4 starts at (100, 50).
    QCOMPARE(rects.value(1), QRect(0, 0, 100, 50));
    QCOMPARE(rects.value(4), QRect(100, 50, 100, 50));
}

CORVANE_TEST_GUILESS_MAIN(TestAppGlobalCache)
#include "tst_appglobalcache.moc"

/*
 * Qt Test cases that drive a tab frame through its public calls and check the tabs, the pages
 * behind them and the last-layout XML file it writes and reads back. One harness is built and
 * logged in before the first test and dropped after the last; each test then makes its own frame
 * on the stack. Pages are added by function id and cast to the test page type, whose counters and
 * layout fields the checks read or fill. Saved results are judged from the file itself, flattened
 * to sorted text lines, and the file is removed before each test so no records carry over.
 */
#include "AppConfigHelper.h"
#include "CardWidget.h"
#include "CorvaneTestMain.h"
#include "LastSaveConfigXml.h"
#include "ShellHarness.h"
#include "StyleSheet.h"
#include "TabWidget.h"

#include <QFile>
#include <QSignalSpy>
#include <QTabBar>
#include <QToolButton>
#include <QXmlStreamReader>
#include <QtTest>

// The tab frame: pages by id, titles, closing, and the preview-like tabs in
// the last-layout file.
class TestTabFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    // Qt Test pairs a _data slot with the test of the same name and runs that test once for each
    // row.
    void pageById_data();
    void pageById();
    void unregisteredFunctionOpensNothing();
    void previewTitleAndClose();
    void closedPageOutlivesItsWindow();
    void saveWritesTheLayout_data();
    void saveWritesTheLayout();
    void aiPreviewAndMapRecords();
    void replaceNeedsACardTab();
    void tabsFitWithoutArrows_data();
    void tabsFitWithoutArrows();
    void cornerStripStaysWhole();

private:
    // Lives from initTestCase to cleanupTestCase, so the login made once holds for all the tests.
    std::unique_ptr<ShellHarness> m_shell;
};

namespace {

// Reads the whole login configuration, changes two fields and writes it back, so the other login
// options keep their values.
void setLoginOptions(int initialPage, bool isLayoutRestored)
{
    AppConfigHelper *config = AppConfigHelper::getInstance();
    AppConfigLogin login = config->getLoginConfig();
    login.InitialPageID = initialPage;
    login.RestoreLayout = isLayoutRestored;
    config->setLoginConfig(login);
}

// The last-layout file as one line per element: its path from the root and
// its attributes by name, e.g. "LastSaveConfig/Preview/UUID LayoutId=7 id=1 user=".
QStringList lastSaveElements()
{
    QFile file(AppConfigHelper::getInstance()->getConfigDir() + "/LastSaveConfig.xml");
    // A file that cannot be opened gives an empty list, which the not-saved case accepts as
    // holding no records.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList elements;
    QStringList path;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            // The reader reports an end for self-closing elements too, so the path shrinks after
            // each one and a sibling does not appear nested under it.
            path.removeLast();
        } else if (token == QXmlStreamReader::StartElement) {
            path << xml.name().toString();
            QStringList attributes;
            for (const QXmlStreamAttribute &attribute : xml.attributes())
                attributes << QStringLiteral("%1=%2").arg(attribute.name(), attribute.value());
            // Sorting makes the line independent of the attribute order in the file. Capitals sort
            // before small letters, so LayoutId comes before id.
            attributes.sort();
            elements << (QStringList(path.join('/')) + attributes).join(' ');
        }
    }
    // A parse error replaces whatever was collected with the error text alone, so a comparison
    // fails and shows the reason.
    return xml.hasError() ? QStringList { xml.errorString() } : elements;
}

} // namespace

void TestTabFrame::initTestCase()
{
    // Function 3 must stay out of this list: unregisteredFunctionOpensNothing relies on it being
    // refused.
    m_shell = std::make_unique<ShellHarness>(QVector<int> { 1, 5, 7, 14, 17 });
    QVERIFY(m_shell->login());
}

void TestTabFrame::cleanupTestCase()
{
    m_shell.reset();
}

void TestTabFrame::init()
{
    // Runs before each test and each data row, so a test reads only what it saved itself.
    QFile::remove(AppConfigHelper::getInstance()->getConfigDir() + "/LastSaveConfig.xml");
}

void TestTabFrame::pageById_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("storedId");
    QTest::addColumn<QString>("title");
    // Ids 0, -3 and 26 all end as a card page stored under 0. Ids 5 and 17 share a title, yet each
    // page must keep its own id.
    QTest::newRow("0") << 0 << 0 << "TK_NewPage";
    QTest::newRow("-3") << -3 << 0 << "TK_NewPage";
    QTest::newRow("26") << 26 << 0 << "TK_NewPage";
    QTest::newRow("5") << 5 << 5 << "TK_ServerManager";
    QTest::newRow("17") << 17 << 17 << "TK_ServerManager";
}

void TestTabFrame::pageById()
{
    QFETCH(int, id);
    QFETCH(int, storedId);
    QFETCH(QString, title);
    TabWidget frame;
    QVERIFY(frame.addPage(FunctionWidget(id), 0, PreviewConfigParam(), ParamMap()));
    auto *page = qobject_cast<BaseWidget *>(frame.widget(0));
    QCOMPARE(int(page->getFunctionWidget()), storedId);
    QCOMPARE(bool(qobject_cast<CardWidget *>(page)), storedId == 0);
    QCOMPARE(frame.tabText(0), title);
}

void TestTabFrame::unregisteredFunctionOpensNothing()
{
    TabWidget frame;
    QVERIFY(!frame.addPage(FunctionWidget(3), 0, PreviewConfigParam(), ParamMap()));
    QCOMPARE(frame.count(), 0);
    QCOMPARE(frame.pageCount(), 0);
}

void TestTabFrame::previewTitleAndClose()
{
    TabWidget frame;
    QVERIFY(frame.addPage(FunctionCards, 0, PreviewConfigParam(), ParamMap()));
    // The window number 3 must come back in the title, in the page's property and in the close
    // signal. The map entry must reach the page both as a property and in its parameters.
    QVERIFY(frame.addPage(Preview, 3, PreviewConfigParam(), { { "deviceUid", "DEV00001" } }));
    QVERIFY(frame.tabsClosable());
    auto *page = qobject_cast<TestPage *>(frame.widget(1));
    QCOMPARE(frame.tabText(1), QString("TK_Preview-3"));
    QCOMPARE(page->property("priviewWinId").toInt(), 3);
    QCOMPARE(page->property("deviceUid").toString(), QString("DEV00001"));
    QCOMPARE(page->m_params.value("deviceUid"), QString("DEV00001"));

    // The spy records only what is emitted after it is made, so it has to exist before the tab is
    // closed.
    QSignalSpy closed(&frame, &TabWidget::closePreviewWindow);
    frame.slot_closeTab(1);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(closed.at(0).at(0).toInt(), 3);
    QCOMPARE(page->m_closeCalls, 1);
    // Two tabs could be closed; the one that is left cannot.
    QVERIFY(!frame.tabsClosable());
    QCOMPARE(frame.pageCount(), 1);
    delete page; // the platform client would delete it 30 s later
}

void TestTabFrame::closedPageOutlivesItsWindow()
{
    // A QPointer turns null when its object is destroyed, so it can tell later whether the page
    // outlived the frame, which ends with the inner block.
    QPointer<TestPage> page;
    {
        TabWidget frame;
        frame.addPage(FunctionCards, 0, PreviewConfigParam(), ParamMap());
        frame.addPage(ServerManager, 0, PreviewConfigParam(), ParamMap());
        page = qobject_cast<TestPage *>(frame.widget(1));
        frame.slot_closeTab(1);
        // With no parent, the page is not deleted along with the frame's children.
        QVERIFY(!page->parent());
        QVERIFY(page->isHidden());
    }
    // The frame is gone; the page waits for its delayed deletion.
    QCoreApplication::processEvents();
    QVERIFY(page);
    QCOMPARE(page->m_closeCalls, 1);
    delete page.data();
}

void TestTabFrame::saveWritesTheLayout_data()
{
    QTest::addColumn<int>("initialPage");
    QTest::addColumn<bool>("isLayoutRestored");
    QTest::addColumn<bool>("isSaved");
    QTest::newRow("restored") << 1 << true << true;
    QTest::newRow("layout not kept") << 1 << false << true;
    QTest::newRow("no initial preview") << 0 << true << false;
}

void TestTabFrame::saveWritesTheLayout()
{
    QFETCH(int, initialPage);
    QFETCH(bool, isLayoutRestored);
    QFETCH(bool, isSaved);
    setLoginOptions(initialPage, isLayoutRestored);
    TabWidget frame;
    frame.addPage(Preview, 1, PreviewConfigParam(), ParamMap());
    auto *page = qobject_cast<TestPage *>(frame.widget(0));
    page->m_layoutId = 7;
    page->m_layoutMode = 4;
    // Each pair is a channel and its window: { 11, 1 } must be saved as channelId=11 winId=1.
    page->m_channels = { { 11, 1 }, { 12, 2 } };
    frame.saveConfigParam();

    QStringList elements = lastSaveElements();
    if (!isSaved) {
        // Only records matter here, so the search is for UUID anywhere in the text; empty sections
        // may still be present.
        QVERIFY2(!elements.join('\n').contains("UUID"), qPrintable(elements.join('\n')));
        return;
    }
    QStringList expected { "LastSaveConfig version=1.0", "LastSaveConfig/Preview" };
    if (isLayoutRestored) {
        expected << "LastSaveConfig/Preview/UUID LayoutId=7 LayoutMode=4 id=1 user="
                 << "LastSaveConfig/Preview/UUID/LayoutInfo channelId=11 winId=1"
                 << "LastSaveConfig/Preview/UUID/LayoutInfo channelId=12 winId=2";
    } else {
        // The preview is still recorded by its id, but with blank layout values and no LayoutInfo
        // lines.
        expected << "LastSaveConfig/Preview/UUID LayoutId= LayoutMode= id=1 user=";
    }
    // Empty sections are the file's frame, not records.
    elements.removeAll("LastSaveConfig/AiPreview");
    // removeAll matches whole lines, so an unexpected record such as one under
    // LastSaveConfig/Map/UUID would stay and fail the comparison.
    elements.removeAll("LastSaveConfig/Map");
    QCOMPARE(elements, expected);
}

void TestTabFrame::aiPreviewAndMapRecords()
{
    TabWidget frame;
    frame.addPage(AIPreview, 0, PreviewConfigParam(), ParamMap());
    frame.addPage(Map, 0, PreviewConfigParam(), ParamMap());
    frame.saveConfigParam();
    const QStringList elements = lastSaveElements();
    // Neither page has a window number to store, so the id tells the kinds apart: -1 for the AI
    // preview, -2 for the map.
    QVERIFY2(elements.contains("LastSaveConfig/AiPreview/UUID LayoutId=-1 LayoutMode=-1 id=-1 user="),
        qPrintable(elements.join('\n')));
    QVERIFY2(elements.contains("LastSaveConfig/Map/UUID LayoutId=-1 LayoutMode=-1 id=-2 user="),
        qPrintable(elements.join('\n')));
    QVector<PreviewConfigParam> records = frame.loadConfigParam();
    QCOMPARE(records.size(), 2);
    QCOMPARE(records[0].id, QString("-1"));
    QCOMPARE(records[1].id, QString("-2"));
    // Loading consumed them.
    QVERIFY(frame.loadConfigParam().isEmpty());
    // The records must be gone from the file on disk as well, not just from the second load.
    QVERIFY(!lastSaveElements().join('\n').contains("UUID"));
}

void TestTabFrame::replaceNeedsACardTab()
{
    TabWidget frame;
    frame.addPage(ServerManager, 0, PreviewConfigParam(), ParamMap());
    // Without a card tab nothing is made: a page made here would live unowned.
    const int created = TestPage::s_createdCount;
    QVERIFY(!frame.replacePage(Map, 0, PreviewConfigParam(), ParamMap()));
    QCOMPARE(TestPage::s_createdCount, created);
    QCOMPARE(frame.count(), 1);

    frame.addPage(FunctionCards, 0, PreviewConfigParam(), ParamMap());
    QPointer<QWidget> cards = frame.widget(1);
    // Moves away from the card tab, so the later check for index 1 shows that the replacement
    // found the card tab by itself and made it current.
    frame.setCurrentIndex(0);
    QVERIFY(frame.replacePage(Map, 0, PreviewConfigParam(), ParamMap()));
    QCOMPARE(TestPage::s_createdCount, created + 1);
    QCOMPARE(frame.count(), 2);
    QCOMPARE(frame.tabText(1), QString("TK_Map"));
    QCOMPARE(frame.currentIndex(), 1);
    // The card page taken out goes with the next deferred deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!cards);
}

void TestTabFrame::tabsFitWithoutArrows_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("tabs");
    QTest::newRow("1280, one tab") << 1280 << 1;
    QTest::newRow("1280, three tabs") << 1280 << 3;
    QTest::newRow("1920, one tab") << 1920 << 1;
}

// Tabs that fit the row are shown whole: the corner strip beside them takes
// only what they leave, so no scroll arrows cover a tab's title.
void TestTabFrame::tabsFitWithoutArrows()
{
    QFETCH(int, width);
    QFETCH(int, tabs);
    // The program's sheets pad the tabs and the corner strip.
    loadDefaultStyleSheet();
    // Clears the application-wide sheet on every way out, including the early return of a failed
    // check. The frame is declared later, so it is destroyed before the sheet changes.
    const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    TabWidget frame;
    frame.resize(width, 400);
    for (int i = 0; i < tabs; ++i)
        QVERIFY(frame.addPage(i == 0 ? FunctionCards : ServerManager, 0, PreviewConfigParam(), ParamMap()));
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QTabBar *bar = frame.tabBar();
    // The size hint is the width all the tabs need; a narrower bar would scroll. The check is
    // retried because the layout may settle only after the window is shown.
    QTRY_VERIFY2(bar->width() >= bar->sizeHint().width(),
        qPrintable(QStringLiteral("bar %1 of %2").arg(bar->width()).arg(bar->sizeHint().width())));
    // QTabBar keeps its scroll buttons as hidden children even when unused, so visibility is
    // tested, not existence.
    for (const QToolButton *arrow : bar->findChildren<QToolButton *>())
        QVERIFY(!arrow->isVisible());
    // right() is the last pixel inside the rectangle: in a bar 300 wide, a last tab ending at 299
    // still fits.
    QVERIFY(bar->tabRect(tabs - 1).right() < bar->width());

    // A page retitled after it is shown (a card tab that became a page, a
    // language switch) still fits.
    frame.setTabText(0, QStringLiteral("A page with a much longer title than before"));
    // The size hint is read anew on each try, so the longer title counts.
    QTRY_VERIFY2(bar->width() >= bar->sizeHint().width(),
        qPrintable(QStringLiteral("bar %1 of %2").arg(bar->width()).arg(bar->sizeHint().width())));
}

// Many tabs on a 1280 wide window: the tabs scroll, the corner strip with
// the user button, the load gauge and the clock keeps its contents whole
// (it was pressed to 30 pixels and cut the user's name).
void TestTabFrame::cornerStripStaysWhole()
{
    loadDefaultStyleSheet();
    const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    TabWidget frame;
    frame.resize(1280, 400);
    QVERIFY(frame.addPage(FunctionCards, 0, PreviewConfigParam(), ParamMap()));
    // With the card page this makes nine tabs competing with the corner strip for the row.
    for (int i = 0; i < 8; ++i)
        QVERIFY(frame.addPage(ServerManager, 0, PreviewConfigParam(), ParamMap()));
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QWidget *strip = frame.cornerWidget(Qt::TopRightCorner);
    QVERIFY(strip);
    auto *clock = strip->findChild<QWidget *>(QStringLiteral("TimeWidget"));
    QVERIFY(clock);
    // The minimum size hint is the least width that shows the contents uncut, so anything below it
    // means the strip was squeezed.
    QTRY_VERIFY2(clock->width() >= clock->minimumSizeHint().width(),
        qPrintable(QStringLiteral("clock strip %1 of %2").arg(clock->width()).arg(clock->minimumSizeHint().width())));
    // The strip's geometry is in its parent's coordinates, which lets its right edge be compared
    // with the frame's width.
    QVERIFY(strip->geometry().right() < frame.width());
}

CORVANE_TEST_MAIN(TestTabFrame)
#include "tst_tabframe.moc"

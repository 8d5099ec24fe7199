// Every function page as the administrator first sees it, against the demo
// platform: in English and in Chinese no text on a page, on its tabs or in
// a window its buttons open reads as a raw translation key; and (on an X
// display without a window manager) every dialog a button opens shows above
// everything else and takes the keyboard focus.
//
// A test run tours the pages whose texts come from tables of keys and from
// the platform (devices, playback, operation log, strategies) in English,
// and the devices page in Chinese too, pressing buttons on the devices page
// in English only: the whole tour takes long on a small machine. CORVANE_PAGE_TOUR=all tours every page and presses every button.
// With CORVANE_SCREENSHOT_DIR set, the whole tour runs and each page's tabs
// are also saved there as <language>/<function>-<tabs>.png
// (scripts/screenshots).
#include "CorvaneTestMain.h"
#include "AppTranslationHelper.h"
#include "BaseWidget.h"
#include "DialogPlacement.h"
#include "ExcelHelper.h"
#include "FunctionPageRegistry.h"
#include "NavigationWidget.h"
#include "PageTour.h"
#include "RegisterPages.h"
#include "ScreenTexts.h"
#include "ShellHarness.h"
#include "StyleSheet.h"
#include "TabWidget.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QtCharts/QChartView>
#include <QtTest>

#include <xcb/xcb.h>

#include <memory>

namespace {

const struct {
    int id;
    const char *name;
    bool inShortTour;
} kFunctions[] = {
    { 0, "function cards" },
    { 1, "live view" },
    { 2, "playback", true },
    { 3, "devices", true },
    { 4, "layouts" },
    { 5, "servers" },
    { 6, "operation log", true },
    { 7, "e-map" },
    { 8, "real-time alarms" },
    { 9, "organizations" },
    { 10, "users" },
    { 11, "alarm search" },
    { 12, "statistics" },
    { 13, "face libraries" },
    { 14, "AI preview" },
    { 15, "AI search" },
    { 16, "device configuration" },
    { 18, "over-temperature" },
    { 19, "comparison search" },
    { 20, "strategies", true },
    { 21, "thermal devices" },
    { 22, "attendance" },
    { 23, "recognition" },
    { 24, "health archives" },
    { 25, "plate recognition" },
};

// The page whose buttons the short tour presses: its dialogs show keys of
// the platform's tables, and it opens the most kinds of dialog.
constexpr int kPressedInShortTour = 3;

QString fileNameOf(QString text)
{
    // Letters of any script stay: a Chinese tab's file is named in Chinese.
    text.replace(QRegularExpression(QStringLiteral("[^\\w-]+"), QRegularExpression::UseUnicodePropertiesOption),
        QStringLiteral("_"));
    return text;
}

// The X stacking order (bottom to top) of the mapped top-level windows.
QVector<xcb_window_t> mappedWindowsBottomUp(xcb_connection_t *connection)
{
    QVector<xcb_window_t> mapped;
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_query_tree_reply_t *tree
        = xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), nullptr);
    if (!tree)
        return mapped;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, children[i]), nullptr);
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            mapped.append(children[i]);
        free(attributes);
    }
    free(tree);
    return mapped;
}

xcb_window_t inputFocus(xcb_connection_t *connection)
{
    xcb_get_input_focus_reply_t *focus
        = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const xcb_window_t window = focus ? focus->focus : 0;
    free(focus);
    return window;
}

} // namespace

class TestPageTour : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pagesShowNoRawKeys_data();
    void pagesShowNoRawKeys();
    void dialogsComeToFront_data();
    void dialogsComeToFront();

private:
    void addFunctionRows(bool bothLanguages, bool withDialogsOnly = false);
    bool isWholeTour() const;
    void applyLanguage(int language);
    void saveScreenshot(int language, int id, const QString &tabs);

    std::unique_ptr<ShellHarness> m_shell;
    AppTranslationHelper *m_translation = nullptr;
    NavigationWidget *m_window = nullptr;
    QString m_screenshotDir;
};

void TestPageTour::initTestCase()
{
    m_screenshotDir = qEnvironmentVariable("CORVANE_SCREENSHOT_DIR");
    m_shell = std::make_unique<ShellHarness>(QVector<int>());
    registerPages();
    loadDefaultStyleSheet();
    // The program's own translation object, on the program folder: pages
    // read its language too.
    m_translation = AppTranslationHelper::getInstance();
    m_translation->setProgramDir(QStringLiteral(CORVANE_PROGRAM_DIR));
    m_translation->changeAppTranslation(QLocale::English);
    m_translation->setAppFont(QLocale::English);
    QVERIFY(m_shell->login());
    m_window = m_shell->openWindows();
    QVERIFY(m_window);
    // The size of the operators' usual screen, whatever the test's screen
    // (CORVANE_SCREEN_SIZE, e.g. "1280x720", asks for another).
    const QStringList size = qEnvironmentVariable("CORVANE_SCREEN_SIZE", "1920x1080").split('x');
    m_window->showNormal();
    m_window->setGeometry(0, 0, size.value(0).toInt(), size.value(1).toInt());
    PageTour::settle();
}

void TestPageTour::cleanupTestCase()
{
    m_shell.reset();
}

bool TestPageTour::isWholeTour() const
{
    return !m_screenshotDir.isEmpty() || qEnvironmentVariable("CORVANE_PAGE_TOUR") == QLatin1String("all");
}

void TestPageTour::addFunctionRows(bool bothLanguages, bool withDialogsOnly)
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("id");
    const QList<QPair<int, QString>> languages = bothLanguages
        ? QList<QPair<int, QString>> { { QLocale::English, "English" }, { QLocale::Chinese, "Chinese" } }
        : QList<QPair<int, QString>> { { QLocale::English, "English" } };
    for (const auto &language : languages) {
        for (const auto &function : kFunctions) {
            // The short tour reads the Chinese texts of the pressed page only.
            const bool pressed = function.id == kPressedInShortTour;
            if (!isWholeTour()
                && (!function.inShortTour || ((withDialogsOnly || language.first != QLocale::English) && !pressed)))
                continue;
            if (function.id == 0 || FunctionPageRegistry::hasPage(function.id))
                QTest::addRow("%s %d %s", qPrintable(language.second), function.id, function.name)
                    << language.first << function.id;
        }
    }
}

void TestPageTour::applyLanguage(int language)
{
    if (m_translation->getLanguageId() != language) {
        m_translation->changeAppTranslation(language);
        PageTour::settle();
    }
}

void TestPageTour::saveScreenshot(int language, int id, const QString &tabs)
{
    if (m_screenshotDir.isEmpty())
        return;
    const QString folder = m_screenshotDir + (language == QLocale::Chinese ? "/zh_CN" : "/en");
    QVERIFY(QDir().mkpath(folder));
    const QString name = QStringLiteral("%1/%2%3.png")
                             .arg(folder)
                             .arg(id, 2, 10, QLatin1Char('0'))
                             .arg(tabs.isEmpty() ? QString() : QLatin1Char('-') + fileNameOf(tabs.mid(1)));
    // Charts grow their series in on first show: the picture waits until the
    // longest of those animations has run, so it shows what the operator sees.
    int animation = 0;
    for (const QtCharts::QChartView *view : m_window->findChildren<QtCharts::QChartView *>()) {
        if (view->isVisible() && view->chart() && view->chart()->animationOptions() != QtCharts::QChart::NoAnimation)
            animation = qMax(animation, view->chart()->animationDuration());
    }
    if (animation > 0)
        QTest::qWait(animation + 200);
    // The window drawn into a picture of its own: what the screen holds at
    // that moment may not be painted yet, or be covered by another window.
    const QPixmap picture = m_window->grab();
    QVERIFY2(picture.save(name), qPrintable(name));
}

void TestPageTour::pagesShowNoRawKeys_data()
{
    addFunctionRows(true);
}

void TestPageTour::pagesShowNoRawKeys()
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen") && m_screenshotDir.isEmpty())
        QSKIP("The texts are read on the offscreen platform");
    QFETCH(int, language);
    QFETCH(int, id);
    applyLanguage(language);
    PageTour tour(m_window);
    QStringList faults;
    const auto check = [&faults](const QString &where, QWidget *root) {
        for (const ScreenTexts::Shown &shown : ScreenTexts::collect(root)) {
            const QString word = ScreenTexts::keyLikeWord(shown.text);
            if (!word.isEmpty())
                faults << QStringLiteral("%1: %2: \"%3\" (%4)").arg(where, shown.where, shown.text, word);
        }
    };
    if (id == 0) {
        // The card page, the first tab of every navigation window.
        m_window->getTabWidget()->setCurrentIndex(0);
        PageTour::settle();
        saveScreenshot(language, id, QString());
        check(QString(), m_window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        return;
    }
    QVERIFY(tour.open(id));
    // Workbooks the page exports are written here: their headers are read
    // like the screen.
    QTemporaryDir exports;
    int exported = 0;
    tour.forEachTab([&](const QString &tabs) {
        saveScreenshot(language, id, tabs);
        check(tabs, m_window);
        if (!isWholeTour() && (id != kPressedInShortTour || language != QLocale::English))
            return;
        tour.pressButtons([&](const QString &button, QWidget *window) {
            // Qt's own file dialog is translated by Qt; a workbook to save
            // gets a file of the test's.
            if (auto *files = qobject_cast<QFileDialog *>(window)) {
                if (files->acceptMode() == QFileDialog::AcceptSave
                    && files->nameFilters().join(' ').contains(QLatin1String("xlsx"))) {
                    files->selectFile(exports.filePath(QStringLiteral("export-%1.xlsx").arg(++exported)));
                    static_cast<QDialog *>(files)->accept(); // QFileDialog::accept, through its base
                }
                return;
            }
            check(tabs + " > " + button, window);
        });
        check(tabs + " after the presses", m_window);
    });
    tour.closePage();
    for (const QFileInfo &workbook : QDir(exports.path()).entryInfoList({ "*.xlsx" }, QDir::Files)) {
        QVariantList header;
        ExcelHelper::getInstance()->getExcelList(workbook.filePath(), header);
        for (const QVariant &cell : qAsConst(header)) {
            const QString word = ScreenTexts::keyLikeWord(cell.toString());
            if (!word.isEmpty())
                faults << QStringLiteral("exported workbook header: \"%1\" (%2)").arg(cell.toString(), word);
        }
    }
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestPageTour::dialogsComeToFront_data()
{
    addFunctionRows(false, true);
}

void TestPageTour::dialogsComeToFront()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !m_screenshotDir.isEmpty())
        QSKIP("Needs an X display");
    QFETCH(int, language);
    QFETCH(int, id);
    if (id == 0)
        QSKIP("The card page opens pages, no dialogs");
    applyLanguage(language);
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    QVERIFY(connection && !xcb_connection_has_error(connection));
    PageTour tour(m_window);
    QVERIFY(tour.open(id));

    QStringList faults;
    int dialogs = 0;
    tour.forEachTab([&](const QString &tabs) {
        tour.pressButtons([&](const QString &button, QWidget *window) {
            if (!DialogPlacement::isDialog(window))
                return;
            ++dialogs;
            const xcb_window_t dialog = xcb_window_t(window->winId());
            const bool isOnTop = PlatformHarness::waitFor(
                [&] {
                    const QVector<xcb_window_t> mapped = mappedWindowsBottomUp(connection);
                    return !mapped.isEmpty() && mapped.last() == dialog;
                },
                5000);
            const bool hasFocus = PlatformHarness::waitFor(
                [&] {
                    const xcb_window_t focus = inputFocus(connection);
                    return focus == dialog || QApplication::activeWindow() == window;
                },
                5000);
            if (!isOnTop || !hasFocus)
                faults << QStringLiteral("%1 > %2: %3 %4%5")
                              .arg(tabs, button, QString::fromLatin1(window->metaObject()->className()),
                                  isOnTop ? "" : "is not on top ", hasFocus ? "" : "has no focus");
        });
    });
    tour.closePage();
    xcb_disconnect(connection);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    if (dialogs == 0)
        qInfo("no dialog opens from this page without input");
}

CORVANE_TEST_MAIN(TestPageTour)
#include "tst_pagetour.moc"

// Every function page as the administrator first sees it, against the demo
// platform: in English and in Chinese no text on a page, on its tabs or in
// a window its buttons open reads as a raw translation key; in Chinese none
// is a program text left in English (a Latin word that is no name of the
// platform's records, number, unit or abbreviation), in English none is
// Chinese; no label, button, combo box or field (the date ranges among them)
// cuts its text; a language switch through the user menu retranslates the
// open pages in place and keeps what they show; and (on an X display
// without a window manager) every dialog a button opens shows above
// everything else and takes the keyboard focus.
//
// A test run tours the pages whose texts come from tables of keys and from
// the platform (devices, playback, operation log, strategies) in English,
// and the devices page in Chinese too, pressing buttons on the devices page
// in English only; the language switch goes over five pages (devices,
// operation log, alarm search, device configuration, plate recognition):
// the whole tour takes long on a small machine. Every check runs on that
// short tour; CORVANE_PAGE_TOUR=all tours every page, presses every button
// and switches over every page; CORVANE_PAGE_TOUR=pages reads every page
// and tab in both languages without pressing buttons.
// The window is as large as the smallest screen operators use, 1280x720:
// what fits there fits on the larger ones. CORVANE_SCREEN_SIZE (e.g.
// "1920x1080") sets another size.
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
#include "ScreenTexts.h"
#include "ShellHarness.h"
#include "TabWidget.h"
#include "TourChecks.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QStackedWidget>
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
    void languageSwitchKeepsPages_data();
    void languageSwitchKeepsPages();

private:
    void addFunctionRows(bool bothLanguages, bool withDialogsOnly = false);
    bool isWholeTour() const;
    void applyLanguage(int language);
    void saveScreenshot(int language, int id, const QString &tabs);
    void switchLanguageByMenu(int language);
    void checkTexts(int language, const QString &where, QWidget *root, QStringList &faults) const;

    std::unique_ptr<ShellHarness> m_shell;
    AppTranslationHelper *m_translation = nullptr;
    NavigationWidget *m_window = nullptr;
    QString m_screenshotDir;
    std::unique_ptr<TourChecks> m_checks;
};

void TestPageTour::initTestCase()
{
    m_screenshotDir = qEnvironmentVariable("CORVANE_SCREENSHOT_DIR");
    m_shell = std::make_unique<ShellHarness>(QVector<int>());
    m_translation = PageTour::prepareProgram(QStringLiteral(CORVANE_PROGRAM_DIR));
    QVERIFY(m_shell->login());
    m_window = m_shell->openWindows();
    QVERIFY(m_window);
    // The size of the operators' smallest screen, whatever the test's
    // screen (CORVANE_SCREEN_SIZE, e.g. "1920x1080", asks for another).
    const QStringList size = qEnvironmentVariable("CORVANE_SCREEN_SIZE", "1280x720").split('x');
    m_window->showNormal();
    m_window->setGeometry(0, 0, size.value(0).toInt(), size.value(1).toInt());
    PageTour::settle();
    m_checks = std::make_unique<TourChecks>(m_window->frameGeometry());
}

void TestPageTour::cleanupTestCase()
{
    m_shell.reset();
}

bool TestPageTour::isWholeTour() const
{
    const QString tour = qEnvironmentVariable("CORVANE_PAGE_TOUR");
    return !m_screenshotDir.isEmpty() || tour == QLatin1String("all") || tour == QLatin1String("pages");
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
    const auto check = [&](const QString &where, QWidget *root) { checkTexts(language, where, root, faults); };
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
        if (qEnvironmentVariable("CORVANE_PAGE_TOUR") == QLatin1String("pages"))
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

void TestPageTour::checkTexts(int language, const QString &where, QWidget *root, QStringList &faults) const
{
    // The navigation window covers the operator's screen: a window it opens
    // shows whole inside it.
    faults << m_checks->faultsOf(language, where, root);
}

void TestPageTour::switchLanguageByMenu(int language)
{
    // As the operator does: the user menu's language entry.
    std::unique_ptr<QMenu> menu(m_window->buildUserMenu());
    QAction *entry = PageTour::languageEntry(menu.get(), language);
    QVERIFY2(entry, qPrintable(QLocale::languageToString(QLocale::Language(language))));
    entry->trigger();
    QCOMPARE(m_translation->getLanguageId(), language);
}

namespace {

// What an operator has on a page and must keep through a language switch:
// what the fields hold, what is chosen, checked and current, whether a
// table or tree has rows, and which texts are shown at all.
struct PageState {
    QMap<QString, QString> values;
    QSet<QString> shown;
};

QString pathOf(const QWidget *widget, const QWidget *root)
{
    QStringList parts;
    for (const QWidget *at = widget; at && at != root; at = at->parentWidget())
        parts.prepend(QString::fromLatin1(at->metaObject()->className()) + QLatin1Char('#') + at->objectName());
    return parts.join(QLatin1Char('/'));
}

bool isShownIn(const QWidget *widget, const QWidget *root)
{
    for (const QWidget *at = widget; at && at != root; at = at->parentWidget())
        if (at->isHidden() || at->isWindow())
            return false;
    return true;
}

PageState stateOf(QWidget *page)
{
    PageState state;
    for (QWidget *widget : page->findChildren<QWidget *>()) {
        if (!isShownIn(widget, page))
            continue;
        const QString path = pathOf(widget, page);
        if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            // A combo box's line shows its choice in words; the choice is
            // compared as the combo's.
            if (!qobject_cast<QComboBox *>(edit->parentWidget()))
                state.values.insert(path + " text", edit->text());
        } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            state.values.insert(path + " current", QString::number(combo->currentIndex()));
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget); button && button->isCheckable()) {
            state.values.insert(path + " checked", button->isChecked() ? "yes" : "no");
        } else if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
            state.values.insert(path + " current", QString::number(tabs->currentIndex()));
        } else if (auto *stack = qobject_cast<QStackedWidget *>(widget)) {
            state.values.insert(path + " current", QString::number(stack->currentIndex()));
        } else if (auto *view = qobject_cast<QAbstractItemView *>(widget); view && view->model()
                   && !qobject_cast<QComboBox *>(view->parentWidget())) {
            state.values.insert(path + " rows", view->model()->rowCount(view->rootIndex()) > 0 ? "some" : "none");
        }
        const auto *label = qobject_cast<QLabel *>(widget);
        const auto *button = qobject_cast<QAbstractButton *>(widget);
        if ((label && !label->text().trimmed().isEmpty()) || (button && !button->text().trimmed().isEmpty()))
            state.shown.insert(path);
    }
    return state;
}

// Toasts and the waiting animation come and go by themselves.
bool isTransient(const QString &path)
{
    return path.contains(QLatin1String("ZqMessageBoxFlowDownWidget")) || path.contains(QLatin1String("Loadding"));
}

} // namespace

void TestPageTour::languageSwitchKeepsPages_data()
{
    QTest::addColumn<QVector<int>>("ids");
    if (!isWholeTour()) {
        // The pages whose data a switch used to lose, and a page of tables
        // of the platform's records.
        QTest::newRow("short") << QVector<int> { 3, 6, 11, 16, 25 };
        return;
    }
    // All pages, a few at a time (a window holds at most 23 tabs).
    QVector<int> batch;
    for (const auto &function : kFunctions) {
        if (function.id == 0 || !FunctionPageRegistry::hasPage(function.id))
            continue;
        batch.append(function.id);
        if (batch.size() == 6 || &function == &kFunctions[std::size(kFunctions) - 1]) {
            QTest::addRow("pages %d to %d", batch.first(), batch.last()) << batch;
            batch.clear();
        }
    }
}

void TestPageTour::languageSwitchKeepsPages()
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen") && m_screenshotDir.isEmpty())
        QSKIP("The texts are read on the offscreen platform");
    if (!m_screenshotDir.isEmpty())
        QSKIP("Takes no pictures");
    QFETCH(QVector<int>, ids);
    switchLanguageByMenu(QLocale::English);
    PageTour::settle();
    TabWidget *tabs = m_window->getTabWidget();
    PageTour tour(m_window);
    QList<QPointer<BaseWidget>> pages;
    QVector<PageState> before;
    for (int id : qAsConst(ids)) {
        BaseWidget *page = tour.open(id);
        QVERIFY2(page, qPrintable(QString::number(id)));
        pages.append(page);
        before.append(stateOf(page));
        m_window->slot_newTab();
        PageTour::settle();
    }
    // Switched while the last page is shown: the others are retranslated
    // hidden, as an operator's other tabs are.
    tabs->setCurrentWidget(pages.last());
    PageTour::settle();
    switchLanguageByMenu(QLocale::Chinese);
    PageTour::settle();

    QStringList faults;
    for (int i = 0; i < pages.size(); ++i) {
        const QString where = QStringLiteral("page %1").arg(ids.at(i));
        if (!pages.at(i)) {
            faults << where + ": closed by the switch";
            continue;
        }
        tabs->setCurrentWidget(pages.at(i));
        PageTour::settle();
        checkTexts(QLocale::Chinese, where, pages.at(i), faults);
        const PageState after = stateOf(pages.at(i));
        for (auto it = before.at(i).values.cbegin(); it != before.at(i).values.cend(); ++it) {
            if (after.values.value(it.key()) != it.value())
                faults << QStringLiteral("%1: %2 was \"%3\", is \"%4\"")
                              .arg(where, it.key(), it.value(), after.values.value(it.key(), "gone"));
        }
        for (const QString &path : before.at(i).shown) {
            if (!after.shown.contains(path) && !isTransient(path))
                faults << QStringLiteral("%1: %2 no longer shown").arg(where, path);
        }
    }
    tour.closePage();
    switchLanguageByMenu(QLocale::English);
    PageTour::settle();
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

CORVANE_TEST_MAIN(TestPageTour)
#include "tst_pagetour.moc"

/*
 * Works the program's windows as an operator would: a function's page is opened from its card,
 * taken through its tabs and buttons, and closed. Opening sets m_page, which the tab walk and the
 * button presses work on, so both do nothing before it. Each action is followed by settle(), which
 * turns the event loop until late loading has ended or timed out, so callers see filled pages.
 * Windows that a press brings up are told apart by comparing the shown windows before and after
 * it.
 */
#include "PageTour.h"

#include "AppTranslationHelper.h"
#include "BaseWidget.h"
#include "CuKPTClientManager.h"
#include "DialogPlacement.h"
#include "KPTAsyncMessageRecvEvent.h"
#include "NavigationWidget.h"
#include "PlatformHarness.h"
#include "RegisterPages.h"
#include "StyleSheet.h"
#include "TabWidget.h"
#include "ZqTableView.h"

#include <OstrelMessages.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLocale>
#include <QMenu>
#include <QRadioButton>
#include <QSet>
#include <QTabBar>
#include <QToolBox>
#include <QTimer>

namespace {

// Counts the answers of the marker requests.
class AnswerCatcher : public QObject
{
public:
    int answers = 0;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != KPTAsyncMessageRecvEvent::EventType)
            return QObject::event(event);
        ++answers;
        return true;
    }
};

bool anyAfterShowPending()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        // findChildren() leaves out the window itself, so a page that is a top-level window is
        // tested first.
        if (auto *base = qobject_cast<BaseWidget *>(window); base && base->isAfterShowPending())
            return true;
        for (BaseWidget *base : window->findChildren<BaseWidget *>())
            if (base->isAfterShowPending() && base->isVisible())
                return true;
    }
    return false;
}

// A shown table whose columns follow rows that just came.
bool anyTableWidthsQueued()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        for (ZqTableView *table : window->findChildren<ZqTableView *>())
            if (table->isWidthsQueued() && table->isVisible())
                return true;
    }
    return false;
}

bool isNumber(const QString &text)
{
    // Text without digits, the empty text of an icon-only button included, fails the conversion,
    // so such a button still counts as a function; " 12 " passes as a day.
    bool isNumeric = false;
    text.trimmed().toInt(&isNumeric);
    return isNumeric;
}

// Buttons of Qt's own machinery (tab scrolling and closing, table corners)
// and the day buttons of calendars are no functions of the page; check
// boxes and radio buttons are settings, which a press (and a later Save)
// would change for the rest of the tour.
bool isFunctionButton(const QAbstractButton *button)
{
    if (qobject_cast<const QTabBar *>(button->parentWidget()))
        return false;
    if (qobject_cast<const QCheckBox *>(button) || qobject_cast<const QRadioButton *>(button))
        return false;
    // The corner button's class is private to Qt, so only its class name can be tested.
    if (button->inherits("QTableCornerButton") || isNumber(button->text()))
        return false;
    return true;
}

} // namespace

PageTour::PageTour(NavigationWidget *window)
    : m_window(window)
{
}

void PageTour::settle()
{
    // A second round catches what the first set off: an answer handled late in round one may queue
    // another after-show step or request.
    for (int round = 0; round < 2; ++round) {
        PlatformHarness::waitFor([] { return !anyAfterShowPending(); }, 10000);
        // Declared before the marker, so it is destroyed after it and outlives the sender it
        // receives for.
        AnswerCatcher catcher;
        CuKPTClientManager marker;
        OstrelGetOstrelTypeRequestMessage request;
        // A return of 0 leaves no answer to wait for; otherwise the wait lasts until the catcher
        // has counted one or the wait's own limit passes.
        if (marker.sendAsyncMessage(request, &catcher) != 0)
            PlatformHarness::waitFor([&catcher] { return catcher.answers > 0; });
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // Comes last, since rows delivered by the events just handled are what queue the column
        // widths.
        PlatformHarness::waitFor([] { return !anyTableWidthsQueued(); }, 2000);
    }
}

BaseWidget *PageTour::open(int functionId)
{
    // The card page's tab turns into the function's page.
    TabWidget *tabs = m_window->getTabWidget();
    m_window->slot_clickedItem(functionId);
    auto *page = qobject_cast<BaseWidget *>(tabs->currentWidget());
    // A click that opened nothing leaves the card page current; m_page then keeps its former
    // value.
    if (!page || page->getFunctionWidget() == FunctionCards)
        return nullptr;
    m_page = page;
    settle();
    return m_page;
}

void PageTour::closePage()
{
    TabWidget *tabs = m_window->getTabWidget();
    // The page and the pages a button opened beside it; then the card page
    // again, as a window shows with no other tab.
    for (int index = tabs->count() - 1; index >= 0; --index) {
        // Counting down keeps the indexes still to visit valid: with cards, A and B at 0, 1 and 2,
        // closing A first would move B to 1 and the loop would pass it by.
        auto *page = qobject_cast<BaseWidget *>(tabs->widget(index));
        if (page && page->getFunctionWidget() != FunctionCards)
            tabs->slot_closeTab(index);
    }
    // Plain event processing does not carry out deleteLater() calls made outside a running loop,
    // so this event type is named to have closed pages deleted now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    bool hasCards = false;
    for (int index = 0; index < tabs->count(); ++index) {
        auto *page = qobject_cast<BaseWidget *>(tabs->widget(index));
        hasCards = hasCards || (page && page->getFunctionWidget() == FunctionCards);
    }
    if (!hasCards)
        m_window->slot_newTab();
    for (QWidget *window : shownWindows()) {
        if (window != m_window && DialogPlacement::isDialog(window))
            closeWindow(window);
    }
    settle();
}

void PageTour::forEachTab(const std::function<void(const QString &tabs)> &visit)
{
    // A page without tabs is still visited once, with an empty path.
    if (m_page)
        visitTabs({}, QString(), visit);
}

// Goes depth first, searching again after each choice because a tab may reveal further switches.
// If tab A holds x and y and tab B nothing, the visits are "/A/x", "/A/y" and "/B". Two
// independent bars of 2 and 3 tabs give all 6 combinations. The list is passed by value, so a
// switch handled under one tab is open again to its siblings.
void PageTour::visitTabs(
    QList<QWidget *> done, const QString &path, const std::function<void(const QString &)> &visit)
{
    // The next switch of shown pages: a tab bar, or a tool box (the live
    // view's and the map's side panels) whose items show one at a time.
    QWidget *switcher = nullptr;
    for (QWidget *candidate : m_page->findChildren<QWidget *>()) {
        const bool isSwitch = qobject_cast<QTabBar *>(candidate) || qobject_cast<QToolBox *>(candidate);
        if (isSwitch && candidate->isVisible() && !done.contains(candidate)) {
            switcher = candidate;
            break;
        }
    }
    if (!switcher) {
        visit(path);
        return;
    }
    done.append(switcher);
    auto *bar = qobject_cast<QTabBar *>(switcher);
    auto *box = qobject_cast<QToolBox *>(switcher);
    // bar and box are plain pointers to the same widget, which settling or a visit may delete; the
    // guard is tested before they are used again.
    const QPointer<QWidget> guard(switcher);
    const int count = bar ? bar->count() : box->count();
    for (int index = 0; guard && index < count; ++index) {
        if (bar && (!bar->isTabEnabled(index) || !bar->isTabVisible(index)))
            continue;
        if (box && !box->isItemEnabled(index))
            continue;
        if (bar)
            bar->setCurrentIndex(index);
        else
            box->setCurrentIndex(index);
        settle();
        if (!guard || !m_page)
            return;
        visitTabs(done, path + QLatin1Char('/') + (bar ? bar->tabText(index) : box->itemText(index)), visit);
    }
}

QList<QWidget *> PageTour::shownWindows()
{
    QList<QWidget *> shown;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible())
            shown.append(window);
    return shown;
}

QString PageTour::describe(const QWidget *button)
{
    // The result also serves pressButtons() as the key for equal buttons, as in QPushButton#save
    // "Save" (). One arg() call fills all four places, so a "%1" inside a button's text is not
    // replaced in turn.
    const auto *press = qobject_cast<const QAbstractButton *>(button);
    return QStringLiteral("%1#%2 \"%3\" (%4)")
        .arg(QString::fromLatin1(button->metaObject()->className()), button->objectName(),
            press ? press->text() : QString(), button->toolTip());
}

void PageTour::closeWindow(QWidget *window)
{
    // Rejecting ends a dialog's exec() as a cancel, so the code that opened it goes on as if
    // nothing was chosen.
    if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->reject();
    else
        window->close();
}

void PageTour::pressButtons(const WindowVisit &visit)
{
    if (!m_page)
        return;
    TabWidget *tabs = m_window->getTabWidget();
    QList<QPointer<QAbstractButton>> buttons;
    QSet<QString> kinds;
    for (QAbstractButton *button : m_page->findChildren<QAbstractButton *>()) {
        if (!button->isVisible() || !button->isEnabled() || !isFunctionButton(button))
            continue;
        // Buttons with the same description are pressed once: ten table rows with the same Edit
        // button give one press.
        if (!kinds.contains(describe(button))) {
            kinds.insert(describe(button));
            buttons.append(button);
        }
    }
    for (const QPointer<QAbstractButton> &button : qAsConst(buttons)) {
        // An earlier press may have deleted, hidden or disabled a button collected at the start.
        if (!button || !m_page || !button->isVisible() || !button->isEnabled())
            continue;
        const QString name = describe(button);
        const QList<QWidget *> before = shownWindows();
        // Dialogs that run a loop of their own (file dialogs, menus opened
        // with exec) are visited and closed from inside their loop.
        QTimer loopWatch;
        loopWatch.setInterval(20);
        QObject::connect(&loopWatch, &QTimer::timeout, [&]() {
            // A popup is taken before a modal dialog, as a menu may be open on top of one. The
            // timer keeps running, so a second dialog from the same press is met on a later tick.
            QWidget *looping = QApplication::activePopupWidget();
            if (!looping)
                looping = QApplication::activeModalWidget();
            if (!looping || before.contains(looping) || !looping->isVisible())
                return;
            visit(name, looping);
            // The visit may have answered it (a file dialog given a file).
            if (looping->isVisible())
                closeWindow(looping);
        });
        // Must run before the click, which does not return while a dialog's own loop is running.
        loopWatch.start();
        button->click();
        settle();
        // Stopped before the remaining windows are visited, so that a visit which turns the event
        // loop does not have its window closed by the timer.
        loopWatch.stop();
        for (QWidget *window : shownWindows()) {
            if (before.contains(window))
                continue;
            visit(name, window);
            // Other windows stay open and are in the next button's "before" list, so they are not
            // visited again.
            if (window->isVisible() && (DialogPlacement::isDialog(window) || qobject_cast<QMenu *>(window)))
                closeWindow(window);
        }
        // A press that opened another function's page: back to this one.
        if (m_page && tabs->currentWidget() != m_page)
            tabs->setCurrentWidget(m_page);
        settle();
    }
}

AppTranslationHelper *PageTour::prepareProgram(const QString &programDir)
{
    registerPages();
    loadDefaultStyleSheet();
    AppTranslationHelper *translation = AppTranslationHelper::getInstance();
    translation->setProgramDir(programDir);
    translation->changeAppTranslation(QLocale::English);
    translation->setAppFont(QLocale::English);
    return translation;
}

QAction *PageTour::languageEntry(QMenu *userMenu, int language)
{
    // Any language but Chinese is looked up as English.
    const QString name = language == QLocale::Chinese ? QStringLiteral("简体中文") : QStringLiteral("English");
    for (QAction *action : userMenu->findChildren<QAction *>()) {
        // iconText() by default drops the mnemonic mark, so "&English" matches too. Without a
        // match the caller gets null.
        if (action->iconText() == name || action->text() == name)
            return action;
    }
    return nullptr;
}

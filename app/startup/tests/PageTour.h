#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class AppTranslationHelper;
class BaseWidget;
class NavigationWidget;
class QAction;
class QMenu;

// Walks the function pages of a navigation window as an operator does on
// first sight: opens a page as its card does, goes through its tabs, and
// presses each of its buttons that needs no input, handing every window
// that shows because of a press to a visitor and closing the dialogs
// afterwards. The window's client must be logged in to a demo platform.
// GUI thread only.
class PageTour
{
public:
    explicit PageTour(NavigationWidget *window);

    // The function's page, opened by the card page's path and settled; null
    // when the program has no page for the id or the user lacks it.
    BaseWidget *open(int functionId);
    // Closes the tab of the page open() gave.
    void closePage();
    BaseWidget *page() const { return m_page; }

    // Returns once what just happened has settled: the after-show hooks of
    // the pages and dialogs that showed have run, and the platform has
    // answered what they asked (an asynchronous request sent behind them is
    // answered after theirs).
    static void settle();

    // Makes each tab of the page's tab bars current in turn (the tabs of a
    // bar inside a tab too), settles, and calls visit with the tabs' texts.
    void forEachTab(const std::function<void(const QString &tabs)> &visit);

    // Every window that a press showed: the button's description and the
    // window. Dialogs (also those that block in a loop of their own, such
    // as file dialogs) are closed after the visit.
    using WindowVisit = std::function<void(const QString &button, QWidget *window)>;
    // Presses each visible, enabled button of the page (one of each kind:
    // same class, name, text and tip), settling after each press.
    void pressButtons(const WindowVisit &visit);

    // What the program sets up before its first window: the pages, the
    // style sheet, and English on the program folder's translations (the
    // pages read the translation object's language too). Its translation.
    static AppTranslationHelper *prepareProgram(const QString &programDir);
    // The entry of the user menu that switches to the language, as the
    // operator picks it; null when the menu has none.
    static QAction *languageEntry(QMenu *userMenu, int language);

    static QList<QWidget *> shownWindows();
    static QString describe(const QWidget *button);

private:
    void visitTabs(
        QList<QWidget *> done, const QString &path, const std::function<void(const QString &)> &visit);
    static void closeWindow(QWidget *window);

    NavigationWidget *m_window;
    QPointer<BaseWidget> m_page;
};

/*
 * Routes page requests, tab drags and window closings that the navigation windows report through
 * the signals wired in connectWindow. A page request passes a rights check, then a search for a
 * page already open, then a search for a tab that can be replaced, and last tries a new tab. A
 * drag takes two calls: the start stores the tab index and source window, the end uses and clears
 * them. Each change to m_windows is followed by publishWindows, which keeps the list in
 * AppGlobalCache the same.
 */
#include "WidgetManager.h"

#include "AppGlobalCache.h"
#include "FunctionPageRegistry.h"
#include "KptClient.h"
#include "LastSaveConfigXml.h"
#include "NavigationWidget.h"
#include "TabWidget.h"

#include <QDebug>
#include <QGuiApplication>
#include <QScreen>

namespace {
constexpr int kPreviewId = 1;
}

const QSize WidgetManager::kDraggedWindowSize(1440, 900);

WidgetManager::WidgetManager(QObject *parent)
    : QObject(parent)
{
    // The keys 1 to 4 are fixed from here on and only their values change. 0 is not a key, which
    // lets it mean "no slot" in the other methods.
    for (int slot = 1; slot <= kPreviewSlots; ++slot)
        m_previewSlots.insert(slot, false);
}

WidgetManager::~WidgetManager()
{
    for (NavigationWidget *window : qAsConst(m_windows))
        delete window;
    m_windows.clear();
    // Publishing the emptied list keeps the cache from holding pointers to the windows just
    // deleted.
    publishWindows();
}

void WidgetManager::publishWindows()
{
    AppGlobalCache::getInstance()->setWindowList(
        std::vector<NavigationWidget *>(m_windows.cbegin(), m_windows.cend()));
}

void WidgetManager::connectWindow(NavigationWidget *window)
{
    connect(window, &NavigationWidget::starDrag, this, &WidgetManager::slot_starDrag);
    connect(window, &NavigationWidget::endDrag, this, &WidgetManager::slot_endDrag);
    connect(window, &NavigationWidget::dragDroppedOutside, this, &WidgetManager::slot_dropOutside);
    connect(window, &NavigationWidget::closeWnd, this, &WidgetManager::slot_closeWnd);
    connect(window, &NavigationWidget::clickedItem, this, &WidgetManager::slot_clickedItem);
    // The lambda supplies slot_newTab's default arguments, so the request opens a card page. Being
    // queued, it runs from the event loop after the code that emitted the signal has returned.
    connect(
        window, &NavigationWidget::newTab, this, [this](NavigationWidget *w) { slot_newTab(w); },
        Qt::QueuedConnection);
    connect(window, &NavigationWidget::closePreviewWindow, this, &WidgetManager::slot_closePreviewWindow);
    // Every window saves through the manager, whichever started a switch.
    connect(window, &NavigationWidget::saveAllConfigParam, this, &WidgetManager::slot_saveConfigParam);
}

void WidgetManager::showFirstWindow()
{
    if (m_firstWindow) {
        qWarning() << "WidgetManager::showFirstWindow: the first window is already open";
        return;
    }
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The tabs and grids kept at the last exit are each user's own.
    OstrelUser user;
    // The user must be set before restoreLastPages below, which would otherwise work with
    // whichever user the store had before. If the user cannot be read, a null name is set.
    LastSaveConfigXml::getInstance()->setUser(KptClient::getInstance()->getCurUserInfo(user)
            ? QString::fromStdString(user.get_user_name())
            : QString());
    auto *window = new NavigationWidget;
    m_firstWindow = window;
    window->setMainWindowFlag(true);
    window->initForm();
    window->setGeometry(QRect(QPoint(0, 0), screen->availableGeometry().size()));
    window->show();
    window->addPage(FunctionCards, 0, PreviewConfigParam(), ParamMap());
    connectWindow(window);
    m_windows.append(window);
    publishWindows();
    // Restoring comes last, when the window is connected and listed: signals it emits meanwhile
    // reach the manager, and its pages count towards the limit in slot_newTab.
    window->restoreLastPages();
}

void WidgetManager::openFunctionPage(FunctionWidget id, ParamMap map)
{
    // Before showFirstWindow the window is null and slot_clickedItem drops the request.
    slot_clickedItem(id, m_firstWindow, PreviewConfigParam(), map);
}

QList<int> WidgetManager::usedPreviewSlots() const
{
    QList<int> used;
    for (auto it = m_previewSlots.cbegin(); it != m_previewSlots.cend(); ++it) {
        if (it.value())
            used.append(it.key());
    }
    return used;
}

int WidgetManager::takePreviewSlot()
{
    // QMap iterates in key order, so the lowest free number is taken: with 1 and 3 in use the
    // result is 2. With all four in use it is 0.
    for (auto it = m_previewSlots.begin(); it != m_previewSlots.end(); ++it) {
        if (!it.value()) {
            it.value() = true;
            return it.key();
        }
    }
    return 0;
}

void WidgetManager::freePreviewSlot(int slot)
{
    // The contains test matters because operator[] would insert an unknown number as a new free
    // slot, raising the number of slots above kPreviewSlots.
    if (slot > 0 && m_previewSlots.contains(slot))
        m_previewSlots[slot] = false;
}

void WidgetManager::slot_clickedItem(
    const int &id, NavigationWidget *window, const PreviewConfigParam &param, ParamMap map)
{
    if (!window)
        return;
    AppGlobalCache *cache = AppGlobalCache::getInstance();
    // Refused: any id but the card page that the user does not hold (this
    // covers shortcuts and page requests too), and a function the program
    // has no page for.
    const bool isFunction = id >= 1 && id <= 25;
    // Id 0, the card page, skips both tests. An id above 25 needs the privilege but not a
    // registered page, and is refused without a message.
    if (id != 0
        && (!KptClient::getInstance()->hasMenuPrivilege(id)
            || (isFunction && !FunctionPageRegistry::hasPage(id)))) {
        // A page the program has but the user may not open is refused
        // aloud, as a shortcut or a page's link would otherwise seem dead.
        if (isFunction && FunctionPageRegistry::hasPage(id))
            window->setTips(QObject::tr("TK_NoPageRight"), ZqMessageBoxFlowDownWidget::Warning);
        // Each way out after the window check switches function clicks back on; a new early return
        // has to do the same or the cards stay disabled.
        cache->setFunctionClickEnabled(true);
        return;
    }
    // Counted before a slot is taken below, so it does not include this request.
    const int used = usedPreviewSlots().size();
    // Previews may be open several times: with up to three slots in use the search is skipped and
    // another one opens. With all four in use, an open preview is looked for as with any other id.
    if (used > 3 || id != kPreviewId) {
        for (NavigationWidget *candidate : qAsConst(m_windows)) {
            // A result of 0 raises the window but lets the search and the opening go on; only a
            // positive one settles the request.
            const int found = candidate->showPage(id, map);
            if (found >= 0)
                candidate->raise();
            if (found > 0) {
                cache->setFunctionClickEnabled(true);
                return;
            }
        }
    }
    const int slot = id == kPreviewId ? takePreviewSlot() : 0;
    NavigationWidget *target = nullptr;
    int cardIndex = -1;
    // The requesting window is asked first, so the page opens where the user clicked if it can.
    // Otherwise the first window in list order with a replaceable tab takes it.
    if (window->getTabWidget()->findNewPageIndex(cardIndex)) {
        target = window;
    } else {
        for (NavigationWidget *candidate : qAsConst(m_windows)) {
            if (candidate->getTabWidget()->findNewPageIndex(cardIndex)) {
                target = candidate;
                break;
            }
        }
    }
    bool isOpened = false;
    if (!target) {
        // With three slots in use the fourth preview passes, as 3 < 4; with four in use nothing is
        // opened and the message below follows.
        if (id != kPreviewId || used < kPreviewSlots)
            isOpened = slot_newTab(window, FunctionWidget(id), slot, param, map);
    } else if (id != kPreviewId || (slot > 0 && used < kPreviewSlots)) {
        isOpened = target->replaceNewPage(id, slot, param, map);
    }
    // A slot taken by a request that opened nothing is free again.
    if (!isOpened)
        freePreviewSlot(slot);
    if (!isOpened && id == kPreviewId && used >= kPreviewSlots)
        window->setTips(QObject::tr("TK_TooManyLiveViews").arg(kPreviewSlots), ZqMessageBoxFlowDownWidget::Warning);
    cache->setFunctionClickEnabled(true);
}

bool WidgetManager::slot_newTab(
    NavigationWidget *window, FunctionWidget id, const int &slot, PreviewConfigParam param, ParamMap map)
{
    if (!window)
        return false;
    int pages = 0;
    for (NavigationWidget *candidate : qAsConst(m_windows))
        pages += candidate->getPageCount();
    // The limit covers all windows together: with 22 pages open one more is added, with 23 it is
    // refused. Replacing a tab through replaceNewPage does not pass this check.
    if (pages > kMaxPages - 1) {
        // Said, not only refused: "+" and the cards would seem dead.
        window->setTips(QObject::tr("TK_TooManyPages").arg(kMaxPages), ZqMessageBoxFlowDownWidget::Warning);
        return false;
    }
    return window->addPage(id, slot, param, map);
}

void WidgetManager::slot_closePreviewWindow(const int &slot)
{
    freePreviewSlot(slot);
}

void WidgetManager::slot_saveConfigParam()
{
    LastSaveConfigXml *store = LastSaveConfigXml::getInstance();
    store->setFilePath(QString());
    // Cleared once, before the loop, because each window adds to the same store.
    store->clearRecords();
    for (NavigationWidget *window : qAsConst(m_windows))
        window->saveConfigParam();
}

void WidgetManager::slot_starDrag(const int &index, NavigationWidget *source)
{
    m_dragIndex = index;
    m_dragSource = source;
}

void WidgetManager::slot_dropOutside(const QPoint &pos, NavigationWidget *)
{
    // The index -1 and the null target lead slot_endDrag to its new-window branch.
    slot_endDrag(-1, pos, nullptr);
}

void WidgetManager::slot_endDrag(const int &dropIndex, const QPoint &pos, NavigationWidget *target)
{
    // Covers an end without a start, and a second end for the same drag, since the first one
    // resets both fields.
    if (m_dragIndex < 0 || !m_dragSource) {
        m_dragIndex = -1;
        return;
    }
    NavigationWidget *source = m_dragSource;
    bool isMoved = true;
    // The window lies slightly off the drop point: a drop at (300, 200) puts its corner at (305,
    // 205).
    const QPoint windowPos = pos + QPoint(5, 5);
    if (dropIndex >= 0 && target) {
        // A tab dropped on its own place moves nothing, so the source is not checked for being
        // empty either.
        if (target == source && dropIndex == m_dragIndex) {
            isMoved = false;
        } else {
            target->move(windowPos);
            target->resize(kDraggedWindowSize);
            target->show();
            target->insertDraggedPage(m_dragIndex, source);
        }
    } else {
        auto *window = new NavigationWidget;
        window->setMainWindowFlag(false);
        window->initForm();
        window->setGeometry(QRect(windowPos, kDraggedWindowSize));
        window->show();
        window->insertDraggedPage(m_dragIndex, source);
        connectWindow(window);
        connect(window, &NavigationWidget::moveNavigatiomWidget, window->getTabWidget(),
            &TabWidget::slot_moveNavigatiomWidget, Qt::UniqueConnection);
        m_windows.append(window);
        publishWindows();
    }
    if (isMoved) {
        // restoreCurrentTab runs for the first window too, but a false result removes only other
        // windows. The first one stays because openFunctionPage sends its requests there.
        if (!source->restoreCurrentTab() && source != m_firstWindow) {
            m_windows.removeAll(source);
            source->hide();
            // Deferred, so that code of the source window still on the call stack can finish.
            source->deleteLater();
        }
        publishWindows();
    }
    m_dragIndex = -1;
    m_dragSource = nullptr;
}

void WidgetManager::slot_closeWnd(NavigationWidget *window)
{
    if (!window)
        return;
    // The slot numbers are read while the window still has its pages. If it held 2 and 3, the next
    // preview can take 2 again.
    QList<int> previews;
    window->getPreviewWinIds(previews);
    for (const int slot : qAsConst(previews))
        freePreviewSlot(slot);
    m_windows.removeAll(window);
    window->deleteLater();
    publishWindows();
}

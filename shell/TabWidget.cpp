/*
 * Holds a window's function pages as tabs and carries them from creation to hand-over. A page is
 * made and wired by createPage, gets its tab from addPage or replacePage, and leaves through
 * slot_closeTab or a drag to another frame. m_pages remembers the function pages to notify when
 * the whole frame closes, while m_pageCount follows the tabs, card pages included. A drag leaves
 * its positions in m_dragSourceIndex and m_dropIndex, which insertDraggedPage or restoreCurrentTab
 * uses and then resets to -1. Changes of tabs, titles or size end in resetTabBar, which shares the
 * row between the tabs and the corner strip.
 */
#include "TabWidget.h"

#include "AppConfigHelper.h"
#include "BackgroundTabTranslation.h"
#include "CardWidget.h"
#include "FunctionPageRegistry.h"
#include "KptClient.h"
#include "LastSaveConfigXml.h"
#include "PageOpening.h"
#include "TabBar.h"
#include "TimeWidget.h"

#include <QAction>
#include <QDebug>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QResizeEvent>
#include <QToolBar>

namespace {

constexpr int kPreviewId = 1;
constexpr int kAIPreviewId = 14;
constexpr int kMapId = 7;
constexpr int kDeviceConfigurationId = 16;
// Both the size of the title table and the upper bound of isFunctionId. Raising it without adding
// a title leaves a null entry at the end of the table.
constexpr int kLastFunctionId = 25;

// Tab title keys by function id; index 0 is the new-function page.
const char *const kTitleKeys[kLastFunctionId + 1] = {
    QT_TRANSLATE_NOOP("QObject", "TK_NewPage"),
    QT_TRANSLATE_NOOP("QObject", "TK_Preview"),
    QT_TRANSLATE_NOOP("QObject", "TK_Playback"),
    QT_TRANSLATE_NOOP("QObject", "TK_DevManager"),
    QT_TRANSLATE_NOOP("QObject", "TK_LayoutManager"),
    QT_TRANSLATE_NOOP("QObject", "TK_ServerManager"),
    QT_TRANSLATE_NOOP("QObject", "TK_LogManager"),
    QT_TRANSLATE_NOOP("QObject", "TK_Map"),
    QT_TRANSLATE_NOOP("QObject", "TK_LiveAlarm"),
    QT_TRANSLATE_NOOP("QObject", "TK_Organization"),
    QT_TRANSLATE_NOOP("QObject", "TK_UserManager"),
    QT_TRANSLATE_NOOP("QObject", "TK_AlarmSearch"),
    QT_TRANSLATE_NOOP("QObject", "TK_DataStatistic"),
    QT_TRANSLATE_NOOP("QObject", "TK_AI_PersonManage"),
    QT_TRANSLATE_NOOP("QObject", "TK_AI_Preview"),
    QT_TRANSLATE_NOOP("QObject", "TK_AI_Search"),
    QT_TRANSLATE_NOOP("QObject", "TK_Device_Config"),
    QT_TRANSLATE_NOOP("QObject", "TK_ServerManager"),
    QT_TRANSLATE_NOOP("QObject", "TK_OverTemperature"),
    QT_TRANSLATE_NOOP("QObject", "TK_CompareSearch"),
    QT_TRANSLATE_NOOP("QObject", "TK_StrategyConfig"),
    QT_TRANSLATE_NOOP("QObject", "TK_ThermalDeviceTemperature"),
    QT_TRANSLATE_NOOP("QObject", "TK_AttendanceManage"),
    QT_TRANSLATE_NOOP("QObject", "TK_AIRecognition"),
    QT_TRANSLATE_NOOP("QObject", "TK_HealthArchive"),
    QT_TRANSLATE_NOOP("QObject", "TK_LicensePlateDiscern"),
};

// The extra wiring of a page kind, by signature text: frame signal to page
// slot, or page signal to frame signal.
struct PageWire {
    int id;
    // True: signal belongs to the frame and method to the page. False: signal belongs to the page
    // and method to the frame.
    bool isFromFrame;
    const char *signal;
    const char *method;
};
// The signatures are matched as text at run time, so a misspelt one compiles and merely fails to
// connect with a warning. Qt compares normalised forms, which is why clickedItem(int) finds the
// signal declared with const int &. A page kind may have several rows, or none.
const PageWire kPageWires[] = {
    { kPreviewId, true, SIGNAL(fullScreen()), SLOT(slot_fullScreen()) },
    { kPreviewId, true, SIGNAL(snapshoot()), SLOT(slot_snapshoot()) },
    { kPreviewId, true, SIGNAL(ctrlRecord()), SLOT(slot_ctrlRecord()) },
    { kPreviewId, false, SIGNAL(lockscreen()), SIGNAL(lockscreen()) },
    { 2, true, SIGNAL(fullScreen()), SLOT(slot_fullScreen()) },
    { 2, false, SIGNAL(lockscreen()), SIGNAL(lockscreen()) },
    { 2, false, SIGNAL(download(QVector<RecordInfoBySegment>)), SIGNAL(download(QVector<RecordInfoBySegment>)) },
    { 8, false, SIGNAL(download(QString, QString, QString)), SIGNAL(download(QString, QString, QString)) },
    { 8, false, SIGNAL(lockscreen()), SIGNAL(lockscreen()) },
    { 11, false, SIGNAL(download(QString, QString, QString)), SIGNAL(download(QString, QString, QString)) },
    { 11, false, SIGNAL(lockscreen()), SIGNAL(lockscreen()) },
    { kAIPreviewId, true, SIGNAL(fullScreen()), SLOT(slot_fullScreen()) },
    { 0, false, SIGNAL(clickedItem(int)), SIGNAL(clickedItem(int)) },
};

// 0, the new-function page, is deliberately not a function id: 1 and 25 pass, 0 and 26 do not.
bool isFunctionId(int id)
{
    return id >= 1 && id <= kLastFunctionId;
}

} // namespace

TabWidget::TabWidget(QWidget *parent)
    : QTabWidget(parent)
{
    setObjectName(QStringLiteral("tableWidget"));
    setMovable(true);
    setTabShape(QTabWidget::Triangular);
    setAcceptDrops(true);
    setAttribute(Qt::WA_MouseTracking);
    m_tabBar = new TabBar(this);
    setTabBar(m_tabBar);
    connect(m_tabBar, &TabBar::starDragTab, this, &TabWidget::slot_starDrag);
    connect(m_tabBar, &TabBar::endDragTab, this, &TabWidget::slot_endDrag);
    // A retitled or restyled tab changes the room the tabs need; the corner
    // strip follows once the bar's layout is done.
    connect(m_tabBar, &TabBar::tabsLaidOut, this, [this] {
        // However many layouts arrive before the event loop runs, one reset is queued. The flag is
        // cleared before the reset, so a layout that the reset itself causes can queue the next
        // one.
        if (m_isResetQueued)
            return;
        m_isResetQueued = true;
        QMetaObject::invokeMethod(this, [this] {
            m_isResetQueued = false;
            resetTabBar();
        }, Qt::QueuedConnection);
    });
    m_toolBar = new QToolBar(this);
    setCornerWidget(m_toolBar, Qt::TopRightCorner);
    initTabControl();
    resetTabBar();
    connect(this, &QTabWidget::tabCloseRequested, this, &TabWidget::slot_closeTab);
    // A lone tab shows no close button; addPage and insertDraggedPage switch the buttons on from
    // the second tab.
    setTabsClosable(false);
}

TabWidget::~TabWidget()
{
    // Must run while the pages still exist: they are children of the frame and are deleted by the
    // base class destructors after this body. After a closeEvent the list is already empty, so no
    // page is told twice.
    closeAllPages();
    if (m_listTabAction)
        delete m_listTabAction->menu(); // the menu has no parent
}

void TabWidget::closeAllPages()
{
    for (const QPointer<BaseWidget> &page : qAsConst(m_pages)) {
        // The entries are guarded pointers, so a page deleted elsewhere reads as null here instead
        // of dangling.
        if (page)
            page->doBeforeWidgetClose();
    }
    m_pages.clear();
}

void TabWidget::closeEvent(QCloseEvent *)
{
    closeAllPages();
}

void TabWidget::resizeEvent(QResizeEvent *event)
{
    // width() already has the new value here, so the strip's minimum width is set before the base
    // class lays out the tabs and the corner.
    resetTabBar();
    QTabWidget::resizeEvent(event);
}

void TabWidget::initTabControl()
{
    if (!m_toolBar)
        return;
    if (!m_newTabAction) {
        m_newTabAction = new QAction(this);
        m_newTabAction->setObjectName(QStringLiteral("NewTab"));
        m_newTabAction->setIcon(QIcon(QStringLiteral(":images/default/devmanage/add_16_pressed.png")));
        m_newTabAction->setToolTip(tr("TK_NewFunctionPage"));
    }
    if (!m_listTabAction) {
        m_listTabAction = new QAction(this);
        m_listTabAction->setObjectName(QStringLiteral("ListTab"));
        m_listTabAction->setIcon(QIcon(QStringLiteral(":images/default/liveview/ptz_down.png")));
        m_listTabAction->setVisible(false);
        m_listTabAction->setToolTip(tr("TK_FunctionList"));
    }
    if (!m_timeWidget)
        m_timeWidget = new TimeWidget(this);
    m_toolBar->addAction(m_newTabAction);
    m_toolBar->addAction(m_listTabAction);
    m_toolBar->addWidget(m_timeWidget);
    m_toolBar->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Expanding);
    // UniqueConnection keeps a repeated call of this slot from connecting the action twice, which
    // would open two tabs for one click.
    connect(m_newTabAction, &QAction::triggered, this, &TabWidget::slot_newTab, Qt::UniqueConnection);
    connect(m_listTabAction, &QAction::triggered, this, &TabWidget::slot_expandMenu, Qt::UniqueConnection);
    connect(m_timeWidget, &TimeWidget::signalEnterUserWidget, this, &TabWidget::signalEnterUserWidget);
    connect(m_timeWidget, &TimeWidget::signalLeaveUserWidget, this, &TabWidget::signalLeaveUserWidget);
    connect(m_timeWidget, &TimeWidget::signalEnterSystemWidget, this, &TabWidget::signalEnterSystemWidget);
    connect(m_timeWidget, &TimeWidget::signalLeaveSystemWidget, this, &TabWidget::signalLeaveSystemWidget);
}

void TabWidget::resetTabBar()
{
    if (!m_tabBar || !m_listTabAction || !m_timeWidget)
        return;
    const int barHeight = m_tabBar->height();
    // sizeHint is the room the tabs would like, not what they have now; the bar's present width
    // would already reflect an earlier squeeze.
    const int tabsWidth = m_tabBar->count() > 0 ? m_tabBar->sizeHint().width() : 0;
    // The corner strip holds the new-tab and list buttons, then the time
    // widget, which takes what the tabs leave: the strip's own width beside
    // the time widget is measured, not guessed, so the tabs are never pressed
    // into scroll arrows while the row has room for them.
    const int timeWidth = qMax(m_timeWidget->minimumWidth(), m_timeWidget->sizeHint().width());
    const int stripOthers = qMax(0, m_toolBar->sizeHint().width() - timeWidth);
    // With a width of 1200, tabs of 500 and 60 for the buttons, 1200 > 560 hides the list button
    // and the time widget gets at least 1200 - 60 - 500 - 2 = 638. With tabs of 1180 the list
    // button appears.
    if (width() > tabsWidth + stripOthers) {
        m_listTabAction->setVisible(false);
    } else {
        m_listTabAction->setVisible(true);
        if (!m_isListMenuBuilt) {
            // Built here only the first time the tabs run out of room; slot_expandMenu rebuilds
            // the menu at every opening, so its entries need not be kept current in between.
            m_isListMenuBuilt = true;
            setListTabs();
        }
    }
    // Never narrower than its own contents (the user button, the gauge, the
    // clock): with many tabs the tabs scroll, the strip is not cut.
    m_timeWidget->setMinimumWidth(qMax(width() - stripOthers - tabsWidth - 2, m_timeWidget->minimumSizeHint().width()));
    m_timeWidget->setMinimumHeight(barHeight);
    m_toolBar->setMinimumHeight(barHeight);
}

// Only previews carry their number, as in the translated preview title followed by "-2" for winId
// 2. An id outside 1..25 falls back to the new-function title, which keeps the table index in
// range.
QString TabWidget::getTabTitle(int id, int winId) const
{
    if (id == kPreviewId)
        return QObject::tr(kTitleKeys[kPreviewId]) + QObject::tr("-") + QString::number(winId);
    return QObject::tr(kTitleKeys[isFunctionId(id) ? id : 0]);
}

BaseWidget *TabWidget::pageAt(int index) const
{
    return qobject_cast<BaseWidget *>(widget(index));
}

// Reads back the number that createPage stored as a dynamic property, so the property name must be
// spelt the same in both places. A null page or one without the property gives 0, which is why
// callers treat only numbers above 0 as real.
int TabWidget::previewNumber(const QWidget *page)
{
    return page ? page->property("priviewWinId").toInt() : 0;
}

void TabWidget::applyParamMap(BaseWidget *page, const ParamMap &map)
{
    if (map.isEmpty())
        return;
    // The parameters become dynamic properties before processSpecialParam runs, so the page can
    // already read them there. An empty map leaves the page untouched and does not activate it.
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        page->setProperty(it.key().toUtf8().constData(), QVariant(it.value()));
    page->processSpecialParam(map);
    page->activateWindow();
}

void TabWidget::wirePage(BaseWidget *page, int id)
{
    for (const PageWire &wire : kPageWires) {
        if (wire.id != id)
            continue;
        if (wire.isFromFrame) {
            // Disconnecting first makes wiring repeatable: a page wired twice to the same frame
            // still gets each signal once. It does nothing when no such connection exists.
            QObject::disconnect(this, wire.signal, page, wire.method);
            connect(this, wire.signal, page, wire.method);
        } else {
            QObject::disconnect(page, wire.signal, this, wire.method);
            connect(page, wire.signal, this, wire.method);
        }
    }
}

void TabWidget::rewirePreview(BaseWidget *page)
{
    wirePage(page, kPreviewId);
}

BaseWidget *TabWidget::createPage(
    const int &id, const int &winId, const PreviewConfigParam &param, ParamMap map)
{
    // From here on the normalised id is used, also as the page's own function id: 30 becomes 0 and
    // yields a card page that looks up its title and wires as 0.
    const int storedId = isFunctionId(id) ? id : 0;
    BaseWidget *page = storedId == 0 ? new CardWidget : FunctionPageRegistry::createPage(storedId);
    if (!page)
        return nullptr; // the program has no page for this function
    page->setFunctionWidget(FunctionWidget(storedId));
    // A tab in the background retranslates when it is shown again.
    BackgroundTabTranslation::install(page);
    if (storedId == kPreviewId) {
        page->setPreviewConfigParam(param);
        page->setProperty("priviewWinId", winId);
    }
    wirePage(page, storedId);
    connect(page, &BaseWidget::gotoFunctionCard, this, &TabWidget::gotoFunctionCard);
    // Comes after the wiring, so that a signal the page emits while handling its parameters
    // already reaches the frame.
    applyParamMap(page, map);
    return page;
}

bool TabWidget::addPage(FunctionWidget id, const int &winId, const PreviewConfigParam &param, ParamMap map)
{
    const int last = count();
    // Once begun, the opening must be ended on each path: finish when no page was made, watch when
    // there is one. The same holds in replacePage.
    PageOpening *opening = PageOpening::begin();
    BaseWidget *page = createPage(id, winId, param, map);
    if (!page) {
        opening->finish();
        return false;
    }
    // Card pages stay out of m_pages and so get no doBeforeWidgetClose from closeAllPages, yet
    // they do count in m_pageCount below.
    if (page->getFunctionWidget() != 0)
        m_pages.append(page);
    const QString title = getTabTitle(page->getFunctionWidget(), winId);
    const int index = insertTab(last, page, title);
    // The page is appended, so index + 1 is the new number of tabs: the first tab gives 1 and no
    // close buttons, the second gives 2 and shows them.
    setTabsClosable(index + 1 > 1);
    resetTabBar();
    setCurrentIndex(index);
    setTabToolTip(index, title);
    ++m_pageCount;
    page->activateWindow();
    opening->watch(page);
    return true;
}

bool TabWidget::replacePage(const int &id, const int &winId, const PreviewConfigParam &param, ParamMap map)
{
    // The target tab first: a page made without one would live unowned.
    int index = currentIndex();
    if (index < 0 || !pageAt(index))
        return false;
    // The current tab is preferred if it is a new-function page; otherwise the first such tab from
    // the left is taken and index is changed to it.
    if (pageAt(index)->getFunctionWidget() != 0 && !findNewPageIndex(index)) {
        qDebug() << "it has not new page!";
        return false;
    }
    PageOpening *opening = PageOpening::begin();
    BaseWidget *page = createPage(id, winId, param, map);
    if (!page) {
        opening->finish();
        return false;
    }
    const QString title = getTabTitle(page->getFunctionWidget(), winId);
    QWidget *cardPage = widget(index);
    // Inserting before removing keeps the frame from ever being without a tab. With index 2 the
    // new page takes 2 and pushes the old one to 3, hence the removal at index + 1. One page
    // replaces another, so m_pageCount stays as it is.
    insertTab(index, page, title);
    removeTab(index + 1);
    cardPage->hide();
    // removeTab only takes the page out of the tabs and does not delete it, so the old page has to
    // be disposed of here.
    cardPage->deleteLater();
    setCurrentIndex(index);
    setTabToolTip(index, title);
    m_pages.append(page);
    page->activateWindow();
    connect(this, &TabWidget::wndChanged, page, &BaseWidget::wndChanged);
    opening->watch(page);
    return true;
}

int TabWidget::showPage(const int &id, ParamMap map)
{
    int result = -1;
    for (int i = 0; i < count(); ++i) {
        BaseWidget *page = pageAt(i);
        if (!page || !isSameFunctionPage(page->getFunctionWidget(), id))
            continue;
        // Applied before the page is made current. For id 1 the loop goes on, so every open
        // preview receives the parameters, though only the one numbered 1 is brought to the front.
        applyParamMap(page, map);
        if (id != kPreviewId) {
            setCurrentIndex(i);
            return 1;
        }
        if (previewNumber(page) == 1) {
            setCurrentIndex(i);
            result = 0;
        }
    }
    return result;
}

bool TabWidget::findNewPageIndex(int &index) const
{
    for (int i = 0; i < count(); ++i) {
        const BaseWidget *page = pageAt(i);
        if (!page) {
            qDebug() << "item of nIndex: " << i << "is null!";
            return false;
        }
        if (page->getFunctionWidget() == 0) {
            index = i;
            return true;
        }
    }
    return false;
}

int TabWidget::getPreviewWinIds(QList<int> &ids) const
{
    int previews = 0;
    for (int i = 0; i < count(); ++i) {
        const BaseWidget *page = pageAt(i);
        if (!page) {
            qDebug() << "item of nIndex: " << i << "is null!";
            return previews;
        }
        if (page->getFunctionWidget() != kPreviewId)
            continue;
        // Counted even if it has no number: previews numbered 1, 3 and 0 return 3 but append only
        // 1 and 3. The ids are added to what the caller's list already holds.
        ++previews;
        if (const int number = previewNumber(page); number > 0)
            ids.append(number);
    }
    return previews;
}

void TabWidget::slot_closeTab(int index)
{
    if (index >= 0) {
        BaseWidget *page = pageAt(index);
        if (!page)
            return;
        // The page survives removeTab, which leaves it to the caller. It is dropped from m_pages
        // too, so a later closeAllPages does not send it a second doBeforeWidgetClose.
        removeTab(index);
        m_pages.removeAll(page);
        // Detached, so that it lives its delay whatever happens to this
        // window; the platform client deletes it once late answers are over.
        page->hide();
        page->retire();
        page->setParent(nullptr);
        KptClient::getInstance()->registerObjectToRelease(page);
        page->doBeforeWidgetClose();
        m_pageCount = qMax(0, m_pageCount - 1);
        resetTabBar();
        if (page->getFunctionWidget() == kPreviewId) {
            if (const int number = previewNumber(page); number > 0)
                emit closePreviewWindow(number);
        }
    }
    // Also reached for a negative index, which then closes nothing and merely brings the close
    // buttons in line with the number of tabs.
    if (count() <= 1) {
        setTabsClosable(false);
        resetTabBar();
    }
}

QStringList TabWidget::closePagesOf(const QSet<int> &functionIds)
{
    QStringList titles;
    // Runs from the last tab down because closing one shifts those after it. Closing tabs 1 and 3
    // takes 3 first, leaving 1 in place; prepending then puts the titles back in tab order.
    for (int i = count() - 1; i >= 0; --i) {
        const BaseWidget *page = pageAt(i);
        if (!page || !functionIds.contains(page->getFunctionWidget()))
            continue;
        titles.prepend(getTabTitle(page->getFunctionWidget(), previewNumber(page)));
        slot_closeTab(i);
    }
    return titles;
}

void TabWidget::setListTabs()
{
    auto *menu = new QMenu;
    for (int i = 0; i < count(); ++i) {
        QAction *action = menu->addAction(tabText(i));
        // The position is fixed when the menu is built, so an entry points to the wrong tab once
        // tabs are moved or closed. That is why slot_expandMenu rebuilds the menu before showing
        // it.
        action->setProperty("index", i);
    }
    delete m_listTabAction->menu();
    m_listTabAction->setMenu(menu);
    connect(menu, &QMenu::triggered, this, &TabWidget::slot_showTab);
}

void TabWidget::slot_showTab(QAction *action)
{
    const int index = action ? action->property("index").toInt() : -1;
    if (index >= 0)
        setCurrentIndex(index);
}

void TabWidget::slot_expandMenu()
{
    if (!m_tabBar || !m_listTabAction)
        return;
    const QPoint corner = m_tabBar->mapToGlobal(QPoint(m_tabBar->width() - 5, m_tabBar->height() + 5));
    setListTabs();
    if (m_listTabAction->menu() && corner.x() >= 0 && corner.y() >= 0)
        m_listTabAction->menu()->exec(corner);
}

void TabWidget::slot_newTab()
{
    emit newTab();
}

void TabWidget::slot_moveNavigatiomWidget()
{
    for (const QPointer<BaseWidget> &page : qAsConst(m_pages)) {
        if (!page)
            continue;
        // Called by name, since the shell does not know the concrete page classes. Renaming either
        // method in its page would still compile, but the call would no longer arrive.
        if (page->getFunctionWidget() == kPreviewId)
            QMetaObject::invokeMethod(page, "moveNavigatiomWidget");
        else if (page->getFunctionWidget() == kDeviceConfigurationId)
            QMetaObject::invokeMethod(page, "refreshVideoOverlays");
    }
}

void TabWidget::slot_starDrag(const int &index)
{
    // The main window may not give away its last tab; another window may, since the test on the
    // count applies only with m_isMain set.
    if ((m_isMain && count() <= 1) || index < 0 || !pageAt(index))
        return;
    m_dragSourceIndex = index;
    emit starDrag(index);
    const QPixmap picture = pageAt(index)->grab();
    if (picture.isNull())
        return;
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(kTabMimeType), QByteArrayLiteral("drag"));
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    // The picture fits into 300 by 300 with its proportions kept: a page of 1200 by 800 is dragged
    // as 300 by 200.
    drag->setPixmap(picture.scaled(300, 300, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // A window that takes the drop has already ended the drag by now; any
    // other end (a drop no window takes, Escape) is a drop outside every
    // window at the pointer.
    const Qt::DropAction action = drag->exec(Qt::MoveAction);
    drag->deleteLater();
    // The drag takes over the mouse, so the bar may not see the release that would normally end
    // the press; without this the next move could start another drag.
    m_tabBar->clearPressed();
    if (action == Qt::IgnoreAction)
        emit dragDroppedOutside(QCursor::pos());
}

void TabWidget::slot_endDrag(const int &index, const QPoint &point)
{
    if (index < 0 || point.x() < 0 || point.y() < 0)
        return;
    // Kept for insertDraggedPage and restoreCurrentTab, which use it as the target position; -1
    // means that no drop position is known.
    m_dropIndex = index;
    emit endDrag(index, mapToGlobal(point));
}

// Does the bookkeeping only: the tab stays in this frame until another frame inserts the page,
// because the new parent takes the widget out of the old one. insertDraggedPage relies on this
// when it asks the source for the page right afterwards.
void TabWidget::takePage(const int &index)
{
    if (index >= 0) {
        if (BaseWidget *page = pageAt(index)) {
            if (page->getFunctionWidget() != 0)
                m_pages.removeAll(page);
            m_pageCount = qMax(0, m_pageCount - 1);
            resetTabBar();
        }
    }
    if (count() <= 1) {
        setTabsClosable(false);
        resetTabBar();
    }
}

void TabWidget::insertDraggedPage(const int &index, TabWidget *source)
{
    if (!source) {
        m_dragSourceIndex = -1;
        m_dropIndex = -1;
        return;
    }
    if (index >= 0) {
        // Title and page are fetched from the source before the insertion, since afterwards the
        // index no longer refers to this page there.
        const QString title = source->tabText(index);
        source->takePage(index);
        BaseWidget *page = source->pageAt(index);
        if (page) {
            if (count() > 0) {
                // Without a drop position the page goes last rather than
                // staying half taken out of its source.
                setCurrentIndex(m_dropIndex >= 0 ? insertTab(m_dropIndex, page, title) : addTab(page, title));
            } else {
                setCurrentIndex(addTab(page, title));
            }
            if (page->getFunctionWidget() == kPreviewId) {
                for (const PageWire &wire : kPageWires) {
                    // Cuts the old frame's signals to the preview before the new frame's are
                    // connected; otherwise a full-screen, snapshot or record command in the source
                    // window would still act on a page that has moved away.
                    if (wire.id == kPreviewId && wire.isFromFrame)
                        QObject::disconnect(source, wire.signal, page, wire.method);
                }
                rewirePreview(page);
            }
            setTabsClosable(count() > 1);
            resetTabBar();
            // The contains test avoids a double entry, which would make closeAllPages notify the
            // page twice.
            if (!m_pages.contains(page) && page->getFunctionWidget() != 0)
                m_pages.append(page);
            ++m_pageCount;
        }
    }
    m_dragSourceIndex = -1;
    m_dropIndex = -1;
    show();
}

bool TabWidget::restoreCurrentTab()
{
    if (count() == 0) {
        m_dragSourceIndex = -1;
        m_dropIndex = -1;
        return false;
    }
    int current = m_dropIndex;
    if (current == -1) {
        // Without a drop position the tab at the drag's old place is chosen, limited to the tabs
        // present: source 3 with three tabs gives 2. A source of -1 stays negative and becomes the
        // last tab.
        current = qMin(m_dragSourceIndex, count() - 1);
        if (current < 0)
            current = count() - 1;
    }
    setCurrentIndex(current);
    if (count() <= 1)
        setTabsClosable(false);
    resetTabBar();
    m_dragSourceIndex = -1;
    m_dropIndex = -1;
    return true;
}

QVector<PreviewConfigParam> TabWidget::loadConfigParam()
{
    LastSaveConfigXml *store = LastSaveConfigXml::getInstance();
    store->setFilePath(QString());
    QVector<PreviewConfigParam> records;
    store->readXML(records);
    QStringList consumed;
    for (const PreviewConfigParam &record : qAsConst(records)) {
        // Records with a blank id are still returned to the caller, but cannot be named for
        // deletion and are left out of the list.
        if (!record.id.trimmed().isEmpty())
            consumed.append(record.id);
    }
    store->deleteXML(consumed);
    return records;
}

void TabWidget::saveConfigParam()
{
    QVector<PreviewConfigParam> records;
    for (int i = 0; i < count(); ++i) {
        BaseWidget *page = pageAt(i);
        if (!page) {
            qDebug() << "item of nIndex: " << i << "is null!";
            // Gives up the whole save before the store is touched, rather than writing an
            // incomplete set of tabs.
            return;
        }
        const int id = page->getFunctionWidget();
        PreviewConfigParam record;
        if (id == kPreviewId) {
            const int number = previewNumber(page);
            const AppConfigLogin login = AppConfigHelper::getInstance()->getLoginConfig();
            // Previews are recorded only when they have a number and the configured initial page
            // is 1. Without RestoreLayout the record holds just the number, so the tab is
            // remembered but not its layout.
            if (number <= 0 || login.InitialPageID != 1)
                continue;
            record.id = QString::number(number);
            if (login.RestoreLayout) {
                record.layoutId = QString::number(page->getCurrentLayoutId());
                record.layoutMode = QString::number(page->getLayoutMode());
                record.channels = page->getLayoutChannels();
            }
        } else if (id == kAIPreviewId || id == kMapId) {
            // Negative ids mark the two single pages and cannot clash with previews, whose numbers
            // are above 0: previews 1 and 3 plus a map give "1", "3" and "-2".
            record.id = id == kAIPreviewId ? QStringLiteral("-1") : QStringLiteral("-2");
            record.layoutId = QStringLiteral("-1");
            record.layoutMode = QString::number(page->getLayoutMode());
            record.channels = page->getLayoutChannels();
        } else {
            continue;
        }
        records.append(record);
    }
    // With nothing to record the store is not called at all, so createXML does not run for an
    // empty set.
    if (records.isEmpty())
        return;
    LastSaveConfigXml *store = LastSaveConfigXml::getInstance();
    store->setFilePath(QString());
    store->createXML();
    store->addDataNode(records);
}

void TabWidget::retranslateTabs()
{
    for (int i = 0; i < count(); ++i) {
        const BaseWidget *page = pageAt(i);
        if (!page) {
            qDebug() << "item of nIndex: " << i << "is null!";
            continue;
        }
        // Titles are worked out again from the function id and preview number, not from the old
        // text, so they follow the language now in use. Unlike saveConfigParam, a missing page is
        // skipped and the other tabs are still done.
        const QString title = getTabTitle(page->getFunctionWidget(), previewNumber(page));
        setTabText(i, title);
        setTabToolTip(i, title);
    }
    if (auto *action = findChild<QAction *>(QStringLiteral("NewTab")))
        action->setToolTip(tr("TK_NewFunctionPage"));
    if (auto *action = findChild<QAction *>(QStringLiteral("ListTab")))
        action->setToolTip(tr("TK_FunctionList"));
    // The new titles may need more or less room than the old ones.
    resetTabBar();
}

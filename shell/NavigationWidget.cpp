/*
 * Runs one frameless window of the program, with a title bar above a tab area that holds the
 * function pages. Title bar buttons, tabs, shortcuts and the user menu lead to its slots; requests
 * that concern other windows too, such as opening a page, dragging a tab or saving the tabs, leave
 * as signals, and most of these carry this window. The main-window flag has to be set before
 * initForm(), which makes the tray icon only for a main window. Quitting goes through
 * slot_appQuitAction() twice: the first pass sends the logout record, the second ends the process.
 */
#include "NavigationWidget.h"

#include "KitServices.h"
#include "QSystem.h"

#include <QPointer>

#include "About.h"
#include "AppConfigHelper.h"
#include "AppGlobalCache.h"
#include "CuKPTClientLogManager.h"
#include "CuKPTClientUserManager.h"
#include "FormTitleWidget.h"
#include "FramelessHelper.h"
#include "FunctionPageRegistry.h"
#include "KptClient.h"
#include "LockScreen.h"
#include "LogoutReasons.h"
#include "MessageList.h"
#include "ModifyPwd.h"
#include "ShellServices.h"
#include "StyleSheet.h"
#include "SystemWidget.h"
#include "TabBar.h"
#include "TabWidget.h"
#include "TrayIcon.h"
#include "ZqMessageDialog.h"
#include "ZqSystem.h"

#include <QApplication>
#include <QDateTime>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kUserLogLogout = 2;
// The page numbers serve both as menu privilege ids and as keys of FunctionPageRegistry, so a
// changed value has to fit both uses.
constexpr int kPreviewId = 1;
constexpr int kMapId = 7;
constexpr int kLiveAlarmId = 8;
// This is also the minimum size set in the constructor, so the first restore never asks for less
// than the window allows.
const QSize kFirstRestoreSize(1280, 720);

// Set until any navigation window is restored the first time in the
// process; that restore centres the window instead of showNormal().
bool s_isFirstRestore = true;

// The user menu's icons: a theme name with a packaged fallback.
QIcon menuIcon(const char *themeName, const char *fallbackFile)
{
    // The desktop theme's icon is used when it has one of this name; otherwise the packaged
    // picture is shown, so an entry does not depend on the installed theme.
    return QIcon::fromTheme(QString::fromLatin1(themeName),
        QIcon(QStringLiteral(":/images/default/sys/") + QString::fromLatin1(fallbackFile)));
}

// True only when the help folder beside the program holds at least one PDF file. A missing folder,
// an empty one or one with other files gives false, and buildUserMenu() then leaves the help entry
// out.
bool hasHelpDocuments()
{
    const QDir help(
        QDir::fromNativeSeparators(QCoreApplication::applicationDirPath() + QStringLiteral("/help")));
    return help.exists() && !help.entryList({ QStringLiteral("*.pdf") }, QDir::Files).isEmpty();
}

} // namespace

NavigationWidget::NavigationWidget(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("NavigationWidget"));
    resize(1024, 720);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(5, 5, 5, 5);
    m_titleWidget = new FormTitleWidget(this);
    m_titleWidget->setObjectName(QStringLiteral("widgetTitle"));
    m_tabWidget = new TabWidget(this);
    layout->addWidget(m_titleWidget);
    layout->addWidget(m_tabWidget, 1);

    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    // The window has to accept focus by click as well as by Tab: focusInEvent() relies on it to
    // bring the window forward.
    setFocusPolicy(Qt::StrongFocus);
    // The minimum is wider than the size set above, so the window grows from 1024 by 720 to 1280
    // by 720 here.
    setMinimumSize(kFirstRestoreSize);
    setAcceptDrops(true);

    m_quitDialog = new ZqMessageDialog(this);
    connect(m_quitDialog, &ZqMessageDialog::signalConfirmed, this, [this] {
        qInfo() << "NavigationWidget: the operator confirmed the log-out; the program ends";
        slot_appQuitAction();
    });
    // A log that never leaves must not keep the program alive. The deadline
    // belongs to this window's quit: it stops when the log ends the quit, so
    // a quit ends the process once.
    m_quitDeadline = new QTimer(this);
    m_quitDeadline->setObjectName(QStringLiteral("quitDeadline"));
    m_quitDeadline->setSingleShot(true);
    m_quitDeadline->setInterval(kQuitDeadlineMs);
    connect(m_quitDeadline, &QTimer::timeout, this, [this] {
        qWarning() << "NavigationWidget: the log-out record was not sent within" << kQuitDeadlineMs
                   << "ms; the program ends without it";
        slot_appQuitAction();
    });
    m_logoutTicker = new QTimer(this);
    m_logoutTicker->setObjectName(QStringLiteral("logoutTicker"));
    // The ticker repeats, unlike the deadline timer; logoutTick() has to stop it when the
    // countdown reaches zero.
    m_logoutTicker->setInterval(1000);
    connect(m_logoutTicker, &QTimer::timeout, this, &NavigationWidget::logoutTick);
    connect(KptClient::getInstance(), &KptClient::signalLogoutNotifyReceived, this,
        &NavigationWidget::slotLogoutNotifyReceived);
    // The signal also carries the revoked channels, which this window passes over; only the menu
    // ids decide which of its pages close.
    connect(KptClient::getInstance(), &KptClient::signalPrivilegesRevoked, this,
        [this](const OstrelRevokedChannelList &, const std::vector<int32_t> &menuIds) { slotMenusRevoked(menuIds); });

    m_loginTime = QDateTime::currentDateTime().toString(QStringLiteral("MM-dd HH:mm:ss"));
    KptClient::getInstance()->getCurUserInfo(m_user);
    OstrelGetRoleResponseMessage role;
    // If the role cannot be read, m_roleName stays empty and slotEnterUserWidget() shows an empty
    // label instead of user details.
    if (CuKPTClientUserManager::getInstance()->getRoleInfo(m_user.get_role_id(), role))
        m_roleName = QString::fromStdString(role.getRole().front().get_role_name()); // translated when shown
    createSystemWidget();
    // The dialogs are made here rather than on first use because askToQuit() reads the lock screen
    // and the menu entries open the others without a null check.
    createAccountDialogs();
}

NavigationWidget::~NavigationWidget()
{
    // The dialog is a child of this window, but it goes here, before the QObject base deletes the
    // remaining children. Its own destructor takes it off the child list, so it is deleted once.
    delete m_quitDialog;
}

void NavigationWidget::initForm()
{
    // The flag is read once, at this point. A window marked as main only after initForm() would
    // stay without a tray icon.
    if (m_isMainWindow)
        createTrayIcon();
    m_frameless = new FramelessHelper(this);
    FramelessHelper::setDragAreaHeight(m_titleWidget->height());
    // The helper handles resizing only. Moving comes from the title bar's moveDistance signal,
    // because slot_moveDistance() also has to leave the maximized state and tell the tabs.
    m_frameless->setMovable(false);
    m_frameless->setResizable(true);
    m_frameless->setMoveRubberBand(false);
    m_frameless->setResizeRubberBand(true);
    m_frameless->registerWidget(this);

    m_titleWidget->initForm();
    // The backup window and the settings dialog are made when first used:
    // a login waits for neither.
    connect(m_titleWidget, &FormTitleWidget::minimum, this, &NavigationWidget::slot_minimum);
    connect(m_titleWidget, &FormTitleWidget::maximize, this, &NavigationWidget::slot_maximize);
    connect(m_titleWidget, &FormTitleWidget::close, this, &NavigationWidget::slot_close);
    connect(m_titleWidget, &FormTitleWidget::alarmLamp, this, &NavigationWidget::slot_alarmLampClicked);
    connect(m_titleWidget, &FormTitleWidget::signalDownload, this, &NavigationWidget::slot_downloadClicked);
    connect(m_titleWidget, &FormTitleWidget::signalOperate, this, &NavigationWidget::slot_OperateClicked);
    connect(m_titleWidget, &FormTitleWidget::moveDistance, this, &NavigationWidget::slot_moveDistance);

    connect(m_tabWidget, &TabWidget::starDrag, this, &NavigationWidget::slot_starDrag);
    connect(m_tabWidget, &TabWidget::endDrag, this, &NavigationWidget::slot_endDrag);
    // The tab area does not know which window it is in, so the lambda adds this window as the
    // source of the dragged tab.
    connect(m_tabWidget, &TabWidget::dragDroppedOutside, this,
        [this](const QPoint &pos) { emit dragDroppedOutside(pos, this); });
    // slot_clickedItem() has two overloads, and the id-only form has to be picked explicitly; it
    // fills in an empty page parameter.
    connect(m_tabWidget, &TabWidget::clickedItem, this,
        QOverload<const int &>::of(&NavigationWidget::slot_clickedItem));
    connect(m_tabWidget, &TabWidget::gotoFunctionCard, this, &NavigationWidget::slot_gotoFunctionCard);
    connect(m_tabWidget, &TabWidget::closePreviewWindow, this, &NavigationWidget::closePreviewWindow);
    connect(m_tabWidget, &TabWidget::newTab, this, &NavigationWidget::slot_newTab);
    connect(m_tabWidget, &TabWidget::signalEnterUserWidget, this, &NavigationWidget::slotEnterUserWidget);
    connect(m_tabWidget, &TabWidget::signalLeaveUserWidget, this, &NavigationWidget::slotLeaveUserWidget);
    connect(m_tabWidget, QOverload<const QString &, const QString &, const QString &>::of(&TabWidget::download),
        this, QOverload<const QString &, const QString &, const QString &>::of(&NavigationWidget::slot_download));
    connect(m_tabWidget, QOverload<const QVector<RecordInfoBySegment> &>::of(&TabWidget::download), this,
        QOverload<const QVector<RecordInfoBySegment> &>::of(&NavigationWidget::slot_download));
    connect(m_tabWidget, &TabWidget::lockscreen, this, &NavigationWidget::slot_Lockscreen);
    connectSystemPanel();

    // These carry window-level events down to the tab area. The shortcuts for full screen, capture
    // and recording just emit the signal and reach the pages by this route.
    connect(this, &NavigationWidget::wndChanged, m_tabWidget, &TabWidget::wndChanged);
    connect(this, &NavigationWidget::fullScreen, m_tabWidget, &TabWidget::fullScreen);
    connect(this, &NavigationWidget::snapshoot, m_tabWidget, &TabWidget::snapshoot);
    connect(this, &NavigationWidget::ctrlRecord, m_tabWidget, &TabWidget::ctrlRecord);
}

void NavigationWidget::initTranslation()
{
    // Secondary windows have no tray icon, hence the check.
    if (m_trayIcon)
        m_trayIcon->setToolTip(AppConfigHelper::getInstance()->getGlobalConfig().Vender);
    if (m_tabWidget)
        m_tabWidget->retranslateTabs();
}

void NavigationWidget::setMainWindowFlag(bool isMain)
{
    m_isMainWindow = isMain;
    m_tabWidget->setMainFlag(isMain);
    if (isMain) {
        m_titleWidget->slotMainFlag(true);
        // A page that must end the program (a restored database) quits as
        // the forced logout does: without asking, through the quit path.
        QPointer<NavigationWidget> window = this;
        // The callback is held outside this window and may outlive it. The QPointer turns null
        // when the window is destroyed, and the program then ends directly through QSystem,
        // without the logout record of the normal path.
        KitServices::setQuitRequest([window] {
            qInfo() << "NavigationWidget: a page asked the program to end (a restored database)";
            if (window)
                window->slot_appQuitAction();
            else
                QSystem::quitApplication();
        });
    }
    else
        m_titleWidget->hideFunctionButtons();
}

// Turns the saved tab records back into pages. The pages are requested through the clickedItem
// signal, so its receiver has to be connected before this runs. Pages the user has no right to, or
// that the program lacks, are skipped without a message.
void NavigationWidget::restoreLastPages()
{
    const bool isLayoutRestored = AppConfigHelper::getInstance()->getLoginConfig().RestoreLayout;
    KptClient *client = KptClient::getInstance();
    for (const PreviewConfigParam &record : m_tabWidget->loadConfigParam()) {
        // The id selects the kind of record: "3" reopens a preview tab, "-2" the map, and other
        // values below 1 are only put in the cache. Text that is not a number converts to 0 and so
        // takes the last path.
        const int id = record.id.toInt();
        if (id >= 1) {
            // The preview tab opens either way; the layout setting only decides whether it gets
            // its saved record or an empty one.
            if (client->hasMenuPrivilege(kPreviewId) && FunctionPageRegistry::hasPage(kPreviewId))
                slot_clickedItem(kPreviewId, isLayoutRestored ? record : PreviewConfigParam());
        } else if (id == -2) {
            if (client->hasMenuPrivilege(kMapId) && FunctionPageRegistry::hasPage(kMapId)) {
                // The map record has to be in the cache before the page is requested, because the
                // request itself carries an empty parameter.
                AppGlobalCache::getInstance()->setMapConfigParam(record);
                slot_clickedItem(kMapId, PreviewConfigParam());
            }
        } else {
            AppGlobalCache::getInstance()->setPreviewConfigParam(record);
        }
    }
}

// Decides whether a tab dropped on this window lands on its tab bar. True means the bar has
// signalled the drop with a target index; false covers a foreign MIME type, a spot on the bar
// without a tab and a spot outside the bar and its free strip.
bool NavigationWidget::acceptTabDrop(QDropEvent *event)
{
    TabBar *bar = m_tabWidget->tabBarWidget();
    if (!event || !bar || !event->mimeData()->hasFormat(QString::fromLatin1(TabWidget::kTabMimeType)))
        return false;
    bar->clearPressed();
    // The drop position goes from this window to the screen, then to the bar and on to the bar's
    // parent. The last step is needed because frameGeometry() of the bar is given in its parent's
    // coordinates, while tabAt() expects the bar's own.
    const QPoint global = mapToGlobal(event->pos());
    const QPoint pos = bar->mapFromGlobal(global);
    const QRect barFrame = bar->frameGeometry();
    const QSize parentSize = bar->parentWidget() ? bar->parentWidget()->size() : bar->size();
    const QPoint inParent = bar->mapToParent(pos);
    if (barFrame.contains(inParent)) {
        const int index = bar->tabAt(pos);
        if (index < 0)
            return false;
        // The signal is emitted on the bar's behalf, since the drop reached the window and not the
        // bar.
        emit bar->endDragTab(index, pos);
        return true;
    }
    // The free strip right of the tabs appends the tab.
    const bool isInFreeStrip = inParent.x() >= bar->width() && inParent.x() <= parentSize.width()
        && inParent.y() >= barFrame.top() && inParent.y() <= bar->height();
    if (!isInFreeStrip)
        return false;
    // The count is the index one past the last tab, so with three tabs the dropped one gets index
    // 3. Clamping keeps the coordinates at zero or above, the range slot_endDrag() demands.
    emit bar->endDragTab(bar->count(), QPoint(qMax(0, pos.x()), qMax(0, pos.y())));
    return true;
}

void NavigationWidget::dragEnterEvent(QDragEnterEvent *event)
{
    // Only drags that carry a tab are accepted; with files or text the pointer shows that this
    // window takes no drop.
    if (event->mimeData()->hasFormat(QString::fromLatin1(TabWidget::kTabMimeType)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void NavigationWidget::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(QString::fromLatin1(TabWidget::kTabMimeType)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void NavigationWidget::dropEvent(QDropEvent *event)
{
    // Refused drops are ignored: the drag then ends as one outside every
    // window.
    if (acceptTabDrop(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

bool NavigationWidget::addPage(int id, int slot, const PreviewConfigParam &param, ParamMap map)
{
    const bool isAdded = m_tabWidget->addPage(FunctionWidget(id), slot, param, map);
    // This line runs again with each added page, and the unique connection keeps one link however
    // often it does. Without it, five added pages would make the slot run five times per move.
    connect(this, &NavigationWidget::moveNavigatiomWidget, m_tabWidget, &TabWidget::slot_moveNavigatiomWidget,
        Qt::UniqueConnection);
    return isAdded;
}

int NavigationWidget::showPage(int id, ParamMap map)
{
    // A negative id gives -1 without asking the tab area.
    return id < 0 ? -1 : m_tabWidget->showPage(id, map);
}

bool NavigationWidget::replaceNewPage(int id, int slot, const PreviewConfigParam &param, ParamMap map)
{
    return id >= 0 && slot >= 0 && m_tabWidget->replacePage(id, slot, param, map);
}

// Moves a page over from the tab area of the source window. A null source or a negative index
// changes nothing and is only logged.
void NavigationWidget::insertDraggedPage(int index, NavigationWidget *source)
{
    if (source && index >= 0)
        m_tabWidget->insertDraggedPage(index, source->getTabWidget());
    else
        qDebug() << "The index of added page is " << index;
}

bool NavigationWidget::restoreCurrentTab()
{
    return m_tabWidget->restoreCurrentTab();
}

void NavigationWidget::saveConfigParam()
{
    m_tabWidget->saveConfigParam();
}

int NavigationWidget::getPreviewWinIds(QList<int> &ids) const
{
    return m_tabWidget->getPreviewWinIds(ids);
}

int NavigationWidget::getPageCount() const
{
    return m_tabWidget->pageCount();
}

void NavigationWidget::slot_minimum()
{
    showMinimized();
}

void NavigationWidget::slot_showWindow()
{
    // A state of 1 stands for maximized, as slot_maximize() sets it. Asking our own record matters
    // here because a minimized window has to come back in the state it had before.
    if (m_windowState == 1)
        showMaximized();
    else
        showNormal();
    activateWindow();
    raise();
}

void NavigationWidget::slot_starDrag(const int &index)
{
    if (index >= 0)
        emit starDrag(index, this);
}

void NavigationWidget::slot_endDrag(const int &index, const QPoint &pos)
{
    // An invalid index or a position left of or above the origin ends the drag here, with no
    // signal to the outside.
    if (index >= 0 && pos.x() >= 0 && pos.y() >= 0)
        emit endDrag(index, pos, this);
}

void NavigationWidget::slot_clickedItem(const int &id, PreviewConfigParam param)
{
    // Negative ids are dropped, so receivers of clickedItem from this slot get ids from 0 up. The
    // page opens elsewhere; this window is passed along to say where the click came from.
    if (id >= 0)
        emit clickedItem(id, this, param, ParamMap());
}

void NavigationWidget::slot_clickedItem(const int &id)
{
    slot_clickedItem(id, PreviewConfigParam());
}

void NavigationWidget::slot_gotoFunctionCard(FunctionWidget id, ParamMap map)
{
    emit clickedItem(id, this, PreviewConfigParam(), map);
}

void NavigationWidget::slot_newTab()
{
    emit newTab(this);
}

void NavigationWidget::slot_alarmLampClicked()
{
    slot_clickedItem(kLiveAlarmId);
}

void NavigationWidget::slot_downloadClicked()
{
    showDownloadWindow();
}

// Makes the backup window on first use and returns the same one afterwards. The result is null
// when the program has no such window, so callers have to check it.
QWidget *NavigationWidget::backupWindow()
{
    if (!m_backupWindow && FunctionPageRegistry::hasBackupWindow()) {
        m_backupWindow = FunctionPageRegistry::createBackupWindow(this);
        // The window is known here only as a QWidget, so its slots are connected by name and
        // looked up at run time. A renamed slot or changed parameter list would still compile, but
        // the download would no longer arrive.
        connect(this, SIGNAL(download(QString, QString, QString)), m_backupWindow,
            SLOT(slot_download(QString, QString, QString)));
        RecordInfoBySegment::registerMetaType();
        connect(this, SIGNAL(download(QVector<RecordInfoBySegment>)), m_backupWindow,
            SLOT(slot_download(QVector<RecordInfoBySegment>)));
        m_backupWindow->hide();
    }
    return m_backupWindow;
}

void NavigationWidget::showDownloadWindow()
{
    // The method is called by name for the same reason as the connections in backupWindow(): the
    // concrete type is not known here.
    if (QWidget *window = backupWindow())
        QMetaObject::invokeMethod(window, "showWindow");
}

void NavigationWidget::slot_download(
    const QString &channelUid, const QString &beginTime, const QString &endTime)
{
    // Besides the check, this call creates the window and its connections when needed. It has to
    // come before the emit, or the first download request would find no receiver.
    if (!backupWindow())
        return;
    if (!AppConfigHelper::getInstance()->getPopupBackupWndFlag())
        showDownloadWindow();
    emit download(channelUid, beginTime, endTime);
}

void NavigationWidget::slot_download(const QVector<RecordInfoBySegment> &records)
{
    if (!backupWindow()) {
        qInfo() << "NavigationWidget::slot_download no backup window, the playback download is dropped, records ="
                << records.size();
        return;
    }
    if (!AppConfigHelper::getInstance()->getPopupBackupWndFlag())
        showDownloadWindow();
    emit download(records);
}

// Switches between the two states: 0 becomes maximized, any other value goes back to normal. The
// title bar button is told the new look on both paths, so the state, the button and the window
// change together.
void NavigationWidget::slot_maximize()
{
    if (m_windowState == 0) {
        m_windowState = 1;
        m_titleWidget->setMaxButtonState(0);
        showMaximized();
        return;
    }
    m_windowState = 0;
    m_titleWidget->setMaxButtonState(1);
    if (s_isFirstRestore) {
        s_isFirstRestore = false;
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        // The maximized state is left first, so that the geometry below applies to the normal
        // window. On an available area of 1920 by 1040 the corner is ((1920 - 1280) / 2, (1040 -
        // 720) / 2), that is (320, 160).
        showNormal();
        setGeometry(QRect(QPoint((available.width() - kFirstRestoreSize.width()) / 2,
                              (available.height() - kFirstRestoreSize.height()) / 2),
            kFirstRestoreSize));
    } else {
        showNormal();
    }
}

void NavigationWidget::slot_moveDistance(QPoint, QPoint windowPos)
{
    emit moveNavigatiomWidget();
    // A maximized window is restored before it moves. The order matters, since slot_maximize() may
    // set a position of its own, which the move below then replaces with the one from the drag.
    if (m_windowState == 1)
        slot_maximize();
    move(windowPos);
}

void NavigationWidget::focusInEvent(QFocusEvent *event)
{
    // Without a window manager a click does not bring a window forward: the
    // focus does. Its shown dialogs go back above it: the focus also comes
    // back to the window when one of its dialogs closes, possibly after
    // another dialog was shown (the settings dialog made after the backup
    // window closed), and a dialog stays where it is stacked.
    if (hasFocus() && isVisible()) {
        raise();
        for (QWidget *window : QApplication::topLevelWidgets()) {
            // A dialog's parent may be a widget deep inside this window, so the test compares the
            // parent's top-level window. Windows without a parent, and dialogs of other navigation
            // windows, keep their place in the stack.
            if (window != this && window->isVisible() && window->parentWidget()
                && window->parentWidget()->window() == this)
                window->raise();
        }
    }
    QWidget::focusInEvent(event);
}

void NavigationWidget::resizeEvent(QResizeEvent *event)
{
    emit wndChanged();
    BaseWidget::resizeEvent(event);
}

// The event is ignored in every case, so Qt does not close the window by itself. slot_close()
// decides: a secondary window asks its manager by signal, the main one asks the operator.
void NavigationWidget::closeEvent(QCloseEvent *event)
{
    slot_close();
    event->ignore();
}

// --- Commands -------------------------------------------------------------

bool NavigationWidget::event(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return BaseWidget::event(event);
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    // A key press that gives no text is reported as handled and goes no further, neither to the
    // shortcuts nor to the base class.
    if (AppGlobalCache::keyEventToString(keyEvent).trimmed().isEmpty())
        return true;
    // Shortcuts come before the base class, so a configured key wins over the handling the base
    // would give it. An unmatched key goes on to the base.
    if (handleShortcut(keyEvent)) {
        event->accept();
        return true;
    }
    return BaseWidget::event(event);
}

bool NavigationWidget::handleShortcut(QKeyEvent *keyEvent)
{
    const QString key = AppGlobalCache::keyEventToString(keyEvent);
    // The settings are read on each key press, so a changed shortcut works at once, without a
    // signal or a restart.
    const AppConfigShortcut shortcuts = AppConfigHelper::getInstance()->getShortcutConfig();
    // Opens a function when the program has its page (the window manager
    // says why when the user may not open it); a function it lacks falls
    // through like a key without a match.
    const auto open = [this](int id) {
        if (!FunctionPageRegistry::hasPage(id))
            return false;
        slot_clickedItem(id);
        return true;
    };
    // Some actions capture the local lambda "open" by reference, so the table must not outlive
    // this call. The result of an action says whether it dealt with the key.
    struct Shortcut {
        QString key;
        std::function<bool()> act;
    };
    const Shortcut table[] = {
        { shortcuts.Preview, [&] { return open(kPreviewId); } },
        { shortcuts.Playback, [&] { return open(2); } },
        { shortcuts.RealtimeAlarm, [&] { return open(kLiveAlarmId); } },
        { shortcuts.SystemConfiguration,
            [this] {
                slot_SettingClicked();
                return true;
            } },
        { shortcuts.UserManagement, [&] { return open(10); } },
        { shortcuts.DeviceManagement, [&] { return open(3); } },
        { shortcuts.PreviewFullScreen,
            [this] {
                emit fullScreen();
                return true;
            } },
        { shortcuts.Capture,
            [this] {
                emit snapshoot();
                return true;
            } },
        { shortcuts.Recording,
            [this] {
                emit ctrlRecord();
                return true;
            } },
        { shortcuts.LockScreen,
            [this] {
                slot_Lockscreen();
                return true;
            } },
        { shortcuts.SwitchUsers,
            [this] {
                slot_SwitchAct();
                return true;
            } },
        { shortcuts.AlarmSound,
            [] {
                AppConfigHelper *config = AppConfigHelper::getInstance();
                AppConfigAlarm alarm = config->getAlarmConfig();
                // Switches the alarm sound over: zero or a negative value becomes 1, a positive
                // one becomes 0. The whole alarm configuration is read and written back so that
                // its other values are kept.
                alarm.PlaySound = alarm.PlaySound <= 0 ? 1 : 0;
                config->setAlarmConfig(alarm);
                return true;
            } },
        { QKeySequence(Qt::Key_Escape).toString(QKeySequence::NativeText),
            [this] {
                doEscKeyPress();
                return true;
            } },
        { shortcuts.HelpDocumentation,
            [this] {
                slot_Help();
                return true;
            } },
    };
    for (const Shortcut &shortcut : table) {
        // The first entry that both matches and acts ends the search. If its function has no page,
        // the loop goes on, so a later entry with the same key still gets its turn. The empty
        // check comes first because an unset shortcut must not match anything.
        if (!shortcut.key.isEmpty() && shortcut.key == key && shortcut.act())
            return true;
    }
    return false;
}

void NavigationWidget::doEscKeyPress()
{
    // The full-screen shortcut emits the same signal, so the flag is checked first: Escape sends
    // it only while full screen is on.
    if (AppGlobalCache::getInstance()->getFullScreenFlag())
        emit fullScreen();
}

QMenu *NavigationWidget::buildUserMenu()
{
    // The menu is built anew for each opening, so its texts, shortcuts, language mark and help
    // entry reflect the state at that moment.
    const AppConfigShortcut shortcuts = AppConfigHelper::getInstance()->getShortcutConfig();
    auto *menu = new QMenu(this);
    QMenu *account = menu->addMenu(menuIcon("Account", "drop_account.png"), QObject::tr("TK_Account"));
    QAction *switchUser
        = account->addAction(menuIcon("Switchuser", "drop_exit.png"), QObject::tr("Switchuser"));
    switchUser->setCheckable(true);
    connect(switchUser, &QAction::triggered, this, &NavigationWidget::slot_SwitchAct);
    addPasswordAndLockEntries(menu, account, shortcuts.LockScreen);

    QMenu *languages = menu->addMenu(
        QIcon(QStringLiteral(":/images/default/sys/drop_language.png")), QObject::tr("language"));
    m_languages = AppTranslationHelper::getInstance()->getLanguages();
    for (const LanguageInfo &language : qAsConst(m_languages)) {
        // No icon: a menu entry with one shows no check mark, and the
        // operator could not tell the language in use.
        QAction *action = languages->addAction(language.languageName);
        action->setCheckable(true);
        action->setChecked(language.languageId == AppTranslationHelper::getInstance()->getLanguageId());
        connect(action, &QAction::triggered, this, &NavigationWidget::slot_SwitchAppTranslation);
    }
    if (hasHelpDocuments()) {
        QAction *help = menu->addAction(menuIcon("Help", "drop_help.png"), QObject::tr("Help"));
        help->setShortcut(QKeySequence(shortcuts.HelpDocumentation));
        connect(help, &QAction::triggered, this, &NavigationWidget::slot_Help);
    }
    QAction *messages = menu->addAction(menuIcon("Messages", "drop_messages.png"), QObject::tr("TK_Messages"));
    // The lambda reads m_messages when the entry is triggered, by which time
    // createAccountDialogs() has long set it.
    connect(messages, &QAction::triggered, this, [this] { showDialogCentred(m_messages); });
    addAboutEntry(menu);
    // Quitting asks first, from whichever window the menu belongs to.
    menu->addSeparator();
    QAction *quit = menu->addAction(menuIcon("application-exit", "drop_exit.png"), QObject::tr("TK_Quit"));
    quit->setObjectName(QStringLiteral("actionQuit"));
    connect(quit, &QAction::triggered, this, &NavigationWidget::askToQuit);
    return menu;
}

void NavigationWidget::slot_OperateClicked()
{
    QMenu *menu = buildUserMenu();
    // exec() blocks until the menu closes, and a chosen entry's slot runs within that time. The
    // menu is deleted later, from the event loop, so nothing still using it loses it underneath.
    menu->exec(QCursor::pos() + QPoint(0, 20));
    menu->deleteLater();
}

void NavigationWidget::slot_SwitchAppTranslation()
{
    // The language is taken from the menu entry that sent the signal. Called directly, without
    // such a sender, the slot does nothing.
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    AppTranslationHelper *translation = AppTranslationHelper::getInstance();
    for (const LanguageInfo &language : translation->getLanguages()) {
        // The entry carries no id, so the language is found by its displayed name. Two languages
        // with the same name could not be told apart; the first would be used.
        if (language.languageName != action->iconText())
            continue;
        translation->setAppFont(language.languageId);
        translation->applyLanguage(language);
        AppConfigHelper *config = AppConfigHelper::getInstance();
        AppConfigLogin login = config->getLoginConfig();
        if (login.LanguageID != language.languageId) {
            // Russian and Italian have their own size sheets, and the default sheet is reloaded
            // only when leaving one of them. From Russian to English it is loaded again; from
            // English to German no sheet is touched. The old id has to be read before it is
            // overwritten below.
            const bool hadExtraSheet
                = login.LanguageID == QLocale::Russian || login.LanguageID == QLocale::Italian;
            if (language.languageId == QLocale::Russian)
                loadStyleSheet(QStringLiteral(":qss/itemsize/rus.css"));
            else if (language.languageId == QLocale::Italian)
                loadStyleSheet(QStringLiteral(":qss/itemsize/it.css"));
            else if (hadExtraSheet)
                loadDefaultStyleSheet();
        }
        login.LanguageID = language.languageId;
        config->setLoginConfig(login);
        return;
    }
}

void NavigationWidget::slot_SwitchAct()
{
    hide();
    AppConfigHelper *config = AppConfigHelper::getInstance();
    AppConfigLogin login = config->getLoginConfig();
    // Automatic login is turned off and saved before the restart. Otherwise the new start could
    // log the same user in again and give no chance to choose another.
    if (login.loginAuto) {
        login.loginAuto = false;
        config->setLoginConfig(login);
    }
    // Every window's signal reaches the manager, so the tabs of all windows
    // are saved whichever window started the switch.
    emit saveAllConfigParam();
    ShellServices::getInstance()->restartApplication();
}

void NavigationWidget::slot_Help()
{
    qDebug() << "NavigationWidget::slot_Help";
    const QString path = AppTranslationHelper::getInstance()->getHelpFilePath();
    // isFile() is false for a missing path and for a folder, and both lead to the warning.
    if (QFileInfo(path).isFile())
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    else
        setTips(tr("TK_HelpDocumentNotFound"), ZqMessageBoxFlowDownWidget::Warning);
}

// Common end point for the title bar, the window's close event and the tray icon. Only the main
// window's closing means the end of the program; for another window the signal leaves the closing
// to its receiver.
void NavigationWidget::slot_close()
{
    if (!m_isMainWindow) {
        emit closeWnd(this);
        return;
    }
    askToQuit();
}

void NavigationWidget::askToQuit()
{
    // While locked, closing only brings the window back: quitting must not
    // get round the lock.
    if (m_lockScreen->isVisible()) {
        slot_showWindow();
        return;
    }
    // The dialog only asks. Its confirmation signal, connected in the constructor, starts the
    // quit, so this method returns at once and the program runs on while the question is open.
    m_quitDialog->showMessage(
        QObject::tr("TK_LogoutTitle"), QObject::tr("TK_ConfirmToLogout"), ZqMessageDialog::Question);
    m_quitDialog->showInCenter();
}

// The first call starts the quit and returns; a later call ends the process. For instance, a
// confirmed log-out starts the deadline, sends the record and saves the tabs, and then the
// finished log or the expired timer comes back here. Any other second call, such as another quit
// request, also ends the program immediately.
void NavigationWidget::slot_appQuitAction()
{
    hideTrayIcon();
    hide();
    CuKPTClientLogManager *logs = CuKPTClientLogManager::getInstance();
    if (m_isQuitting) {
        // The logout log left, or the deadline came: whichever is first
        // ends the process, the other no longer does.
        m_quitDeadline->stop();
        disconnect(
            logs, &CuKPTClientLogManager::loginoutfinished, this, &NavigationWidget::slot_appQuitAction);
        ShellServices::getInstance()->quitApplication();
        return;
    }
    m_isQuitting = true;
    // Only the window that started quitting waits for the logout log.
    connect(logs, &CuKPTClientLogManager::loginoutfinished, this, &NavigationWidget::slot_appQuitAction,
        Qt::QueuedConnection);
    // The deadline starts before the record is sent, so it also runs if the log never reports
    // back.
    m_quitDeadline->start();
    // The queued signal and the timer are both delivered by the event loop. A log that finishes
    // within this call therefore does not end the process before the tabs are saved below.
    logs->addUserLog(kUserLogLogout, QString());
    emit saveAllConfigParam();
}

void NavigationWidget::slotLogoutNotifyReceived(int reason)
{
    // Every navigation window is connected to this notice. Letting just the main one react gives a
    // single countdown and a single quit.
    if (!m_isMainWindow)
        return;
    activateWindow();
    raise();
    const char *key = LogoutReasons::keyOf(reason);
    m_logoutText = QObject::tr(key);
    qWarning() << "NavigationWidget::slotLogoutNotifyReceived: the platform ended this session, reason"
               << reason << key << "; the program ends in" << kLogoutCountdownS << "s";
    // A repeated notice changes the reason shown but not the seconds left, so notices in a row
    // cannot put off the end. Only the second in progress starts over with the timer.
    if (m_logoutCountdown == 0)
        m_logoutCountdown = kLogoutCountdownS;
    m_logoutTicker->start();
}

void NavigationWidget::slotMenusRevoked(const std::vector<int32_t> &menuIds)
{
    if (menuIds.empty())
        return;
    const QStringList titles = m_tabWidget->closePagesOf(QSet<int>(menuIds.begin(), menuIds.end()));
    // Checked even when no title came back, so a window is not left without a tab: the page of
    // function cards takes the place of the closed ones.
    if (m_tabWidget->count() == 0)
        addPage(FunctionCards, 0, PreviewConfigParam(), ParamMap());
    // The operator is told only when this window really lost a page; rights taken away for pages
    // not open here pass without a message.
    if (titles.isEmpty())
        return;
    qWarning() << "NavigationWidget: menus" << QVector<int32_t>(menuIds.begin(), menuIds.end())
               << "were taken away; closed" << titles;
    setTips(tr("TK_PageRightRevoked").arg(titles.join(QStringLiteral(", "))), ZqMessageBoxFlowDownWidget::Warning);
}

void NavigationWidget::logoutTick()
{
    // The count drops before it is tested or shown. With 3 left, the ticks show 2 and 1, and the
    // third starts the quit.
    --m_logoutCountdown;
    if (m_logoutCountdown <= 0) {
        m_logoutTicker->stop();
        qWarning() << "NavigationWidget::logoutTick: the platform ended this session; the program ends";
        slot_appQuitAction();
        return;
    }
    // The question dialog is used again for the notice and shown anew each second, so dismissing
    // it does not stop the countdown. Confirming it ends the program early through the same signal
    // as the normal question.
    m_quitDialog->showMessage(QObject::tr("TK_LogoutTitle"),
        m_logoutText + QStringLiteral("(") + QString::number(m_logoutCountdown) + QStringLiteral(")"),
        ZqMessageDialog::Warning);
    m_quitDialog->showInCenter();
}

void NavigationWidget::slotEnterUserWidget()
{
    // The label is made on the first visit of the pointer and then only hidden and refilled.
    if (!m_userLabel) {
        m_userLabel = new QLabel(this);
        m_userLabel->setObjectName(QStringLiteral("userLabel"));
        m_userLabel->setMinimumSize(180, 80);
    }
    QString text;
    if (!m_roleName.isEmpty()) {
        // The platform sends the user name in plain text.
        text = QStringLiteral("\n\r  ") + AppTranslationHelper::translate(m_roleName) + QStringLiteral(" : ")
            + QString::fromStdString(m_user.get_user_name()) + QStringLiteral("\n\r\n\r ")
            + QObject::tr("loginTime") + QStringLiteral(": ") + m_loginTime + QStringLiteral("\n\r\n\r ")
            + QObject::tr("TK_ServerIP") + QStringLiteral(": ")
            + AppConfigHelper::getInstance()->getLoginConfig().serverIp + QStringLiteral("\n\r");
    }
    m_userLabel->setText(text);
    m_userLabel->adjustSize();
    // The label is a child of this window, so the pointer's screen position has to be converted.
    // The size is adjusted beforehand because the text can differ from one showing to the next.
    m_userLabel->move(mapFromGlobal(QCursor::pos() + QPoint(-40, 20)));
    m_userLabel->raise();
    m_userLabel->show();
}

void NavigationWidget::slotLeaveUserWidget()
{
    if (m_userLabel)
        m_userLabel->hide();
}

// --- Lock screen, password change and about box ----------------------------

void NavigationWidget::createAccountDialogs()
{
    // All four dialogs are children of this window and live as long as it does; closing one only
    // hides it, and the menu shows the same object again.
    m_modifyPwd = new ModifyPwd(this);
    m_lockScreen = new LockScreen(this);
    m_about = new About(this);
    m_messages = new MessageList(this);
    connect(m_modifyPwd, &ModifyPwd::signalModifySuccess, this, &NavigationWidget::slotShowModifySuccess);
}

void NavigationWidget::addPasswordAndLockEntries(QMenu *menu, QMenu *account, const QString &lockKey)
{
    QAction *modify
        = account->addAction(menuIcon("Modifypassword", "drop_edit.png"), QObject::tr("Modifypassword"));
    modify->setCheckable(true);
    connect(modify, &QAction::triggered, this, &NavigationWidget::slot_ModifyPwd);
    QAction *lock = menu->addAction(menuIcon("Lockscreen", "drop_lock.png"), QObject::tr("Lockscreen"));
    lock->setShortcut(QKeySequence(lockKey));
    connect(lock, &QAction::triggered, this, &NavigationWidget::slot_Lockscreen);
}

void NavigationWidget::addAboutEntry(QMenu *menu)
{
    QAction *about = menu->addAction(menuIcon("About", "drop_about.png"), QObject::tr("About"));
    connect(about, &QAction::triggered, this, &NavigationWidget::slot_About);
}

// Centred over this window: while a user-menu entry triggers, the menu
// itself is the focused window that showInCenter would centre on.
void NavigationWidget::showDialogCentred(ZqDialog *dialog)
{
    // A hidden window gives no useful centre, so the dialog then uses its own way of placing
    // itself.
    if (!isVisible()) {
        dialog->showInCenter();
        return;
    }
    if (QLayout *layout = dialog->layout())
        layout->activate(); // the size the dialog will show with
    // With this window's centre at (960, 540) and a dialog of 613 by 405, the corner is (960 -
    // 306, 540 - 202), that is (654, 338). It is moved before it is shown, so it does not appear
    // elsewhere first.
    dialog->move(mapToGlobal(rect().center()) - QPoint(dialog->width() / 2, dialog->height() / 2));
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void NavigationWidget::slot_ModifyPwd()
{
    showDialogCentred(m_modifyPwd);
}

void NavigationWidget::slot_Lockscreen()
{
    showDialogCentred(m_lockScreen);
}

void NavigationWidget::slot_About()
{
    showDialogCentred(m_about);
}

void NavigationWidget::slotShowModifySuccess()
{
    setTips(QObject::tr("TK_ModifyPwdSuccess"), ZqMessageBoxFlowDownWidget::Success);
}

// --- Tray icon and system-load pop-up -------------------------------------

void NavigationWidget::createTrayIcon()
{
    // A repeated call keeps the existing icon, so its signals are not connected twice.
    if (m_trayIcon)
        return;
    m_trayIcon = new TrayIcon(this);
    m_trayIcon->setToolTip(AppConfigHelper::getInstance()->getGlobalConfig().Vender);
    m_trayIcon->setIconKind(TrayIcon::AppIcon);
    // A desktop without a notification area (a bare X server) gets no icon
    // rather than Qt's stand-alone tray window.
    m_trayIcon->setVisible(QSystemTrayIcon::isSystemTrayAvailable());
    connect(m_trayIcon, &TrayIcon::showWindow, this, &NavigationWidget::slot_showWindow);
    // The tray's quit goes the same way as the close button, so it asks first, and while the
    // screen is locked it only brings the window back.
    connect(m_trayIcon, &TrayIcon::quitApp, this, &NavigationWidget::slot_close);
}

void NavigationWidget::hideTrayIcon()
{
    // A quit can start from a secondary window, which has no icon of its own.
    if (!m_trayIcon)
        return;
    m_trayIcon->setIconKind(TrayIcon::NoIcon);
    m_trayIcon->hide();
}

void NavigationWidget::connectSystemPanel()
{
    connect(m_tabWidget, &TabWidget::signalEnterSystemWidget, this, &NavigationWidget::slotEnterSystemWidget);
    connect(m_tabWidget, &TabWidget::signalLeaveSystemWidget, this, &NavigationWidget::slotLeaveSystemWidget);
}

void NavigationWidget::slotEnterSystemWidget()
{
    if (!m_systemPanel) {
        m_systemPanel = new ZqSystem(this);
        // The style sheet sets the pop-up's size; take it before placing it.
        m_systemPanel->ensurePolished();
    }
    // Under the pointer, but never cut off by the window's right edge (the
    // gauge sits near it).
    QPoint pos = mapFromGlobal(QCursor::pos() + QPoint(-80, 20));
    // Keeps the pop-up inside the window: at a width of 1280 and a pop-up of 300, a position of
    // 1100 becomes 980. The outer maximum wins when the pop-up is wider than the window, so its
    // left edge stays at 0.
    pos.setX(qMax(0, qMin(pos.x(), width() - m_systemPanel->width())));
    m_systemPanel->move(pos);
    m_systemPanel->slotGetSys();
    m_systemPanel->raise();
    m_systemPanel->show();
}

void NavigationWidget::slotLeaveSystemWidget()
{
    if (m_systemPanel)
        m_systemPanel->hide();
}

// --- Local settings dialog ---------------------------------------------------

void NavigationWidget::createSystemWidget()
{
    // Only the button is connected here; the dialog itself is made by getSystemWidget() at the
    // first click.
    connect(m_titleWidget, &FormTitleWidget::signalSetting, this, &NavigationWidget::slot_SettingClicked);
}

// The settings dialog has to be fetched through this method, since the member is null until first
// use. The saved signal is connected at creation, so it is connected once per window.
SystemWidget *NavigationWidget::getSystemWidget()
{
    if (!m_systemWidget) {
        m_systemWidget = new SystemWidget(this);
        m_systemWidget->hide();
        connect(m_systemWidget, &SystemWidget::signalSaved, this, &NavigationWidget::slotSavedSysconfig);
    }
    return m_systemWidget;
}

void NavigationWidget::slot_SettingClicked()
{
    getSystemWidget()->showInCenter();
}

void NavigationWidget::slotSavedSysconfig()
{
    setTips(QObject::tr("TK_Saved_Successfully"), ZqMessageBoxFlowDownWidget::Success);
}

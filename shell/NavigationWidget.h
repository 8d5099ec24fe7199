#pragma once

#include "RecordInfoBySegment.h"

#include "AppTranslationHelper.h"
#include "BaseWidget.h"

#include <OstrelUser.h>

#include <QList>
#include <QPointer>

class About;
class FormTitleWidget;
class FramelessHelper;
class LockScreen;
class MessageList;
class ModifyPwd;
class QDropEvent;
class QLabel;
class QMenu;
class QTimer;
class SystemWidget;
class TabWidget;
class TrayIcon;
class ZqDialog;
class ZqMessageDialog;
class ZqSystem;

// One top-level window of the logged-in program: the title bar above the
// tab frame. The first window (the main one) also takes the logout notices
// and asks before quitting. The window turns its title-bar buttons, tab
// frame signals and keyboard shortcuts into requests to the window manager,
// keeps its own window state and reopens the pages saved at the last exit.
// GUI thread only.
class NavigationWidget : public BaseWidget
{
    Q_OBJECT

public:
    // Seconds of the forced-logout countdown.
    static constexpr int kLogoutCountdownS = 10;
    // A quit whose logout log never gets an answer still ends after this.
    static constexpr int kQuitDeadlineMs = 15000;

    explicit NavigationWidget(QWidget *parent = nullptr);
    ~NavigationWidget() override;

    void initForm() override;
    void initTranslation() override;
    void doEscKeyPress() override;

    void setMainWindowFlag(bool isMain);
    bool isMainWindow() const { return m_isMainWindow; }
    void restoreLastPages();
    bool acceptTabDrop(QDropEvent *event);
    bool addPage(int id, int slot, const PreviewConfigParam &param, ParamMap map);
    int showPage(int id, ParamMap map);
    bool replaceNewPage(int id, int slot, const PreviewConfigParam &param, ParamMap map);
    void insertDraggedPage(int index, NavigationWidget *source);
    bool restoreCurrentTab();
    void saveConfigParam();
    int getPreviewWinIds(QList<int> &ids) const;
    int getPageCount() const;
    TabWidget *getTabWidget() const { return m_tabWidget; }
    FormTitleWidget *getTitleWidget() const { return m_titleWidget; }
    int windowState() const { return m_windowState; }
    QString logoutText() const { return m_logoutText; }
    int logoutCountdown() const { return m_logoutCountdown; }
    ZqMessageDialog *quitDialog() const { return m_quitDialog; }
    // The quit's deadline, running while a quit waits for its logout log,
    // and the forced logout's one-second tick.
    QTimer *quitDeadline() const { return m_quitDeadline; }
    QTimer *logoutTicker() const { return m_logoutTicker; }
    // The user menu, built as the user button shows it (tests read it).
    QMenu *buildUserMenu();
    LockScreen *lockScreen() const { return m_lockScreen; }
    ModifyPwd *modifyPwdDialog() const { return m_modifyPwd; }
    About *aboutBox() const { return m_about; }
    MessageList *messageList() const { return m_messages; }
    // The tray icon (main window only) and the system-load pop-up (after
    // the first hover); null before.
    TrayIcon *trayIcon() const { return m_trayIcon; }
    ZqSystem *systemPanel() const { return m_systemPanel; }
    // The local settings dialog, made at its first use.
    SystemWidget *getSystemWidget();

public slots:
    void slot_minimum();
    // The title bar's close: a second window closes, the first asks to quit.
    void slot_close();
    // Asks whether to log out and quit (the user menu's Quit, from any
    // window).
    void askToQuit();
    void slot_showWindow();
    void slot_starDrag(const int &index);
    void slot_endDrag(const int &index, const QPoint &pos);
    void slot_appQuitAction();
    void slot_clickedItem(const int &id, PreviewConfigParam param);
    void slot_clickedItem(const int &id);
    void slot_gotoFunctionCard(FunctionWidget id, ParamMap map);
    void slot_newTab();
    void slot_alarmLampClicked();
    void slot_OperateClicked();
    void slot_downloadClicked();
    void slot_maximize();
    void slot_moveDistance(QPoint screenPos, QPoint windowPos);
    void slotLogoutNotifyReceived(int reason);
    // The platform took menus away: their pages in this window close, and
    // a warning names them; a window left without a page shows the cards.
    void slotMenusRevoked(const std::vector<int32_t> &menuIds);
    void slot_download(const QString &channelUid, const QString &beginTime, const QString &endTime);
    // Without a backup window the request is logged and dropped.
    void slot_download(const QVector<RecordInfoBySegment> &records);
    void slot_SwitchAct();
    void slot_SwitchAppTranslation();
    void slot_Help();
    void slot_ModifyPwd();
    void slot_Lockscreen();
    void slot_About();
    void slotShowModifySuccess();
    void slotEnterUserWidget();
    void slotLeaveUserWidget();
    void slotEnterSystemWidget();
    void slotLeaveSystemWidget();
    void slot_SettingClicked();
    void slotSavedSysconfig();

signals:
    void starDrag(const int &index, NavigationWidget *window);
    void endDrag(const int &index, const QPoint &pos, NavigationWidget *window);
    void dragDroppedOutside(const QPoint &pos, NavigationWidget *window);
    void closeWnd(NavigationWidget *window);
    void clickedItem(const int &id, NavigationWidget *window, const PreviewConfigParam &param, ParamMap map);
    void newTab(NavigationWidget *window);
    void closePreviewWindow(const int &winId);
    void moveNavigatiomWidget();
    void fullScreen();
    void snapshoot();
    void ctrlRecord();
    void download(const QString &channelUid, const QString &beginTime, const QString &endTime);
    void download(const QVector<RecordInfoBySegment> &records);
    void saveAllConfigParam();
    void wndChanged();

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void logoutTick();
    bool handleShortcut(QKeyEvent *event);
    void showDownloadWindow();
    void createAccountDialogs();
    void showDialogCentred(ZqDialog *dialog);
    void addPasswordAndLockEntries(QMenu *menu, QMenu *account, const QString &lockKey);
    void addAboutEntry(QMenu *menu);
    void createTrayIcon();
    void hideTrayIcon();
    void connectSystemPanel();
    void createSystemWidget();
    // The backup window, made at its first use (null when the program has
    // none).
    QWidget *backupWindow();

    FormTitleWidget *m_titleWidget = nullptr;
    TabWidget *m_tabWidget = nullptr;
    FramelessHelper *m_frameless = nullptr;
    QWidget *m_backupWindow = nullptr;
    ModifyPwd *m_modifyPwd = nullptr;
    LockScreen *m_lockScreen = nullptr;
    About *m_about = nullptr;
    MessageList *m_messages = nullptr;
    int m_windowState = 1; // 1 maximised, 0 normal
    bool m_isMainWindow = false;
    bool m_isQuitting = false;
    ZqMessageDialog *m_quitDialog = nullptr;
    QString m_logoutText;
    QTimer *m_quitDeadline = nullptr;
    QTimer *m_logoutTicker = nullptr;
    int m_logoutCountdown = 0;
    QLabel *m_userLabel = nullptr;
    QString m_roleName;
    QString m_loginTime;
    OstrelUser m_user;
    QList<LanguageInfo> m_languages;
    TrayIcon *m_trayIcon = nullptr;
    ZqSystem *m_systemPanel = nullptr;
    SystemWidget *m_systemWidget = nullptr;
};

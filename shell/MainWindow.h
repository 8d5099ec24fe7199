#pragma once

#include "BaseWidget.h"

class LoginWidget;
class WidgetManager;

// The program's hidden root window. It lives for the whole run, shows the
// login window, owns the window manager, opens the first navigation window
// after the login and brings the program to the front when a second start
// wakes it. Every request to quit ends in the program's quit routine.
class MainWindow : public BaseWidget
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    void initForm() override;

    // Never null after construction.
    WidgetManager *getWidgetManager() const { return m_widgetManager; }
    LoginWidget *getLoginWidget() const { return m_loginWidget; }

public slots:
    void slot_quitApp();
    // A message from a second start of the program ("Wake up!").
    void slotMessageReceived(const QString &message);
    void onLoginSuccess();
    // The application is quitting (QCoreApplication::quit, or a termination
    // signal): run the quit path, which ends the process.
    void slotAboutToQuit();
    // SIGTERM, SIGINT or SIGHUP: while an operator is logged in, the first
    // navigation window's quit (logout record included); else the
    // application quits.
    void slotTerminationRequested();

private:
    LoginWidget *m_loginWidget = nullptr;
    WidgetManager *m_widgetManager = nullptr;
};

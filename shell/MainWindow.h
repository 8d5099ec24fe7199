#pragma once

#include <QWidget>

class WidgetManager;

// The program's hidden root window. It lives for the whole run, owns the
// window manager and brings the program to the front when a second start
// wakes it.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Never null after construction.
    WidgetManager *getWidgetManager() const { return m_widgetManager; }

public slots:
    // A message from a second start of the program ("Wake up!").
    void slotMessageReceived(const QString &message);
    // The application is quitting (QCoreApplication::quit, or a termination
    // signal): run the quit path, which ends the process.
    void slotAboutToQuit();

private:
    WidgetManager *m_widgetManager = nullptr;
};

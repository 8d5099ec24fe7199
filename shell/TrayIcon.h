#pragma once

#include <QHash>
#include <QIcon>
#include <QSystemTrayIcon>

class NavigationWidget;
class TrayMenu;

// The program's icon in the desktop's notification area, created by the
// first navigation window. A click, double-click or middle click asks for
// the window; the context menu shows it again or quits. GUI thread only.
class TrayIcon : public QSystemTrayIcon
{
    Q_OBJECT

public:
    // What the icon shows: the program icon, or nothing.
    enum IconKind { NoIcon = 0, AppIcon = 1 };

    // Stays hidden; the navigation window shows it.
    explicit TrayIcon(NavigationWidget *parent = nullptr);
    ~TrayIcon() override;

    // Switches to the icon of the kind; the same kind again changes nothing.
    void setIconKind(int kind);
    int iconKind() const { return m_iconKind; }
    TrayMenu *menu() const { return m_menu; }

public slots:
    void onActivated(QSystemTrayIcon::ActivationReason reason);
    void showMainWindow();

signals:
    void showWindow();
    void quitApp();

private:
    QIcon cachedIcon(const QString &path);

    // Parentless: a context menu is a top-level popup; deleted here.
    TrayMenu *m_menu = nullptr;
    int m_iconKind = NoIcon;
    // File path to its icon: each file is read at most once.
    QHash<QString, QIcon> m_iconCache;
};

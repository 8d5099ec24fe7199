/*
 * Turns activations of the tray icon and choices in its menu into two signals, showWindow and
 * quitApp, and leaves acting on them to whoever is connected. The icon picture is chosen by kind
 * and kept in a cache keyed by path.
 */
#include "TrayIcon.h"

#include "NavigationWidget.h"
#include "TrayMenu.h"

namespace {

// Beside the program, whose folder is the current one.
const char *const kAppIconPath = "image/logo/appIcon.ico";

} // namespace

TrayIcon::TrayIcon(NavigationWidget *parent)
    : QSystemTrayIcon(parent)
{
    setObjectName(QStringLiteral("TrayIcon"));
    m_menu = new TrayMenu;
    m_menu->initActions();
    connect(m_menu, &TrayMenu::quitApp, this, &TrayIcon::quitApp);
    connect(m_menu, &TrayMenu::showWindow, this, &TrayIcon::showWindow);
    setContextMenu(m_menu);
    connect(this, &QSystemTrayIcon::activated, this, &TrayIcon::onActivated);
    // A signal is wired to a signal above, so the menu's choices leave this class unchanged.
    setVisible(false);
}

TrayIcon::~TrayIcon()
{
    delete m_menu;
}

void TrayIcon::setIconKind(int kind)
{
    // A new object already counts as NoIcon, so asking for NoIcon first returns here without
    // calling setIcon.
    if (kind == m_iconKind)
        return;
    m_iconKind = kind;
    // Any kind other than AppIcon ends up with a null icon, not with an error.
    setIcon(cachedIcon(kind == AppIcon ? QString::fromLatin1(kAppIconPath) : QString()));
}

QIcon TrayIcon::cachedIcon(const QString &path)
{
    auto found = m_iconCache.constFind(path);
    if (found != m_iconCache.constEnd())
        return found.value();
    const QIcon icon = path.isEmpty() ? QIcon() : QIcon(path);
    m_iconCache.insert(path, icon);
    return icon;
}

void TrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    // The context menu opens by itself on Context.
    switch (reason) {
    case QSystemTrayIcon::DoubleClick:
    case QSystemTrayIcon::Trigger:
    case QSystemTrayIcon::MiddleClick:
        emit showWindow();
        break;
    case QSystemTrayIcon::Context:
    case QSystemTrayIcon::Unknown:
        break;
    }
}

void TrayIcon::showMainWindow()
{
    emit showWindow();
}

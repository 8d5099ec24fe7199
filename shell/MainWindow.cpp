#include "MainWindow.h"

#include "LoginWidget.h"
#include "NavigationWidget.h"
#include "ShellServices.h"
#include "TerminationSignals.h"
#include "WidgetManager.h"

#include <QApplication>
#include <QDebug>

MainWindow::MainWindow(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("MainWindow"));
    resize(400, 300);
    setWindowTitle(QStringLiteral("Form"));
    initForm();
}

MainWindow::~MainWindow()
{
    TerminationSignals::setQuitRequest(nullptr);
    delete m_loginWidget;
}

void MainWindow::initForm()
{
    hide();
    // The program ends through its own quit paths, each of which says why
    // in the log. Qt's quit on the last window closed would end it without
    // a word when, say, a second window is closed while the main one sits
    // in the tray.
    qApp->setQuitOnLastWindowClosed(false);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &MainWindow::slotAboutToQuit);
    m_loginWidget = new LoginWidget;
    connect(m_loginWidget, &LoginWidget::loginSuccess, this, &MainWindow::onLoginSuccess);
    connect(m_loginWidget, &LoginWidget::signalCloseLoginWidget, this, &MainWindow::slot_quitApp);
    // The login window keeps itself on top, centred on the primary screen.
    m_loginWidget->showInCenter();
    m_widgetManager = new WidgetManager(this);
    TerminationSignals::setQuitRequest([this] { slotTerminationRequested(); });
}

void MainWindow::slotTerminationRequested()
{
    // Logged in: the menu's quit without its question - the logout record,
    // the saved tabs, the quit tasks, within the same bound. A second signal
    // during that wait ends at once.
    if (NavigationWidget *first = m_widgetManager->firstWindow()) {
        first->slot_appQuitAction();
        return;
    }
    qInfo() << "MainWindow::slotTerminationRequested: not logged in; the program ends";
    QCoreApplication::quit();
}

void MainWindow::onLoginSuccess()
{
    m_loginWidget->hide();
    m_widgetManager->showFirstWindow();
}

void MainWindow::slotMessageReceived(const QString &message)
{
    qDebug() << "MainWindow::slotMessageReceived" << message;
    QApplication::setActiveWindow(this);
    if (m_loginWidget->isHidden()) {
        if (NavigationWidget *first = m_widgetManager->firstWindow())
            first->slot_showWindow();
        m_widgetManager->slot_saveConfigParam();
    } else {
        m_loginWidget->activateWindow();
        m_loginWidget->raise();
    }
}

void MainWindow::slot_quitApp()
{
    qInfo() << "MainWindow::slot_quitApp: the login window was closed; the program ends";
    ShellServices::getInstance()->quitApplication();
}

void MainWindow::slotAboutToQuit()
{
    qInfo() << "MainWindow::slotAboutToQuit: the event loop was told to end; the program ends";
    ShellServices::getInstance()->quitApplication();
}

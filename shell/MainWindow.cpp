#include "MainWindow.h"

#include "QSystem.h"
#include "WidgetManager.h"

#include <QApplication>
#include <QDebug>

MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent)
{
    resize(400, 300);
    hide();
    connect(qApp, &QCoreApplication::aboutToQuit, this, &MainWindow::slotAboutToQuit);
    m_widgetManager = new WidgetManager(this);
}

MainWindow::~MainWindow() = default;

void MainWindow::slotMessageReceived(const QString &message)
{
    qDebug() << "MainWindow::slotMessageReceived" << message;
    QApplication::setActiveWindow(this);
}

void MainWindow::slotAboutToQuit()
{
    QSystem::quitApplication();
}

#include "MainWindow.h"

#include "WidgetManager.h"

#include <QApplication>
#include <QDebug>

MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent)
{
    resize(400, 300);
    hide();
    m_widgetManager = new WidgetManager(this);
}

MainWindow::~MainWindow() = default;

void MainWindow::slotMessageReceived(const QString &message)
{
    qDebug() << "MainWindow::slotMessageReceived" << message;
    QApplication::setActiveWindow(this);
}

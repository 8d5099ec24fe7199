#include "WidgetManager.h"

#include <QWidget>

WidgetManager::WidgetManager(QObject *parent)
    : QObject(parent)
{
}

void WidgetManager::slot_saveConfigParam()
{
    for (QWidget *window : qAsConst(m_navigationWindows))
        Q_UNUSED(window); // navigation windows save their tabs once they exist
}

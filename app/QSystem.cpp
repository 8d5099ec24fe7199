#include "QSystem.h"

#include <QCoreApplication>

void QSystem::enableHighDpiScaling()
{
    static const char *const userScaling[] = { "QT_DEVICE_PIXEL_RATIO", "QT_AUTO_SCREEN_SCALE_FACTOR",
        "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS" };
    for (const char *name : userScaling) {
        if (qEnvironmentVariableIsSet(name))
            return;
    }
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
}

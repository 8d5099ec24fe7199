#pragma once

#include <QObject>

// Process-level operations of the program. No object of it is made.
class QSystem : public QObject
{
    Q_OBJECT

public:
    // Turns on Qt's high-DPI scaling unless the user controls scaling
    // through QT_DEVICE_PIXEL_RATIO, QT_AUTO_SCREEN_SCALE_FACTOR,
    // QT_SCALE_FACTOR or QT_SCREEN_SCALE_FACTORS. Must run before the
    // application object exists.
    static void enableHighDpiScaling();

private:
    QSystem() = delete;
};

#pragma once

#include <QMetaType>
#include <QString>

// The device page's filter. The type is a device type code.
struct DeviceFilterParam {
    static constexpr int kAll = -99999;

    int type = kAll;
    int state = kAll; // 1 online, 0 offline, 4 wrong login password
    QString name; // as typed; empty: every name

    bool isActive() const { return !name.isEmpty() || type != kAll || state != kAll; }
};

Q_DECLARE_METATYPE(DeviceFilterParam)

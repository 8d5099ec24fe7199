#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVector>

namespace demo {

// Plain rows of the platform store, independent of the message library.
// Handlers turn them into the records that answers carry.

struct MenuPrivilegeRow {
    int id = 0;
    QString code;
    QString name;
    QString note;
};

struct ChannelPrivilegeRow {
    int id = 0;
    QString code;
    QString name;
};

struct UserRow {
    int id = 0;
    QString name;
    int roleId = 0;
    bool isLocked = false;
    QVector<MenuPrivilegeRow> menus;
    // Menu privilege id -> the channel privileges listed under it.
    QMap<int, QVector<ChannelPrivilegeRow>> channelPrivilegesByMenu;
};

struct OrgaRow {
    int id = 0;
    int parentId = 0;
    QString code;
    QString name;
};

struct ChannelRow {
    int id = 0;
    int deviceId = 0;
    QString uid;
    QString name;
    int number = 0;
    int state = 0;
    int typeId = 0;
};

struct DeviceRow {
    int id = 0;
    QString uid;
    QString name;
    int typeId = 0;
    int orgId = 0;
    QString ip;
    int port = 0;
    int state = 0;
    int protocol = 0;
    QString authUser;
    QString authPassword;
    int yxaId = 0;
};

// One page of a user's devices with their channels and, per channel, the
// channel privileges the user holds there.
struct DevicePage {
    int pageNum = 1;
    int pageSize = 0;
    int pageCount = 0;
    int totalCount = 0;
    int onlineCount = 0;
    int offlineCount = 0;
    QVector<DeviceRow> devices;
    QMap<int, QVector<ChannelRow>> channelsByDevice;
    QMap<int, QVector<ChannelPrivilegeRow>> privilegesByChannel;
};

// What a change of online state touched, so the notification can name it.
struct OnlineChange {
    bool isChannel = false;
    int id = 0;
    QString uid;
    int state = 0;
    int channelTypeId = 0;
};

} // namespace demo

#pragma once

#include <QMetaType>
#include <QString>
#include <QVector>

// The record of one entry of every tree: an organization, device, channel,
// e-map, person library or licence-plate library. Trees keep it whole as item
// data (role Qt::UserRole + 1); drags carry it.
//
// Keys: an organization's key is its code, which grows by three characters a
// level from the root "001"; a device's key is the code, "#" and the device
// id; a channel's key adds "#" and the channel id. E-map and library nodes
// use their own codes.
struct Node {
    int id = 0; // organization, device, channel, e-map or library id
    QString icon; // resource path of the item's icon
    QString key;
    QString name;
    QString tip; // tool tip; the name when empty
    // 0 organization; a device or channel type id; 1000 e-map; 1001 library
    int type = 0;
    bool topLevel = false; // placed at the top level whatever the key says
    bool checked = false;
    bool enabled = true;
    void *object = nullptr; // the cached platform record; not owned
    int privilege = 0;
    int count = 1; // for a device: its number of channels
};

Q_DECLARE_METATYPE(Node)
Q_DECLARE_TYPEINFO(Node, Q_MOVABLE_TYPE);
Q_DECLARE_METATYPE(QVector<Node>)

enum NodeType { NodeOrganization = 0, NodeEMap = 1000, NodeLibrary = 1001 };

// Whether a device type is a camera kind (one video source of its own).
bool isCameraDeviceType(int type);

// Whether a node is a checkable leaf: a channel, a camera shown without
// channel children (count below 2), an e-map or a library. Only these count
// against a tree's checked limit and are reported as changed.
bool isCheckableLeaf(const Node &node);

// The number of "#"-separated parts of a key: 1 organization, 2 device,
// 3 channel.
int keyPartCount(const QString &key);

// Registers Node and QVector<Node> with the meta-type system under their
// names; safe to call repeatedly.
void registerNodeMetaTypes();

/*
 * Sorts nodes into kinds by their type number and the count of "#" signs in their key, which
 * decides what is a checkable leaf.
 */
#include "Node.h"

#include <algorithm>
#include <iterator>

bool isCameraDeviceType(int type)
{
    static constexpr int kCameraTypes[] = { 1, 4, 6, 9, 11, 13, 15, 16, 18, 999 };
    return std::find(std::begin(kCameraTypes), std::end(kCameraTypes), type) != std::end(kCameraTypes);
}

int keyPartCount(const QString &key)
{
    // An empty key also gives 1, the same as an organization.
    return key.count(QLatin1Char('#')) + 1;
}

bool isCheckableLeaf(const Node &node)
{
    return keyPartCount(node.key) == 3 || (isCameraDeviceType(node.type) && node.count < 2)
        || node.type == NodeEMap || node.type == NodeLibrary;
}

void registerNodeMetaTypes()
{
    qRegisterMetaType<Node>("Node");
    qRegisterMetaType<QVector<Node>>("QVector<Node>");
}

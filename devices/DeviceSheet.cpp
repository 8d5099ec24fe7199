/*
 * Builds the translated header rows of the device workbook and writes workbooks whose file access
 * is narrowed to the owner. The export and template row takes its type and protocol columns from
 * the lists KptClient supplies, while the import result row is fixed text. Keys are marked for
 * translation in the DeviceSheet context, and tr() below has to use that same context to find
 * them.
 */
#include "DeviceSheet.h"

#include "ExcelHelper.h"
#include "KptClient.h"
#include "Node.h"

#include <QCoreApplication>
#include <QFile>

namespace DeviceSheet {

namespace {

QString tr(const char *key)
{
    return QCoreApplication::translate("DeviceSheet", key);
}

} // namespace

void getDeviceTemplateHeaders(QString &protocolHeader, QString &typeHeader)
{
    protocolHeader.clear();
    typeHeader.clear();
    KptClient *client = KptClient::getInstance();
    QStringList types;
    QVector<Node> typeItems;
    client->getDeviceTypeList(typeItems);
    for (const Node &node : typeItems) {
        // The cast is unchecked and relies on getDeviceTypeList() storing OstrelDeviceType objects
        // in the nodes. A node without an object is left out.
        if (const auto *type = static_cast<const OstrelDeviceType *>(node.object))
            types.append(QStringLiteral("%1:%2").arg(type->get_device_type_code()).arg(node.name));
    }
    QStringList protocols;
    QVector<Node> protocolItems;
    client->getProtocolList(protocolItems);
    for (const Node &node : protocolItems) {
        if (const auto *provider = static_cast<const OstrelDeviceProvider *>(node.object))
            protocols.append(QStringLiteral("%1:%2").arg(provider->get_access_protocol()).arg(node.name));
    }
    // Types 1 and 2 named IPC and DVR give "(1:IPC 2:DVR)" after the translated title; an empty
    // list gives "()".
    typeHeader = tr(QT_TRANSLATE_NOOP("DeviceSheet", "TK_DevType"))
        + QStringLiteral("(%1)").arg(types.join(QLatin1Char(' ')));
    protocolHeader = tr(QT_TRANSLATE_NOOP("DeviceSheet", "TK_Protocol"))
        + QStringLiteral("(%1)").arg(protocols.join(QLatin1Char(' ')));
}

QVariantList headerRow(bool isTemplate)
{
    QString protocolHeader;
    QString typeHeader;
    DeviceSheet::getDeviceTemplateHeaders(protocolHeader, typeHeader);
    QString orgaHeader = tr(QT_TRANSLATE_NOOP("DeviceSheet", "TK_Groupid"));
    if (isTemplate)
        orgaHeader += tr(QT_TRANSLATE_NOOP("DeviceSheet", "(TK_Optional)"));
    return { tr(QT_TRANSLATE_NOOP("DeviceSheet", "TK_DevName")), typeHeader,
        tr(QT_TRANSLATE_NOOP("DeviceSheet", "IP")), tr(QT_TRANSLATE_NOOP("DeviceSheet", "TK_Port")),
        tr(QT_TRANSLATE_NOOP("DeviceSheet", "TK_AuthName")), tr(QT_TRANSLATE_NOOP("DeviceSheet", "TK_AuthPassWord")),
        protocolHeader, orgaHeader };
}

QVariantList importResultHeader()
{
    // Nine cells, one more than kColumnCount, the last being TK_AddRs. The two adjacent literals
    // of the type column form one translation key, so a change in either makes the lookup miss its
    // translation.
    return { tr(QT_TRANSLATE_NOOP("DeviceSheet", "TK_DevName")),
        tr(QT_TRANSLATE_NOOP("DeviceSheet",
            "TK_DevType(1:IPC 2:DVR 3:DVS 4:TK_Qiuji 5:NVR 6:Onvif 7:JieMaQi 8:TK_Yuyan 10:NVR2 13:Thermal "
            "14:TK_Temp 15:TK_FaceSnap)")),
        tr(QT_TRANSLATE_NOOP("DeviceSheet", "IP")), tr(QT_TRANSLATE_NOOP("DeviceSheet", "TK_Port")),
        tr(QT_TRANSLATE_NOOP("DeviceSheet", "TK_UserName")), tr(QT_TRANSLATE_NOOP("DeviceSheet", "TK_Password")),
        tr(QT_TRANSLATE_NOOP("DeviceSheet", "TK_Protocol(0:TK_Tavrel)")),
        tr(QT_TRANSLATE_NOOP("DeviceSheet", "TK_Groupid")), tr(QT_TRANSLATE_NOOP("DeviceSheet", "TK_AddRs")) };
}

bool writeOwnerOnly(const QString &path, const QList<QVariantList> &rows)
{
    if (!ExcelHelper::getInstance()->setExcel(path, rows))
        return false;
    // This replaces the whole permission set, so it has to follow the write that creates the file.
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace DeviceSheet

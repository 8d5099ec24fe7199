#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// The device-list workbook: eight columns (name, type code, address, port,
// user, password in clear, protocol, organization path). Import, import
// result, export and template share its headers.
namespace DeviceSheet {

constexpr int kColumnCount = 8;

// The protocol header "TK_Protocol(p:name ...)" and the type header
// "TK_DevType(code:name ...)" from the client's cached lists; both cleared
// first.
void getDeviceTemplateHeaders(QString &protocolHeader, QString &typeHeader);
// The header row of an export, or of the template (whose organization
// column is marked optional).
QVariantList headerRow(bool isTemplate);
// The fixed header row of an import result.
QVariantList importResultHeader();

// Writes the rows as an .xlsx workbook readable by its owner only: the
// sheets hold device passwords in clear. False when the file is not in place.
bool writeOwnerOnly(const QString &path, const QList<QVariantList> &rows);

} // namespace DeviceSheet

// The header builder under the name the device dialogs know.
inline void getDeviceTemplateHeaders(QString &protocolHeader, QString &typeHeader)
{
    DeviceSheet::getDeviceTemplateHeaders(protocolHeader, typeHeader);
}

/*
 * Turns numeric type and state codes into display texts. Types are looked up in the client's list,
 * while states come from the constant table kStates, which holds the text key, icon and hint of
 * each state. The state functions go through entryOf() and translate at call time, so the table
 * stores untranslated keys and a new state needs just a new row.
 */
#include "DeviceTexts.h"

#include "KptClient.h"

#include <QCoreApplication>

namespace DeviceTexts {

namespace {

struct StateEntry {
    int state;
    const char *key;
    const char *icon;
    // Rows that leave this out get null, which stateHint() turns into an empty string.
    const char *hint = nullptr; // why the device is in this state, what to do
};

const char kDefaultDot[] = ":/images/default/devmanage/dot_unrecord.png";

// The states and their keys, with the page's dot where it is not the
// default one.
const StateEntry kStates[] = {
    { 0, QT_TRANSLATE_NOOP("DeviceTexts", "TK_Offline"), nullptr,
        QT_TRANSLATE_NOOP("DeviceTexts", "TK_OfflineHint") },
    { 1, QT_TRANSLATE_NOOP("DeviceTexts", "TK_Online"), ":/images/default/devmanage/dot_normal.png" },
    { 2, QT_TRANSLATE_NOOP("DeviceTexts", "TK_NoChannel"), nullptr },
    { 3, QT_TRANSLATE_NOOP("DeviceTexts", "TK_Offline"), nullptr,
        QT_TRANSLATE_NOOP("DeviceTexts", "TK_NotYetConnectedHint") },
    { 4, QT_TRANSLATE_NOOP("DeviceTexts", "OSTREL_ERROR_CMU_DEVICE_LOGIN_PW_ERROR"),
        ":/images/default/devmanage/dot_alarm.png", QT_TRANSLATE_NOOP("DeviceTexts", "TK_LoginRefusedHint") },
    { 5, QT_TRANSLATE_NOOP("DeviceTexts", "TK_Playing"), nullptr },
    { 6, QT_TRANSLATE_NOOP("DeviceTexts", "TK_Connecting"), nullptr },
    { 7, QT_TRANSLATE_NOOP("DeviceTexts", "TK_ChannelNoDevice"), nullptr },
    { 8, QT_TRANSLATE_NOOP("DeviceTexts", "TK_UnLogin"), nullptr },
};

// The result points into the static table, so it stays valid and must not be deleted. It is null
// for an unlisted state, which callers have to check.
const StateEntry *entryOf(int state)
{
    for (const StateEntry &entry : kStates) {
        if (entry.state == state)
            return &entry;
    }
    return nullptr;
}

} // namespace

QString typeName(int typeCode)
{
    if (OstrelDeviceType *type = KptClient::getInstance()->getDeviceTypeByCode(typeCode)) {
        // The type's own name serves as the key, in the "QObject" context rather than
        // "DeviceTexts".
        return QCoreApplication::translate(
            "QObject", type->get_device_type_name().c_str());
    }
    return QStringLiteral("unknow");
}

QString stateText(int state)
{
    const StateEntry *entry = entryOf(state);
    return entry ? QCoreApplication::translate("DeviceTexts", entry->key) : QString();
}

QString stateHint(int state)
{
    const StateEntry *entry = entryOf(state);
    return entry && entry->hint ? QCoreApplication::translate("DeviceTexts", entry->hint) : QString();
}

QString richText(const QString &iconPath, const QString &text)
{
    // The three-string arg() substitutes in one pass, so a "%1" inside the path or text is not
    // replaced again.
    return QStringLiteral("<html><img src=%1/><font color=\"%2\" size= \"3\">&nbsp;%3</font></html>")
        .arg(iconPath, QStringLiteral("#cccccc"), text);
}

QString stateRichText(int state)
{
    const StateEntry *entry = entryOf(state);
    if (!entry)
        return QString();
    // State 1 brings its own dot; state 2 has a null icon and gets kDefaultDot.
    return richText(QString::fromLatin1(entry->icon ? entry->icon : kDefaultDot),
        QCoreApplication::translate("DeviceTexts", entry->key));
}

} // namespace DeviceTexts

#pragma once

#include <QString>

// Texts of device values shared by the device page, its dialogs and the
// status dialog. Device and channel types are codes (get_device_type_id
// holds the type's code), looked up in the client's cached type list.
namespace DeviceTexts {

// The translated name of the type with that code; "unknow" when the cache
// has no such type.
QString typeName(int typeCode);
// The state's key translated: 0 and 3 offline, 1 online, 2 no channel,
// 4 wrong login password, 5 playing, 6 connecting, 7 channel without
// device, 8 not logged in; empty for any other state.
QString stateText(int state);
// Why a device is offline and what to do (the state's tool tip): for 0
// (the platform cannot reach it), 3 (added, not yet connected) and 4 (its
// login refused); empty for the other states.
QString stateHint(int state);
// The state text as the rich cell text of the device page (icon dot and
// grey text); empty for a state without text.
QString stateRichText(int state);
// The rich form of a text with an icon, in the grey of the tables.
QString richText(const QString &iconPath, const QString &text);

} // namespace DeviceTexts

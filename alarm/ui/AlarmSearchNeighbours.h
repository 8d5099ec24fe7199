#pragma once

// The pieces of the alarm search that later subsystems supply, by their
// names in NeighbourRegistry (face/library). Each is made with the asking
// widget as parent and no arguments; a name without a factory is not
// offered: its kind is missing from the search frame's kind combo. (The
// reason editor, OverTemperatureProcessDialog::kReasonEditor, is asked for
// the same way; without it the add-reason buttons are hidden.)
//
// The result pages of the kinds 1, 2 and 5 are reached by signature text,
// so the frame needs none of their headers:
// - every page: the slot or Q_INVOKABLE processSelectedAlarms() and,
//   optionally, the signal enableSearchBtn(bool);
// - kind 1: startSearch(OverTempAlarmSearchCondition);
// - kind 2: slotSearchFilter(AlarmSearchCondition);
// - kind 5: startSearch(AlarmSearchCondition)
// (the condition records of AlarmSearchConditions.h).
namespace AlarmSearchNeighbours {

inline constexpr char OverTemperatureAlarm[] = "OverTemperatureAlarm"; // kind 1
inline constexpr char CompareAlarm[] = "CompareAlarm"; // kind 2
inline constexpr char LicensePlateAlmRetrieval[] = "LicensePlateAlmRetrieval"; // kind 5

} // namespace AlarmSearchNeighbours

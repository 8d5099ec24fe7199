#pragma once

#include <QString>
#include <QVariantList>

#include <functional>

class QWidget;

// Optional neighbours of the face pages: widgets and dialogs that other
// subsystems build (the person-type editor, the attendance card, the
// statistics tab of the intelligent preview, the track replay dialog).
// A subsystem registers its factory from its register function before the
// main window exists; a face page asks by name and offers nothing while the
// name is missing, so it never needs the neighbour's headers.
// GUI thread only.
namespace NeighbourRegistry {

// The names the face pages ask for.
inline constexpr char PersonTypeEditor[] = "personTypeEditor";
inline constexpr char AttendanceCard[] = "attendanceCard";
inline constexpr char StatisticsWidget[] = "statisticsWidget";
inline constexpr char TrackReplayDialog[] = "trackReplayDialog";
// The licence-plate snapshot search, a tab of the AI search page.
inline constexpr char LicensePlateSearch[] = "licensePlateSearch";

// Makes the neighbour under the given parent. The arguments are the
// neighbour's own (documented beside its registration); a factory that
// cannot use them returns null.
using Factory = std::function<QWidget *(QWidget *parent, const QVariantList &args)>;

// Replaces the factory of a name; a null factory removes it.
void registerNeighbour(const QString &name, Factory factory);
bool hasNeighbour(const QString &name);
// The neighbour made by the name's factory, or null without one.
QWidget *createNeighbour(const QString &name, QWidget *parent, const QVariantList &args = {});

} // namespace NeighbourRegistry

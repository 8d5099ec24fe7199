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
// The strategy page's tabs: the alarm e-mail strategies (no arguments) and
// the licence-plate comparison strategies (no arguments; the page calls its
// slot_tabchange() when it is hidden).
inline constexpr char EmailStrategyPage[] = "emailStrategyPage";
inline constexpr char LicensePlateComparison[] = "licensePlateComparison";
// The face library page's neighbours: the temporary library page (no
// arguments; shown in place of the persons and told loadTempLib() when its
// tree entry is chosen), the person import menu (no arguments; signals
// ImportFile(QString) and refreshTree()), the import task (arguments: the
// workbook path; signals progress(int total, int failed, int succeeded),
// importResult(QString result workbook) and
// refreshTree(); started with start()) and the person export dialog (no
// arguments; slot setLibraries(QVariantMap id -> path), signal
// exportSuccess()).
inline constexpr char TempLibPage[] = "tempLibPage";
inline constexpr char PersonImportMenu[] = "personImportMenu";
inline constexpr char PersonImportTask[] = "personImportTask";
inline constexpr char PersonExportDialog[] = "personExportDialog";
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

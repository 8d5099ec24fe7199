#include "RegisterTransferPages.h"

#include "ExportPersons.h"
#include "ImportImage.h"
#include "ImportPersonInfoTask.h"
#include "NeighbourRegistry.h"
#include "ImportWidget.h"
#include "PersonImportRunner.h"

void registerTransferPages()
{
    // PersonImportTask: arguments { workbook path }; a hidden widget with
    // the slots start() and cancel() and the signals progress(int total, int failed,
    // int succeeded), importResult(QString result workbook) and
    // refreshTree().
    NeighbourRegistry::registerNeighbour(QLatin1String(NeighbourRegistry::PersonImportTask),
        [](QWidget *parent, const QVariantList &args) -> QWidget * {
            const QString path = args.value(0).toString();
            if (path.isEmpty())
                return nullptr;
            return new PersonImportRunner(path, parent);
        });
    // PersonImportMenu: no arguments; signals ImportFile(QString workbook)
    // and refreshTree().
    NeighbourRegistry::registerNeighbour(QLatin1String(NeighbourRegistry::PersonImportMenu),
        [](QWidget *parent, const QVariantList &) -> QWidget * { return new ImportWidget(parent); });
    // PersonExportDialog: no arguments; slot setLibraries(QVariantMap
    // id -> path), signal exportSuccess().
    NeighbourRegistry::registerNeighbour(QLatin1String(NeighbourRegistry::PersonExportDialog),
        [](QWidget *parent, const QVariantList &) -> QWidget * { return new ExportPersons(parent); });
    ImportImage::setTaskFactory([](QObject *owner) { return new ImportPersonInfoTask(owner); });
}

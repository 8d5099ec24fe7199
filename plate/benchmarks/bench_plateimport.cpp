// bench_plateimport: a plate workbook of 5,000 rows imported into a library
// of the in-process demo platform, one synchronous add a row on the GUI
// thread, with its progress dialog and the result workbook. Prints, for three
// rounds (each into a library of its own): the total time, and the longest
// gap between GUI event-loop turns meanwhile (the window is served between
// two rows) with the number of gaps over 100 ms.
#include "CorvaneResources.h"
#include "ExcelHelper.h"
#include "FaceFileChooser.h"
#include "GapMeter.h"
#include "KPTClientAIManager.h"
#include "PlatformHarness.h"
#include "PlateWorkbook.h"
#include "PlateWorkbookTransfer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWidget>

namespace {

int addLibrary(const QString &name, const QString &code)
{
    OstrelArchiveGroup library;
    library.set_parent_id(1);
    library.set_group_name(name.toStdString());
    library.set_code(code.toStdString());
    OstrelAddArchiveGroupRequestMessage request;
    request.setArchiveGroup(library);
    OstrelAddArchiveGroupResponseMessage response;
    return KPTClientAIManager::getInstance()->addLicensePlateLibrary(request, response) ? response.id : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    initCorvaneResources();
    PlatformHarness platform;
    if (!platform.login())
        return 1;
    QTextStream out(stdout);
    QTemporaryDir dir;
    const int count = 5000;
    QWidget page;
    page.resize(1200, 800);
    page.show();
    for (int round = 1; round <= 3; ++round) {
        QList<QVariantList> rows { PlateWorkbook::header() };
        for (int i = 0; i < count; ++i)
            rows.append({ QStringLiteral("B%1%2").arg(round).arg(i, 5, 10, QLatin1Char('0')),
                QStringLiteral("2024-01-01 00:00:00~2024-12-31 23:59:59"), QStringLiteral("bench") });
        const QString workbook = dir.filePath(QStringLiteral("plates%1.xlsx").arg(round));
        if (!ExcelHelper::getInstance()->setExcel(workbook, rows))
            return 1;
        const int library = addLibrary(QStringLiteral("Bench %1").arg(round), QStringLiteral("00190%1").arg(round));
        if (library < 0)
            return 1;
        const QString result = dir.filePath(QStringLiteral("result%1.xlsx").arg(round));
        FaceFileChooser::setChooser(
            [result](FaceFileChooser::Mode, QWidget *, const QString &, const QString &, const QString &) {
                return result;
            });
        PlateWorkbookTransfer transfer(&page);
        GapMeter gaps;
        QElapsedTimer timer;
        timer.start();
        const PlateWorkbookTransfer::Outcome outcome = transfer.importWorkbook(workbook, library);
        const qint64 totalMs = timer.elapsed();
        gaps.stop();
        out << "round " << round << ": " << count << " plate rows imported in " << totalMs << " ms"
            << (outcome == PlateWorkbookTransfer::Imported ? "" : " (not imported)") << ", longest GUI gap "
            << gaps.longestMs() << " ms, gaps over 100 ms " << gaps.longGaps() << "\n";
        out.flush();
    }
    return 0;
}

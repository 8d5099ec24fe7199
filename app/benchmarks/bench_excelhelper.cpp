// Reading and writing times of ExcelHelper against their growth goals:
//  - reading 20,000 rows of 10 columns takes at most 2.2 times as long as
//    10,000 rows, and writing 100,000 rows of 8 columns at most 2.2 times
//    as long as 50,000;
//  - reading 100,000 rows peaks below 10 times the sheet's uncompressed XML.
// Prints the figures; the exit status is 1 when a goal is missed. Run it
// from a release build for meaningful times.
#include "ExcelHelper.h"
#include "PeakMemory.h"

#include <quazip5/quazip.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr double kMaxGrowth = 2.2;
constexpr double kMaxMemoryFactor = 10.0;

QList<QVariantList> table(int rowCount, int columnCount)
{
    QList<QVariantList> rows;
    for (int i = 0; i < rowCount; ++i) {
        QVariantList row;
        for (int j = 0; j < columnCount; ++j)
            row.append(j % 2 ? QVariant(QStringLiteral("text %1-%2").arg(i).arg(j)) : QVariant(i * 10 + j));
        rows.append(row);
    }
    return rows;
}

// The best of five runs, in milliseconds: the least disturbed by other load.
double bestMs(const std::function<void()> &run)
{
    double best = 1e300;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

bool checkGrowth(const char *what, double smallMs, double largeMs)
{
    const double growth = largeMs / smallMs;
    std::printf("%s: %.1f ms, then %.1f ms for twice the rows (x%.2f, goal at most x%.1f)\n", what, smallMs,
        largeMs, growth, kMaxGrowth);
    return growth <= kMaxGrowth;
}

qint64 uncompressedSheetBytes(const QString &path)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return 0;
    for (const QuaZipFileInfo64 &info : zip.getFileInfoList64()) {
        if (info.name == QLatin1String("xl/worksheets/sheet1.xml"))
            return qint64(info.uncompressedSize);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    qSetMessagePattern(QStringLiteral("%{if-warning}%{message}%{endif}"));
    QTemporaryDir dir;
    ExcelHelper *excel = ExcelHelper::getInstance();
    bool isMet = true;

    const auto readMs = [&](int rowCount) {
        const QString path = dir.filePath(QStringLiteral("read-%1.xlsx").arg(rowCount));
        excel->setExcel(path, table(rowCount, 10));
        return bestMs([&] {
            QVariantList header;
            excel->getExcelList(path, header);
        });
    };
    isMet = checkGrowth("read 10 columns", readMs(10000), readMs(20000)) && isMet;

    const auto writeMs = [&](int rowCount) {
        const QList<QVariantList> rows = table(rowCount, 8);
        const QString path = dir.filePath(QStringLiteral("write-%1.xlsx").arg(rowCount));
        return bestMs([&] { excel->setExcel(path, rows); });
    };
    isMet = checkGrowth("write 8 columns", writeMs(50000), writeMs(100000)) && isMet;

    const QString largePath = dir.filePath(QStringLiteral("large.xlsx"));
    excel->setExcel(largePath, table(100000, 10));
    const qint64 sheetBytes = uncompressedSheetBytes(largePath);
    PeakMemory peak;
    peak.start();
    QVariantList header;
    const int rowCount = excel->getExcelList(largePath, header).size();
    const double factor = double(peak.growthBytes()) / double(sheetBytes);
    std::printf("read %d rows: peak +%lld bytes for %lld bytes of sheet XML (x%.2f, goal below x%.0f)\n",
        rowCount, peak.growthBytes(), sheetBytes, factor, kMaxMemoryFactor);
    isMet = factor < kMaxMemoryFactor && isMet;

    return isMet ? 0 : 1;
}

// bench_comparerecords: the comparison record search and the comparison
// alarm page against the in-process demo platform, every picture fetched
// afresh (the local picture folder is emptied first).
//
//   page     a record page of 100: from the query to its 100 cells with
//            their texts, and on to the last of their pictures, with the
//            longest event-loop gap meanwhile (and how many exceed 100 ms)
//   resize   the grid holding those 100 cells re-laid for 3 and for 4
//            columns (the argument "resize" runs only these two, with
//            more re-layouts)
//   export   an export of some 10,000 matching records: the queries of 20 and
//            the workbook
//   alarms   a comparison-alarm page of 100 rows: from the query to the
//            last row with its pictures
#include "AICompareSearchWidget.h"
#include "AlarmSearchNeighbours.h"
#include "CompareAlarm.h"
#include "CompareTableWidget.h"
#include "CorvaneResources.h"
#include "FaceFileChooser.h"
#include "GapMeter.h"
#include "KPTClientAIManager.h"
#include "PlatformHarness.h"
#include "RegisterFacePreview.h"
#include "ZqTableView.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

namespace {

constexpr char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";

QString window(qint64 fromSecs, qint64 toSecs, qint64 offsetDays = 0)
{
    const QDateTime now = QDateTime::currentDateTime().addDays(offsetDays);
    return now.addSecs(fromSecs).toString(QLatin1String(kTimeFormat)) + QLatin1Char('~')
        + now.addSecs(toSecs).toString(QLatin1String(kTimeFormat));
}

void forgetPictures()
{
    QDir(KPTClientAIManager::getLocalPicDir()).removeRecursively();
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initCorvaneResources();
    registerFacePreviewPages();
    qRegisterMetaType<AlarmSearchCondition>("AlarmSearchCondition");
    QTextStream out(stdout);
    // "resize": only the record page and its re-layouts (for profiles).
    const bool onlyResize = argc > 1 && QByteArray(argv[1]) == "resize";
    PlatformHarness platform;
    if (!platform.isRunning() || !platform.login()) {
        out << "no platform" << Qt::endl;
        return 1;
    }
    // 400 records in the last hour besides the seeded day (about a third of
    // them strong matches, which are comparison alarms too).
    platform.control({ "compare", "--store-only", "--count", "400", "--spread-hours", "1" });

    {
        AICompareSearchWidget page;
        page.resize(1400, 900);
        page.show();
        PlatformHarness::waitFor(
            [&] { return page.isSearchEnabled() && page.pendingTaskCount() == 0 && !page.grid()->shownUnits().isEmpty(); });
        page.findChild<QLineEdit *>(QStringLiteral("lineEditTime"))->setText(window(-3600, 600));
        forgetPictures();
        GapMeter gaps(100);
        QElapsedTimer wall;
        wall.start();
        page.slotGoToPage(1, 100);
        const qint64 callMs = wall.elapsed();
        // The cells with their texts come with the answer; the pictures follow.
        out << "record page of 100: " << page.grid()->shownUnits().size() << " cells with their texts after "
            << callMs << " ms" << Qt::endl;
        const bool isFilled = PlatformHarness::waitFor([&] {
            return page.grid()->shownUnits().size() == 100 && page.pendingTaskCount() == 0 && page.isSearchEnabled();
        }, 60000);
        out << "record page of 100: " << (isFilled ? "" : "NOT FILLED ") << wall.elapsed() << " ms to "
            << page.grid()->shownUnits().size() << " filled cells; longest event-loop gap " << gaps.longestMs()
            << " ms, " << gaps.longGaps() << " gaps above 100 ms (the query's own call: " << callMs << " ms)"
            << Qt::endl;

        const QList<int> widths = onlyResize ? QList<int>({ 1299, 1400, 1299, 1400, 1299, 1400, 1299, 1400 })
                                             : QList<int>({ 1299, 1400, 1299, 1400 });
        for (const int width : widths) {
            QElapsedTimer timer;
            timer.start();
            page.grid()->resize(width, page.grid()->height());
            const qint64 ms = timer.elapsed();
            out << "grid of " << page.grid()->shownUnits().size() << " cells re-laid at " << width << " px: " << ms
                << " ms" << Qt::endl;
        }
    }

    if (onlyResize)
        return 0;
    {
        // 10,000 records alone in their own window, twenty days ahead.
        platform.control({ "clock", "--offset", QString::number(20 * 86400) });
        // About three in four records match the root library's search:
        // 13,300 stored give some 10,000 to export.
        platform.control({ "compare", "--store-only", "--count", "13300", "--spread-hours", "2" });
        platform.control({ "clock", "--offset", "0" });
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("records.xlsx"));
        FaceFileChooser::setChooser(
            [&](FaceFileChooser::Mode, QWidget *, const QString &, const QString &, const QString &) { return target; });
        AICompareSearchWidget page;
        page.resize(1400, 900);
        page.show();
        PlatformHarness::waitFor([&] { return page.isSearchEnabled() && page.pendingTaskCount() == 0; });
        page.findChild<QLineEdit *>(QStringLiteral("lineEditTime"))->setText(window(-3 * 3600, 600, 20));
        const int before = platform.journalOf(QStringLiteral("OstrelGetSnapCompareResultRequestMessage")).size();
        QElapsedTimer wall;
        wall.start();
        page.on_pushButtonExport_clicked();
        PlatformHarness::waitFor([&] { return QFileInfo(target).size() > 0; }, 120000);
        const qint64 ms = wall.elapsed();
        const int queries
            = platform.journalOf(QStringLiteral("OstrelGetSnapCompareResultRequestMessage")).size() - before;
        out << "export of the records in the window (library search, root library): " << ms << " ms, " << queries
            << " queries, workbook " << QFileInfo(target).size() / 1024 << " KB" << Qt::endl;
        FaceFileChooser::setChooser(nullptr);
    }

    {
        CompareAlarm page;
        page.resize(1400, 900);
        page.show();
        bool isEnabled = false;
        QObject::connect(&page, &CompareAlarm::enableSearchBtn, [&](bool enable) { isEnabled = enable; });
        AlarmSearchCondition condition;
        condition.timeRange = window(-3600, 600);
        condition.state = -99999;
        condition.libraryId = 1;
        condition.alarmTypes = { 5 };
        page.slotSearchFilter(condition);
        PlatformHarness::waitFor([&] { return isEnabled && page.pendingTaskCount() == 0; });
        forgetPictures();
        QElapsedTimer wall;
        wall.start();
        page.slotGoToPage(1, 100);
        PlatformHarness::waitFor([&] { return isEnabled && page.pendingTaskCount() == 0; }, 60000);
        out << "comparison-alarm page of 100: " << wall.elapsed() << " ms to "
            << page.table()->tableWidget()->rowCount() << " rows with their pictures" << Qt::endl;
    }
    return 0;
}

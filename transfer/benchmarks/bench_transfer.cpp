// bench_transfer [import|import5000 [cancel]|export|scale]: the person import
// and export and the batch picture shrinking against the in-process demo
// platform (import, export and scale when no argument is given). Prints:
// - import: 1,000 persons of a workbook, each with its own 640 x 480 JPEG,
//   started from the face library page as the import menu starts it: the
//   time to the offered result workbook, and the longest gap between GUI
//   event-loop turns meanwhile;
// - import5000: 5,000 persons with their own 320 x 240 JPEGs through the
//   import task: the time to the last upload and to the end, the closing
//   counts, the result workbook's rows by verdict, whether the counts and
//   the progress only ever grew, and the pictures left in the platform's
//   register/ folder against the persons stored; with "cancel", the import
//   is cancelled once 80 batches were sent;
// - export: 1,000 persons with faces (`ctl add-persons --faces`) exported
//   with their pictures: the time to the finished workbook, the longest GUI
//   gap, and the process's peak resident memory before and after;
// - scale: 200 JPEGs of 1920 x 1080 shrunk by the batch dialog on its ten
//   threads: pictures a second.
#include "AIPersonManage.h"
#include "CorvaneResources.h"
#include "ExcelHelper.h"
#include "ExportPersons.h"
#include "FaceFileChooser.h"
#include "GapMeter.h"
#include "ImagesScaleView.h"
#include "ImportPersonInfoTask.h"
#include "KPTClientAIManager.h"
#include "PersonWorkbook.h"
#include "PlatformHarness.h"
#include "RegisterTransferPages.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// One buffered stream shared by the benches. Each flushes it after its result, so the figures are
// visible before the next bench starts.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Peak resident memory of this process so far, in MB.
double peakMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The kernel gives the figure in kB: "VmHWM: 204800 kB" becomes 204800 / 1024 = 200 MB.
        // Where /proc does not exist, the open above fails and the result is -1.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

// Makes a test picture that depends on the seed alone, so runs are comparable. Hues repeat after
// 360 seeds (0 and 360 both give hue 0), but the number drawn at the top still differs, which
// keeps the pictures of one import distinct.
QImage drawn(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(seed * 37 % 360, 120, 200));
    QPainter painter(&image);
    painter.setBrush(QColor::fromHsv(seed * 53 % 360, 200, 120));
    painter.drawEllipse(QRect(width / 4, height / 6, width / 2, height * 2 / 3));
    painter.drawText(QRect(0, 0, width, height / 6), Qt::AlignCenter, QString::number(seed));
    return image;
}

// Times the import through the real page, up to the moment a save path is asked for. Pictures and
// workbook are written before the clock starts, and a workbook that cannot be written ends the
// bench with 1.
int benchImport(QTemporaryDir &dir)
{
    const int count = 1000;
    QDir().mkpath(dir.filePath(QStringLiteral("import/pic")));
    // The legend names code 1, the code that the rows below carry in their type column.
    QList<QVariantList> rows { PersonWorkbook::header({ { 1, QStringLiteral("Employee") } }, false) };
    for (int i = 0; i < count; ++i) {
        // This path goes into the picture cell as it is, relative to the workbook's folder, while
        // the file itself is saved under import/.
        const QString picture = QStringLiteral("pic/p%1.jpg").arg(i);
        drawn(640, 480, i).save(dir.filePath(QStringLiteral("import/") + picture), "JPG", 90);
        rows.append({ QStringLiteral("Imported %1").arg(i), QStringLiteral("1"), QStringLiteral("1990-01-01"),
            QStringLiteral("IMP-%1").arg(i), QStringLiteral("1"), QStringLiteral("Face libraries/Staff/Bench"), picture,
            QString() });
    }
    const QString workbook = dir.filePath(QStringLiteral("import/persons.xlsx"));
    if (!ExcelHelper::getInstance()->setExcel(workbook, rows))
        return 1;

    AIPersonManage page;
    page.resize(1600, 1000);
    page.show();
    // The condition is never true, so this lasts the full 500 ms and keeps the page's opening out
    // of the timed part.
    PlatformHarness::waitFor([] { return false; }, 500);
    bool isOffered = false;
    // Stands in for the file dialog, which would block an unattended run. A request in Save mode
    // marks the end of the import, and the empty path returned picks no file. The lambda refers to
    // a local variable, so it has to be removed before this function returns.
    FaceFileChooser::setChooser([&isOffered](FaceFileChooser::Mode mode, QWidget *, const QString &, const QString &,
                                    const QString &) {
        isOffered = mode == FaceFileChooser::Mode::Save;
        return QString();
    });
    GapMeter gaps;
    QElapsedTimer timer;
    timer.start();
    page.slotImportFile(workbook);
    // Gives up after ten minutes; the line printed then says "unfinished" and the function returns
    // 1.
    const bool isDone = PlatformHarness::waitFor([&] { return isOffered; }, 600000);
    const qint64 totalMs = timer.elapsed();
    gaps.stop();
    out() << "import of " << count << " persons (640 x 480): " << totalMs << " ms" << (isDone ? "" : " (unfinished)")
          << ", longest GUI gap " << gaps.longestMs() << " ms, gaps over 100 ms " << gaps.longGaps() << "\n";
    out().flush();
    FaceFileChooser::setChooser(nullptr);
    return isDone ? 0 : 1;
}

// Runs the import task directly, without the page, and checks its reports as well as its time. The
// result is 0 when the run reached its result path and the pictures left on the platform equal the
// persons added, with or without a cancel.
int benchImport5000(PlatformHarness &platform, QTemporaryDir &dir, bool isCancelled)
{
    const int count = 5000;
    QDir().mkpath(dir.filePath(QStringLiteral("import5000/pic")));
    QList<QVariantList> rows { PersonWorkbook::header({ { 1, QStringLiteral("Employee") } }, false) };
    for (int i = 0; i < count; ++i) {
        const QString picture = QStringLiteral("pic/p%1.jpg").arg(i);
        drawn(320, 240, i).save(dir.filePath(QStringLiteral("import5000/") + picture), "JPG", 85);
        rows.append({ QStringLiteral("Imported %1").arg(i), QStringLiteral("1"), QStringLiteral("1990-01-01"),
            QStringLiteral("BIG-%1").arg(i), QStringLiteral("1"), QStringLiteral("Face libraries/Staff/Big"),
            picture, QString() });
    }
    const QString workbook = dir.filePath(QStringLiteral("import5000/persons.xlsx"));
    if (!ExcelHelper::getInstance()->setExcel(workbook, rows))
        return 1;
    // Earlier add requests in the journal must not count towards the 80 awaited before a cancel,
    // so that wait works on the difference from this figure.
    const int addsBefore = platform.journalOf(QStringLiteral("OstrelAddPersonsRequestMessage")).size();

    // Has no parent, so it is deleted by hand below once its thread has ended.
    auto *task = new ImportPersonInfoTask;
    task->setFilePath(workbook);
    QList<int> last { 0, 0, 0 };
    int lastDone = 0;
    bool isMonotonic = true;
    qint64 uploadedMs = -1;
    QList<int> summary;
    QString resultPath;
    bool isDone = false;
    QElapsedTimer timer;
    QObject::connect(task, &ImportPersonTask::transResult, [&](int total, int failed, int succeeded) {
        // Once false this stays false. With 3 failures already reported, a later report of 2
        // clears it, as does a sum of failures and successes above the total.
        isMonotonic
            = isMonotonic && failed >= last.at(1) && succeeded >= last.at(2) && failed + succeeded <= total;
        last = { total, failed, succeeded };
    });
    QObject::connect(task, &ImportPersonTask::importProgress, [&](int done, int steps) {
        isMonotonic = isMonotonic && done >= lastDone;
        lastDone = done;
        // Takes the first progress report at or past half of the steps while no person is counted
        // yet as the end of the uploads. With 10,000 steps that is done = 5,000 and counts of 0 +
        // 0. If no report fits, the printed value stays -1.
        if (uploadedMs < 0 && done >= steps / 2 && last.at(1) + last.at(2) == 0)
            uploadedMs = timer.elapsed();
    });
    QObject::connect(task, &ImportPersonTask::importSummary, [&](int added, int refused, const QString &) {
        summary = { added, refused };
    });
    QObject::connect(task, &ImportPersonTask::exportPath, [&](const QString &path) {
        // The path is stored before the flag that ends the wait, because the result workbook is
        // read from it afterwards.
        resultPath = path;
        isDone = true;
    });
    timer.start();
    task->start();
    if (isCancelled) {
        // Waits for 80 add requests or one hour; cancel() follows in either case.
        PlatformHarness::waitFor(
            [&] {
                return platform.journalOf(QStringLiteral("OstrelAddPersonsRequestMessage")).size()
                    - addsBefore
                    >= 80;
            },
            3600000);
        task->cancel();
    }
    // A cancelled run is awaited too, since it still reports its counts and a result workbook.
    PlatformHarness::waitFor([&] { return isDone; }, 3600000);
    const qint64 totalMs = timer.elapsed();
    // The result path is reported before the thread has ended, and destroying a QThread that is
    // still running aborts the program.
    task->wait();
    delete task;

    QVariantList header;
    QMap<QString, int> verdicts;
    const QList<QVariantList> result = ExcelHelper::getInstance()->getExcelList(resultPath, header);
    // Column 8, counted from 0, follows the eight person columns and holds the verdict. The text
    // from "(" on is cut so that details do not split a group: "Failed(a)" and "Failed(b)" both
    // count under "Failed".
    for (const QVariantList &row : result)
        ++verdicts[row.value(8).toString().section(QLatin1Char('('), 0, 0)];
    int left = 0;
    QDirIterator files(
        platform.dataDir() + QStringLiteral("/files/register"), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        ++left;
    }
    // value() gives 0 for an entry that is absent, so the line can be printed even when no summary
    // arrived.
    out() << "import of " << count << " persons with pictures" << (isCancelled ? ", cancelled" : "") << ": "
          << totalMs << " ms (uploads done at " << uploadedMs << " ms), added " << summary.value(0)
          << ", refused " << summary.value(1) << ", counts " << last.value(2) << " succeeded + "
          << last.value(1) << " failed of " << last.value(0)
          << (isMonotonic ? ", counts and progress only grew" : ", COUNTS WENT BACK") << "; result workbook "
          << result.size() << " rows:";
    for (auto it = verdicts.cbegin(); it != verdicts.cend(); ++it)
        out() << " " << it.key() << " " << it.value();
    out() << "; pictures in register/ " << left << "\n";
    out().flush();
    // More pictures than persons added means uploads were left behind; fewer means stored persons
    // lack theirs. The order of the counts is reported in the text alone and does not change this
    // result.
    return isDone && left == summary.value(0) ? 0 : 1;
}

// Fills a library on the demo platform, then times the export dialog from the click to its closing
// signal. Adding the persons comes before the clock starts, and a failure there returns 1 without
// a measurement.
int benchExport(PlatformHarness &platform, QTemporaryDir &dir)
{
    const int count = 1000;
    int group = -1;
    // Fills in the id of the library at this path, which both the add command and the dialog's
    // library map need below.
    if (KPTClientAIManager::getInstance()->parsePersonGroupPath(QStringLiteral("Face libraries/Exported"), group) != 0)
        return 1;
    if (!platform.control({ QStringLiteral("add-persons"), QStringLiteral("--group"), QString::number(group),
            QStringLiteral("--count"), QString::number(count), QStringLiteral("--prefix"), QStringLiteral("Export"),
            QStringLiteral("--faces") }))
        return 1;
    const QString target = dir.filePath(QStringLiteral("export/FaceExport.xlsx"));
    QDir().mkpath(QFileInfo(target).absolutePath());
    // Answers the save dialog with a fixed target. The path is captured by value, and its folder
    // was created just above.
    FaceFileChooser::setChooser(
        [target](FaceFileChooser::Mode, QWidget *, const QString &, const QString &, const QString &) { return target; });
    ExportPersons dialog;
    bool isDone = false;
    bool isComplete = false;
    // Either signal ends the wait, but this one alone marks the export as complete. An incomplete
    // export therefore stops at once instead of using up the ten minutes.
    QObject::connect(&dialog, &ExportPersons::exportSuccess, [&] { isDone = isComplete = true; });
    QObject::connect(&dialog, &ExportPersons::exportIncomplete, [&] { isDone = true; });
    dialog.setLibraries({ { QString::number(group), QStringLiteral("Face libraries/Exported") } });
    dialog.showDialog();
    // The peak belongs to the whole process and never falls. After other benches in the same run
    // it already includes their memory, so the export alone is best judged from a run with the
    // argument "export".
    const double before = peakMb();
    GapMeter gaps;
    QElapsedTimer timer;
    timer.start();
    dialog.exportButton()->click();
    PlatformHarness::waitFor([&] { return isDone; }, 600000);
    const qint64 totalMs = timer.elapsed();
    gaps.stop();
    out() << "export of " << count << " persons with faces: " << totalMs << " ms"
          << (isComplete ? "" : " (incomplete)") << ", longest GUI gap " << gaps.longestMs()
          << " ms, peak memory " << before << " MB before, " << peakMb() << " MB after\n";
    out().flush();
    FaceFileChooser::setChooser(nullptr);
    return isComplete ? 0 : 1;
}

// Times the batch dialog on 200 identical pictures, which gives each one the same decoding and
// scaling work.
int benchScale(QTemporaryDir &dir)
{
    const int count = 200;
    const QString folder = dir.filePath(QStringLiteral("scale"));
    QDir().mkpath(folder);
    const QImage big = drawn(1920, 1080, 7);
    const QString first = folder + QStringLiteral("/s0.jpg");
    big.save(first, "JPG", 90);
    for (int i = 1; i < count; ++i)
        QFile::copy(first, folder + QStringLiteral("/s%1.jpg").arg(i));
    ImagesScaleView view;
    // Names just s0.jpg, while the rate below counts 200 pictures. That figure holds only if the
    // batch works through the whole folder of the chosen picture.
    view.setPictureChooser([first] { return QStringList { first }; });
    view.showDialog();
    // Calling the slot by name ignores its access level, but a renamed slot would show up at run
    // time and not when compiling. It runs directly on this thread, so the selection is finished
    // before the timer starts.
    QMetaObject::invokeMethod(&view, "on_pushButtonSelect_clicked");
    bool isDone = false;
    bool isFailed = false;
    QObject::connect(&view, &ImagesScaleView::imageScaleFinished, [&] { isDone = true; });
    QObject::connect(&view, &ImagesScaleView::imageScaleFail, [&] { isDone = isFailed = true; });
    GapMeter gaps;
    QElapsedTimer timer;
    timer.start();
    view.batchButton()->click();
    PlatformHarness::waitFor([&] { return isDone; }, 600000);
    const qint64 totalMs = timer.elapsed();
    gaps.stop();
    // 200 pictures in 4,000 ms give 50.0 a second. qMax() keeps a time of 0 ms from dividing by
    // zero.
    out() << "batch shrinking of " << count << " JPEGs (1920 x 1080): " << totalMs << " ms, "
          << QString::number(count * 1000.0 / qMax<qint64>(1, totalMs), 'f', 1) << " pictures a second"
          << (isFailed ? " (some failed)" : "") << ", longest GUI gap " << gaps.longestMs() << " ms\n";
    out().flush();
    return isFailed ? 1 : 0;
}

} // namespace

// Picks the benches from the first argument and adds up their results. QApplication has to exist
// before widgets are made or text is drawn, and the pages are registered before a bench opens one.
// The temporary folder is shared and removed on return.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    initCorvaneResources();
    registerTransferPages();
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QTemporaryDir dir;
    int failures = 0;
    // Runs without a platform or login, so it still gives a figure when those are not available.
    if (which.isEmpty() || which == QLatin1String("scale"))
        failures += benchScale(dir);
    // Kept apart from the other benches: it is not part of a run without arguments, uses its own
    // platform and returns its result directly.
    if (which == QLatin1String("import5000")) {
        PlatformHarness platform;
        if (!platform.login())
            return 1;
        KPTClientAIManager::getInstance()->getPersonGroupNodes();
        return benchImport5000(platform, dir, argc > 2 && qstrcmp(argv[2], "cancel") == 0);
    }
    // Import and export share one platform and login, so a default run exports after the 1,000
    // imported persons are already stored. They do not mix, as the export has its own library.
    if (which.isEmpty() || which == QLatin1String("import") || which == QLatin1String("export")) {
        PlatformHarness platform;
        if (!platform.login())
            return 1;
        KPTClientAIManager::getInstance()->getPersonGroupNodes();
        if (which.isEmpty() || which == QLatin1String("import"))
            failures += benchImport(dir);
        if (which.isEmpty() || which == QLatin1String("export"))
            failures += benchExport(platform, dir);
    }
    return failures == 0 ? 0 : 1;
}

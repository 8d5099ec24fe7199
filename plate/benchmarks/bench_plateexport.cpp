// bench_plateexport: the plate search page's export of 500 records with
// their plate pictures against the in-process demo platform. 500 plate
// snapshots of one plate text are stored on DEV00014_001 and searched by
// that text; then, for three exports (the picture folder emptied before
// each), it prints the download phase (Export to the writer's first
// progress), the write phase (from there to the end), the resident memory's
// peak growth during the write phase over its start, and the GUI's longest
// gap between event-loop turns over the whole export.
#include "CorvaneResources.h"
#include "DevProgressDialog.h"
#include "FaceFileChooser.h"
#include "GapMeter.h"
#include "KPTClientAIManager.h"
#include "PlateSearchBenchPage.h"
#include "PlatformHarness.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <unistd.h>

namespace {

constexpr char kPlate[] = "BX500Q";

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    initCorvaneResources();
    PlatformHarness platform;
    QTextStream out(stdout);
    if (!platform.control({ "plate", "--channel", "DEV00014_001", "--plate", kPlate, "--count", "500",
            "--spread-hours", "20", "--silent" })
        || !platform.login()) {
        out << "storing the snapshots or the login failed\n";
        return 1;
    }
    KPTClientAIManager::getInstance()->initLicensePlateGroup();
    PlateSearchBenchPage page;
    if (!page.tick(QStringLiteral("DEV00014_001"))) {
        out << "DEV00014_001 is not in the tree\n";
        return 1;
    }
    page.plateEdit()->setText(QLatin1String(kPlate));
    page.findButton()->click();
    if (!PlatformHarness::waitFor([&page] { return page.isFinished && !page.isSearching(); }, 60000)) {
        out << "the search did not end\n";
        return 1;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plates.xlsx"));
    FaceFileChooser::setChooser(
        [path](FaceFileChooser::Mode, QWidget *, const QString &, const QString &, const QString &) { return path; });
    const QString pictures = KPTClientAIManager::getLocalPicPath(QStringLiteral("plate/stored"));
    for (int round = 1; round <= 3; ++round) {
        QDir(pictures).removeRecursively();
        QFile::remove(path);
        // The write phase starts when the writer's progress dialog shows.
        qint64 writeStartMs = -1;
        qint64 writeStartBytes = 0;
        qint64 peakBytes = 0;
        QElapsedTimer clock;
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] {
            if (writeStartMs < 0) {
                bool isWriting = false;
                for (QWidget *widget : QApplication::allWidgets()) {
                    auto *label = qobject_cast<QLabel *>(widget);
                    isWriting = isWriting
                        || (label && label->text() == QLatin1String("TK_WriteFile")
                            && qobject_cast<DevProgressDialog *>(label->window()));
                }
                if (isWriting) {
                    writeStartMs = clock.elapsed();
                    writeStartBytes = residentBytes();
                    peakBytes = writeStartBytes;
                }
            } else {
                peakBytes = qMax(peakBytes, residentBytes());
            }
        });
        bool isEnded = false;
        bool isSaved = false;
        const QMetaObject::Connection ended
            = QObject::connect(&page, &AiSearchWidget::exportEnded, [&](bool saved) {
                  isEnded = true;
                  isSaved = saved;
              });
        GapMeter gaps;
        clock.start();
        probe.start(5);
        page.exportButton()->click();
        PlatformHarness::waitFor([&isEnded] { return isEnded; }, 300000);
        const qint64 totalMs = clock.elapsed();
        probe.stop();
        gaps.stop();
        QObject::disconnect(ended);
        out << "export " << round << ": " << (isSaved ? "saved" : "not saved") << " in " << totalMs << " ms, "
            << QFileInfo(path).size() / 1024 << " KB; downloads " << writeStartMs << " ms, writing "
            << (writeStartMs < 0 ? -1 : totalMs - writeStartMs) << " ms; resident memory while writing +"
            << (peakBytes - writeStartBytes) / (1024 * 1024) << " MB; longest gap " << gaps.longestMs() << " ms ("
            << gaps.longGaps() << " above 100 ms)\n";
        out.flush();
    }
    FaceFileChooser::setChooser(nullptr);
    return 0;
}

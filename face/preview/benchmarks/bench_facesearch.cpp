// bench_facesearch: the face search by picture against the in-process demo
// platform.
//
//   bench_facesearch search   each analysis server holds 500 snapshots of
//                             the sample's person (and sends its hits in
//                             batches of 50): the time from Search to the
//                             sorted cards on screen, the longest event-loop
//                             gap and how many exceed 150 ms while the hits
//                             arrive; then the 1,000 cards sorted by
//                             similarity and by time, each timed
//   bench_facesearch demo     10,000 stored snapshots on one camera: how long
//                             the demo takes to answer a search by picture,
//                             the first time (every face read and hashed)
//                             and the second (the hashes kept)
#include "CorvaneResources.h"
#include "GapMeter.h"
#include "KptClient.h"
#include "KPTClientAIManager.h"
#include "Piclab.h"
#include "PlatformHarness.h"
#include "RegisterFacePreview.h"
#include "SearchWidget.h"
#include "ZqTreeView.h"

#include <OstrelMessages.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

namespace {

constexpr char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";

QString remoteOf(const QJsonObject &reply, const char *key)
{
    return reply.value(QLatin1String(key)).toString();
}

// Pushes count comparisons of a person on a camera (each stores a face
// snapshot with its scene) and waits until the last scene is stored.
bool addSnapshots(PlatformHarness &platform, const QString &serverUid, const QString &channelUid, int person,
    int count)
{
    const QDir folder(platform.dataDir() + QStringLiteral("/yxa/%1/files/snap/%2").arg(serverUid, channelUid));
    const int before = folder.entryList({ QStringLiteral("*_scene.jpg") }, QDir::Files).size();
    const QJsonObject reply = platform.platform().control({ QStringLiteral("compare"), QStringLiteral("--channel"),
        channelUid, QStringLiteral("--person"), QString::number(person), QStringLiteral("--count"),
        QString::number(count), QStringLiteral("--user"), QStringLiteral("admin") });
    if (!reply.value(QLatin1String("ok")).toBool())
        return false;
    return PlatformHarness::waitFor(
        [&] { return folder.entryList({ QStringLiteral("*_scene.jpg") }, QDir::Files).size() >= before + count; },
        600000);
}

void checkCameras(SearchWidget &page, const QStringList &channelUids)
{
    page.organizeDeviceTree();
    QVector<Node> nodes;
    page.treeView()->getAllItemData(nodes);
    for (Node &node : nodes)
        node.checked = false;
    page.treeView()->updateItemCheckState(nodes);
    QVector<Node> chosen;
    for (Node node : nodes) {
        OstrelChannel *channel = KptClient::getInstance()->getChannelById(node.id);
        if (channel && node.object == channel
            && channelUids.contains(QString::fromStdString(channel->get_channel_uid()))) {
            node.checked = true;
            chosen << node;
        }
    }
    page.treeView()->updateItemCheckState(chosen);
}

int searchRun(PlatformHarness &platform, QTextStream &out)
{
    // 500 snapshots of person 2 on a camera of each server.
    QElapsedTimer filling;
    filling.start();
    if (!addSnapshots(platform, "YXA-0001", "DEV00013_001", 2, 500)
        || !addSnapshots(platform, "YXA-0002", "DEV00015_001", 2, 500)) {
        out << "the snapshots could not be stored" << Qt::endl;
        return 1;
    }
    out << "1,000 comparisons pushed and stored in " << filling.elapsed() << " ms" << Qt::endl;
    const QDir store(platform.dataDir() + QStringLiteral("/yxa/YXA-0001/files/snap/DEV00013_001"));
    const QString faceA
        = store.filePath(store.entryList({ QStringLiteral("*_1.jpg") }, QDir::Files, QDir::Name).value(0));
    platform.control({ "face-search", "--batch", "50" });
    QDir(KPTClientAIManager::getLocalPicDir()).removeRecursively();

    SearchWidget page;
    page.resize(1600, 900);
    page.show();
    checkCameras(page, { "DEV00013_001", "DEV00015_001" });
    page.setSamplePicture(faceA);
    GapMeter gaps(150);
    QElapsedTimer wall;
    wall.start();
    page.on_searchPushButton_clicked();
    const bool isDone = PlatformHarness::waitFor([&] { return page.finishedCount() == 1; }, 120000);
    const qint64 searchMs = wall.elapsed();
    out << "search by picture, two servers with 500 hits each in batches of 50: " << (isDone ? "" : "NOT DONE ")
        << searchMs << " ms from Search to " << page.shownCards().size() << " sorted cards ("
        << page.duplicateCount() << " duplicates); longest event-loop gap " << gaps.longestMs() << " ms, "
        << gaps.longGaps() << " gaps above 150 ms" << Qt::endl;

    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        page.on_similarityPushButton_clicked();
        const qint64 similarityMs = timer.restart();
        page.on_sequencePushButton_clicked();
        const qint64 timeMs = timer.elapsed();
        out << "sorting " << page.shownCards().size() << " cards: by similarity " << similarityMs
            << " ms, by time " << timeMs << " ms" << Qt::endl;
        QCoreApplication::processEvents();
    }
    return 0;
}

int demoRun(PlatformHarness &platform, QTextStream &out)
{
    // 10,000 snapshots of person 2 on one camera; the sample is person 3's
    // face, so the answer is about comparing, not about pushing hits.
    QElapsedTimer filling;
    filling.start();
    const QJsonObject other = platform.platform().control(
        { "compare", "--channel", "DEV00013_001", "--person", "3", "--user", "admin" });
    if (!addSnapshots(platform, "YXA-0001", "DEV00013_001", 2, 10000)) {
        out << "the snapshots could not be stored" << Qt::endl;
        return 1;
    }
    out << "10,000 comparisons pushed and stored in " << filling.elapsed() << " ms" << Qt::endl;
    const QString root = platform.dataDir() + QStringLiteral("/yxa/YXA-0001/files/");
    QDir().mkpath(root + QStringLiteral("register/tmp"));
    QFile::copy(root + remoteOf(other, "snapshot"), root + QStringLiteral("register/tmp/bench.jpg"));
    const int handle = KPTClientAIManager::getInstance()->getYXAServerHandle(QStringLiteral("YXA-0001"));
    const QDateTime now = QDateTime::currentDateTime();
    for (int round = 1; round <= 3; ++round) {
        OstrelSearchSnapFaceRequestMessage request;
        request.start_time = now.addSecs(-7200).toString(QLatin1String(kTimeFormat)).toStdString();
        request.end_time = now.addSecs(600).toString(QLatin1String(kTimeFormat)).toStdString();
        request.page_num = 1;
        request.page_size = 100;
        request.similarity = 80;
        request.setChannelUIDList({ "DEV00013_001" });
        request.setFaceUrlList({ "register/tmp/bench.jpg" });
        OstrelSearchSnapFaceResponseMessage response;
        QElapsedTimer timer;
        timer.start();
        const bool ok = KPTClientAIManager::getInstance()->sendRequest(handle, request, response);
        out << "search by picture over 10,001 stored snapshots, answer " << round << ": " << timer.elapsed()
            << " ms (" << (ok ? "answered" : "FAILED") << ", total " << response.total << ")" << Qt::endl;
        QCoreApplication::processEvents();
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initCorvaneResources();
    registerFacePreviewPages();
    QTextStream out(stdout);
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("search");
    PlatformHarness platform;
    if (!platform.isRunning() || !platform.login()) {
        out << "no platform" << Qt::endl;
        return 1;
    }
    return mode == QLatin1String("demo") ? demoRun(platform, out) : searchRun(platform, out);
}

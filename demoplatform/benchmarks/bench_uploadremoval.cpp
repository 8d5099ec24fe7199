// A cancelled import of 5,000 persons beside 5,000 library persons with
// faces: the importer asks to remove its 5,000 pending pictures in one
// request (OstrelDelUploadRequestMessage) while another user asks for the
// type lists again and again. Prints the removal's time and the other
// user's answer times meanwhile (the goal: the removal under a second, and
// the other user answered all along). Then the platform stops with 5,000
// pictures left under register/ and starts again: the start's time with
// them and without them, the difference being the sweep's.
#include "DemoPlatform.h"
#include "ZizariSdk.h"

#include "Median.h"

#include <OstrelMessages.h>

#include <QAtomicInt>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

namespace {

constexpr int kFiles = 5000;
constexpr int kPersons = 5000;

int onUploadState(int, long, int state, long long, void *user)
{
    if (state >= 4)
        static_cast<std::atomic<int> *>(user)->store(state);
    return 0;
}

int onRemoved(long, int code, OstrelResponseMessage *response, void *user)
{
    delete response;
    static_cast<QAtomicInt *>(user)->storeRelease(code == 0 ? 1 : -1);
    return 0;
}

QString remoteName(int i)
{
    return QStringLiteral("register/import/%1.jpg").arg(i);
}

bool upload(int handle, const QString &local, const QString &remote)
{
    std::atomic<int> state { 0 };
    long transfer = 0;
    if (KPT_uploadFileOpen(handle, local.toUtf8().constData(), remote.toUtf8().constData(), onUploadState, &state,
            &transfer)
        != 0)
        return false;
    while (state == 0)
        QThread::usleep(200);
    KPT_uploadFileClose(transfer);
    return state == 4;
}

// A start of the platform on the folder; its time in ms, or -1.
qint64 timedStart(demo::DemoPlatform &platform, const demo::PlatformOptions &options)
{
    QElapsedTimer timer;
    timer.start();
    return platform.start(options) ? timer.elapsed() : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    // The persons' faces are drawn: a GUI application, offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    demo::PlatformOptions options;
    options.dataDir = dir.filePath("platform");
    options.upgradeEndpoint = dir.filePath("yxa-upgrade.json");
    demo::DemoPlatform platform;
    if (!platform.start(options)
        || !platform.control({ "add-persons", "--group", "3", "--count", QString::number(kPersons), "--faces" })
                .value("ok")
                .toBool())
        return 1;
    char uid[17] = {};
    KPT_GenerateUID(uid, sizeof uid);
    KPT_SDKInit(uid, nullptr, nullptr);
    int importer = 0;
    int other = 0;
    if (KPT_Login("127.0.0.1", platform.port(), "admin", "admin123", &importer, nullptr, nullptr) != 0
        || KPT_Login("127.0.0.1", platform.port(), "operator", "operator123", &other, nullptr, nullptr) != 0)
        return 1;

    const QString face = dir.filePath("face.jpg");
    QFile picture(face);
    if (!picture.open(QIODevice::WriteOnly) || picture.write(QByteArray(20000, 'x')) != 20000)
        return 1;
    picture.close();
    QElapsedTimer uploads;
    uploads.start();
    for (int i = 0; i < kFiles; ++i) {
        if (!upload(importer, face, remoteName(i)))
            return 1;
    }
    std::printf("%d persons with faces stored; %d pictures uploaded in %lld ms\n", kPersons, kFiles,
        static_cast<long long>(uploads.elapsed()));

    OstrelDelUploadRequestMessage removal;
    for (int i = 0; i < kFiles; ++i)
        removal.files.push_back(remoteName(i).toStdString());
    QAtomicInt isAnswered;
    QElapsedTimer removing;
    removing.start();
    long id = 0;
    if (KPT_AsyncMessageReq(importer, removal, onRemoved, &id, &isAnswered, 600) != 0)
        return 1;
    std::vector<qint64> waits;
    while (isAnswered.loadAcquire() == 0) {
        OstrelGetOstrelTypeRequestMessage types;
        OstrelGetOstrelTypeResponseMessage answer;
        QElapsedTimer timer;
        timer.start();
        if (KPT_SendReqAndRecvResp(other, types, answer) != 0)
            return 1;
        waits.push_back(timer.elapsed());
    }
    const qint64 removalMs = removing.elapsed();
    const int left = int(QDir(options.dataDir + "/files/register/import").entryList(QDir::Files).size());
    if (isAnswered.loadAcquire() != 1 || left != 0)
        return 1;
    std::printf("removal of %d pending pictures: %lld ms; the other user answered %zu times meanwhile, "
                "median %lld ms, longest %lld ms\n",
        kFiles, static_cast<long long>(removalMs), waits.size(), static_cast<long long>(median(waits)),
        static_cast<long long>(waits.empty() ? 0 : *std::max_element(waits.begin(), waits.end())));
    KPT_Logout("admin", importer);
    KPT_Logout("operator", other);
    KPT_SDKCleanup();

    // The sweep at the start: a start without leftovers, then one with
    // kFiles pictures under register/ that no record names.
    platform.stop();
    const qint64 plainMs = timedStart(platform, options);
    platform.stop();
    const QString folder = options.dataDir + "/files/register/left";
    if (!QDir().mkpath(folder))
        return 1;
    // Written as uploads are (QFile::copy would sync each to the disk,
    // which makes its removal cost what the platform does not).
    for (int i = 0; i < kFiles; ++i) {
        QFile left(QStringLiteral("%1/%2.jpg").arg(folder).arg(i));
        if (!left.open(QIODevice::WriteOnly) || left.write(QByteArray(20000, 'x')) != 20000)
            return 1;
    }
    const qint64 sweptMs = timedStart(platform, options);
    const int kept = int(QDir(folder).entryList(QDir::Files).size());
    platform.stop();
    if (plainMs < 0 || sweptMs < 0 || kept != 0)
        return 1;
    std::printf("start: %lld ms without leftovers, %lld ms sweeping %d (the sweep: about %lld ms)\n",
        static_cast<long long>(plainMs), static_cast<long long>(sweptMs), kFiles,
        static_cast<long long>(sweptMs - plainMs));
    return 0;
}

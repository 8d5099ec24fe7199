// One session pipelines 18 requests of the largest page of persons (1,000
// rows each, over 1,100 stored) while another user asks for the type lists
// again and again: the second user's answer times during the burst (the
// goal: at most 100 ms behind the burst), and the burst's own time.
#include "DemoPlatform.h"
#include "Median.h"
#include "ZizariSdk.h"

#include <OstrelMessages.h>

#include <QAtomicInt>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

namespace {

// Frees the response, which is this callback's to delete, and counts the answer whatever its code,
// so a refused page also brings the wait loop in main to its end. The increment is atomic because
// main reads the counter while answers come in.
int countAnswer(long, int, OstrelResponseMessage *response, void *user)
{
    delete response;
    static_cast<QAtomicInt *>(user)->fetchAndAddOrdered(1);
    return 0;
}

} // namespace

// Starts a platform in a temporary folder, adds the persons, logs in two users and runs five
// rounds of a burst against small requests.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    demo::PlatformOptions options;
    options.dataDir = dir.filePath("platform");
    options.upgradeEndpoint = dir.filePath("yxa-upgrade.json");
    demo::DemoPlatform platform;
    if (!platform.start(options)
        || !platform.control({ "add-persons", "--group", "2", "--count", "1000" }).value("ok").toBool())
        return 1;
    char uid[17] = {};
    KPT_GenerateUID(uid, sizeof uid);
    KPT_SDKInit(uid, nullptr, nullptr);
    // Two logins give two sessions: the small requests do not share the session whose pipeline is
    // full.
    int heavy = 0;
    int light = 0;
    if (KPT_Login("127.0.0.1", platform.port(), "admin", "admin123", &heavy, nullptr, nullptr) != 0
        || KPT_Login("127.0.0.1", platform.port(), "operator", "operator123", &light, nullptr, nullptr) != 0)
        return 1;
    constexpr int kBurst = 18;
    constexpr int kRounds = 5;
    std::vector<qint64> waits;
    std::vector<qint64> bursts;
    for (int round = 0; round < kRounds; ++round) {
        // The callbacks write to this counter through its address, so a round may end only when
        // all 18 answers have been counted.
        QAtomicInt answered;
        QElapsedTimer burst;
        burst.start();
        for (int i = 0; i < kBurst; ++i) {
            OstrelGetPersonRequestMessage page;
            page.page_num = 1;
            // Asks for more rows than the platform gives in one page, so its own limit sets the
            // size.
            page.page_size = INT_MAX;
            long id = 0;
            if (KPT_AsyncMessageReq(heavy, page, countAnswer, &id, &answered, 120) != 0)
                return 1;
        }
        // Each small request blocks until answered, then the next is sent, so samples are taken
        // only while the burst was unfinished at the time of asking.
        while (int(answered) < kBurst) {
            OstrelGetOstrelTypeRequestMessage types;
            OstrelGetOstrelTypeResponseMessage answer;
            QElapsedTimer timer;
            timer.start();
            if (KPT_SendReqAndRecvResp(light, types, answer) != 0)
                return 1;
            waits.push_back(timer.elapsed());
        }
        // The counter is checked only between small requests, so the time can run over by one of
        // them: a burst done at 800 ms, with a request pending until 804, is recorded as 804.
        bursts.push_back(burst.elapsed());
    }
    std::printf("type lists asked during the bursts: %zu; answer ms median %lld, p95 %lld, max %lld\n",
        waits.size(), static_cast<long long>(median(waits)),
        static_cast<long long>(percentile(waits, 95)), static_cast<long long>(percentile(waits, 100)));
    std::printf("burst of %d pages of 1,000 persons: ms median %lld, max %lld\n", kBurst,
        static_cast<long long>(median(bursts)), static_cast<long long>(percentile(bursts, 100)));
    // Both sessions are logged out while the SDK is still initialised; the cleanup comes last.
    KPT_Logout("admin", heavy);
    KPT_Logout("operator", light);
    KPT_SDKCleanup();
    return 0;
}

// bench_strategytable: the strategy configuration page's table refresh with
// 2,000 face-comparison parameter records over 1,000 channels (a stranger
// strategy and a comparison strategy on each of 1,000 generated cameras),
// against the in-process demo platform. Prints, for five refreshes, the time
// of the parameter request alone and of the whole refresh (request, the
// channel map over every record, the rows of page 1 with 50 rows).
#include "AiStrategyConfig.h"
#include "CorvaneResources.h"
#include "KPTClientDeviceParamManager.h"
#include "KptClient.h"
#include "PlatformHarness.h"
#include "ZqTableView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    initCorvaneResources();
    PlatformHarness platform;
    if (!platform.control({ "add-devices", "--count", "1000", "--channels", "1" }) || !platform.login())
        return 1;
    QTextStream out(stdout);
    QStringList channels;
    for (const auto &device : KptClient::getInstance()->getCurUserChannels()) {
        for (const OstrelChannel &channel : device.second) {
            const QString uid = QString::fromStdString(channel.get_channel_uid());
            // Channels without the GEN prefix are skipped, so that the records go to generated
            // cameras and the count check below counts only those.
            if (uid.startsWith(QLatin1String("GEN")))
                channels << uid;
        }
    }
    if (channels.size() < 1000) {
        out << "only " << channels.size() << " generated channels\n";
        return 1;
    }
    // A surplus is cut off so that the load stays fixed: 1,000 channels with 2 records each make
    // 2,000 records.
    channels = channels.mid(0, 1000);
    KPTClientDeviceParamManager *manager = KPTClientDeviceParamManager::getInstance();
    for (const QString &channel : qAsConst(channels)) {
        // Each pass sends a request of its own with a fresh param, so a channel gets two separate
        // records, recognition type 2 first and then type 1.
        for (int recognition : { 2, 1 }) {
            OstrelArchiveCompareParam param;
            param.strategy.set_strategy_type(1);
            param.strategy.set_recognition_type(recognition);
            param.strategy.set_enable_strategy(1);
            param.strategy.set_similarity(0.8f);
            param.channel_groups[channel.toStdString()] = { 2, 3 };
            OstrelAddFaceCompareParamRequestMessage request;
            request.setFaceCompareParam(param);
            int id = -1;
            if (!manager->newFaceCompareParam(request, id)) {
                out << "adding a strategy failed\n";
                return 1;
            }
        }
    }
    AiStrategyConfig page;
    page.resize(1400, 900);
    page.show();
    // The page loads its list by itself after it is shown; waiting for rows keeps that first load
    // out of round 1.
    PlatformHarness::waitFor([&] { return page.strategyTable()->rowCount() > 0; }, 60000);
    for (int round = 1; round <= 5; ++round) {
        OstrelGetFaceCompareParamRequestMessage request;
        request.setServerUID(std::string());
        request.setUpdateTime(std::string());
        request.param_type = 1;
        OstrelGetFaceCompareParamResponseMessage response;
        QElapsedTimer timer;
        timer.start();
        manager->getFaceCompareParam(request, response);
        // Whole microseconds are kept and the print divides by 1000.0, so 1,234,567 ns become 1234
        // and show as 1.234 ms.
        const qint64 requestUs = timer.nsecsElapsed() / 1000;
        timer.restart();
        // The page makes its own request here and is not handed the response above, so the refresh
        // figure contains a second request; refresh minus request approximates the page's own
        // work.
        page.slotGoToPage(1, 50);
        const qint64 refreshUs = timer.nsecsElapsed() / 1000;
        out << "round " << round << ": " << response.getFaceCompareParam().size() << " records, "
            << page.channelStrategies().size() << " channels, " << page.strategyTable()->rowCount()
            << " rows; request " << requestUs / 1000.0 << " ms, refresh " << refreshUs / 1000.0 << " ms\n";
        out.flush();
        // Events left over from the refresh, such as repaints, run outside both timed spans and so
        // do not count in the next round.
        app.processEvents();
    }
    return 0;
}

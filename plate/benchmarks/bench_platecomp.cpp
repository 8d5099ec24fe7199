// bench_platecomp: the plate comparison strategies against the in-process
// demo platform. Prints:
// - for five loads, the list with 1,000 generated cameras holding 2,000
//   plate strategies (a not-in-library and an in-library one each): the time
//   from the request to the filled table (page 1, 50 rows);
// - for three openings, the editor in edit mode of DVR 2's plate channel
//   (a recorder with 16 alarm outputs) with four strategy tabs: when the
//   outputs answer and the mail answer arrive after the opening, how long
//   each took to handle, and how long after the later one the tabs were all
//   filled (16 cells and the mail list in every tab). The answers may
//   arrive while the tabs are still being loaded; then the tabs are filled
//   when the loading ends.
#include "AddLicensePlateComp.h"
#include "CellWidget.h"
#include "CorvaneResources.h"
#include "KPTAsyncMessageRecvEvent.h"
#include "KPTClientDeviceParamManager.h"
#include "KptClient.h"
#include "LicensePlateComparison.h"
#include "PlatformHarness.h"
#include "ZqTableView.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>

#include <OstrelMessages.h>

namespace {

constexpr char kPlateChannel[] = "DEV00002_002";

bool addStrategy(const QString &uid, int recognition, std::vector<int> libraries)
{
    OstrelArchiveCompareParam param;
    param.strategy.set_strategy_type(3);
    param.strategy.set_recognition_type(recognition);
    param.strategy.set_enable_strategy(1);
    param.strategy.set_similarity(0.8f);
    param.channel_groups[uid.toStdString()] = std::move(libraries);
    OstrelAddFaceCompareParamRequestMessage request;
    request.setFaceCompareParam(param);
    int id = -1;
    return KPTClientDeviceParamManager::getInstance()->newFaceCompareParam(request, id);
}

QList<OstrelArchiveCompareParam> plateStrategiesOf(const QString &uid)
{
    OstrelGetFaceCompareParamRequestMessage request;
    request.param_type = 3;
    OstrelGetFaceCompareParamResponseMessage response;
    QList<OstrelArchiveCompareParam> found;
    if (KPTClientDeviceParamManager::getInstance()->getFaceCompareParam(request, response)) {
        for (const OstrelArchiveCompareParam &param : response.getFaceCompareParam()) {
            if (param.channel_groups.count(uid.toStdString()))
                found.append(param);
        }
    }
    return found;
}

// Notes when each answer reaches the editor and when its handling is over
// (the next turn of the event loop).
class AnswerClock : public QObject
{
public:
    explicit AnswerClock(const QElapsedTimer &timer) : m_timer(timer) { }
    QList<qint64> arrivedMs;
    QList<qint64> handledMs;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == KPTAsyncMessageRecvEvent::EventType) {
            arrivedMs << m_timer.elapsed();
            QTimer::singleShot(0, this, [this] { handledMs << m_timer.elapsed(); });
        }
        return false;
    }

private:
    const QElapsedTimer &m_timer;
};

bool tabsFilled(AddLicensePlateComp &editor)
{
    for (int i = 0; i < editor.tabWidget()->count() - 1; ++i) {
        LicensePlateInfoDlg *tab = editor.strategyTab(i);
        if (!tab || tab->ioOutputNum() != 16 || !tab->cell(16) || tab->cell(16)->isHidden()
            || tab->mailBox()->count() < 2)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    initCorvaneResources();
    PlatformHarness platform;
    QTextStream out(stdout);
    if (!platform.control({ "add-devices", "--count", "1000", "--channels", "1" }) || !platform.login())
        return 1;

    // The editor's camera: a not-in-library strategy and three in-library ones.
    if (!addStrategy(kPlateChannel, 2, { 2 }) || !addStrategy(kPlateChannel, 1, { 2 })
        || !addStrategy(kPlateChannel, 1, { 3 }) || !addStrategy(kPlateChannel, 1, { 4 })) {
        out << "adding the editor's strategies failed\n";
        return 1;
    }
    for (int round = 1; round <= 3; ++round) {
        AddLicensePlateComp editor(nullptr, AddLicensePlateComp::EditMode);
        editor.setEditCompareParams(plateStrategiesOf(kPlateChannel));
        editor.setChannelUid(kPlateChannel);
        QElapsedTimer timer;
        AnswerClock clock(timer);
        editor.installEventFilter(&clock);
        timer.start();
        editor.show();
        editor.loadAfterShow();
        const qint64 tabsMs = timer.elapsed();
        const bool done = PlatformHarness::waitFor([&] { return clock.handledMs.size() >= 2; }, 20000);
        const bool filled = done && tabsFilled(editor);
        out << "editor round " << round << ": " << editor.tabWidget()->count() - 1 << " tabs, "
            << editor.alarmOutputCount() << " outputs; tabs loaded after " << tabsMs << " ms";
        if (done) {
            out << ", outputs answer at " << clock.arrivedMs[0] << " ms (handled in "
                << clock.handledMs[0] - clock.arrivedMs[0] << " ms), mail answer at " << clock.arrivedMs[1]
                << " ms (handled in " << clock.handledMs[1] - clock.arrivedMs[1] << " ms); tabs "
                << (filled ? "filled " : "NOT filled ")
                << qMax(tabsMs, clock.handledMs[1]) - clock.arrivedMs[1] << " ms after the mail answer\n";
        } else {
            out << ", answers missing\n";
        }
        out.flush();
        editor.removeEventFilter(&clock);
    }

    QStringList channels;
    for (const auto &device : KptClient::getInstance()->getCurUserChannels()) {
        for (const OstrelChannel &channel : device.second) {
            const QString uid = QString::fromStdString(channel.get_channel_uid());
            if (uid.startsWith(QLatin1String("GEN")))
                channels << uid;
        }
    }
    if (channels.size() < 1000) {
        out << "only " << channels.size() << " generated channels\n";
        return 1;
    }
    channels = channels.mid(0, 1000);
    for (const QString &channel : qAsConst(channels)) {
        if (!addStrategy(channel, 2, { 2 }) || !addStrategy(channel, 1, { 2, 3 })) {
            out << "adding a strategy failed\n";
            return 1;
        }
    }
    LicensePlateComparison page;
    page.resize(1400, 900);
    page.show();
    PlatformHarness::waitFor([&] { return page.strategyTable()->rowCount() > 0; }, 60000);
    for (int round = 1; round <= 5; ++round) {
        QElapsedTimer timer;
        timer.start();
        page.loadStrategies(1, 50);
        const qint64 filledMs = timer.elapsed();
        out << "list round " << round << ": " << page.channelStrategyIds().size() << " cameras, "
            << page.strategyTable()->rowCount() << " rows filled after " << filledMs << " ms\n";
        out.flush();
        app.processEvents();
    }
    return 0;
}

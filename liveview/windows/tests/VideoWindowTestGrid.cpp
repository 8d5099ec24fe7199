/*
 * Puts a window factory on the demo platform and renews it between tests. The constructor prepares
 * the environment, timings, window kinds and login once, then reset() supplies a fresh parent,
 * sink state and factory. After that, build() creates the windows and layout() places them, while
 * the wait methods poll until widgets or journal entries appear.
 */
#include "VideoWindowTestGrid.h"

#include "KptClient.h"
#include "RegisterVideoWindowKinds.h"
#include "VideoSubWin.h"
#include "VideoWindowTimings.h"

#include <QJsonObject>
#include <QtTest>

VideoWindowTestGrid::VideoWindowTestGrid()
{
    qputenv("PEMQPLAYER_HEADLESS", "1");
    // A tenth of each interval: the 5000 ms reconnect takes 500 ms, the 300 ms long press 30 ms.
    VideoWindowTimings::setDivisorForTests(10);
    registerVideoWindowKinds();
    m_platform = std::make_unique<PlatformHarness>();
    // Login is tried only on a running platform. The grid is built either way, so tests must check
    // isReady().
    m_isReady = m_platform->isRunning() && m_platform->login();
    reset();
}

VideoWindowTestGrid::~VideoWindowTestGrid()
{
    m_factory->deleteAllSubWins();
    QCoreApplication::processEvents();
    m_parent.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void VideoWindowTestGrid::reset()
{
    if (m_factory)
        m_factory->deleteAllSubWins();
    QCoreApplication::processEvents();
    m_parent.reset();
    // processEvents() does not reliably run deferred deletions outside an event loop, so they are
    // forced here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Assigned in place: the sink keeps its address but loses its records, scripted results and
    // callback.
    m_sink = RecordingCommandSink();
    m_parent = std::make_unique<QWidget>();
    m_factory = new VideoSubWinFactory(m_parent.get());
    m_factory->setCommandSink(&m_sink);
}

void VideoWindowTestGrid::build(int mode, int count, int kind, bool useRealPlayers)
{
    // From here sink() records nothing from this factory; reset() connects it again.
    if (useRealPlayers)
        m_factory->setCommandSink(nullptr);
    m_factory->createSubWins(kind, 1, count);
    m_parent->resize(1280, 720);
    layout(mode);
    m_parent->show();
}

void VideoWindowTestGrid::layout(int mode)
{
    QMap<int, QRect> rects;
    m_factory->calcLayout(mode, QRect(0, 0, 1280, 720), rects);
    m_factory->hideAllSubWins();
    m_factory->setSubWinGeometry(rects);
    m_factory->resizePlayWnds(rects);
}

VideoSubWin *VideoWindowTestGrid::win(int id) const
{
    return m_factory->getSubWin(id);
}

bool VideoWindowTestGrid::waitForInit(int count)
{
    return PlatformHarness::waitFor([&] {
        for (int id = 1; id <= count; ++id) {
            // A missing window counts as not ready, so asking for more windows than were built
            // runs into the timeout.
            if (!win(id) || !win(id)->titleWidget())
                return false;
        }
        return true;
    });
}

int VideoWindowTestGrid::channelId(const QString &uid)
{
    const OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(uid.toStdString());
    return channel ? channel->get_id() : 0;
}

QVector<QPair<int, QString>> VideoWindowTestGrid::userLogs() const
{
    QVector<QPair<int, QString>> logs;
    for (const QJsonValue &entry : m_platform->journalOf(QStringLiteral("OstrelAddUserLogRequestMessage"))) {
        const QJsonObject log = entry.toObject()
                                    .value(QLatin1String("fields"))
                                    .toObject()
                                    .value(QLatin1String("user_log"))
                                    .toObject();
        logs.append(qMakePair(log.value(QLatin1String("log_type_option_id")).toInt(),
            log.value(QLatin1String("log_note")).toString()));
    }
    return logs;
}

bool VideoWindowTestGrid::waitForUserLogs(int count) const
{
    // Counts the whole journal, not just new entries: with 2 present, wait for 3 to see one more.
    return PlatformHarness::waitFor([&] { return userLogs().size() >= count; });
}

/*
 * Answers a LAN search from a JSON device list. start() filters the list by address, gives each
 * device its connect result and keeps the outcome under the session; a timer per search then hands
 * it out in batches through the callback. A session has one search at a time, and stop() or
 * onSessionClosed() drops it together with its timer. control() sets the batch size, the interval
 * and the staged behaviours that sendNext() and stop() consult.
 */
#include "LanSearchService.h"

#include "ControlArgs.h"
#include "LanRange.h"
#include "PlatformSession.h"

namespace demo {

struct LanSearchService::Search {
    // Turns null when the session object is destroyed, which the raw pointer used as the map key
    // cannot show.
    QPointer<PlatformSession> session;
    qint64 id = 0;
    QJsonArray found;
    int next = 0;
    QTimer timer;
};

LanSearchService::LanSearchService(SendBatch sendBatch, QObject *parent)
    : QObject(parent)
    , m_sendBatch(std::move(sendBatch))
{
}

LanSearchService::~LanSearchService() = default;

void LanSearchService::onSessionClosed(PlatformSession *session)
{
    m_searches.erase(session);
}

// The first check that fails decides: an unreachable device answers -6004 even when the user name
// is wrong as well.
int LanSearchService::connectResult(const QJsonObject &device, const QString &user, const QString &password)
{
    if (!device.value(QLatin1String("reachable")).toBool(true))
        return -6004;
    if (device.value(QLatin1String("onPlatform")).toBool())
        return -6007;
    if (device.value(QLatin1String("deviceUser")).toString() != user)
        return -6005;
    if (device.value(QLatin1String("devicePassword")).toString() != password)
        return -6006;
    return 0;
}

void LanSearchService::start(PlatformSession *session, qint64 searchId, const QJsonArray &lan,
    const QString &user, const QString &password, const QString &first, const QString &last)
{
    auto search = std::make_unique<Search>();
    search->session = session;
    search->id = searchId;
    // An invalid range contains no address, so a malformed end gives an empty search and not an
    // error.
    const LanRange range(first, last);
    for (const QJsonValue &v : lan) {
        QJsonObject device = v.toObject();
        if (!range.contains(device.value(QLatin1String("ip")).toString()))
            continue;
        device.insert(QStringLiteral("result"), connectResult(device, user, password));
        // The device's own credentials never leave the platform.
        device.remove(QStringLiteral("deviceUser"));
        device.remove(QStringLiteral("devicePassword"));
        search->found.append(device);
    }
    search->timer.setInterval(m_intervalMs);
    connect(&search->timer, &QTimer::timeout, this, [this, session] { sendNext(session); });
    search->timer.start();
    // Replacing an earlier search of this session destroys that search and its timer.
    m_searches[session] = std::move(search);
}

void LanSearchService::sendNext(PlatformSession *session)
{
    auto it = m_searches.find(session);
    if (it == m_searches.end())
        return;
    Search &s = *it->second;
    if (!s.session) {
        m_searches.erase(it);
        return;
    }
    // With 7 devices and a batch size of 3 the ticks send 3, 3 and 1 devices; the fourth stops the
    // timer, or starts over when repeating.
    if (s.next >= s.found.size()) {
        if (!m_isRepeating || s.found.isEmpty()) {
            s.timer.stop();
            return;
        }
        s.next = 0;
    }
    QJsonArray batch;
    for (; s.next < s.found.size() && batch.size() < m_batchSize; ++s.next)
        batch.append(s.found.at(s.next));
    m_sendBatch(s.session, s.id, batch);
}

void LanSearchService::stop(PlatformSession *session)
{
    auto it = m_searches.find(session);
    if (it == m_searches.end())
        return;
    // Taken out of the map first; the timer dies with this pointer when the method returns.
    std::unique_ptr<Search> search = std::move(it->second);
    m_searches.erase(it);
    if (!m_isSendingAfterStop || !search->session)
        return;
    // Staged fault: one more batch after the stop.
    QPointer<PlatformSession> target = search->session;
    const qint64 id = search->id;
    QJsonArray batch;
    for (int i = 0; i < search->found.size() && batch.size() < m_batchSize; ++i)
        batch.append(search->found.at(i));
    QTimer::singleShot(m_intervalMs, this, [this, target, id, batch] {
        if (target)
            m_sendBatch(target, id, batch);
    });
}

bool LanSearchService::control(const ControlArgs &args, QString *errorText)
{
    bool isKnown = false;
    if (args.has(QStringLiteral("batch")) || args.has(QStringLiteral("interval"))) {
        bool batchOk = true;
        bool intervalOk = true;
        const int batch = int(args.number(QStringLiteral("batch"), m_batchSize, &batchOk));
        const int interval = int(args.number(QStringLiteral("interval"), m_intervalMs, &intervalOk));
        // Both numbers are checked before either is stored, so a refused command changes neither.
        if (!batchOk || !intervalOk || batch <= 0 || interval < 0) {
            *errorText = QStringLiteral("--batch needs a positive number, --interval milliseconds");
            return false;
        }
        m_batchSize = batch;
        m_intervalMs = interval;
        isKnown = true;
    }
    if (args.has(QStringLiteral("repeat"))) {
        m_isRepeating = true;
        isKnown = true;
    }
    if (args.has(QStringLiteral("after-stop"))) {
        m_isSendingAfterStop = true;
        isKnown = true;
    }
    if (!isKnown)
        *errorText = QStringLiteral("search needs --batch/--interval, --repeat or --after-stop");
    return isKnown;
}

} // namespace demo

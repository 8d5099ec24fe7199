/*
 * Runs one upgrade session: init() finds the unit and logs in, isUpgrade() fetches its state, and
 * start() launches a worker that downloads and checks the package, asks the unit to begin and then
 * forwards progress. The SDK's callbacks only store a transfer state or queue a report and wake
 * the worker through m_wake; the worker alone calls the user's callback. stop() takes the callback
 * away and raises a flag that the worker tests at its waits. The stopped worker is joined later,
 * by the next init() or start() or by the destructor.
 */
#include "YxaUpgradeClient.h"

#include "FaceModelPackage.h"
#include "UpgradeEndpointFile.h"

#include <OstrelMessages.h>
#include <ZizariSdk.h>

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

const char kAccount[] = "upgrade";
constexpr int kDefaultStallSeconds = 300;
constexpr int kNotInitialised = -1;

void logLine(const char *where, const QString &text)
{
    std::fprintf(stderr, "YxaUpgradeClient::%s: %s\n", where, qPrintable(text));
}


} // namespace

YxaUpgradeClient &YxaUpgradeClient::instance()
{
    static YxaUpgradeClient client;
    return client;
}

// At the process's end: a worker still waiting (a stall, a download) is
// woken and joined; it reports nothing more.
YxaUpgradeClient::~YxaUpgradeClient()
{
    stop();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_isStopping = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

// Locked because the worker and the connection callback read the handle while init() may be
// replacing it.
int YxaUpgradeClient::handle()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_handle;
}

// The state belongs to the session it was asked from, so it goes with the handle. A start()
// without a new isUpgrade() then makes run() ask again.
int YxaUpgradeClient::setHandle(int handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int previous = m_handle;
    m_handle = handle;
    m_state = State();
    return previous;
}

bool YxaUpgradeClient::isStarted()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_isStarted;
}

// Text that is no number, zero and negative values all fall back to the default.
int YxaUpgradeClient::stallSeconds()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("YXAUPGRADE_STALL_SECONDS", &ok);
    return ok && seconds > 0 ? seconds : kDefaultStallSeconds;
}

// The only place that clears m_isStarted. A run that ended by itself therefore still counts as
// started until stop() is called, and the init() or start() after that gets past this point.
void YxaUpgradeClient::reapStoppedWorker()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Both flags are needed: a worker that was not told to stop may run for long, and joining
        // it would block the caller.
        if (!m_isStarted || !m_isStopping)
            return;
    }
    // Told to stop: it waits for nothing but an exchange under way.
    if (m_worker.joinable())
        m_worker.join();
    // The join above is done without m_mutex, because the worker needs that mutex to see the flag
    // and finish. The flags are reset only once it is gone, or it could miss the stop.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_isStarted = false;
    m_isStopping = false;
}

int YxaUpgradeClient::init(const char *address)
{
    reapStoppedWorker();
    if (!address) {
        logLine("init", QStringLiteral("no address"));
        return -7009;
    }
    if (isStarted()) {
        logLine("init", QStringLiteral("an upgrade was started already"));
        return -6206;
    }
    // "host" or "host:port", the port being the login port of the platform
    // whose unit is meant (needed when several run on this machine).
    QString host = QString::fromUtf8(address);
    int platformPort = 0;
    const int colon = host.lastIndexOf(QLatin1Char(':'));
    // Only a single colon that is not the first character splits off a port: "unit:8000" gives
    // host "unit" and port 8000, while an IPv6 address with its several colons is kept whole.
    if (colon > 0 && host.indexOf(QLatin1Char(':')) == colon) {
        bool isNumber = false;
        platformPort = host.midRef(colon + 1).toInt(&isNumber);
        if (!isNumber || platformPort <= 0 || platformPort > 65535) {
            logLine("init", QStringLiteral("%1 is no port").arg(host.mid(colon + 1)));
            return -7009;
        }
        host.truncate(colon);
    }
    UpgradeEndpointFile endpoint;
    // platformPort only selects the endpoint file; the port logged in to further down is the one
    // written in that file.
    const UpgradeEndpointFile::Result result = endpoint.find(host, platformPort);
    if (result != UpgradeEndpointFile::Result::Ok) {
        logLine("init",
            QStringLiteral("%1: %2").arg(endpoint.path(), QLatin1String(UpgradeEndpointFile::resultText(result))));
        return -5004;
    }
    const QByteArray hostBytes = host.toUtf8();
    // The callbacks are registered once and stay in place over later logins.
    if (!m_isListening) {
        KPT_SDKInit("yxaupgrade", nullptr, nullptr);
        KPT_SetDefaultNotifyCallbackFun(&YxaUpgradeClient::onNotify, this);
        KPT_StartConnectionStateCallBack(&YxaUpgradeClient::onConnectionState);
        m_isListening = true;
    }
    // The old handle is forgotten before the logout, so a connection event for it no longer
    // matches in onConnectionState() and is not queued as a failure.
    const int previous = setHandle(0);
    if (previous > 0)
        KPT_Logout(kAccount, previous);
    int handle = 0;
    const QByteArray token = endpoint.token();
    const int code
        = KPT_Login(hostBytes.constData(), endpoint.port(), kAccount, token.constData(), &handle, nullptr, nullptr);
    // The handle stays 0 after a refused login, so isUpgrade() and start() answer "not
    // initialised" until an init() succeeds.
    if (code != 0) {
        logLine("init", QStringLiteral("the unit at %1:%2 refused the login: %3")
                            .arg(host)
                            .arg(endpoint.port())
                            .arg(code));
        return code;
    }
    setHandle(handle);
    return 0;
}

// Fills state only on success. It blocks for a full exchange with the unit, so callers must not
// hold m_mutex, which handle() takes as well.
int YxaUpgradeClient::queryState(State &state)
{
    OstrelGetFaceUpgradeStateRequestMessage request;
    OstrelGetFaceUpgradeStateResponseMessage answer;
    const int code = KPT_SendReqAndRecvResp(handle(), request, answer);
    if (code != 0) {
        logLine("queryState", QStringLiteral("the unit did not give its state: %1").arg(code));
        // Made negative whatever its sign, since isUpgrade() passes it on and there 0 and 1 are
        // answers: a code of 5 becomes -5.
        return code < 0 ? code : -code;
    }
    state.isKnown = true;
    state.installed = QString::fromStdString(answer.installed_version);
    state.available = QString::fromStdString(answer.available_version);
    state.package = QString::fromStdString(answer.package_name);
    state.size = answer.package_size;
    state.sha256 = QString::fromStdString(answer.package_sha256);
    state.isRunning = answer.running;
    state.faces = answer.face_count;
    return 0;
}

int YxaUpgradeClient::isUpgrade()
{
    if (handle() <= 0) {
        logLine("isUpgrade", QStringLiteral("not initialised"));
        return kNotInitialised;
    }
    State state;
    const int code = queryState(state);
    if (code != 0)
        return code;
    {
        // Kept for start(), which hands the worker this answer instead of asking the unit a second
        // time.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_state = state;
    }
    logLine("isUpgrade", QStringLiteral("installed %1, available %2%3")
                             .arg(state.installed, state.available,
                                 state.isRunning ? QStringLiteral(", running") : QString()));
    // The versions are compared for equality only, so an available version that differs in any way
    // counts as due, older or not.
    return state.isRunning || state.installed == state.available ? 1 : 0;
}

int YxaUpgradeClient::start(YxaUpgradeCallback callback, void *user)
{
    reapStoppedWorker();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_handle <= 0 || !callback) {
        logLine("start", QStringLiteral("not initialised"));
        return kNotInitialised;
    }
    if (m_isStarted) {
        logLine("start", QStringLiteral("started already"));
        return -6206;
    }
    {
        std::lock_guard<std::mutex> gate(m_callbackMutex);
        m_callback = callback;
        m_user = user;
    }
    m_isStarted = true;
    // Notifications are queued even when no run is active; without this they would be taken for
    // reports of the new one.
    m_reports.clear();
    const State state = m_state;
    if (m_worker.joinable())
        m_worker.join(); // a run that ended by itself
    // The worker gets its own copy of the state, so a later setHandle() cannot change it under the
    // run.
    m_worker = std::thread([this, state] { run(state); });
    return 0;
}

int YxaUpgradeClient::stop()
{
    {
        // Waits for a callback under way; none starts after this.
        std::lock_guard<std::mutex> gate(m_callbackMutex);
        // report() holds this mutex for as long as the callback runs. That is why stop() waits
        // here, and why a callback that called stop() would wait for itself.
        m_callback = nullptr;
        m_user = nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The flag is set only for a started run; otherwise nothing would reset it, and the next
        // worker would stop at once.
        if (m_isStarted)
            m_isStopping = true;
    }
    m_wake.notify_all();
    return 0;
}

void YxaUpgradeClient::report(ST_YXAUpgradeProgress progress)
{
    std::lock_guard<std::mutex> gate(m_callbackMutex);
    // The test and the call share one lock, so the callback cannot be taken away between them. Its
    // return value is ignored.
    if (m_callback)
        m_callback(progress, m_user);
}

void YxaUpgradeClient::run(State state)
{
    // The state is unknown when start() was called without isUpgrade() since the last login.
    if (!state.isKnown && queryState(state) != 0) {
        report({ 0, YXA_UPGRADE_START_REFUSED });
        return;
    }
    const int total = state.faces;
    // Removed with the package in it when run() returns, on every path.
    QTemporaryDir folder;
    const QString refusal = folder.isValid() ? fetchPackage(state, folder.path())
                                             : QStringLiteral("no temporary folder for the package");
    if (!refusal.isEmpty()) {
        logLine("run", QStringLiteral("package refused: %1").arg(refusal));
        report({ total, YXA_UPGRADE_PACKAGE_REFUSED });
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Drops what was queued during the download. It must come before the request: the unit's
        // first report may arrive before the answer does, and clearing later could lose it.
        m_reports.clear();
        if (m_isStopping)
            return; // the unit never hears of an upgrade nobody follows
    }
    OstrelStartFaceUpgradeRequestMessage request;
    request.version = state.available.toStdString();
    request.sha256 = state.sha256.toStdString();
    OstrelResponseMessage answer;
    const int code = KPT_SendReqAndRecvResp(handle(), request, answer);
    if (code != 0) {
        logLine("run", QStringLiteral("the unit refused to start: %1").arg(code));
        report({ total, YXA_UPGRADE_START_REFUSED });
        return;
    }
    logLine("run", QStringLiteral("upgrading %1 faces to model %2").arg(total).arg(state.available));
    forward(total);
}

void YxaUpgradeClient::endTransfer(int state)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Written under the mutex the waiting worker tests it with, so the wake-up cannot fall
        // between its test and its sleep.
        m_transferState = state;
    }
    m_wake.notify_all();
}

QString YxaUpgradeClient::fetchPackage(const State &state, const QString &folder)
{
    // The announced size is tested before any transfer. The size given when the download opens is
    // tested again, as the two come from separate answers.
    if (state.size > FaceModelPackage::kMaxBytes)
        return QStringLiteral("the announced package is larger than %1 bytes").arg(FaceModelPackage::kMaxBytes);
    if (state.package.isEmpty() || state.sha256.isEmpty())
        return QStringLiteral("the unit names no package");
    const QString local = QDir(folder).filePath(QStringLiteral("package.zip"));
    // The transfer's thread reports the end into the client, which outlives
    // every transfer (a late report after the close finds a member, not a
    // stack frame that is gone).
    const auto onState = [](int, long, int state, long long, void *user) -> int {
        // Other states leave the worker asleep. The lambda captures nothing, as the SDK takes a
        // plain function, and the client comes in through user.
        if (state == 4 || state == 5 || state == 6)
            static_cast<YxaUpgradeClient *>(user)->endTransfer(state);
        return 0;
    };
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Reset before the open, because the transfer may report its end before that call returns.
        m_transferState = 0;
    }
    long transfer = 0;
    long long size = 0;
    const int code = KPT_downloadFileOpen(handle(), QFile::encodeName(local).constData(),
        state.package.toUtf8().constData(), onState, this, &transfer, &size);
    if (code != 0)
        return QStringLiteral("the download of %1 did not open: %2").arg(state.package).arg(code);
    if (size > FaceModelPackage::kMaxBytes) {
        KPT_downloadFileClose(transfer);
        return QStringLiteral("the package is larger than %1 bytes").arg(FaceModelPackage::kMaxBytes);
    }
    bool isEnded = false;
    bool isStopped = false;
    int endState = 0;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The limit covers the download as a whole: with the default it must end within 300 s, and
        // progress does not extend it. A timeout returns false with the state still 0.
        isEnded = m_wake.wait_for(lock, std::chrono::seconds(stallSeconds()),
            [this] { return m_transferState != 0 || m_isStopping; });
        isStopped = m_isStopping;
        endState = m_transferState;
    }
    // Closed before the outcome is judged, so stop, timeout, failure and success all release the
    // transfer.
    KPT_downloadFileClose(transfer);
    if (isStopped)
        return QStringLiteral("the download of %1 was stopped").arg(state.package);
    // End states 4 and 5 both go on to check(), where size and hash decide whether the file is
    // usable.
    if (!isEnded || endState == 6)
        return QStringLiteral("the download of %1 failed").arg(state.package);
    return FaceModelPackage::check(local, state.available, state.sha256);
}

void YxaUpgradeClient::forward(int total)
{
    const auto stall = std::chrono::seconds(stallSeconds());
    for (;;) {
        ST_YXAUpgradeProgress progress {};
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The limit starts anew for each report, so a long upgrade is fine as long as no
            // single gap reaches it. A stop also ends the wait.
            if (!m_wake.wait_for(lock, stall, [this] { return !m_reports.empty() || m_isStopping; })) {
                // Released before reporting, as the user's callback may take long and queue()
                // needs this mutex on the SDK's thread.
                lock.unlock();
                logLine("forward", QStringLiteral("no report for %1 s").arg(stall.count()));
                report({ total, YXA_UPGRADE_STALLED });
                return;
            }
            // Tested before the queue, so reports still waiting are dropped after a stop.
            if (m_isStopping)
                return;
            progress = m_reports.front();
            m_reports.pop_front();
        }
        // The negative mark is replaced by the public code, and the total is the run's own because
        // a lost connection is queued with total 0.
        if (progress.done < 0) {
            logLine("forward", QStringLiteral("the unit failed"));
            report({ total, YXA_UPGRADE_UNIT_FAILED });
            return;
        }
        report(progress);
        // The last report is delivered before the loop ends: with 120 faces, 40/120 and 80/120 go
        // on, 120/120 returns. A report of 0/0 ends it as well.
        if (progress.done >= progress.total)
            return;
    }
}

void YxaUpgradeClient::queue(ST_YXAUpgradeProgress progress)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reports.push_back(progress);
    }
    m_wake.notify_all();
}

// The SDK's dispatcher thread: copied into the queue, nothing more.
int YxaUpgradeClient::onNotify(OstrelMessage *message, void *user)
{
    // The class name is compared first because the cast below is unchecked.
    if (!message || message->getClassName() != "OstrelFaceUpgradeProgressNotifyMessage")
        return 0;
    const auto *notify = static_cast<const OstrelFaceUpgradeProgressNotifyMessage *>(message);
    // Every negative done becomes -1, a mere failure mark that forward() translates.
    static_cast<YxaUpgradeClient *>(user)->queue({ notify->total, notify->done < 0 ? -1 : notify->done });
    return 0;
}

// This callback carries no user pointer, hence instance(). Events of other handles are ignored,
// and a matching 4 or 5 is queued as a failure, which ends a run waiting in forward().
int YxaUpgradeClient::onConnectionState(int eventType, int handle)
{
    YxaUpgradeClient &client = instance();
    if (handle == client.handle() && (eventType == 4 || eventType == 5))
        client.queue({ 0, -1 });
    return 0;
}

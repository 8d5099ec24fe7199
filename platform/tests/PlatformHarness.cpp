#include "PlatformHarness.h"

#include "AsyncAnswerRelay.h"
#include "CuKPTClientLogManager.h"
#include "KPTClientFileTranser.h"
#include "KptClient.h"
#include "PlatformJournal.h"

#include <OstrelMessages.h>
#include <ZizariSdk.h>

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

PlatformHarness::PlatformHarness(const QString &seedFile, RecentFaces recentFaces)
{
    demo::PlatformOptions options;
    options.dataDir = dataDir();
    options.seedFile = seedFile;
    options.upgradeEndpoint = upgradeEndpoint();
    options.addsRecentFaces = recentFaces == RecentFaces::On;
    QString why;
    if (!m_platform.start(options, &why))
        qWarning().noquote() << "platform did not start:" << why;
}

PlatformHarness::~PlatformHarness()
{
    KptClient::getInstance()->logout();
    m_platform.stop();
}

bool PlatformHarness::control(const QStringList &words)
{
    const QJsonObject reply = m_platform.control(words);
    const bool isAccepted = reply.value(QLatin1String("ok")).toBool();
    if (!isAccepted)
        qWarning().noquote() << "ctl" << words
                             << "refused:" << reply.value(QLatin1String("error")).toString();
    return isAccepted;
}

bool PlatformHarness::roundTrip()
{
    OstrelGetOstrelTypeRequestMessage request;
    OstrelGetOstrelTypeResponseMessage response;
    return KPT_SendReqAndRecvResp(KptClient::getInstance()->getLoginHandle(), request, response) == 0;
}

namespace {

// A call queued now on this thread runs after the calls and events queued
// before it; true once it ran.
bool drainPosted(int timeoutMs)
{
    bool isDrained = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&isDrained] { isDrained = true; }, Qt::QueuedConnection);
    return PlatformHarness::waitFor([&isDrained] { return isDrained; }, timeoutMs);
}

} // namespace

bool PlatformHarness::settleTransfers(KPTClientFileTranser *service, int timeoutMs)
{
    if (!service)
        service = KPTClientFileTranser::getInstance();
    if (!waitFor([service] { return service->isIdle(); }, timeoutMs))
        return false;
    // The workers' events are queued calls on this thread.
    return drainPosted(timeoutMs);
}

bool PlatformHarness::settleNotifications(int timeoutMs)
{
    if (!roundTrip())
        return false;
    if (!waitFor([] { return KptClient::getInstance()->queuedNotifyCount() == 0; }, timeoutMs))
        return false;
    // Receivers connected across threads get them as queued calls.
    return drainPosted(timeoutMs);
}

bool PlatformHarness::settleRequests(int timeoutMs)
{
    const auto isSettled
        = [] { return CuKPTClientLogManager::getInstance()->isIdle() && AsyncAnswerRelay::answersAwaited() == 0; };
    return waitFor(isSettled, timeoutMs) && drainPosted(timeoutMs);
}

bool PlatformHarness::login(const QString &user, const QString &password)
{
    return KptClient::getInstance()->login(QStringLiteral("127.0.0.1"), port(), user, password);
}

QJsonArray PlatformHarness::journalOf(const QString &className) const
{
    return demo::PlatformJournal::linesOf(dataDir() + QStringLiteral("/journal.jsonl"), className);
}

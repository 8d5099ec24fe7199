/*
 * Runs a demo platform inside the test process and records what the SDK's callbacks deliver. The
 * callbacks are plain functions, so their records are globals under one mutex, shared by all
 * instances and cleared when a new one is built. A test triggers something through login or
 * control, polls the static getters until the expected record appears, and can read the platform's
 * journal file to see what the server logged.
 */
#include "SdkTestPlatform.h"

#include "ZizariSdk.h"

#include "OstrelJson.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>

#include <map>

namespace {

QMutex g_mutex;
std::vector<SdkTestPlatform::StateReport> g_states;
std::vector<SdkTestPlatform::Notification> g_notifications;
std::map<Qt::HANDLE, int> g_idleCalls;

// Counts the calls per thread and processes events, as the program does.
int onIdle(void *)
{
    {
        // Released before the events are processed: a handler run there may reach a recorder or
        // getter that locks the same mutex, which is not recursive.
        QMutexLocker lock(&g_mutex);
        ++g_idleCalls[QThread::currentThreadId()];
    }
    QCoreApplication::processEvents();
    return 0;
}

int onState(int type, int handle)
{
    QMutexLocker lock(&g_mutex);
    g_states.push_back({ type, handle, QThread::currentThreadId() });
    return 0;
}

int onNotify(OstrelMessage *message, void *)
{
    QMutexLocker lock(&g_mutex);
    // Converted to JSON during the callback, so the record does not depend on how long the message
    // object lives.
    g_notifications.push_back(
        { message->getClassName(), ostrel::toJson(*message), QThread::currentThreadId() });
    return 0;
}

} // namespace

SdkTestPlatform::SdkTestPlatform()
{
    char uid[17] = {};
    KPT_GenerateUID(uid, sizeof uid);
    // The callbacks are registered before the platform starts, so no login can come before them.
    KPT_SDKInit(uid, onIdle, nullptr);
    KPT_SetDefaultNotifyCallbackFun(onNotify, nullptr);
    KPT_StartConnectionStateCallBack(onState);
    demo::PlatformOptions options;
    options.dataDir = m_dir.filePath(QStringLiteral("platform"));
    QString why;
    if (m_platform.start(options, &why))
        m_port = m_platform.port();
    else
        qWarning().noquote() << "platform did not start:" << why;
    clearRecords();
}

SdkTestPlatform::~SdkTestPlatform()
{
    // The SDK ends its side while the platform is still up, so open sessions do not lose their
    // server first.
    KPT_SDKCleanup();
    m_platform.stop();
}

bool SdkTestPlatform::control(const QStringList &words)
{
    const QJsonObject reply = m_platform.control(words);
    if (!reply.value(QLatin1String("ok")).toBool())
        qWarning().noquote() << "ctl" << words
                             << "refused:" << reply.value(QLatin1String("error")).toString();
    return reply.value(QLatin1String("ok")).toBool();
}

int SdkTestPlatform::login(
    const char *user, const char *password, int *handle, int *userId, std::string *cmuId, int port)
{
    // A port of 0 selects this platform; another value lets a test aim elsewhere.
    return KPT_Login("127.0.0.1", port ? port : m_port, user, password, handle, userId, cmuId);
}

// Reads the file anew on each call; a file that cannot be opened gives an empty array.
QJsonArray SdkTestPlatform::journal() const
{
    QFile file(m_dir.filePath(QStringLiteral("platform/journal.jsonl")));
    QJsonArray lines;
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // The split leaves an empty piece after the final newline, which would otherwise add an
        // empty object.
        if (!line.isEmpty())
            lines.append(QJsonDocument::fromJson(line).object());
    }
    return lines;
}

QJsonArray SdkTestPlatform::journalOf(const QString &className) const
{
    QJsonArray out;
    for (const QJsonValue &line : journal()) {
        if (line.toObject().value(QLatin1String("class")).toString() == className)
            out.append(line);
    }
    return out;
}

std::vector<SdkTestPlatform::StateReport> SdkTestPlatform::stateReports()
{
    QMutexLocker lock(&g_mutex);
    // A copy made under the lock, so the caller can walk through it while callbacks go on
    // recording.
    return g_states;
}

std::vector<SdkTestPlatform::Notification> SdkTestPlatform::notifications()
{
    QMutexLocker lock(&g_mutex);
    return g_notifications;
}

void SdkTestPlatform::clearRecords()
{
    QMutexLocker lock(&g_mutex);
    g_states.clear();
    g_notifications.clear();
    g_idleCalls.clear();
}

int SdkTestPlatform::idleCalls(Qt::HANDLE thread)
{
    QMutexLocker lock(&g_mutex);
    // Inserts a 0 for a thread not seen before, so even this read changes the map and needs the
    // lock.
    return g_idleCalls[thread];
}

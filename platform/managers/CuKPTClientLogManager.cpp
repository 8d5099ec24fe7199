/*
 * Turns user operations into audit-trail records and reads the trail back one page at a time.
 * Writing is asynchronous: the record is built in the calling thread, handed to the LogTask as a
 * message, and its answer comes back later as an event that is only checked for a warning. Reading
 * blocks in the base class's sendsyncMessage and then keeps the paging figures in the manager. The
 * task is connected and started in the constructor and stopped in the destructor, so it runs as
 * long as the manager exists.
 */
#include "CuKPTClientLogManager.h"

#include "KPTAsyncMessageRecvEvent.h"
#include "KptClient.h"
#include "LogTask.h"

#include <OstrelAddUserLogRequestMessage.h>
#include <OstrelGetUserLogRequestMessage.h>
#include <OstrelGetUserLogResponseMessage.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>

namespace {

// The operation codes that have a name; the name key is the prefix
// followed by the name, translated in the context "QObject".
struct OptionName {
    int optionId;
    const char *name;
};

// Each entry carries its own code and is found by search, so gaps in the numbering are harmless
// and the position in the table means nothing.
constexpr OptionName kOptionNames[] = { { 1, "Login" }, { 2, "Logout" }, { 3, "DelGroup" }, { 4, "AddGroup" },
    { 5, "SetGroup" }, { 6, "DelUser" }, { 7, "AddUser" }, { 8, "SetUser" }, { 9, "DelRole" },
    { 10, "AddRole" }, { 11, "SetRole" }, { 12, "DelDevice" }, { 13, "AddDevice" }, { 14, "SetDevice" },
    { 15, "SetChannel" }, { 16, "StartPreview" }, { 17, "StopPreview" }, { 20, "StartPlayback" },
    { 21, "StopPlayback" }, { 22, "CMU" }, { 23, "MDU" }, { 25, "YXA" }, { 26, "MobileAdd" },
    { 27, "MobileDel" }, { 28, "MobileUpdate" }, { 29, "MobileOther" }, { 30, "AddInfo" }, { 31, "DelInfo" },
    { 32, "SetInfo" }, { 33, "OtherInfo" } };

constexpr const char kOptionKeyPrefix[] = "DB.OstrelLogTypeOption.LogTypeOptionName.";

PageInfo pageInfoOf(const OstrelPaging &paging)
{
    PageInfo info;
    info.pageNum = paging.page_num;
    info.pageCount = paging.page_count;
    info.pageSize = paging.page_size;
    info.totalCount = paging.total_count;
    info.onlineCount = paging.online_count;
    info.offlineCount = paging.offline_count;
    return info;
}

// Local time costs a time-zone look-up (a file check and a global lock in
// the C library) on every conversion; a burst of records within one second
// shares one text.
std::string currentTimeText()
{
    // One cache per thread needs no lock. The start value -1 differs from the current second, so a
    // thread's first call formats the text.
    thread_local qint64 second = -1;
    thread_local std::string text;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Tested for a difference, not for a later time, so a clock set back also gives a fresh text.
    // Two calls within 12:00:05 format once; a call at 12:00:06 formats again.
    if (now != second) {
        second = now;
        text = QDateTime::fromSecsSinceEpoch(now)
                   .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                   .toStdString();
    }
    return text;
}

} // namespace

CuKPTClientLogManager *CuKPTClientLogManager::getInstance()
{
    static auto *manager = new CuKPTClientLogManager; // lives to the end of the process
    return manager;
}

CuKPTClientLogManager::CuKPTClientLogManager(QObject *parent)
    : CuKPTClientManager(parent)
    , m_task(std::make_unique<LogTask>(this))
{
    // Connected before the thread starts, so a signal sent early by the task is not missed.
    connect(m_task.get(), &LogTask::loginoutfinished, this, &CuKPTClientLogManager::loginoutfinished,
        Qt::QueuedConnection);
    m_task->start();
}

CuKPTClientLogManager::~CuKPTClientLogManager()
{
    // Runs before the members are destroyed, so the thread is told to stop while the task object
    // still exists.
    m_task->stop();
}

bool CuKPTClientLogManager::isIdle() const
{
    return m_task->isIdle();
}

QString CuKPTClientLogManager::getLogTypeName(int optionId)
{
    for (const OptionName &option : kOptionNames) {
        if (option.optionId == optionId) {
            // Code 1 gives the key "DB.OstrelLogTypeOption.LogTypeOptionName.Login". Without a
            // matching translation Qt returns the key itself, so a named code does not yield an
            // empty text.
            const QByteArray key = QByteArray(kOptionKeyPrefix) + option.name;
            return QCoreApplication::translate("QObject", key.constData());
        }
    }
    return QString();
}

OstrelLog CuKPTClientLogManager::makeUserLog(int optionId, const QString &detail)
{
    // Code 6 with the detail "door" gives the translated DelUser name followed by "[door]"; a code
    // without a name gives just "[door]".
    QString note = getLogTypeName(optionId);
    if (!detail.isEmpty())
        note += QLatin1Char('[') + detail + QLatin1Char(']');
    OstrelUser user;
    KptClient::getInstance()->getCurUserInfo(user);
    OstrelLog log;
    log.set_create_time(currentTimeText());
    log.set_user_name(user.get_user_name());
    log.set_log_type_option_id(optionId);
    log.set_log_note(note.toStdString());
    return log;
}

void CuKPTClientLogManager::addUserLog(int optionId, const QString &detail)
{
    auto message = std::make_unique<OstrelAddUserLogRequestMessage>();
    // The record is completed before it is queued, so its time and user are those of the
    // operation, not those of the later sending.
    message->setUserLog(makeUserLog(optionId, detail));
    m_task->append(std::move(message));
}

bool CuKPTClientLogManager::getUserLog(int pageNum, int pageSize, const QString &userName,
    const QString &keyword, const QString &beginTime, const QString &endTime,
    const std::vector<int> &optionIds, std::vector<OstrelLog> &logs)
{
    OstrelGetUserLogRequestMessage request;
    request.page_num = pageNum;
    request.page_size = pageSize;
    request.setBeginTime(beginTime.toStdString());
    request.setEndTime(endTime.toStdString());
    request.setUserName(userName.toStdString());
    request.setKeyword(keyword.toStdString());
    request.setLogTypeOptionIDList(optionIds);
    OstrelGetUserLogResponseMessage response;
    if (!sendsyncMessage(request, response))
        return false;
    logs = response.logs;
    // Stored only after sendsyncMessage has returned: the exchange puts the earlier paging back
    // when it ends and would overwrite figures set during it.
    m_objPageInfo = pageInfoOf(response.paging);
    return true;
}

bool CuKPTClientLogManager::event(QEvent *event)
{
    // Other events must reach the base class; queued signals such as loginoutfinished are
    // themselves delivered to this object as events.
    if (event->type() != KPTAsyncMessageRecvEvent::EventType)
        return CuKPTClientManager::event(event);
    // A refused record is not sent again; the warning is all that is left
    // of it.
    const auto *answer = static_cast<KPTAsyncMessageRecvEvent *>(event);
    // The 0 for a missing answer is only a filler for the warning text; the null test in the
    // condition below is what catches that case.
    const int code = answer->m_pRespMsg ? answer->m_pRespMsg->getCode() : 0;
    if (answer->m_nResult != 0 || !answer->m_pRespMsg || code != 0) {
        qWarning() << "CuKPTClientLogManager user log not stored:" << answer->m_nResult << code;
    }
    return true;
}

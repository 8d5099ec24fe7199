/*
 * Holds the backup tasks in memory, mirrors them to the task file and keeps a limited number
 * downloading. Recorded ranges become tasks, wait in the list, get a stream address from the
 * platform and are started through the manager. Progress and failure events come back to event(),
 * which moves a task to the finished list or marks it failed. Whatever may free a place ends by
 * asking for the waiting tasks again. Tasks are addressed by id, because an index holds only until
 * the list changes.
 */
#include "BackupTaskList.h"

#include "AppGlobalCache.h"
#include "BackupConfigXml.h"
#include "DownloadProcessChangeEvent.h"
#include "DownloadProcessFailedEvent.h"
#include "KPTErrorCodeTranslator.h"
#include "KptClient.h"
#include "LocalFileNames.h"
#include "PlayUrl.h"
#include "RecordInfoBySegment.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>

#include <algorithm>

namespace {

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
// The platform's answer to a request the user holds no right for.
constexpr int kNoRightCode = -6047;

// "2018-06-14 08:30:00" -> "20180614083000".
QString compactTime(QString text)
{
    return text.remove(QLatin1Char(' ')).remove(QLatin1Char('-')).remove(QLatin1Char(':'));
}

// Fills task only when it returns true; on a refusal the caller's task is left as it was and the
// reason is logged.
bool makeTask(const QString &uid, const QString &beginTime, const QString &endTime, BackupTaskInfo &task)
{
    KptClient *client = KptClient::getInstance();
    if (uid.trimmed().isEmpty()) {
        qWarning() << "ChannelUid is NULL";
        return false;
    }
    const OstrelChannel *channel = client->getChannelByUid(uid.toStdString());
    if (!channel) {
        qWarning() << "The Point of Channel is NULL" << uid;
        return false;
    }
    const QString name = client->getDisplayName(uid.toStdString());
    if (name.trimmed().isEmpty()) {
        qWarning() << "name is NULL" << uid;
        return false;
    }
    const QDateTime begin = QDateTime::fromString(beginTime, kTimeFormat);
    const QDateTime end = QDateTime::fromString(endTime, kTimeFormat);
    // A range whose end equals its begin is refused too, since it holds nothing to copy.
    if (!begin.isValid() || !end.isValid() || end <= begin) {
        qWarning() << "invalid backup range" << uid << beginTime << endTime;
        return false;
    }
    // The name is the platform's: it becomes one component inside the
    // video save path, never a path of its own.
    QString savePath = AppGlobalCache::getInstance()->getVideoSavePath();
    if (!savePath.endsWith(QLatin1Char('/')))
        savePath += QLatin1Char('/');
    // For a save path "/video", a component "Gate" and a range from 2018-06-14 08:30:00 to
    // 09:00:00 the folder is "/video/Gate/20180614083000_20180614090000". Each range of a channel
    // thus has a folder of its own.
    const QString folder = savePath + LocalFileNames::safeComponent(name, QString::number(channel->get_id()))
        + QLatin1Char('/') + compactTime(beginTime) + QLatin1Char('_') + compactTime(endTime);
    if (!LocalFileNames::isInside(savePath, folder)) {
        qWarning() << "backup folder outside the video save path" << uid;
        return false;
    }
    task = BackupTaskInfo();
    task.UID = uid;
    task.StartTime = beginTime;
    task.EndTime = endTime;
    task.id = BackupTaskInfo::makeId(uid, beginTime, endTime);
    // CurrTime is the position the stream is asked from, so a new task begins at the start of its
    // range and a continued one at its last progress.
    task.CurrTime = beginTime;
    task.Size = QStringLiteral("0");
    task.Precent = QStringLiteral("0%");
    task.ChannelName = name;
    task.Dir = folder;
    return true;
}

} // namespace

BackupTaskList *BackupTaskList::instance()
{
    static BackupTaskList *const list = new BackupTaskList; // lives to the end of the process
    return list;
}

BackupTaskList::BackupTaskList(QObject *parent)
    : QObject(parent)
{
    m_manager.setReceiver(this);
    BackupConfigXml *file = BackupConfigXml::getInstance();
    // The owner must be set before the file is read or tasks are adopted, because both go by the
    // current owner.
    file->setOwner(currentOwner());
    file->createXML();
    // Only a logged-in user adopts the tasks of no owner.
    if (KptClient::getInstance()->getLoginHandle() > 0)
        file->adoptTasksWithoutOwner();
    // These tasks come back Paused or Failed, never Waiting, so none of them starts until it is
    // continued or added again.
    file->readBackupingData(m_tasks);
    appQuitTaskList.append(this);
}

BackupTaskList::~BackupTaskList()
{
    removeAppQuitTask(this);
}

// Builds the key that separates the users of the task file, for example "ann@srv:80". The password
// is fetched only because the call returns it; it does not enter the key.
QString BackupTaskList::currentOwner()
{
    QString server;
    int port = 0;
    QString user;
    QString password;
    KptClient::getInstance()->getLoginInfo(server, port, user, password);
    return QStringLiteral("%1@%2:%3").arg(user, server).arg(port);
}

// This text and the downloading text are also compared with a task's new Remark to decide what is
// written to the file, so a status set with other wording would be stored.
QString BackupTaskList::waitingText()
{
    return tr("TK_Waiting");
}

QString BackupTaskList::downloadingText()
{
    return tr("TK_Downloading");
}

QString BackupTaskList::pausedText()
{
    return tr("TK_Paused");
}

// A missing right has its own text, looked up in the "QObject" translation context instead of this
// class's; other codes go through the translator.
QString BackupTaskList::failureText(int code)
{
    if (code == kNoRightCode)
        return QCoreApplication::translate("QObject", "TK_NoDownloadRight");
    return KPTErrorCodeTranslator::getInstance()->translateErrorCode(code);
}

// Each range becomes its own task. Ranges that makeTask refuses are left out, so the result may be
// shorter than the input or empty; repeated ids are left for addTasks to sort out.
QVector<BackupTaskInfo> BackupTaskList::tasksOf(const QVector<RecordInfoBySegment> &records)
{
    QVector<BackupTaskInfo> tasks;
    for (const RecordInfoBySegment &record : records) {
        if (record.segments.isEmpty())
            qWarning() << "invalid backup range" << record.channelUid << "without a range";
        for (const RecordList &range : record.segments) {
            BackupTaskInfo task;
            if (makeTask(record.channelUid, range.beginTime, range.endTime, task))
                tasks.append(task);
        }
    }
    return tasks;
}

QVector<BackupTaskInfo> BackupTaskList::tasksOf(
    const QString &channelUid, const QString &beginTime, const QString &endTime)
{
    BackupTaskInfo task;
    if (!makeTask(channelUid, beginTime, endTime, task))
        return {};
    return { task };
}

int BackupTaskList::indexOf(const QString &id) const
{
    for (int i = 0; i < m_tasks.size(); ++i) {
        if (m_tasks.at(i).id == id)
            return i;
    }
    return -1;
}

// Returns a copy, which stays valid after the task is removed. An unknown id gives a task with an
// empty id, which is how handleProgress recognises it.
BackupTaskInfo BackupTaskList::findTask(const QString &id) const
{
    const int index = indexOf(id);
    return index < 0 ? BackupTaskInfo() : m_tasks.at(index);
}

// A task becomes Downloading when it is chosen, before its Start is sent, so those picked earlier
// in the same pass already take a place.
int BackupTaskList::runningTaskCount() const
{
    return int(std::count_if(m_tasks.cbegin(), m_tasks.cend(),
        [](const BackupTaskInfo &task) { return task.state == BackupTaskInfo::Downloading; }));
}

void BackupTaskList::setTaskState(int index, int state, const QString &text)
{
    const bool wasFailed = m_tasks.at(index).state == BackupTaskInfo::Failed;
    // The state is set before the text, because setTaskStatus may write the task to the file and
    // the failed mark there follows the state.
    m_tasks[index].state = state;
    const QString id = m_tasks.at(index).id;
    setTaskStatus(id, text);
    // A task that failed no longer reads back failed once it goes on, even
    // before its first progress.
    const int now = indexOf(id);
    // setTaskStatus does not store the waiting and downloading texts, so without this write the
    // old failed mark would remain in the file.
    if (wasFailed && state != BackupTaskInfo::Failed && now >= 0
        && (text == waitingText() || text == downloadingText()))
        BackupConfigXml::getInstance()->updateXML(m_tasks.at(now));
}

void BackupTaskList::addTasks(const QVector<BackupTaskInfo> &incoming)
{
    QVector<BackupTaskInfo> fresh;
    for (const BackupTaskInfo &task : incoming) {
        const int index = indexOf(task.id);
        // The same range can occur twice in one batch, before either copy is in m_tasks, so the
        // batch is searched as well.
        const bool isInBatch = std::any_of(
            fresh.cbegin(), fresh.cend(), [&task](const BackupTaskInfo &t) { return t.id == task.id; });
        if (index < 0 && !isInBatch) {
            fresh.append(task);
            continue;
        }
        qDebug().noquote() << "Discard the repeated task whose channelUUID = " + task.id;
        // A task that runs or waits stays as it is; a stopped one waits again.
        if (index >= 0
            && (m_tasks.at(index).state == BackupTaskInfo::Paused
                || m_tasks.at(index).state == BackupTaskInfo::Failed))
            setTaskState(index, BackupTaskInfo::Waiting, waitingText());
    }
    BackupConfigXml *file = BackupConfigXml::getInstance();
    file->createXML();
    // The new tasks are in the file before they can start, so the later updates by id find an
    // element to change.
    file->addXMLNode(false, fresh);
    for (BackupTaskInfo task : qAsConst(fresh)) {
        task.state = BackupTaskInfo::Waiting;
        task.Remark = waitingText();
        m_tasks.append(task);
    }
    if (!fresh.isEmpty())
        emit tasksChanged();
    // Asked for even when nothing is new, since a repeated task may just have been set back to
    // Waiting.
    startWaitingTasks();
}

void BackupTaskList::startWaitingTasks()
{
    // Asking for a stream waits for the platform and serves events meanwhile,
    // where a task that ends asks for this again and the list may change:
    // one pass at a time (a request made meanwhile runs another pass), and
    // each task is looked up again by its id after its request.
    if (m_isStartingTasks) {
        m_isStartAgain = true;
        return;
    }
    m_isStartingTasks = true;
    do {
        // Cleared before the pass, not after it: a request that arrives during the pass sets it
        // again and the loop runs once more instead of losing it.
        m_isStartAgain = false;
        startWaitingTasksOnce();
    } while (m_isStartAgain);
    m_isStartingTasks = false;
}

void BackupTaskList::startWaitingTasksOnce()
{
    KptClient *client = KptClient::getInstance();
    QList<BackupAction> starts;
    QStringList refused;
    QStringList waiting;
    // Only ids are collected, because m_tasks may grow, shrink or move while the platform is asked
    // below.
    for (const BackupTaskInfo &task : qAsConst(m_tasks)) {
        if (!task.UID.isEmpty() && task.state == BackupTaskInfo::Waiting)
            waiting.append(task.id);
    }
    for (const QString &id : qAsConst(waiting)) {
        int index = indexOf(id);
        if (index < 0 || m_tasks.at(index).state != BackupTaskInfo::Waiting)
            continue;
        // A copy, since a reference into m_tasks could dangle while getPlayUrl serves events.
        const BackupTaskInfo asked = m_tasks.at(index);
        // A channel the user no longer holds, or may not download, waits
        // for nothing: the task fails and says why.
        OstrelChannel *channel = client->getChannelByUid(asked.UID.toStdString());
        if (!channel || !client->hasChannelPrivilege(channel->get_id(), kDownloadPrivilege)) {
            refused.append(id);
            continue;
        }
        // With a limit of 2, say, and one task running, the first waiting task takes the last
        // place and the next one ends the loop here, still Waiting. The right is checked first, so
        // a task without it is refused even when no place is free.
        if (runningTaskCount() >= kMaxRunning)
            break;
        const int channelId = channel->get_id();
        // The refusal's code comes with this answer: the request serves the
        // event loop, where other requests of the client end too.
        int refusal = 0;
        const QString url
            = client->getPlayUrl(channelId, 1, asked.StartTime, asked.EndTime, asked.CurrTime, 2, &refusal);
        index = indexOf(id);
        if (index < 0 || m_tasks.at(index).state != BackupTaskInfo::Waiting)
            continue; // removed or started while the platform was asked
        // The reference is taken only after the request has returned. It must not be used after
        // taskChanged is emitted, as a slot may change the list.
        BackupTaskInfo &task = m_tasks[index];
        if (url.isEmpty()) {
            // The platform refused the stream (a download right, for one):
            // the task fails with its reason and the next one may start.
            qWarning().noquote() << "backup task refused" << task.id << refusal;
            task.state = BackupTaskInfo::Failed;
            task.Remark = failureText(refusal);
            BackupConfigXml::getInstance()->updateXML(task);
            emit taskChanged(id);
            continue;
        }
        // Set before the Start is sent, so that runningTaskCount includes this task when the next
        // one is considered.
        task.state = BackupTaskInfo::Downloading;
        task.Remark = downloadingText();
        BackupAction action;
        action.type = BackupAction::Start;
        action.key = task.id;
        action.URL = url;
        action.prefix = LocalFileNames::safeComponent(task.ChannelName, QString::number(channelId));
        action.folder = task.Dir;
        action.maxSizeMb = kMaxFileSizeMb;
        action.receiver = this;
        qDebug().noquote() << "backup start" << task.id << PlayUrl::maskPassword(action.URL);
        starts.append(action);
        emit taskChanged(id);
    }
    // The two flags matter to Stops alone, and this list holds only Starts. A start that fails is
    // posted back as a failure event and handled by handleFailure.
    m_manager.execBackupAction(starts, true, false);
    // The refused tasks stay Waiting until the loop is over and are looked up again here, since
    // their positions may have changed. setTaskState also stores the reason and tells the
    // listeners.
    for (const QString &id : qAsConst(refused)) {
        const int index = indexOf(id);
        if (index >= 0)
            setTaskState(index, BackupTaskInfo::Failed, noRightText());
    }
}

QString BackupTaskList::noRightText()
{
    return failureText(kNoRightCode);
}

// Waiting and downloading pass quickly and are not written to the file; other texts, such as a
// failure reason or the paused text, are. An id no longer in the list is ignored.
void BackupTaskList::setTaskStatus(const QString &id, const QString &text)
{
    const int index = indexOf(id);
    if (index < 0)
        return;
    m_tasks[index].Remark = text;
    if (text != waitingText() && text != downloadingText())
        BackupConfigXml::getInstance()->updateXML(m_tasks.at(index));
    emit taskChanged(id);
}

void BackupTaskList::updateTaskProgress(const QString &id, const QString &currentTime, int percent)
{
    const int index = indexOf(id);
    if (index < 0)
        return;
    m_tasks[index].CurrTime = currentTime;
    m_tasks[index].Precent = QString::number(percent);
    // Each progress is stored, so a later run can resume from it: a task from 08:00 to 09:00 last
    // seen at 08:15 asks for its stream from 08:15, not from 08:00.
    BackupConfigXml::getInstance()->updateXML(m_tasks.at(index));
    emit taskChanged(id);
}

void BackupTaskList::markTaskFailed(const QString &id)
{
    const int index = indexOf(id);
    if (index >= 0) {
        m_tasks[index].state = BackupTaskInfo::Failed;
        // Stored failed, with the reason already set: a later run shows it.
        BackupConfigXml::getInstance()->updateXML(m_tasks.at(index));
        emit taskChanged(id);
    }
    // Runs even for an unknown id: the failed task no longer counts as running, and a waiting one
    // may take its place.
    startWaitingTasks();
}

// Tells the manager alone; the task's state, its entry in the file and its place in the list stay
// as they are. It does nothing for an id not in the list, so a task has to be stopped before it is
// removed.
void BackupTaskList::stopTask(const QString &id, bool stopThread)
{
    if (indexOf(id) < 0)
        return;
    BackupAction stop;
    stop.type = BackupAction::Stop;
    stop.key = id;
    m_manager.execBackupAction({ stop }, stopThread, false);
}

// Drops the entries from the file and the list but does not stop a download; callers stop the
// tasks first. Ids that are not in the list are skipped.
void BackupTaskList::removeTasks(const QStringList &ids)
{
    BackupConfigXml::getInstance()->deleteXML(ids);
    for (const QString &id : ids) {
        const int index = indexOf(id);
        if (index >= 0)
            m_tasks.remove(index);
    }
    emit tasksChanged();
    startWaitingTasks();
}

QStringList BackupTaskList::continueTasks(const QStringList &ids)
{
    for (const QString &id : ids) {
        for (int i = 0; i < m_tasks.size(); ++i) {
            // Paused and failed tasks wait again; one that is downloading is left alone so that it
            // is not started twice.
            if (m_tasks.at(i).id == id && m_tasks.at(i).state != BackupTaskInfo::Downloading) {
                setTaskState(i, BackupTaskInfo::Waiting, waitingText());
                break;
            }
        }
    }
    startWaitingTasks();
    QStringList reasons;
    // Gathers the reasons of the tasks refused during the pass, each text once: two tasks without
    // the right give one reason. A start that fails in the manager is posted, so it normally
    // arrives too late to be listed here.
    for (const QString &id : ids) {
        const BackupTaskInfo task = findTask(id);
        if (task.state == BackupTaskInfo::Failed && !reasons.contains(task.Remark))
            reasons.append(task.Remark);
    }
    return reasons;
}

void BackupTaskList::pauseTasks(const QStringList &ids)
{
    QList<BackupAction> pauses;
    for (const QString &id : ids) {
        const int index = indexOf(id);
        if (index < 0)
            continue;
        // Marked Paused before the places are filled again, so the pass below cannot pick the same
        // task. The paused text is stored, which also replaces an earlier failure reason.
        setTaskState(index, BackupTaskInfo::Paused, pausedText());
        BackupAction pause;
        pause.type = BackupAction::Pause;
        pause.key = id;
        pauses.append(pause);
    }
    // A task that was still waiting may have no operator; the manager passes over its Pause
    // without an error.
    m_manager.execBackupAction(pauses, true, false);
    startWaitingTasks();
}

void BackupTaskList::deleteTasks(const QStringList &ids)
{
    for (const QString &id : ids)
        stopTask(id, true);
    removeTasks(ids);
}

// Stops every task and closes its recording first. States and file entries are not touched, so the
// next run reads the tasks back with their last stored progress. isQuitting is only logged.
void BackupTaskList::stopAllTasks(bool isQuitting)
{
    qDebug() << "BackupTaskList::stopAllTasks" << isQuitting << m_tasks.size();
    QList<BackupAction> stops;
    for (const BackupTaskInfo &task : qAsConst(m_tasks)) {
        BackupAction stop;
        stop.type = BackupAction::Stop;
        stop.key = task.id;
        stops.append(stop);
    }
    m_manager.execBackupAction(stops, true, true);
}

void BackupTaskList::execQuitTask(const bool &isQuitting)
{
    stopAllTasks(isQuitting);
}

const QVector<BackupTaskInfo> &BackupTaskList::finishedTasks()
{
    if (!m_isFinishedRead)
        reloadFinishedTasks();
    return m_finished;
}

void BackupTaskList::reloadFinishedTasks()
{
    // Set before the signal below, so a slot that calls finishedTasks() gets the list instead of
    // starting another read.
    m_isFinishedRead = true;
    BackupConfigXml *file = BackupConfigXml::getInstance();
    file->createXML();
    m_finished.clear();
    file->readBackupedData(m_finished);
    emit finishedTasksChanged();
}

void BackupTaskList::addFinishedTask(const BackupTaskInfo &task)
{
    // Going through finishedTasks() makes sure the stored list has been read before the new task
    // is compared and appended. A task whose id is already there is not added again.
    const QVector<BackupTaskInfo> &finished = finishedTasks();
    if (std::any_of(finished.cbegin(), finished.cend(), [&task](const BackupTaskInfo &t) { return t.id == task.id; }))
        return;
    m_finished.append(task);
    BackupConfigXml *file = BackupConfigXml::getInstance();
    file->createXML();
    file->addXMLNode(true, { task });
    emit finishedTasksChanged();
}

void BackupTaskList::removeFinishedTasks(const QStringList &ids)
{
    BackupConfigXml::getInstance()->deleteXML(ids);
    // The list is read again from the file instead of being edited here, so it shows what is
    // really stored after the deletion.
    reloadFinishedTasks();
}

bool BackupTaskList::event(QEvent *event)
{
    if (event->type() == DownloadProcessChangeEvent::EventType) {
        handleProgress(event);
        return true;
    }
    if (event->type() == DownloadProcessFailedEvent::EventType) {
        handleFailure(event);
        return true;
    }
    return QObject::event(event);
}

void BackupTaskList::handleProgress(QEvent *event)
{
    const auto *progress = dynamic_cast<DownloadProcessChangeEvent *>(event);
    if (!progress) {
        qWarning() << "FormBackupWidget::event RecordDownloadPorcessChanged is NULL!";
        return;
    }
    QString uid;
    QString start;
    QString end;
    QString current;
    int percent = 0;
    progress->getValues(uid, start, end, current, percent);
    // The id is rebuilt from the event's texts, so they must match the task's UID, StartTime and
    // EndTime exactly for the task to be found.
    const QString id = BackupTaskInfo::makeId(uid, start, end);
    if (percent < 100) {
        updateTaskProgress(id, current, percent);
        return;
    }
    // At 100 percent the order matters: stopTask ignores an id that is no longer listed, and the
    // copy below has to be taken before removeTasks drops the task.
    stopTask(id, true);
    BackupTaskInfo task = findTask(id);
    if (task.id.trimmed().isEmpty()) {
        qWarning().noquote() << "uuid = " << id << "has not downloading!";
        return;
    }
    // Removed before it is added as finished, because deleteXML goes by id and could take the
    // wrong element while both lists in the file held it. The removal also lets the next waiting
    // task start.
    removeTasks({ id });
    task.CurrTime.clear();
    task.Precent.clear();
    addFinishedTask(task);
}

void BackupTaskList::handleFailure(QEvent *event)
{
    const auto *failure = dynamic_cast<DownloadProcessFailedEvent *>(event);
    if (!failure) {
        qWarning() << "FormBackupWidget::event DownloadProcessFailedEvent is NULL!";
        return;
    }
    QString id;
    int code = 0;
    bool flag = false;
    failure->getValues(id, code, flag);
    // A code of 0 is no failure, and without an id no task can be found.
    if (code == 0 || id.isEmpty())
        return;
    qWarning().noquote() << "backup task failed" << id << code;
    // The reason is set first, so markTaskFailed stores it together with the failed state. That
    // call comes last because it starts waiting tasks, by which time this task's operator has been
    // given up. The flag decides whether its worker is told to stop or merely forgotten.
    setTaskStatus(id, failureText(code));
    stopTask(id, flag);
    markTaskFailed(id);
}

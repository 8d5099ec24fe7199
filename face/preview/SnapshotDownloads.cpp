/*
 * Rewrites a card's server addresses to local paths, starts one transfer for its files and reports
 * the card when they have arrived. m_pending ties the two halves together: queue() enters a heap
 * copy of the card under the task id, and event() finds it by the id in the transfer's events. An
 * entry leaves the map at the task's final event, in cancelAll() or in the destructor, and its
 * copy is deleted with it.
 */
#include "SnapshotDownloads.h"

#include <FileTransStateChangedEvent.h>
#include <KPTClientAIManager.h>
#include <KPTClientFileTranser.h>
#include <PictureCache.h>
#include <RegistrationPictures.h>
#include <TransTaskInfo.h>

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace {

// A match with this person_id gets the no-data picture even if it carries an address.
constexpr int kNoPerson = -99999;
const char *const kNoDataPicture = ":/images/default/ai/image_nodate.png";

} // namespace

SnapshotDownloads::SnapshotDownloads(const QString &owner, QObject *parent)
    : QObject(parent)
    , m_owner(owner)
{
    // Without setRetry() the tasks run with the values a default TransTaskInfo has.
    const TransTaskInfo defaults;
    m_attempts = defaults.retryTimes;
    m_timeoutSeconds = defaults.timeout;
}

SnapshotDownloads::~SnapshotDownloads()
{
    // Tasks still running find no receiver for their late events.
    qDeleteAll(m_pending);
    m_pending.clear();
}

void SnapshotDownloads::setRetry(int attempts, int timeoutSeconds)
{
    m_attempts = attempts;
    m_timeoutSeconds = timeoutSeconds;
}

// The card is taken by value, so the paths rewritten along the way never show in the caller's
// card, even when a later step refuses it.
SnapshotDownloads::Outcome SnapshotDownloads::queue(CompareCardInfo card, bool withPersonPicture)
{
    OstrelSnapTargetSource &source = card.snap.source;
    const QString snapUrl = QString::fromStdString(source.snap_url);
    // Every push brings a new snapshot: it goes to the picture cache, which
    // keeps the folder within its limits, under a new name held until the
    // last copy of the card goes.
    if (!RegistrationPictures::staysInside(snapUrl)) {
        qWarning() << m_owner << "refused the snapshot path" << snapUrl;
        return RefusedPath;
    }
    card.snapPin = PictureCache::instance()->reserve(snapUrl);
    const QString snapLocal = card.snapPin.path();
    if (snapLocal.isEmpty())
        return RefusedPath;
    // Each pair is the local path first, then the server's address.
    QList<QPair<QString, QString>> files { { snapLocal, snapUrl } };
    source.snap_url = snapLocal.toStdString();
    if (withPersonPicture) {
        OstrelCompareInfo &match = card.match;
        const QString personUrl = QString::fromStdString(match.person_url);
        QString personLocal;
        if (!personUrl.isEmpty() && match.person_id != kNoPerson) {
            personLocal = KPTClientAIManager::getUniqueLocalPicPath(personUrl, false);
            if (personLocal.isEmpty()) {
                qWarning() << m_owner << "refused the person picture path" << personUrl;
                return RefusedPath;
            }
            files.append({ personLocal, personUrl });
        } else {
            personLocal = QLatin1String(kNoDataPicture);
            // The resource path stands on both sides, so a card with a person picture always lists
            // two files. Its leading colon keeps it out of the folder creation below.
            files.append({ personLocal, personLocal });
            match.similarity = 0;
        }
        match.person_url = personLocal.toStdString();
    }
    const int handle
        = KPTClientAIManager::getInstance()->getYXAServerHandle(QString::fromStdString(source.server_uid));
    // Checked before the copy is allocated, so no refusal leaves anything to free.
    if (handle <= 0)
        return NoServer;
    // The transfer service writes into existing folders only.
    for (const auto &file : qAsConst(files)) {
        if (!file.first.startsWith(QLatin1Char(':')))
            QDir().mkpath(QFileInfo(file.first).absolutePath());
    }
    // m_pending owns this copy; the task only carries the pointer.
    auto *copy = new CompareCardInfo(card);
    TransTaskInfo task;
    task.init(handle, files, 0, this, copy);
    task.retryTimes = m_attempts;
    task.timeout = m_timeoutSeconds;
    m_pending.insert(KPTClientFileTranser::getInstance()->addTransTask(task), copy);
    return Queued;
}

void SnapshotDownloads::cancelAll()
{
    // The ids are read from the map, so the tasks are cancelled before it is cleared.
    if (!m_pending.isEmpty())
        KPTClientFileTranser::getInstance()->cancelTransTask(m_pending.keys());
    qDeleteAll(m_pending);
    m_pending.clear();
}

bool SnapshotDownloads::event(QEvent *event)
{
    if (event->type() != FileTransStateChangedEvent::EventType)
        return QObject::event(event);
    if (auto *state = dynamic_cast<FileTransStateChangedEvent *>(event)) {
        // With two files, file 1 of 2 at 100 is still progress and file 2 of 2 at 100 ends the
        // task. A progress of -1 ends it as failed at whichever file it occurs.
        const bool isDone = state->m_nFileIndex == state->m_nFileCount && state->m_nProgress == 100;
        const bool isFinal = isDone || state->m_nProgress == -1;
        const auto found = m_pending.find(state->m_nTaskId);
        if (isFinal && found != m_pending.end()) {
            // The copy goes with its task's last event, whether the task
            // succeeded or failed.
            CompareCardInfo *card = found.value();
            // Taken out of the map before the signal, so a slot that calls cancelAll() cannot
            // delete this card a second time.
            m_pending.erase(found);
            if (isDone) {
                PictureCache::instance()->add(card->snapPin.path());
                // The card is deleted right after this, so a directly connected receiver must copy
                // what it wants to keep.
                emit cardArrived(*card);
            }
            delete card;
        } else if (!isFinal) {
            emit transferProgressed(state->m_nTaskId, state->m_nFileIndex, state->m_nFileCount, state->m_nProgress);
        }
    }
    event->accept();
    return true;
}

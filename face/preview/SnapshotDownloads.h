#pragma once

#include "CompareCardInfo.h"

#include <QMap>
#include <QObject>
#include <QString>

class QEvent;

// The download of a pushed comparison's pictures from its analysis server,
// shared by the live pages that show a card or row per comparison.
//
// queue() confines the snapshot address (and, when asked, the matched
// person's picture) to the local picture folder, points the card at the
// local copies and starts one transfer task that owns a heap copy of the
// card. A person picture the platform did not give, or a stranger's, is the
// no-data picture and the similarity 0. The task's events come to this
// object: on the last file's success cardArrived() hands the card over;
// every final event (success or failure) frees the copy, and events of
// tasks it does not know are dropped. GUI thread only.
class SnapshotDownloads : public QObject
{
    Q_OBJECT

public:
    enum Outcome {
        Queued,
        RefusedPath, // an address would leave the picture folder
        NoServer // the card's analysis server has no handle
    };

    // owner names the page in the log lines.
    explicit SnapshotDownloads(const QString &owner, QObject *parent = nullptr);
    ~SnapshotDownloads() override;

    // Attempts and per-file limit of the tasks queued from now on.
    void setRetry(int attempts, int timeoutSeconds);
    Outcome queue(CompareCardInfo card, bool withPersonPicture);
    // Cancels the running tasks and frees their copies.
    void cancelAll();

    // Running tasks by task id, with their copies of the cards.
    const QMap<int, CompareCardInfo *> &pending() const { return m_pending; }

signals:
    // The last file of a task arrived; the card points at the local files.
    void cardArrived(const CompareCardInfo &card);
    // Any event that did not end its task.
    void transferProgressed(int taskId, int fileIndex, int fileCount, int progress);

protected:
    bool event(QEvent *event) override;

private:
    QString m_owner;
    int m_attempts;
    int m_timeoutSeconds;
    QMap<int, CompareCardInfo *> m_pending;
};

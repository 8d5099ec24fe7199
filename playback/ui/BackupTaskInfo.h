#pragma once

#include <QString>
#include <QVector>

// One backup task: a recorded range of one channel copied into MP4 files.
// id is UID, StartTime and EndTime joined by "_": the task's key in the task
// file, the tables, the engine and the progress and failure events.
struct BackupTaskInfo {
    // What the task is doing. Only Failed is stored: a task read back from
    // BackupConfig.xml is Failed (with its reason) or Paused.
    enum BackupTaskState { Waiting = 0, Downloading = 1, Failed = 2, Paused = 3 };

    QString id;
    QString UID;
    QString StartTime;
    QString EndTime;
    QString CurrTime;
    QString Size;
    QString Dir;
    QString Precent;
    QString ChannelName;
    QString Remark;
    int state = Paused;

    static QString makeId(const QString &uid, const QString &startTime, const QString &endTime)
    {
        return uid + QLatin1Char('_') + startTime + QLatin1Char('_') + endTime;
    }
};

using BackupTaskState = BackupTaskInfo::BackupTaskState;

Q_DECLARE_TYPEINFO(BackupTaskInfo, Q_MOVABLE_TYPE);

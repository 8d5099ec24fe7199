#pragma once

#include <QObject>
#include <QString>

// One command of the backup engine. Pause and Stop need only type and key.
struct BackupAction {
    enum BackupActionType { Start = 1, Stop = 2, Pause = 3 };

    int type = Start;
    QObject *receiver = nullptr; // gets the task's progress and failure events
    QString key; // the task id
    QString URL; // the task's record play URL (download type)
    QString folder; // receives the MP4 files
    QString prefix; // first part of every MP4 file name
    qint64 maxSizeMb = 128; // MB of 2^20 bytes after which a new file starts
};

using BackupActionType = BackupAction::BackupActionType;

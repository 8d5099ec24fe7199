#pragma once

#include "BackupTaskInfo.h"

#include <QDomDocument>
#include <QString>
#include <QStringList>
#include <QVector>

// BackupConfig.xml beside config.ini: the backup tasks still to run or
// interrupted (list "Backuping") and those that reached their end
// ("Backuped"), kept across runs. Every operation reads the file again
// before it changes anything, so the file, not the document held here, is
// authoritative. Every write replaces the whole file through a temporary
// file and a rename (mode 0600), so a crash in the middle of a write leaves
// the previous content.
//
// The first createXML of a run checks an existing file: one that does not
// parse, has another root or a version other than "1.0" is renamed to
// "BackupConfig.xml.bad-<yyyyMMdd-HHmmss>" and a new file is started.
//
// Each task element carries its owner (the platform user, see setOwner):
// a workstation's users share the file, and each reads, updates and deletes
// only his own tasks. Tasks of no owner (written before owners were kept)
// go to the first user who adopts them (adoptTasksWithoutOwner).
//
// A task that failed carries state="failed" and keeps its reason (Remark);
// it reads back failed with that reason, every other task Paused.
//
// Failures are only logged; callers carry on with their lists.
// GUI thread only: there is no lock.
class BackupConfigXml
{
public:
    static BackupConfigXml *getInstance();

    // Sets the default path when none is set and creates the file when it
    // does not exist.
    void createXML();
    // Appends one task element per task to "Backuped" (isFinished) or
    // "Backuping"; the list element is made on first use.
    void addXMLNode(bool isFinished, const QVector<BackupTaskInfo> &tasks);
    // Rewrites Size, CurrTime, Precent and Remark of the first element with
    // the task's id, and marks it failed or not as the task's state is.
    void updateXML(const BackupTaskInfo &task);
    // Gives every task of no owner, in either list, to the current owner;
    // returns how many. The file was this profile's alone before owners were
    // kept, so the first user to log in here after that is taken for their
    // maker; nothing is dropped.
    int adoptTasksWithoutOwner();
    // Removes, for each id, the first task element carrying it.
    void deleteXML(const QStringList &ids);
    // The tasks of every "Backuping" (or "Backuped") list: a failed one
    // Failed with its stored reason, every other Paused with the paused
    // text as Remark.
    void readBackupingData(QVector<BackupTaskInfo> &tasks);
    void readBackupedData(QVector<BackupTaskInfo> &tasks);

    // Whose tasks the following operations read and write ("user@server:port").
    void setOwner(const QString &owner) { m_owner = owner; }
    QString owner() const { return m_owner; }

    QString filePath() const { return m_path; }
    // Tests: another file; the next createXML checks it again.
    void setFilePath(const QString &path);

private:
    BackupConfigXml() = default;

    // The reason a parsed document cannot be used, empty when it can.
    static QString rejectionOf(const QDomDocument &document);
    void setAsideUnusableFile();
    bool loadForChange(const char *openError, const char *parseError, bool isParseTriedAfterOpenError);
    bool save(const char *openError);
    void readList(const QString &listName, const char *blankPathLog, QVector<BackupTaskInfo> &tasks);

    QDomDocument m_document;
    QString m_path;
    QString m_owner;
    bool m_isChecked = false;
};

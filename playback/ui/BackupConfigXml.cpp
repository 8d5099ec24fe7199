/*
 * Stores backup tasks in an XML file, with one list for running tasks and one for finished ones.
 * Each change loads the whole file into m_document, edits the tree and writes it back through
 * QSaveFile, so the file holds the truth between calls. createXML comes first: it supplies the
 * default path and a usable file, and with a blank path the other methods do nothing. Lookups and
 * reads are limited to tasks whose owner equals m_owner.
 */
#include "BackupConfigXml.h"

#include "AppConfigHelper.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace {

const QString kRootName = QStringLiteral("BackupConfig");
const QString kRunningList = QStringLiteral("Backuping");
const QString kFinishedList = QStringLiteral("Backuped");
const QString kTaskName = QStringLiteral("UUID");
const QString kVersion = QStringLiteral("1.0");
constexpr int kIndent = 4;
const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The children of a task element in the order they are written.
struct TaskField {
    const char *name;
    QString BackupTaskInfo::*field;
};
// These tags are the stored format. If one is renamed, values already in files under the old tag
// are ignored on reading, because fieldOf no longer finds them.
const TaskField kTaskFields[] = {
    { "UID", &BackupTaskInfo::UID },
    { "StartTime", &BackupTaskInfo::StartTime },
    { "EndTime", &BackupTaskInfo::EndTime },
    { "Size", &BackupTaskInfo::Size },
    { "Dir", &BackupTaskInfo::Dir },
    { "CurrTime", &BackupTaskInfo::CurrTime },
    { "Precent", &BackupTaskInfo::Precent },
    { "ChannelName", &BackupTaskInfo::ChannelName },
    { "Remark", &BackupTaskInfo::Remark },
};
// What a progress report rewrites.
const char *const kUpdatedFields[] = { "Size", "CurrTime", "Precent", "Remark" };

// Returns a pointer into the given task, valid as long as the task is, or null for an unknown tag,
// which the reader then skips.
QString *fieldOf(BackupTaskInfo &task, const QString &name)
{
    for (const TaskField &f : kTaskFields) {
        if (name == QLatin1String(f.name))
            return &(task.*f.field);
    }
    return nullptr;
}

QString valueOf(const BackupTaskInfo &task, const char *name)
{
    for (const TaskField &f : kTaskFields) {
        if (qstrcmp(f.name, name) == 0)
            return task.*f.field;
    }
    return QString();
}

const QString kOwnerAttribute = QStringLiteral("owner");
// A task that failed: it keeps its reason across runs.
const QString kStateAttribute = QStringLiteral("state");
const QString kFailedState = QStringLiteral("failed");

// The removal matters as much as the setting: a task that failed and then went on would otherwise
// still be read back as failed.
void markState(QDomElement &element, const BackupTaskInfo &task)
{
    if (task.state == BackupTaskInfo::Failed)
        element.setAttribute(kStateAttribute, kFailedState);
    else
        element.removeAttribute(kStateAttribute);
}

// Searches both lists in document order and returns a null element if nothing matches. A missing
// owner attribute reads as an empty string, so with an empty owner exactly the tasks of no owner
// match.
QDomElement firstTaskWithId(const QDomDocument &document, const QString &id, const QString &owner)
{
    const QDomNodeList all = document.elementsByTagName(kTaskName);
    for (int i = 0; i < all.count(); ++i) {
        const QDomElement element = all.at(i).toElement();
        if (element.attribute(QStringLiteral("id")) == id && element.attribute(kOwnerAttribute) == owner)
            return element;
    }
    return QDomElement();
}

} // namespace

BackupConfigXml *BackupConfigXml::getInstance()
{
    static BackupConfigXml *const instance = new BackupConfigXml; // lives to the end of the process
    return instance;
}

void BackupConfigXml::setFilePath(const QString &path)
{
    m_path = path;
    // A new path means another file, which createXML has to inspect again.
    m_isChecked = false;
}

// Makes sure a file is there for the other methods. An existing file is inspected only on the
// first call for its path; a new one is written when none exists or when the old one has just been
// set aside.
void BackupConfigXml::createXML()
{
    if (m_path.trimmed().isEmpty())
        setFilePath(AppConfigHelper::getInstance()->getConfigDir() + QStringLiteral("/BackupConfig.xml"));
    if (QFile::exists(m_path)) {
        if (!m_isChecked)
            setAsideUnusableFile();
        m_isChecked = true;
        // Asked a second time because the inspection may have renamed the file. If it is still
        // there, even unreadable, it is not overwritten.
        if (QFile::exists(m_path))
            return;
    }
    m_isChecked = true;
    m_document = QDomDocument();
    m_document.appendChild(m_document.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = m_document.createElement(kRootName);
    root.setAttribute(QStringLiteral("version"), kVersion);
    m_document.appendChild(root);
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        qWarning().noquote() << QStringLiteral("Cannot write file %1:\n%2.").arg(m_path, file.errorString());
        return;
    }
    QTextStream out(&file);
    // The stream's codec decides the encoding of the saved document. Without this, Qt 5 would use
    // the system locale's codec and other characters could be lost.
    out.setCodec("UTF-8");
    m_document.save(out, kIndent, QDomNode::EncodingFromTextStream);
    // The stream buffers its text; what is not flushed before commit would be missing from the
    // file.
    out.flush();
    // Set before commit, so the file does not appear under its final name with wider permissions
    // first.
    file.setPermissions(kOwnerOnly);
    if (!file.commit())
        qWarning().noquote() << QStringLiteral("Cannot write file %1:\n%2.").arg(m_path, file.errorString());
}

// Returns the reason for refusing a document, or an empty string if it is acceptable. A root
// without a version attribute passes; one with a version other than "1.0" does not.
QString BackupConfigXml::rejectionOf(const QDomDocument &document)
{
    const QDomElement root = document.documentElement();
    if (root.tagName() != kRootName)
        return QStringLiteral("root.tagname != BackupConfig...");
    if (root.hasAttribute(QStringLiteral("version")) && root.attribute(QStringLiteral("version")) != kVersion)
        return QStringLiteral("The file is not an BackupConfig version 1.0 file.");
    return QString();
}

// An existing file that cannot serve is kept aside under a new name, so its
// content survives and new tasks are stored again.
void BackupConfigXml::setAsideUnusableFile()
{
    QFile file(m_path);
    QString reason;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning().noquote() << QStringLiteral("Cannot read file %1:\n%2.").arg(m_path, file.errorString());
        return; // unreadable is not unusable: leave it to the next run
    }
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(&file, &message, &line, &column))
        reason = QStringLiteral("Parse error at line %1, column %2:\n%3").arg(line).arg(column).arg(message);
    else
        reason = rejectionOf(document);
    // Closed before the rename below, which Windows refuses for an open file.
    file.close();
    if (reason.isEmpty())
        return;
    qWarning().noquote() << reason;
    // The name is exact to the second: a file set aside on 2026-12-13 at 08:00:00 gets the ending
    // ".bad-20261213-080000".
    const QString aside = m_path + QStringLiteral(".bad-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // QFile::rename does not replace an existing file, so one set aside in the same second has to
    // go first.
    if (QFile::exists(aside))
        QFile::remove(aside);
    if (QFile::rename(m_path, aside))
        qWarning().noquote() << "BackupConfig.xml kept as" << aside;
    else
        qWarning().noquote() << "Cannot keep" << m_path << "as" << aside;
}

// Reads the file into m_document, dropping what an earlier call left there. With the last argument
// true, a failed open does not end the call: the parse is still tried, and its result decides the
// return value. Root name and version are not checked here.
bool BackupConfigXml::loadForChange(const char *openError, const char *parseError, bool isParseTriedAfterOpenError)
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning() << openError;
        if (!isParseTriedAfterOpenError)
            return false;
    }
    if (!m_document.setContent(&file)) {
        qWarning() << parseError;
        return false;
    }
    return true;
}

// Writes m_document over the file. QSaveFile works on a temporary file and replaces the old one
// only on commit, so a failed write leaves the previous content in place. The given text is logged
// for a failed open and a failed commit alike.
bool BackupConfigXml::save(const char *openError)
{
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        qWarning() << openError;
        return false;
    }
    QTextStream out(&file);
    out.setCodec("UTF-8");
    m_document.save(out, kIndent, QDomNode::EncodingFromTextStream);
    out.flush();
    file.setPermissions(kOwnerOnly);
    if (!file.commit()) {
        qWarning() << openError << file.errorString();
        return false;
    }
    return true;
}

// Appends the tasks to the list chosen by isFinished. Ids are not compared with those already
// stored, and later lookups take the first match, so the caller has to keep them unique.
void BackupConfigXml::addXMLNode(bool isFinished, const QVector<BackupTaskInfo> &tasks)
{
    if (m_path.trimmed().isEmpty()) {
        qWarning() << "addXMLNode, path is NULL";
        return;
    }
    if (!loadForChange("open for add error...", "add setcontent error...", false))
        return;
    QDomElement root = m_document.documentElement();
    if (root.isNull()) {
        qWarning() << "root is NULL!";
        return;
    }
    const QString listName = isFinished ? kFinishedList : kRunningList;
    // An absent list gives a null element here and is created with its first task.
    QDomElement list = m_document.elementsByTagName(listName).at(0).toElement();
    if (list.isNull()) {
        list = m_document.createElement(listName);
        root.appendChild(list);
    }
    for (const BackupTaskInfo &task : tasks) {
        QDomElement element = m_document.createElement(kTaskName);
        element.setAttribute(QStringLiteral("id"), task.id);
        if (!m_owner.isEmpty())
            element.setAttribute(kOwnerAttribute, m_owner);
        markState(element, task);
        list.appendChild(element);
        for (const TaskField &f : kTaskFields) {
            // A child is written even for an empty value. updateXML replaces only children that
            // exist, and readList lets a missing one keep the previous task's value, so leaving it
            // out would break both.
            QDomElement child = m_document.createElement(QString::fromLatin1(f.name));
            if (!(task.*f.field).isEmpty())
                child.appendChild(m_document.createTextNode(task.*f.field));
            element.appendChild(child);
        }
    }
    save("open for add error!");
}

// Rewrites the state and the fields named in kUpdatedFields of one stored task; its channel, times
// and folder stay as they were added. An unknown id changes no task.
void BackupConfigXml::updateXML(const BackupTaskInfo &task)
{
    if (m_path.trimmed().isEmpty()) {
        qWarning() << "updateXML, path is NULL";
        return;
    }
    if (!loadForChange("open for do error", "setcontent for do error", false))
        return;
    QDomElement element = firstTaskWithId(m_document, task.id, m_owner);
    if (!element.isNull()) {
        markState(element, task);
        for (const char *name : kUpdatedFields) {
            const QString tag = QString::fromLatin1(name);
            const QDomElement old = element.firstChildElement(tag);
            if (old.isNull())
                continue;
            // A fresh element replaces the old one together with its text, so an empty value
            // really clears the field and leaves an empty tag for the next update.
            QDomElement fresh = m_document.createElement(tag);
            const QString value = valueOf(task, name);
            if (!value.isEmpty())
                fresh.appendChild(m_document.createTextNode(value));
            element.replaceChild(fresh, old);
        }
    }
    save("write for remove error!");
}

void BackupConfigXml::deleteXML(const QStringList &ids)
{
    if (m_path.trimmed().isEmpty()) {
        qWarning() << "deleteXML, path is NULL";
        return;
    }
    if (!loadForChange("open for do error", "setcontent for do error", true))
        return;
    for (const QString &id : ids) {
        // Each id removes at most one task, and an id that is not found is skipped.
        QDomElement element = firstTaskWithId(m_document, id, m_owner);
        if (element.isNull())
            continue;
        // Removal goes through the parent because the task may stand in either list.
        QDomNode parent = element.parentNode();
        if (parent.isNull())
            m_document.documentElement().removeChild(element);
        else
            parent.removeChild(element);
    }
    save("open for remove error!");
}

// Gives the tasks that have no owner to the current one and returns how many there were. Does
// nothing while no owner is set or the file does not exist.
int BackupConfigXml::adoptTasksWithoutOwner()
{
    if (m_path.trimmed().isEmpty() || m_owner.isEmpty() || !QFile::exists(m_path))
        return 0;
    if (!loadForChange("open for adopt error", "setcontent for adopt error", false))
        return 0;
    // A document of another kind or version is left unchanged.
    if (!rejectionOf(m_document).isEmpty())
        return 0;
    int adopted = 0;
    const QDomNodeList all = m_document.elementsByTagName(kTaskName);
    for (int i = 0; i < all.count(); ++i) {
        QDomElement element = all.at(i).toElement();
        // Tests for the attribute's presence, so tasks of other users are not taken over, and a
        // repeat finds nothing more to adopt in a file already saved.
        if (element.hasAttribute(kOwnerAttribute))
            continue;
        element.setAttribute(kOwnerAttribute, m_owner);
        ++adopted;
    }
    if (adopted > 0 && save("open for adopt error!"))
        qInfo().noquote() << "BackupConfig.xml:" << adopted << "tasks of no owner are now" << m_owner << "'s";
    return adopted;
}

void BackupConfigXml::readBackupingData(QVector<BackupTaskInfo> &tasks)
{
    readList(kRunningList, "readBackupingData, path is NULL", tasks);
}

void BackupConfigXml::readBackupedData(QVector<BackupTaskInfo> &tasks)
{
    readList(kFinishedList, "readBackupedData, path is NULL", tasks);
}

// Fills the vector with the current owner's tasks from one list. If the file cannot be opened,
// parsed or accepted, the vector keeps what the caller had in it.
void BackupConfigXml::readList(const QString &listName, const char *blankPathLog, QVector<BackupTaskInfo> &tasks)
{
    if (m_path.trimmed().isEmpty()) {
        qWarning() << blankPathLog;
        return;
    }
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning().noquote() << QStringLiteral("Cannot read file %1:\n%2.").arg(m_path, file.errorString());
        return;
    }
    QString message;
    int line = 0;
    int column = 0;
    if (!m_document.setContent(&file, &message, &line, &column)) {
        qWarning().noquote()
            << QStringLiteral("Parse error at line %1, column %2:\n%3").arg(line).arg(column).arg(message);
        return;
    }
    const QString rejection = rejectionOf(m_document);
    if (!rejection.isEmpty()) {
        qWarning().noquote() << rejection;
        return;
    }
    // Cleared only now that the file is accepted; a file without such tasks therefore gives an
    // empty vector.
    tasks.clear();
    const QString pausedText = QCoreApplication::translate("BackupConfigXml", "TK_Paused");
    const QDomElement root = m_document.documentElement();
    // Takes every list of this name directly under the root, not only the first.
    for (QDomElement list = root.firstChildElement(listName); !list.isNull();
         list = list.nextSiblingElement(listName)) {
        // A field missing from a task keeps the previous task's value.
        BackupTaskInfo task;
        for (QDomElement element = list.firstChildElement(kTaskName); !element.isNull();
             element = element.nextSiblingElement(kTaskName)) {
            task.id = element.attribute(QStringLiteral("id"));
            if (task.id.isEmpty()) {
                qWarning() << "UUID is NULL!";
                break;
            }
            // Skipped before its fields are read, so another user's values cannot be carried over
            // into the next task.
            if (element.attribute(kOwnerAttribute) != m_owner)
                continue; // another user's task
            for (QDomElement child = element.firstChildElement(); !child.isNull();
                 child = child.nextSiblingElement()) {
                if (QString *field = fieldOf(task, child.tagName()))
                    *field = child.text();
            }
            // A failed task says why it failed, as it did when it was written;
            // any other stopped where it was.
            if (element.attribute(kStateAttribute) == kFailedState) {
                task.state = BackupTaskInfo::Failed;
            } else {
                // Replaces the stored remark in the returned task only; the file keeps its text
                // until an update is written.
                task.Remark = pausedText;
                task.state = BackupTaskInfo::Paused;
            }
            tasks.append(task);
        }
    }
}

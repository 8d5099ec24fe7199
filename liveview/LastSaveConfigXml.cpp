/*
 * Stores layout records per user in an XML file by loading it into m_document, editing the tree
 * and writing the whole tree back. The path has to be set before records are added, deleted,
 * cleared or read, since those calls return early on a blank one, and setUser() decides which
 * records isOwn() matches. addDataNode(), deleteXML() and clearRecords() go through load() and
 * save(), while readXML() parses by itself and writes nothing.
 */
#include "LastSaveConfigXml.h"

#include "AppConfigHelper.h"

#include <QDebug>
#include <QFile>
#include <QTextStream>

namespace {

const QString kRoot = QStringLiteral("LastSaveConfig");
const QString kRecord = QStringLiteral("UUID");
const QString kPair = QStringLiteral("LayoutInfo");
const QString kUser = QStringLiteral("user");
// The order matters twice: groupOf() picks names by position, and readXML() returns records in
// this order.
const QStringList kGroups = { QStringLiteral("Preview"), QStringLiteral("AiPreview"), QStringLiteral("Map") };

// Any id other than the two special ones falls to the first group, so "17" and an empty id both
// give "Preview".
QString groupOf(const QString &id)
{
    if (id == QLatin1String("-1"))
        return kGroups.at(1);
    if (id == QLatin1String("-2"))
        return kGroups.at(2);
    return kGroups.at(0);
}

} // namespace

LastSaveConfigXml *LastSaveConfigXml::getInstance()
{
    static LastSaveConfigXml store;
    return &store;
}

void LastSaveConfigXml::setFilePath(const QString &path)
{
    // Trimming only decides whether the path is blank; a path that is used keeps its spaces.
    m_filePath = path.trimmed().isEmpty()
        ? QStringLiteral("%1/LastSaveConfig.xml").arg(AppConfigHelper::getInstance()->getConfigDir())
        : path;
}

bool LastSaveConfigXml::isOwn(const QDomElement &record) const
{
    // attribute() gives an empty string for a missing attribute, so without the hasAttribute()
    // test a record with no user would match while m_user is still empty.
    return record.hasAttribute(kUser) && record.attribute(kUser) == m_user;
}

void LastSaveConfigXml::createXML()
{
    if (m_filePath.trimmed().isEmpty()) {
        setFilePath(QString());
        return;
    }
    // An existing file is left alone, because opening it with Truncate would wipe the saved
    // records.
    if (QFile::exists(m_filePath))
        return;
    QFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        qWarning().noquote()
            << QStringLiteral("Cannot write file %1:\n%2.").arg(m_filePath, file.errorString());
        return;
    }
    QDomDocument document;
    // XML allows the declaration only at the very start, so it is appended before the root. save()
    // later takes the encoding from it.
    document.appendChild(document.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = document.createElement(kRoot);
    root.setAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    document.appendChild(root);
    QTextStream out(&file);
    out.setCodec("UTF-8");
    document.save(out, 4, QDomNode::EncodingFromDocument);
}

// Replaces the content of m_document with the file's. With isParseTriedAnyway a failed open is
// logged but does not end the call, and the parse decides the result.
bool LastSaveConfigXml::load(const char *openError, const char *parseError, bool isParseTriedAnyway)
{
    QFile file(m_filePath);
    const bool isOpen = file.open(QIODevice::ReadOnly | QIODevice::Text);
    if (!isOpen) {
        qWarning() << openError;
        if (!isParseTriedAnyway)
            return false;
    }
    if (!m_document.setContent(&file)) {
        qWarning() << parseError;
        return false;
    }
    return true;
}

// Truncates the file and writes all of m_document, so other users' records survive only because
// load() read them in first. Call it after a successful load().
bool LastSaveConfigXml::save(const char *openError)
{
    QFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        qWarning() << openError;
        return false;
    }
    QTextStream out(&file);
    out.setCodec("UTF-8");
    m_document.save(out, 4, QDomNode::EncodingFromDocument);
    return true;
}

void LastSaveConfigXml::addDataNode(const QVector<PreviewConfigParam> &records)
{
    if (m_filePath.trimmed().isEmpty()) {
        qWarning() << "addDataNode, path is NULL";
        return;
    }
    if (!load("open for add error...", "add setcontent error...", false))
        return;
    QDomElement root = m_document.documentElement();
    if (root.isNull()) {
        qWarning() << "root is NULL!";
    } else {
        // QDomElement copies refer to the same node, so appending through this map changes
        // m_document itself. Groups that are absent, such as those deleteXML() removed when empty,
        // are created here.
        QMap<QString, QDomElement> groups;
        for (const QString &name : kGroups) {
            QDomElement group = root.firstChildElement(name);
            if (group.isNull())
                group = root.appendChild(m_document.createElement(name)).toElement();
            groups.insert(name, group);
        }
        for (const PreviewConfigParam &record : records) {
            QDomElement node = m_document.createElement(kRecord);
            node.setAttribute(QStringLiteral("id"), record.id);
            node.setAttribute(kUser, m_user);
            node.setAttribute(QStringLiteral("LayoutId"), record.layoutId);
            node.setAttribute(QStringLiteral("LayoutMode"), record.layoutMode);
            // Each pair is (channel, window): { 5, 2 } is written as winId="2" channelId="5", and
            // readXML() rebuilds it in that order.
            for (const auto &pair : record.channels) {
                QDomElement info = m_document.createElement(kPair);
                info.setAttribute(QStringLiteral("winId"), QString::number(pair.second));
                info.setAttribute(QStringLiteral("channelId"), QString::number(pair.first));
                node.appendChild(info);
            }
            // groupOf() returns only names from kGroups, all inserted above; an unknown key would
            // make operator[] yield a null element and the record would be lost.
            groups[groupOf(record.id)].appendChild(node);
        }
    }
    save("open for add error!");
}

void LastSaveConfigXml::deleteXML(const QStringList &ids)
{
    if (m_filePath.trimmed().isEmpty()) {
        qWarning() << "deleteXML, path is NULL";
        return;
    }
    if (!load("open for do error", "setcontent for do error", true))
        return;
    for (const QString &id : ids) {
        // The search spans all groups, so an id is found wherever its record sits. It is repeated
        // for each id because the previous pass may have removed a node.
        const QDomNodeList nodes = m_document.elementsByTagName(kRecord);
        for (int i = 0; i < nodes.size(); ++i) {
            QDomElement node = nodes.at(i).toElement();
            if (node.attribute(QStringLiteral("id")) != id || !isOwn(node))
                continue;
            // The parent is taken before the removal, since a removed node no longer has one.
            QDomNode group = node.parentNode();
            group.removeChild(node);
            if (!group.hasChildNodes())
                group.parentNode().removeChild(group);
            // One removal per list entry: ids { "3", "3" } take away two records of id 3. Leaving
            // here also avoids walking a list that the removal has changed.
            break;
        }
    }
    save("open for remove error!");
}

void LastSaveConfigXml::clearRecords()
{
    if (m_filePath.trimmed().isEmpty() || !QFile::exists(m_filePath))
        return;
    if (!load("open for do error", "setcontent for do error", false))
        return;
    const QDomElement root = m_document.documentElement();
    for (const QString &name : kGroups) {
        for (QDomElement group = root.firstChildElement(name); !group.isNull();
             group = group.nextSiblingElement(name)) {
            for (QDomElement node = group.firstChildElement(kRecord); !node.isNull();) {
                // The next sibling is fetched first, because a removed node has no siblings to
                // continue from.
                const QDomElement next = node.nextSiblingElement(kRecord);
                // For user "op1" this drops records marked "op1" and those without the attribute,
                // and keeps those marked "op2".
                if (isOwn(node) || !node.hasAttribute(kUser))
                    group.removeChild(node);
                node = next;
            }
        }
    }
    save("open for remove error!");
}

void LastSaveConfigXml::readXML(QVector<PreviewConfigParam> &records)
{
    if (m_filePath.trimmed().isEmpty()) {
        qWarning() << "readXML, path is NULL";
        return;
    }
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning().noquote()
            << QStringLiteral("Cannot read file %1:\n%2.").arg(m_filePath, file.errorString());
        return;
    }
    QString message;
    int line = 0, column = 0;
    // Parsed here instead of through load() so that the log can give the line and column of the
    // error.
    if (!m_document.setContent(&file, &message, &line, &column)) {
        qWarning().noquote()
            << QStringLiteral("Parse error at line %1, column %2:\n%3").arg(line).arg(column).arg(message);
        return;
    }
    const QDomElement root = m_document.documentElement();
    // A root without a version is accepted; one that states a version must say exactly "1.0", so
    // "1.1" is refused.
    if (root.tagName() != kRoot
        || (root.hasAttribute(QStringLiteral("version"))
            && root.attribute(QStringLiteral("version")) != QLatin1String("1.0"))) {
        qWarning() << "readXML: not a LastSaveConfig 1.0 file" << m_filePath;
        return;
    }
    // Cleared only after the file has passed the checks, so the early returns above leave the
    // caller's list untouched.
    records.clear();
    for (const QString &name : kGroups) {
        for (QDomElement group = root.firstChildElement(name); !group.isNull();
             group = group.nextSiblingElement(name)) {
            for (QDomElement node = group.firstChildElement(kRecord); !node.isNull();
                 node = node.nextSiblingElement(kRecord)) {
                if (!isOwn(node))
                    continue;
                PreviewConfigParam record;
                record.id = node.attribute(QStringLiteral("id"));
                // A blank id ends the reading of this group element; records already appended
                // stay, and the next group is still read.
                if (record.id.trimmed().isEmpty()) {
                    qWarning() << "nIndex is NULL!";
                    break;
                }
                record.layoutId = node.attribute(QStringLiteral("LayoutId"));
                record.layoutMode = node.attribute(QStringLiteral("LayoutMode"));
                // toInt() gives 0 when an attribute is missing or not a number, so such a pair is
                // still appended.
                for (QDomElement info = node.firstChildElement(kPair); !info.isNull();
                     info = info.nextSiblingElement(kPair))
                    record.channels.append({ info.attribute(QStringLiteral("channelId")).toInt(),
                        info.attribute(QStringLiteral("winId")).toInt() });
                records.append(record);
            }
        }
    }
}

#pragma once

#include "PreviewConfigParam.h"

#include <QDomDocument>
#include <QString>
#include <QVector>

// LastSaveConfig.xml in the configuration folder: the live-view, AI-preview
// and map tabs open at the last exit, with what their grids showed. Every
// operation reads the file, changes the document and writes it back; the
// document in memory is only a working copy. Failures are logged and leave
// the file as it was. GUI thread only.
//
// Each record carries the user who left it (attribute "user"): reads,
// deletes and clears see only the current user's records, so one operator's
// grid never comes back for another after a user switch. Records of files
// written before the attribute belong to nobody and go at the next clear.
class LastSaveConfigXml
{
public:
    static LastSaveConfigXml *getInstance();

    // path, or "<configuration folder>/LastSaveConfig.xml" when path is blank.
    void setFilePath(const QString &path);
    QString filePath() const { return m_filePath; }
    // The user whose records are read and written (the logged-in one).
    void setUser(const QString &user) { m_user = user; }
    QString user() const { return m_user; }
    // Writes the declaration and an empty root when the file does not exist.
    void createXML();
    // Appends one record per entry (never replaces): "-1" under AiPreview,
    // "-2" under Map, any other id under Preview.
    void addDataNode(const QVector<PreviewConfigParam> &records);
    // Removes the current user's first record of each id (one per
    // occurrence in the list); a group left empty goes too.
    void deleteXML(const QStringList &ids);
    // Replaces records with every record of the current user: Preview,
    // then AiPreview, then Map. Leaves records as they were on any failure.
    void readXML(QVector<PreviewConfigParam> &records);
    // Removes the current user's records and those of nobody (the groups
    // and other users' records stay).
    void clearRecords();

private:
    LastSaveConfigXml() = default;
    bool load(const char *openError, const char *parseError, bool isParseTriedAnyway);
    bool save(const char *openError);

    QDomDocument m_document;
    bool isOwn(const QDomElement &record) const;

    QString m_filePath;
    QString m_user;
};

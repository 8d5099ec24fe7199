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
class LastSaveConfigXml
{
public:
    static LastSaveConfigXml *getInstance();

    // path, or "<configuration folder>/LastSaveConfig.xml" when path is blank.
    void setFilePath(const QString &path);
    QString filePath() const { return m_filePath; }
    // Writes the declaration and an empty root when the file does not exist.
    void createXML();
    // Appends one record per entry (never replaces): "-1" under AiPreview,
    // "-2" under Map, any other id under Preview.
    void addDataNode(const QVector<PreviewConfigParam> &records);
    // Removes the first record of each id (one per occurrence in the list);
    // a group left empty goes too.
    void deleteXML(const QStringList &ids);
    // Replaces records with every record of the file: Preview, then
    // AiPreview, then Map. Leaves records as they were on any failure.
    void readXML(QVector<PreviewConfigParam> &records);
    // Removes every record of every group (the groups stay).
    void clearRecords();

private:
    LastSaveConfigXml() = default;
    bool load(const char *openError, const char *parseError, bool isParseTriedAnyway);
    bool save(const char *openError);

    QDomDocument m_document;
    QString m_filePath;
};

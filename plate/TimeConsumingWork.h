#pragma once

#include <OstrelMessages.h>

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

// Writes the workbook of a plate snapshot export on the thread it is moved
// to: a header row and one row per record with camera, time, plate, the
// plate picture (scaled to 80 x 30 and anchored at the row's D cell; none
// when the picture does not load), the plate library and the validity ("---"
// for a plate in no library). Every text cell has the text number format.
// The workbook goes to a temporary file beside the target that replaces the
// target only when complete, so a failed export leaves an older file as it
// was. The worker touches no widget: it reports progress and, last, whether
// the workbook was saved; the page deletes it after signal_complete.
class TimeConsumingWork : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPictureWidth = 80;
    static constexpr int kPictureHeight = 30;
    static constexpr int kPictureColumn = 3; // D, counted from 0

    explicit TimeConsumingWork(QObject *parent = nullptr);

    void setFilePath(const QString &path) { m_filePath = path; }
    void setSnapInfoList(const QVector<OstrelSnapRetrieval> &records) { m_records = records; }

    // The header row of the translated keys, then per record camera, time,
    // plate, the local plate picture, the translated library and the
    // validity text.
    static QList<QVariantList> buildExportRows(const QVector<OstrelSnapRetrieval> &records);
    // 0 permanent, 1 not valid now, 2 valid now.
    static int getPlateValidState(const QString &validFrom, const QString &validUntil);

public slots:
    void slot_doLongTimeWork();

signals:
    void signal_process(int total, int current);
    void signal_complete(bool isSaved);

private:
    bool writeWorkbook(const QString &path, const QList<QVariantList> &rows);

    QString m_filePath;
    QVector<OstrelSnapRetrieval> m_records;
};

// The plate snapshot export workbook as the worker writes it: header and
// record rows, every text cell in the text format, the plate pictures
// anchored at their D cells at 80 x 30, the validity column, the progress,
// and a save that fails.

#include "CorvaneTestMain.h"
#include "ExcelHelper.h"
#include "TimeConsumingWork.h"

#include <quazip5/quazip.h>
#include <quazip5/quazipfile.h>

#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Values are handed over by position in texts: 1 is the picture path, 3 the camera, 5 the library,
// 7 and 8 the validity period. An entry inserted there would shift the ones after it.
OstrelSnapRetrieval record(const QString &camera, const QString &plate, const QString &picture,
    const QString &library, const QString &from, const QString &until)
{
    OstrelSnapRetrieval r;
    r.texts = { "YXA-0002", picture.toStdString(), "big.jpg", camera.toStdString(), "DEV00014_001",
        library.toStdString(), "2026-12-01 08:00:00", from.toStdString(), until.toStdString(), "" };
    r.vehicle.plate_number = plate.toStdString();
    return r;
}

// Unpacks one entry of the workbook, which is a zip archive. A missing archive, a missing entry
// and an unreadable one all give an empty array; writesRowsAndPictures uses that to show that no
// further picture was stored.
QByteArray part(const QString &path, const QString &name)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(name))
        return QByteArray();
    QuaZipFile file(&zip);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestPlateExportWorkbook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writesRowsAndPictures_data();
    void writesRowsAndPictures();
    void validityColumn();
    void failedSaveIsReported();

private:
    QString write(const QVector<OstrelSnapRetrieval> &records, QList<QVariantList> *progress = nullptr);
    QTemporaryDir m_dir;
    QString m_picture;
    QString m_notPicture;
};

void TestPlateExportWorkbook::initTestCase()
{
    m_picture = m_dir.filePath("plate.jpg");
    // 300 x 80 has another ratio than the 80 x 30 expected in the workbook: scaling that kept the
    // ratio would give 80 x 21 and fail the size check.
    QImage plate(300, 80, QImage::Format_RGB32);
    plate.fill(QColor(20, 60, 170));
    QVERIFY(plate.save(m_picture));
    // Exists and ends in .jpg but holds plain text, so loading it fails on its content.
    m_notPicture = m_dir.filePath("plate_broken.jpg");
    QFile file(m_notPicture);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("not a picture\n") > 0);
}

// Runs the worker's slot directly, so the spies have its signals once it returns. Gives the
// workbook's path, or an empty string unless exactly one completion was signalled with true.
QString TestPlateExportWorkbook::write(const QVector<OstrelSnapRetrieval> &records, QList<QVariantList> *progress)
{
    // The row "three pictures" writes export_three_pictures.xlsx, so rows do not share a file; a
    // case without data has no tag and writes export_.xlsx.
    const QString path = m_dir.filePath(QStringLiteral("export_%1.xlsx").arg(QTest::currentDataTag()).replace(' ', '_'));
    TimeConsumingWork worker;
    worker.setFilePath(path);
    worker.setSnapInfoList(records);
    QSignalSpy process(&worker, &TimeConsumingWork::signal_process);
    QSignalSpy complete(&worker, &TimeConsumingWork::signal_complete);
    worker.slot_doLongTimeWork();
    if (progress)
        *progress = process;
    return complete.size() == 1 && complete.first().first().toBool() ? path : QString();
}

void TestPlateExportWorkbook::writesRowsAndPictures_data()
{
    QTest::addColumn<QStringList>("pictures"); // "ok" or "bad" per record
    QTest::addColumn<QStringList>("anchoredRows"); // 0-based rows of the pictures
    QTest::newRow("three pictures") << QStringList { "ok", "ok", "ok" } << QStringList { "1", "2", "3" };
    // The header takes row 0, so record i stands in row i + 1. The unreadable second picture
    // leaves row 2 without one, and the third must stay at row 3 instead of moving up.
    QTest::newRow("one unreadable") << QStringList { "ok", "bad", "ok" } << QStringList { "1", "3" };
}

void TestPlateExportWorkbook::writesRowsAndPictures()
{
    QFETCH(QStringList, pictures);
    QFETCH(QStringList, anchoredRows);
    QVector<OstrelSnapRetrieval> records;
    for (int i = 0; i < pictures.size(); ++i)
        records << record(QString("Gate %1").arg(i), QString("AB%1").arg(i),
            pictures.at(i) == "ok" ? m_picture : m_notPicture, "Residents", "1970-01-01 00:00:00",
            "1970-01-01 00:00:00");
    QList<QVariantList> progress;
    const QString path = write(records, &progress);
    QVERIFY(!path.isEmpty());
    // For scripts/check-plate-export, run by hand: keep a copy.
    const QString keep = qEnvironmentVariable("CORVANE_KEEP_PLATE_WORKBOOK");
    // Copies only the row where every record has a picture: 3 and 3, against 3 and 2.
    // QFile::copy() does not overwrite a file already there.
    if (!keep.isEmpty() && pictures.size() == anchoredRows.size())
        QFile::copy(path, keep);
    // Progress over the rows, then n after the save.
    QCOMPARE(progress.size(), 4);
    // Each signal carries the total and the number done: {3, 0}, {3, 1}, {3, 2}, then {3, 3}.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(progress.at(i), (QVariantList { 3, i }));

    // Another reader sees the six headers and the record rows.
    QVariantList header;
    const QList<QVariantList> rows = ExcelHelper::getInstance()->getExcelList(path, header);
    QCOMPARE(header, (QVariantList { "TK_VideoCamera", "TK_Time", "TK_LicensePlate", "TK_LicensePlateImage",
                         "TK_LicensePlateLib", "TK_ValidTime" }));
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(1).value(0).toString(), QString("Gate 1"));
    QCOMPARE(rows.at(1).value(2).toString(), QString("AB1"));
    QCOMPARE(rows.at(1).value(3).toString(), QString()); // the picture cell has no text

    // Every cell in the style whose number format is 49.
    const QString sheet = QString::fromUtf8(part(path, "xl/worksheets/sheet1.xml"));
    // The header and three records make 4 rows of 6 cells, 24 in all. The space after "<c" keeps
    // "<cols" and "<col" out of the count.
    QCOMPARE(sheet.count("<c "), 4 * 6);
    QCOMPARE(sheet.count(QRegularExpression("<c r=\"[A-F][0-9]+\" s=\"1\"")), 4 * 6);
    QVERIFY(part(path, "xl/styles.xml").contains("<xf numFmtId=\"49\" fontId=\"1\""));
    QVERIFY(sheet.contains("<drawing r:id=\"rId1\"/>"));

    // The pictures: anchored at D of their rows, 80 x 30 PNGs.
    const QString drawing = QString::fromUtf8(part(path, "xl/drawings/drawing1.xml"));
    QRegularExpressionMatchIterator anchors
        = QRegularExpression("<xdr:from><xdr:col>(\\d+)</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>(\\d+)</xdr:row>")
              .globalMatch(drawing);
    QStringList rowsFound;
    while (anchors.hasNext()) {
        const QRegularExpressionMatch anchor = anchors.next();
        QCOMPARE(anchor.captured(1), QString("3"));
        rowsFound << anchor.captured(2);
    }
    QCOMPARE(rowsFound, anchoredRows);
    // Sizes are in EMU, 9525 to a pixel at 96 dpi: 80 x 9525 = 762000 and 30 x 9525 = 285750. Each
    // picture is expected to state its size twice, so three pictures give 6 matches.
    QCOMPARE(drawing.count("cx=\"762000\" cy=\"285750\""), 2 * anchoredRows.size());
    for (int i = 1; i <= anchoredRows.size(); ++i) {
        // Image files are numbered by stored picture, not by record: with one unreadable, image1
        // and image2 exist and image3 does not.
        const QImage png = QImage::fromData(part(path, QString("xl/media/image%1.png").arg(i)), "PNG");
        QCOMPARE(png.size(), QSize(80, 30));
    }
    QVERIFY(part(path, QString("xl/media/image%1.png").arg(anchoredRows.size() + 1)).isEmpty());
    QVERIFY(part(path, "[Content_Types].xml").contains("image/png"));
    QVERIFY(part(path, "xl/drawings/_rels/drawing1.xml.rels").contains("../media/image1.png"));
    QVERIFY(part(path, "xl/worksheets/_rels/sheet1.xml.rels").contains("../drawings/drawing1.xml"));
}

void TestPlateExportWorkbook::validityColumn()
{
    const QString path = write({ record("A", "P1", m_picture, QString(), QString(), QString()),
        record("B", "P2", m_picture, "Residents", "1970-01-01 00:00:00", "1970-01-01 00:00:00"),
        record("C", "P3", m_picture, "Blocked", "2019-01-01 00:00:00", "2020-01-01 00:00:00"),
        record("D", "P4", m_picture, "Residents", "2020-01-01 00:00:00", "2099-12-31 23:59:59") });
    QVERIFY(!path.isEmpty());
    QVariantList header;
    const QList<QVariantList> rows = ExcelHelper::getInstance()->getExcelList(path, header);
    QCOMPARE(rows.size(), 4);
    // A plate in no library: no library and "---", not expired.
    QCOMPARE(rows.at(0).value(4).toString(), QString());
    QCOMPARE(rows.at(0).value(5).toString(), QString("---"));
    QCOMPARE(rows.at(1).value(4).toString(), QString("Residents"));
    // A start and an end both at 1970-01-01 00:00:00 are shown as a period without limits.
    QCOMPARE(rows.at(1).value(5).toString(), QString("TK_PermanentValidity"));
    QCOMPARE(rows.at(2).value(5).toString(), QString("TK_HaveExpired"));
    // Depends on the clock: the range is shown as such while today lies inside it.
    QCOMPARE(rows.at(3).value(5).toString(), QString("2020-01-01 00:00:00~2099-12-31 23:59:59"));
}

void TestPlateExportWorkbook::failedSaveIsReported()
{
    QTemporaryDir folder;
    // The folder "gone" is never created, so the file cannot be opened for writing, while the
    // record and its picture are fine.
    const QString path = folder.filePath("gone/export.xlsx");
    TimeConsumingWork worker;
    worker.setFilePath(path);
    worker.setSnapInfoList({ record("A", "P1", m_picture, QString(), QString(), QString()) });
    QSignalSpy process(&worker, &TimeConsumingWork::signal_process);
    QSignalSpy complete(&worker, &TimeConsumingWork::signal_complete);
    worker.slot_doLongTimeWork();
    QCOMPARE(complete.size(), 1);
    QCOMPARE(complete.first().first().toBool(), false);
    // The progress reaches the total, 1 of 1, although nothing was saved, so signal_complete alone
    // tells whether there is a file.
    QCOMPARE(process.last(), (QVariantList { 1, 1 }));
    QVERIFY(!QFile::exists(path));
}

CORVANE_TEST_MAIN(TestPlateExportWorkbook)
#include "tst_plateexportworkbook.moc"

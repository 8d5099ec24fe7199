/*
 * Tests reading and writing of spreadsheet tables through ExcelHelper. For reading, small .xlsx
 * packages are put together as maps from part name to XML, zipped into a temporary folder and read
 * back; the first used row arrives as the header, the others as the result, and both are compared
 * by value and type. Written files are also unzipped and their XML parsed here, so that a mistake
 * shared by reader and writer cannot cancel itself out. Further tests cover files that cannot be
 * read and writes that fail.
 */
#include "CorvaneTestMain.h"
#include "ExcelHelper.h"

#include <quazip5/quazip.h>
#include <quazip5/quazipfile.h>

#include <QDateTime>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using Table = QList<QVariantList>;
using Parts = QMap<QString, QByteArray>;

namespace {

const QString kDataDir = QStringLiteral(CORVANE_SOURCE_DIR "/app/tests/data/");
const QByteArray kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const QByteArray kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const QByteArray kPackageRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";

// Each entry is split at its blanks, so none of its three fields may contain one. "rId2 styles
// styles.xml" becomes Id rId2, the type kRelNs + "/styles" and the target styles.xml.
QByteArray relationships(const QList<QByteArray> &entries)
{
    QByteArray xml = "<Relationships xmlns=\"" + kPackageRelNs + "\">";
    for (const QByteArray &entry : entries) {
        const QList<QByteArray> fields = entry.split(' '); // id type target
        xml += "<Relationship Id=\"" + fields.at(0) + "\" Type=\"" + kRelNs + "/" + fields.at(1)
            + "\" Target=\"" + fields.at(2) + "\"/>";
    }
    return xml + "</Relationships>";
}

// The body has to bring its own sheetData element, so that a caller can put a dimension in front
// of it.
QByteArray sheet(const QByteArray &body)
{
    return "<worksheet xmlns=\"" + kMainNs + "\">" + body + "</worksheet>";
}

// A workbook of one sheet (xl/worksheets/sheet1.xml), with optional shared
// strings and styles; parts in overrides replace or add to these.
Parts package(const QByteArray &sheetBody, const Parts &overrides = {})
{
    // The relationships name styles.xml and sharedStrings.xml although neither part is here by
    // default. A package without overrides therefore also checks that the reader copes with
    // targets that do not exist.
    Parts parts {
        { "_rels/.rels", relationships({ "rId1 officeDocument xl/workbook.xml" }) },
        { "xl/workbook.xml",
            "<workbook xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs
                + "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>" },
        { "xl/_rels/workbook.xml.rels",
            relationships({ "rId1 worksheet worksheets/sheet1.xml", "rId2 styles styles.xml",
                "rId3 sharedStrings sharedStrings.xml" }) },
        { "xl/worksheets/sheet1.xml", sheet("<sheetData>" + sheetBody + "</sheetData>") },
    };
    // insert() replaces the value of a key that is already there, which lets a test swap the
    // workbook or the sheet.
    for (auto it = overrides.cbegin(); it != overrides.cend(); ++it)
        parts.insert(it.key(), it.value());
    return parts;
}

// A cell's s attribute is an index into cellXfs: with { 0, 14, 164 }, s="2" means format 164. The
// date format in cellStyleXfs is a trap, since a reader that counted it too would be off by one.
QByteArray styles(const QByteArray &numFmts, const QList<int> &cellFormatIds)
{
    QByteArray xml = "<styleSheet xmlns=\"" + kMainNs + "\"><numFmts>" + numFmts
        + "</numFmts><cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs><cellXfs>";
    for (const int id : cellFormatIds)
        xml += "<xf numFmtId=\"" + QByteArray::number(id) + "\"/>";
    return xml + "</cellXfs></styleSheet>";
}

bool writeZip(const QString &path, const Parts &parts)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(it.key()))
            || file.write(it.value()) != it.value().size())
            return false;
        // A zip takes one open entry at a time, so this one is closed before the next begins.
        file.close();
    }
    // Closing writes the directory of the zip, so the error is asked for only afterwards.
    zip.close();
    return zip.getZipError() == UNZ_OK;
}

// A missing file, a missing entry and a failed open all give an empty array; the caller's XML then
// holds no elements and the comparison fails there.
QByteArray readZipEntry(const QString &path, const QString &name)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(name))
        return QByteArray();
    QuaZipFile file(&zip);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A cell of a written workbook as its XML shows it.
struct WrittenCell {
    QString text;
    // Taken from the cell's format, not from the cell itself.
    QString numFmtId;
    // As the rgb attribute has it, with alpha first; empty if the font names no such colour.
    QString fontColour;
};

// Works in two passes: styles.xml gives the list of font colours and the list of cell formats,
// then each cell of the sheet is resolved by index, from its s attribute to the format and from
// there to the font.
QMap<QString, WrittenCell> writtenCells(const QString &path)
{
    QStringList fontColours;
    QList<QPair<QString, int>> cellFormats; // numFmtId, fontId
    QXmlStreamReader styles(readZipEntry(path, "xl/styles.xml"));
    bool isInCellFormats = false;
    while (!styles.atEnd()) {
        const auto token = styles.readNext();
        // xf elements also occur in cellStyleXfs. The flag is set by the start tag of cellXfs and
        // cleared by its end tag, so only the formats that cells refer to are collected.
        if (styles.name() == QLatin1String("cellXfs"))
            isInCellFormats = token == QXmlStreamReader::StartElement;
        if (token != QXmlStreamReader::StartElement)
            continue;
        // The empty entry keeps the indexes right for fonts without a colour; a color element
        // fills it in later.
        if (styles.name() == QLatin1String("font"))
            fontColours.append(QString());
        else if (styles.name() == QLatin1String("color") && !fontColours.isEmpty())
            fontColours.last() = styles.attributes().value("rgb").toString();
        else if (styles.name() == QLatin1String("xf") && isInCellFormats)
            cellFormats.append({ styles.attributes().value("numFmtId").toString(),
                styles.attributes().value("fontId").toInt() });
    }

    QMap<QString, WrittenCell> cells;
    QXmlStreamReader sheet(readZipEntry(path, "xl/worksheets/sheet1.xml"));
    QString reference;
    while (!sheet.atEnd()) {
        if (sheet.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (sheet.name() == QLatin1String("c")) {
            reference = sheet.attributes().value("r").toString();
            // A cell without an s attribute gets 0 and with it the first format. An index beyond
            // the list gives an empty format id instead of a crash.
            const auto format = cellFormats.value(sheet.attributes().value("s").toInt());
            cells[reference] = { QString(), format.first, fontColours.value(format.second) };
        } else if (sheet.name() == QLatin1String("t")) {
            cells[reference].text = sheet.readElementText();
        } else if (sheet.name() == QLatin1String("v")) {
            // The prefix keeps numbers and texts apart: a cell stored as the number 12 reads
            // "number 12" and does not match an expected "12".
            cells[reference].text = "number " + sheet.readElementText();
        }
    }
    return cells;
}

QVariant dateTime(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// Compares value by value, so that a failure names the cell and both types.
void compareTables(const Table &actual, const Table &expected)
{
    // A failing check leaves this function but not its caller: the test is marked as failed and
    // still runs on.
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i) {
        QCOMPARE(actual.at(i).size(), expected.at(i).size());
        for (int j = 0; j < actual.at(i).size(); ++j) {
            const QVariant &value = actual.at(i).at(j);
            const QVariant &wanted = expected.at(i).at(j);
            // The types are compared as well because QVariant converts between numbers: an int 12
            // equals a double 12.0.
            if (value != wanted || value.userType() != wanted.userType())
                QFAIL(qPrintable(
                    QString("row %1, column %2: %3 (%4), expected %5 (%6)")
                        .arg(i)
                        .arg(j)
                        .arg(value.toString(), value.typeName(), wanted.toString(), wanted.typeName())));
        }
    }
}

} // namespace

class TestExcelHelper : public QObject
{
    Q_OBJECT

private slots:
    void readsLibraryWrittenWorkbook();
    void readsPackages_data();
    void readsPackages();
    void readsCommittedXlsx();
    void readsXls();
    void unreadableFiles_data();
    void unreadableFiles();
    void writesTextCellsWithColours();
    void writeReplacesLongerExport();
    void failedWriteKeepsOlderFile();
    void writtenWorkbookReadsBack();

private:
    // Shared by the tests and removed with its contents at the end, so each test uses file names
    // of its own.
    QTemporaryDir m_dir;
};

void TestExcelHelper::readsLibraryWrittenWorkbook()
{
    // Written by libxlsxwriter at build time (tests/make_library_xlsx.cpp):
    // row 1 empty, titles in row 2, data in rows 3 and 5, row 4 empty; the
    // upper-case suffix still means .xlsx.
    const QString path = QStringLiteral(LIBRARY_XLSX_FIXTURE);
    QVERIFY(path.endsWith("data.XLSX"));
    QVariantList header;
    const Table rows = ExcelHelper::getInstance()->getExcelList(path, header);
    compareTables({ header }, { { "Text", "Number", "Date", "Zero date", "Time", "Days" } });
    // Two rows come back, since the empty row 4 is left out. Cells that are missing in row 5 are
    // filled with empty strings up to the width of the table.
    compareTables(
        rows, { { "abc", 12.0, dateTime(2024, 1, 5, 13, 45), "", "", 3.0 }, { "", "only", "", "", "", "" } });
    // Although the value is a double, its text has no decimal point.
    QCOMPARE(rows.at(0).at(1).toString(), QString("12"));
}

void TestExcelHelper::readsPackages_data()
{
    QTest::addColumn<Parts>("parts");
    QTest::addColumn<Table>("expected"); // header first

    const auto inlineCell = [](const char *reference, const char *text) {
        return QByteArray("<c r=\"") + reference + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
    };
    // The header row that most of the packages below begin with.
    const QByteArray a1b1 = "<row r=\"1\">" + inlineCell("A1", "a") + inlineCell("B1", "b") + "</row>";

    // The dimension claims the whole sheet, 1048576 rows by 16384 columns. The table must follow
    // the cells that exist, or it would become huge.
    QTest::newRow("false dimension, A1:B2") << package(a1b1 + "<row r=\"2\"><c r=\"A2\"><v>1</v></c></row>",
        { { "xl/worksheets/sheet1.xml",
            sheet("<dimension ref=\"A1:XFD1048576\"/><sheetData>" + a1b1
                + "<row r=\"2\"><c r=\"A2\"><v>1</v></c></row></sheetData>") } })
                                            << Table { { "a", "b" }, { 1.0, "" } };
    // The opposite case: C3 lies outside the stated range and still counts. It widens the table to
    // three columns, and the missing row 2 gives no row.
    QTest::newRow("dimension smaller than the cells") << package({},
        { { "xl/worksheets/sheet1.xml",
            sheet("<dimension ref=\"A1\"/><sheetData><row r=\"1\">" + inlineCell("A1", "a")
                + "</row><row r=\"3\"><c r=\"C3\"><v>5</v></c></row></sheetData>") } })
                                                      << Table { { "a", "", "" }, { "", "", 5.0 } };
    // One row past the end of a sheet. The whole file is refused, so not even the valid header
    // arrives.
    QTest::newRow("row beyond 1048576")
        << package(a1b1 + "<row r=\"1048577\"><c><v>1</v></c></row>") << Table();
    // XFD is column 16384, so XFE is the first one that does not exist.
    QTest::newRow("cell beyond XFD") << package(a1b1 + "<row r=\"2\"><c r=\"XFE2\"><v>1</v></c></row>")
                                     << Table();
    // Z2 has a style but no value. If it counted, the table would be 26 columns wide.
    QTest::newRow("empty cells do not widen the range")
        << package(a1b1 + "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"Z2\" s=\"0\"/></row>")
        << Table { { "a", "b" }, { 1.0, "" } };

    // The runs of entry 1 are joined to "Full name", and the phonetic guide of entry 2 is left
    // out. Index 9 is past the three entries and gives an empty string.
    QTest::newRow("shared strings, runs, phonetic guides") << package(
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>2</v></c><c r=\"B2\" t=\"s\"><v>9</v></c></row>",
        { { "xl/sharedStrings.xml",
            "<sst xmlns=\"" + kMainNs
                + "\"><si><t>Name</t></si><si><r><t xml:space=\"preserve\">Full </t></r><r><t>name</t>"
                  "</r></si><si><t>東京</t><rPh sb=\"0\" eb=\"2\"><t>トウキョウ</t></rPh></si></sst>" } })
                                                           << Table { { "Name", "Full name" },
                                                                  { "東京", "" } };
    // The t attribute decides the type: b gives a bool, e the error text and str the text of a
    // formula result. Without it D2 is the number 2.0. The formulas themselves do not appear.
    QTest::newRow("booleans, errors, formula results") << package(a1b1
        + "<row r=\"2\"><c r=\"A2\" t=\"b\"><v>1</v></c><c r=\"B2\" t=\"e\"><v>#DIV/0!</v></c>"
          "<c r=\"C2\" t=\"str\"><f>A1&amp;B1</f><v>ab</v></c><c r=\"D2\"><f>1+1</f><v>2</v></c>"
          "</row>") << Table { { "a", "b", "", "" }, { true, "#DIV/0!", "ab", 2.0 } };

    // Style 2 is a date in spite of its bracketed prefix. Style 3 is a number although "[Red]"
    // contains a d, so searching the format for date letters must skip brackets. Style 4 uses id
    // 57, which has no numFmt entry here and still counts as a date.
    const QByteArray dateStyles = styles("<numFmt numFmtId=\"164\" formatCode=\"[$-409]d-mmm-yy\"/>"
                                         "<numFmt numFmtId=\"165\" formatCode=\"0.00_);[Red](0.00)\"/>",
        { 0, 14, 164, 165, 57 });
    // This system counts a 29 February 1900 that never existed. Serial 59 is 28 February and 61 is
    // 1 March; 60 has no real date and is given as 28 February. The fraction is the time of day:
    // 45296.75 is 18:00 on 5 January 2024.
    QTest::newRow("1900 system around the false leap day")
        << package(a1b1
                   + "<row r=\"2\"><c r=\"A2\" s=\"1\"><v>59</v></c><c r=\"B2\" s=\"1\"><v>60</v></c>"
                     "<c r=\"C2\" s=\"2\"><v>61</v></c><c r=\"D2\" s=\"1\"><v>45296.75</v></c>"
                     "<c r=\"E2\" s=\"3\"><v>45296</v></c><c r=\"F2\" s=\"4\"><v>45296</v></c></row>",
               { { "xl/styles.xml", dateStyles } })
        << Table { { "a", "b", "", "", "", "" },
               { dateTime(1900, 2, 28), dateTime(1900, 2, 28), dateTime(1900, 3, 1), dateTime(2024, 1, 5, 18),
                   45296.0, dateTime(2024, 1, 5) } };
    // Day numbers are 1462 lower than in the 1900 system: 45296 - 1462 = 43834, again 5 January
    // 2024. The 0.25 is a time without a day and comes back empty.
    QTest::newRow("1904 system") << package(
        a1b1 + "<row r=\"2\"><c r=\"A2\" s=\"1\"><v>43834</v></c><c r=\"B2\" s=\"1\"><v>0.25</v></c></row>",
        { { "xl/styles.xml", dateStyles },
            { "xl/workbook.xml",
                "<workbook xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs
                    + "\"><workbookPr date1904=\"1\"/><sheets><sheet name=\"S\" sheetId=\"1\" "
                      "r:id=\"rId1\"/></sheets></workbook>" } })
                                 << Table { { "a", "b" }, { dateTime(2024, 1, 5), "" } };

    // activeTab counts from 0, so 1 is sheet T. Its part is found by the relationship id, not by
    // position, and the target starts with a slash, from the root of the package. The row has no
    // number, and the empty column A is dropped.
    QTest::newRow("the active sheet") << package(a1b1,
        { { "xl/workbook.xml",
              "<workbook xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs
                  + "\"><bookViews><workbookView activeTab=\"1\"/></bookViews><sheets>"
                    "<sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/>"
                    "<sheet name=\"T\" sheetId=\"2\" r:id=\"rId9\"/></sheets></workbook>" },
            { "xl/_rels/workbook.xml.rels",
                relationships(
                    { "rId1 worksheet worksheets/sheet1.xml", "rId9 worksheet /xl/worksheets/other.xml" }) },
            { "xl/worksheets/other.xml",
                sheet("<sheetData><row>" + inlineCell("B1", "second") + "</row></sheetData>") } })
                                      << Table { { "second" } };
    // The cell is never closed. Nothing is returned, not even the row read before the damage.
    QTest::newRow("damaged XML") << package(a1b1 + "<row r=\"2\"><c r=\"A2\"><v>1</v></row>") << Table();
    // An 18-digit number written with every digit keeps them; written with
    // an exponent it is a double like any other.
    QTest::newRow("whole numbers beyond 2^53")
        << package(a1b1
               + "<row r=\"2\"><c r=\"A2\"><v>110101199003077777</v></c>"
                 "<c r=\"B2\"><v>-9007199254740993</v></c><c r=\"C2\"><v>123456789012345678901</v></c>"
                 "<c r=\"D2\"><v>1.101011990030778e+17</v></c><c r=\"E2\"><v>9007199254740991</v></c></row>")
        << Table { { "a", "b", "", "", "" },
               { qlonglong(110101199003077777), qlonglong(-9007199254740993), "123456789012345678901",
                   1.101011990030778e+17, 9007199254740991.0 } };
}

void TestExcelHelper::readsPackages()
{
    QFETCH(Parts, parts);
    QFETCH(Table, expected);

    // Each data row gets a file named after its tag, "1904 system" becoming 1904_system.xlsx, so a
    // tag must not contain a slash.
    const QString path = m_dir.filePath(QString("%1.xlsx").arg(QTest::currentDataTag()).replace(' ', '_'));
    QVERIFY(writeZip(path, parts));
    QVariantList header;
    const Table rows = ExcelHelper::getInstance()->getExcelList(path, header);
    // Puts the header back in front, as the expected tables have it. A refused file leaves both
    // empty and matches Table().
    compareTables(header.isEmpty() ? rows : Table { header } + rows, expected);
}

void TestExcelHelper::readsCommittedXlsx()
{
    // Inline strings only, no styles, no shared strings, no <dimension>; the
    // cells begin in column B.
    QVariantList header;
    const Table rows = ExcelHelper::getInstance()->getExcelList(kDataDir + "inline-strings.xlsx", header);
    compareTables({ header }, { { "Name", "Hello world" } });
    compareTables(rows, { { "张三", 7.0 }, { "x", true } });
}

void TestExcelHelper::readsXls()
{
    QVariantList header;
    const Table rows = ExcelHelper::getInstance()->getExcelList(kDataDir + "people.xls", header);
    compareTables({ header }, { { "Number", "Text", "Name", "Date", "Time" } });
    // Here the whole number 12 is an int, while the .xlsx tests expect doubles such as 12.0; the
    // type check of compareTables() tells them apart.
    compareTables(rows,
        { { 12, "12", "张三", dateTime(2024, 1, 5), "" },
            { 3.5, "", "李四", dateTime(2024, 1, 5, 13, 45), "" } });
}

// The last two rows are valid workbooks under the suffix of the other format; they count as
// unreadable too.
void TestExcelHelper::unreadableFiles_data()
{
    QTest::addColumn<QString>("content"); // a file copied to fileName, or none
    QTest::addColumn<QString>("fileName");
    QTest::newRow("missing .xlsx") << ""
                                   << "missing.xlsx";
    QTest::newRow("missing .xls") << ""
                                  << "missing.xls";
    QTest::newRow("text file as .xlsx") << "make-fixtures.py"
                                        << "text.xlsx";
    QTest::newRow("text file as .xls") << "make-fixtures.py"
                                       << "text.xls";
    QTest::newRow(".xlsx workbook named .xls") << "inline-strings.xlsx"
                                               << "modern.xls";
    QTest::newRow(".xls workbook named .xlsx") << "people.xls"
                                               << "legacy.xlsx";
}

void TestExcelHelper::unreadableFiles()
{
    QFETCH(QString, content);
    QFETCH(QString, fileName);

    const QString path = m_dir.filePath(fileName);
    // QFile::copy() does not overwrite, so an older file has to go first.
    QFile::remove(path);
    if (!content.isEmpty())
        QVERIFY(QFile::copy(kDataDir + content, path));
    // The mark shows whether a failed read touches the caller's header; it must come back
    // unchanged.
    QVariantList header = { "kept" };
    QVERIFY(ExcelHelper::getInstance()->getExcelList(path, header).isEmpty());
    QCOMPARE(header, QVariantList { "kept" });
}

// The mark RED## colours the whole cell wherever it stands, and every occurrence is cut out: "a
// RED##b RED##" becomes "a b " with its last blank kept.
void TestExcelHelper::writesTextCellsWithColours()
{
    const QString path = m_dir.filePath("colours.xlsx");
    QVERIFY(
        ExcelHelper::getInstance()->setExcel(path, { { "RED##Failed", "ok", "a RED##b RED##" }, { 12 } }));

    const QMap<QString, WrittenCell> cells = writtenCells(path);
    // The map sorts its keys as text, so A2 comes before B1. The expected list below follows that
    // order, not the order of the rows.
    QCOMPARE(cells.keys(), QStringList({ "A1", "A2", "B1", "C1" }));
    const QString red = "FFFF0000";
    const QString black = "FF000000";
    const QList<QPair<QString, QString>> expected
        = { { "Failed", red }, { "12", black }, { "ok", black }, { "a b ", red } };
    for (int i = 0; i < expected.size(); ++i) {
        const WrittenCell cell = cells.value(cells.keys().at(i));
        QCOMPARE(cell.text, expected.at(i).first);
        QCOMPARE(cell.fontColour, expected.at(i).second);
        // 49 is the built-in text format, so even the number 12 is stored as text.
        QCOMPARE(cell.numFmtId, QString("49"));
    }
}

void TestExcelHelper::writeReplacesLongerExport()
{
    const QString path = m_dir.filePath("export.xlsx");
    // Four rows first, then two: a row left over from the longer export would show up in the
    // second reading.
    QVERIFY(ExcelHelper::getInstance()->setExcel(path, { { "old" }, { 1 }, { 2 }, { 3 } }));
    QVERIFY(ExcelHelper::getInstance()->setExcel(path, { { "new" }, { 4 } }));
    QVariantList header;
    const Table rows = ExcelHelper::getInstance()->getExcelList(path, header);
    compareTables({ header }, { { "new" } });
    // The number comes back as a string because it was written as a text cell.
    compareTables(rows, { { "4" } });
    // Nothing of the write is left beside the file.
    QCOMPARE(QDir(m_dir.path()).entryList({ ".export.xlsx*" }, QDir::Files | QDir::Hidden), QStringList());
}

void TestExcelHelper::failedWriteKeepsOlderFile()
{
    // A path below a plain file can never be created, whatever rights the test runs with.
    QFile blocker(m_dir.filePath("plain-file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString belowFile = blocker.fileName() + "/out.xlsx";
    QVERIFY(!ExcelHelper::getInstance()->setExcel(belowFile, { { "a" } }));
    QVERIFY(!QFileInfo::exists(belowFile));

    // A table wider than the sheet is refused, and the older file stays.
    const QString path = m_dir.filePath("older.xlsx");
    QVERIFY(ExcelHelper::getInstance()->setExcel(path, { { "older" } }));
    // The lambda closes the file again before the next write to the same path.
    const QByteArray older = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QVariantList tooWide;
    // Counts from 0 to 16384 inclusive, which makes 16385 values, one more than a sheet has
    // columns.
    for (int i = 0; i <= 16384; ++i)
        tooWide.append(i);
    QVERIFY(!ExcelHelper::getInstance()->setExcel(path, { { "newer" }, tooWide }));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Compared byte by byte, so a rewritten file with the same cells would most likely fail too.
    QCOMPARE(file.readAll(), older);
    QCOMPARE(QDir(m_dir.path()).entryList({ ".older.xlsx*" }, QDir::Files | QDir::Hidden), QStringList());
}

void TestExcelHelper::writtenWorkbookReadsBack()
{
    const QString path = m_dir.filePath("roundtrip.xlsx");
    // Longer than the 32767 characters a cell can hold, so it must come back cut to that length.
    const QString longText(40000, QChar('x'));
    // Values that plain XML would not carry: the bell character is not allowed in it, a parser
    // turns \r\n into \n, and "_x0041_" looks like the escape for "A" but must stay as typed. The
    // second phone cell is empty, and the first number needs more than 32 bits.
    const Table table = { { "Name", "Phone", "Note" }, { "张三", 13812345678LL, "  two blanks" },
        { "", "", "x" }, { "bell\a", "_x0041_", "tab\tline\r\n" }, { "RED##失败", 36.5, longText } };
    QVERIFY(ExcelHelper::getInstance()->setExcel(path, table));

    QVariantList header;
    const Table rows = ExcelHelper::getInstance()->getExcelList(path, header);
    compareTables({ header }, { table.at(0) });
    // Everything returns as text, also 36.5, and the RED## mark is gone because it became the font
    // colour.
    compareTables(rows,
        { { "张三", "13812345678", "  two blanks" }, { "", "", "x" },
            { "bell\a", "_x0041_", "tab\tline\r\n" }, { "失败", "36.5", longText.left(32767) } });
}

CORVANE_TEST_GUILESS_MAIN(TestExcelHelper)
#include "tst_excelhelper.moc"

#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QuaZip;
class QuaZipFile;
class QXmlStreamReader;

// Reads the cells of one worksheet of an .xlsx workbook: the sheet that was
// active when the workbook was saved (the first when none is marked).
//
// The parts are streamed out of the zip; only the shared strings, the date
// styles and the cells that hold a value are kept. The used range is the
// bounding box of the cells that hold a value; the workbook's own
// <dimension> is not consulted, so a false one neither hides cells nor
// widens the rows.
//
// Values: numbers as double, texts as QString (rich-text runs joined),
// booleans as bool, error cells as their text (#DIV/0!), formulas as their
// cached result, numbers in a date format as QDateTime (see XlsxDateFormat).
// A whole number of 2^53 or more written with all its digits comes back as
// qlonglong (as its text beyond the range of that), so that an identity
// number held as a number keeps every digit; one written otherwise (with an
// exponent) is a double, whose lost digits the caller may detect by size.
//
// Reentrant: each read has its own state.
class XlsxSheetReader
{
public:
    using RowSink = std::function<void(QVariantList &row)>;

    // Reads the workbook at path and hands the rows that hold at least one
    // value to sink, top to bottom, each as wide as the used range; a
    // position without a value is an empty QString. Rows are handed over
    // only once the whole sheet has been read. Returns false, with a warning
    // in the log and no row handed over, when the file is missing, is no
    // readable workbook, or holds a cell reference beyond row 1,048,576 or
    // column XFD.
    static bool read(const QString &path, const RowSink &sink);

    ~XlsxSheetReader();

private:
    XlsxSheetReader();
    bool readPackage(const QString &path);
    void takeRows(const RowSink &sink);
    // The cells of one row that hold a value, by 1-based column, in file order.
    using SparseRow = std::vector<std::pair<int, QVariant>>;

    struct Relationship {
        QString type;
        QString target; // part name inside the zip, without a leading "/"
    };

    bool openPart(const QString &partName);
    void closePart();
    bool finishPart(const QString &partName);
    QHash<QString, Relationship> readRelationships(const QString &partName);
    bool readWorkbook(
        const QString &workbookPart, const QHash<QString, Relationship> &relationships, QString &sheetPart);
    bool readSharedStrings(const QString &partName);
    bool readStyles(const QString &partName);
    bool readSheet(const QString &partName);
    bool readCell(int rowNumber, int &columnNumber);
    QString readRichText(const QString &endElement);
    QVariant cellValue(const QString &type, int styleIndex, const QString &text) const;

    std::unique_ptr<QuaZip> m_zip;
    std::unique_ptr<QuaZipFile> m_part;
    std::unique_ptr<QXmlStreamReader> m_xml;

    bool m_isDate1904 = false;
    QVector<QString> m_sharedStrings;
    QVector<bool> m_isDateStyle; // by cell-format index

    std::map<int, SparseRow> m_rows; // by 1-based row number
    int m_firstColumn = 0;
    int m_lastColumn = 0;
};

/*
 * Reads one worksheet of an .xlsx package, which is a zip file of XML parts linked by relationship
 * parts. readPackage() follows these links from the package to the workbook, loads shared strings
 * and styles, picks the sheet and collects its cells sparsely in m_rows; takeRows() then widens
 * them to full rows for the sink. One part is open at a time: openPart() sets up m_part and m_xml,
 * the read methods advance that shared m_xml, and finishPart() reports whether the part was sound.
 */
#include "XlsxSheetReader.h"

#include "XlsxDateFormat.h"
#include "XlsxEscapes.h"

#include <quazip5/quazip.h>
#include <quazip5/quazipfile.h>

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QXmlStreamReader>

#include <cmath>

namespace {

// 2^53: from here on a double no longer holds every whole number.
constexpr double kExactIntegerLimit = 9007199254740992.0;

// An optional sign and decimal digits only.
bool isIntegerText(const QString &text)
{
    // A sign alone and an empty text are no integer, and neither are "12.0" and "1e20".
    const int first = text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+')) ? 1 : 0;
    if (first >= text.size())
        return false;
    for (int i = first; i < text.size(); ++i) {
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
            return false;
    }
    return true;
}

// The limits of the format: row 1,048,576 and column XFD.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

QString partFolder(const QString &partName)
{
    // "xl/workbook.xml" gives "xl"; a part at the top of the package gives an empty text.
    const int slash = partName.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : partName.left(slash);
}

// "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels"; the package itself ("")
// -> "_rels/.rels".
QString relationshipsPartOf(const QString &partName)
{
    const QString folder = partFolder(partName);
    const QString fileName = folder.isEmpty() ? partName : partName.mid(folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QLatin1String("_rels/") + fileName
        + QLatin1String(".rels");
}

QString resolveTarget(const QString &sourcePart, const QString &target)
{
    // A leading slash counts from the package root, and the zip's names carry no such slash. Other
    // targets are relative to the source's folder: "worksheets/sheet1.xml" in "xl/workbook.xml"
    // gives "xl/worksheets/sheet1.xml". cleanPath() resolves "..", which a zip lookup would take
    // literally.
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    const QString folder = partFolder(sourcePart);
    return QDir::cleanPath(folder.isEmpty() ? target : folder + QLatin1Char('/') + target);
}

// A missing attribute gives an empty text, so callers cannot tell it from one that is present but
// empty.
QString attribute(const QXmlStreamReader &xml, const char *name)
{
    return xml.attributes().value(QLatin1String(name)).toString();
}

QString attribute(const QXmlStreamAttributes &attributes, const char *name)
{
    return attributes.value(QLatin1String(name)).toString();
}

bool isElement(const QXmlStreamReader &xml, const char *name)
{
    // Compares the local name, so a file that puts a prefix on its elements reads the same.
    return xml.name() == QLatin1String(name);
}

// "B12" -> column 2, row 12. False when malformed or beyond the limits.
bool parseCellReference(const QString &reference, int &column, int &row)
{
    int i = 0;
    int parsedColumn = 0;
    for (; i < reference.size() && reference.at(i).isLetter(); ++i) {
        // isLetter() also accepts letters such as Ä, which land outside 0 to 25 and are rejected.
        const int letter = reference.at(i).toUpper().unicode() - 'A';
        if (letter < 0 || letter >= 26)
            return false;
        // Column letters are digits of base 26 that run from 1 to 26, with no zero: "AB" is 1 * 26
        // + 2 = 28 and "XFD" is 16384. Checking the limit after each letter also keeps a long run
        // of letters from overflowing the int.
        parsedColumn = parsedColumn * 26 + letter + 1;
        if (parsedColumn > kMaxColumns)
            return false;
    }
    const int firstDigit = i;
    int parsedRow = 0;
    for (; i < reference.size() && reference.at(i).isDigit(); ++i) {
        parsedRow = parsedRow * 10 + reference.at(i).digitValue();
        if (parsedRow > kMaxRows)
            return false;
    }
    // Rejects a reference without letters ("12"), without digits ("B"), with anything after the
    // digits ("B12x") and with row 0. The outputs are written only after this, so a failed call
    // leaves them as they were.
    if (firstDigit == 0 || i == firstDigit || i != reference.size() || parsedRow < 1)
        return false;
    column = parsedColumn;
    row = parsedRow;
    return true;
}

} // namespace

XlsxSheetReader::XlsxSheetReader() = default;

XlsxSheetReader::~XlsxSheetReader()
{
    closePart();
}

bool XlsxSheetReader::read(const QString &path, const RowSink &sink)
{
    XlsxSheetReader reader;
    if (!reader.readPackage(path))
        return false;
    // The whole sheet has been read by now, so the sink gets no row of a workbook that turns out
    // to be broken.
    reader.takeRows(sink);
    return true;
}

bool XlsxSheetReader::readPackage(const QString &path)
{
    m_zip = std::make_unique<QuaZip>(path);
    if (!m_zip->open(QuaZip::mdUnzip)) {
        qWarning() << "XlsxSheetReader: cannot open" << path << "as a zip file, error"
                   << m_zip->getZipError();
        return false;
    }

    // The usual name serves as the fallback when the package's relationships are missing or name
    // no workbook.
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    for (const Relationship &relationship : readRelationships(QString())) {
        if (relationship.type.endsWith(QLatin1String("/officeDocument")))
            workbookPart = relationship.target;
    }
    const QHash<QString, Relationship> workbookRelationships = readRelationships(workbookPart);
    bool isRead = true;
    // The hash gives its entries in no fixed order, which does no harm because strings and styles
    // do not depend on each other. Both must be loaded before readSheet(), since cellValue() looks
    // them up while the cells are read.
    for (const Relationship &relationship : workbookRelationships) {
        if (relationship.type.endsWith(QLatin1String("/sharedStrings")))
            isRead = isRead && readSharedStrings(relationship.target);
        else if (relationship.type.endsWith(QLatin1String("/styles")))
            isRead = isRead && readStyles(relationship.target);
    }
    QString sheetPart;
    // The order matters: readWorkbook() sets sheetPart and the date system, and readSheet() needs
    // both.
    isRead = isRead && readWorkbook(workbookPart, workbookRelationships, sheetPart) && readSheet(sheetPart);

    // The part goes before the zip, because it was opened on that QuaZip object.
    m_part.reset();
    m_zip.reset();
    if (!isRead)
        qWarning() << "XlsxSheetReader: cannot read the workbook" << path;
    return isRead;
}

void XlsxSheetReader::takeRows(const RowSink &sink)
{
    // With cells in columns B and D only, the first column is 2 and the last 4, so each row is 3
    // wide and D lands at index 2. A sheet without cells has no rows, and the width goes unused.
    const int width = m_lastColumn - m_firstColumn + 1;
    // Each sparse row is freed as soon as its full row exists, so the cells
    // are held twice only one row at a time.
    for (auto it = m_rows.begin(); it != m_rows.end(); it = m_rows.erase(it)) {
        QVariantList row;
        row.reserve(width);
        for (int i = 0; i < width; ++i)
            row.append(QString());
        // Cells are placed in the order they were read, so if a column occurs twice in a row, the
        // later cell wins. Columns without a cell keep the empty text.
        for (auto &cell : it->second)
            row[cell.first - m_firstColumn] = std::move(cell.second);
        sink(row);
    }
}

// Makes partName the current part. After false there is no m_xml, so a caller must return without
// reading or calling finishPart().
bool XlsxSheetReader::openPart(const QString &partName)
{
    closePart();
    // Part names of a package compare without regard to letter case.
    if (!m_zip->setCurrentFile(partName, QuaZip::csInsensitive))
        return false;
    m_part = std::make_unique<QuaZipFile>(m_zip.get());
    if (!m_part->open(QIODevice::ReadOnly)) {
        m_part.reset();
        return false;
    }
    m_xml = std::make_unique<QXmlStreamReader>(m_part.get());
    return true;
}

void XlsxSheetReader::closePart()
{
    // The XML reader holds a pointer to the part as its device, so it goes first.
    m_xml.reset();
    if (m_part)
        m_part->close();
}

bool XlsxSheetReader::finishPart(const QString &partName)
{
    // The read loops stop on atEnd(), which is true after an XML error as well as at a proper end;
    // only hasError() tells the two apart. It is asked, and the line number logged, before m_xml
    // is reset.
    bool isRead = !m_xml->hasError();
    if (!isRead)
        qWarning() << "XlsxSheetReader:" << partName << "line" << m_xml->lineNumber() << m_xml->errorString();
    m_xml.reset();
    // Closing checks the CRC of what was read.
    m_part->close();
    if (isRead && m_part->getZipError() != UNZ_OK) {
        qWarning() << "XlsxSheetReader:" << partName << "is damaged, zip error" << m_part->getZipError();
        isRead = false;
    }
    m_part.reset();
    return isRead;
}

// Gives the links of a part by their id, with targets resolved to names inside the package. A
// missing or damaged relationships part gives an empty hash rather than an error, and the caller
// goes on with what it has.
QHash<QString, XlsxSheetReader::Relationship> XlsxSheetReader::readRelationships(const QString &partName)
{
    QHash<QString, Relationship> relationships;
    const QString relationshipsPart = relationshipsPartOf(partName);
    if (!openPart(relationshipsPart))
        return relationships;
    while (!m_xml->atEnd()) {
        if (m_xml->readNext() != QXmlStreamReader::StartElement || !isElement(*m_xml, "Relationship"))
            continue;
        // An external target lies outside the package, so it cannot be opened as a part.
        if (attribute(*m_xml, "TargetMode") == QLatin1String("External"))
            continue;
        relationships.insert(attribute(*m_xml, "Id"),
            { attribute(*m_xml, "Type"), resolveTarget(partName, attribute(*m_xml, "Target")) });
    }
    if (!finishPart(relationshipsPart))
        relationships.clear();
    return relationships;
}

bool XlsxSheetReader::readWorkbook(
    const QString &workbookPart, const QHash<QString, Relationship> &relationships, QString &sheetPart)
{
    if (!openPart(workbookPart)) {
        qWarning() << "XlsxSheetReader: no workbook part" << workbookPart;
        return false;
    }
    // -1 means that no workbookView was seen; the first view counts, and one without an activeTab
    // attribute means tab 0.
    int activeTab = -1;
    QStringList sheetIds;
    while (!m_xml->atEnd()) {
        if (m_xml->readNext() != QXmlStreamReader::StartElement)
            continue;
        if (isElement(*m_xml, "workbookPr")) {
            const QString date1904 = attribute(*m_xml, "date1904");
            m_isDate1904 = date1904 == QLatin1String("1") || date1904 == QLatin1String("true");
        } else if (isElement(*m_xml, "workbookView") && activeTab < 0) {
            activeTab = qMax(0, attribute(*m_xml, "activeTab").toInt());
        } else if (isElement(*m_xml, "sheet")) {
            // r:id, whatever the prefix of the relationships namespace.
            for (const QXmlStreamAttribute &sheetAttribute : m_xml->attributes()) {
                // The namespace test passes over a plain id attribute, since an attribute without
                // a prefix has no namespace.
                if (sheetAttribute.name() == QLatin1String("id") && !sheetAttribute.namespaceUri().isEmpty())
                    sheetIds.append(sheetAttribute.value().toString());
            }
        }
    }
    if (!finishPart(workbookPart))
        return false;

    // activeTab counts chart sheets as well, so sheetIds keeps every id in file order and the type
    // is tested only after indexing. An id without a relationship yields an empty type and counts
    // as no worksheet.
    const auto isWorksheet = [&](const QString &id) {
        return relationships.value(id).type.endsWith(QLatin1String("/worksheet"));
    };
    // The active tab may be a chart sheet; then the first worksheet is read.
    if (activeTab >= 0 && activeTab < sheetIds.size() && isWorksheet(sheetIds.at(activeTab))) {
        sheetPart = relationships.value(sheetIds.at(activeTab)).target;
        return true;
    }
    for (const QString &id : sheetIds) {
        if (isWorksheet(id)) {
            sheetPart = relationships.value(id).target;
            return true;
        }
    }
    qWarning() << "XlsxSheetReader: the workbook has no worksheet";
    return false;
}

bool XlsxSheetReader::readSharedStrings(const QString &partName)
{
    if (!openPart(partName))
        return true; // a workbook without texts
    while (!m_xml->atEnd()) {
        if (m_xml->readNext() == QXmlStreamReader::StartElement && isElement(*m_xml, "si"))
            m_sharedStrings.append(readRichText("si"));
    }
    return finishPart(partName);
}

QString XlsxSheetReader::readRichText(const QString &endElement)
{
    // Texts of <t> elements, directly or in runs (<r>); phonetic guides
    // (<rPh>) are not part of the text.
    QString text;
    // Leaves m_xml on the end tag of endElement, so the caller's loop goes on behind it. Escapes
    // are decoded once, over the joined text of all runs.
    bool isPhonetic = false;
    while (!m_xml->atEnd()) {
        const QXmlStreamReader::TokenType token = m_xml->readNext();
        if (token == QXmlStreamReader::EndElement && m_xml->name() == endElement)
            break;
        if (token == QXmlStreamReader::StartElement && isElement(*m_xml, "rPh"))
            isPhonetic = true;
        else if (token == QXmlStreamReader::EndElement && isElement(*m_xml, "rPh"))
            isPhonetic = false;
        else if (token == QXmlStreamReader::StartElement && isElement(*m_xml, "t") && !isPhonetic)
            text += m_xml->readElementText();
    }
    return XlsxEscapes::decode(text);
}

bool XlsxSheetReader::readStyles(const QString &partName)
{
    if (!openPart(partName))
        return true; // every cell in the General format
    // Codes and ids are gathered first and matched after the loop, so their order in the part does
    // not matter. Id 14 without a custom code is a built-in date; id 164 with the code
    // "yyyy-mm-dd" is one by its letters.
    QHash<int, QString> customCodes;
    QVector<int> formatIds;
    // <xf> elements also occur outside <cellXfs>, for named styles. Counting those would shift the
    // positions that a cell's "s" attribute refers to.
    bool isInCellFormats = false;
    while (!m_xml->atEnd()) {
        const QXmlStreamReader::TokenType token = m_xml->readNext();
        if (token == QXmlStreamReader::StartElement && isElement(*m_xml, "numFmt"))
            customCodes.insert(attribute(*m_xml, "numFmtId").toInt(), attribute(*m_xml, "formatCode"));
        else if (isElement(*m_xml, "cellXfs"))
            isInCellFormats = token == QXmlStreamReader::StartElement;
        else if (token == QXmlStreamReader::StartElement && isElement(*m_xml, "xf") && isInCellFormats)
            formatIds.append(attribute(*m_xml, "numFmtId").toInt());
    }
    for (const int id : formatIds)
        m_isDateStyle.append(XlsxDateFormat::isDateFormat(id, customCodes.value(id)));
    return finishPart(partName);
}

bool XlsxSheetReader::readSheet(const QString &partName)
{
    if (!openPart(partName)) {
        qWarning() << "XlsxSheetReader: no worksheet part" << partName;
        return false;
    }
    int rowNumber = 0;
    int columnNumber = 0;
    bool areCellsValid = true;
    while (areCellsValid && !m_xml->atEnd()) {
        if (m_xml->readNext() != QXmlStreamReader::StartElement)
            continue;
        if (isElement(*m_xml, "row")) {
            const QString reference = attribute(*m_xml, "r");
            // A row without a number follows the one before: after row 5 comes 6. A number that
            // cannot be parsed becomes 0 and fails the range check below.
            rowNumber = reference.isEmpty() ? rowNumber + 1 : reference.toInt();
            columnNumber = 0;
            areCellsValid = rowNumber >= 1 && rowNumber <= kMaxRows;
        } else if (isElement(*m_xml, "c")) {
            areCellsValid = readCell(rowNumber, columnNumber);
        }
    }
    if (!areCellsValid)
        qWarning() << "XlsxSheetReader: a cell lies beyond the sheet's limits, near line"
                   << m_xml->lineNumber();
    // finishPart() stands first so that the part is closed even when the cells were invalid.
    return finishPart(partName) && areCellsValid;
}

// Reads one <c> element up to its end tag and stores its value. columnNumber is the column of the
// previous cell on entry and of this one on return. False means a malformed reference or a
// position outside the limits.
bool XlsxSheetReader::readCell(int rowNumber, int &columnNumber)
{
    // A cell without a reference follows the previous one in its row.
    int row = rowNumber;
    int column = columnNumber + 1;
    // One copy of the attributes: a sheet has millions of cells.
    const QXmlStreamAttributes attributes = m_xml->attributes();
    const QString reference = attribute(attributes, "r");
    if (!reference.isEmpty() && !parseCellReference(reference, column, row))
        return false;
    // Row 0 means a cell that stands outside any row and has no reference. The column needs its
    // own check because counting on from XFD gives 16385 without passing parseCellReference().
    if (row < 1 || column > kMaxColumns)
        return false;
    // This comes before the value is read, so that an empty cell still moves the count for a next
    // cell without a reference.
    columnNumber = column;

    const QString type = attribute(attributes, "t");
    // A missing "s" gives 0, the first cell format.
    const int styleIndex = attributes.value(QLatin1String("s")).toInt();
    QString text;
    bool hasValue = false;
    while (!m_xml->atEnd()) {
        const QXmlStreamReader::TokenType token = m_xml->readNext();
        if (token == QXmlStreamReader::EndElement && isElement(*m_xml, "c"))
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (isElement(*m_xml, "v")) {
            text = m_xml->readElementText();
            hasValue = true;
        } else if (isElement(*m_xml, "is")) {
            text = readRichText(QStringLiteral("is"));
            hasValue = true;
        }
    }
    // A cell with formatting alone is not stored: it neither widens the sheet nor creates a row,
    // and a row without stored cells never reaches the sink.
    if (!hasValue)
        return true;

    m_rows[row].emplace_back(column, cellValue(type, styleIndex, text));
    // 0 stands for no column yet, as columns count from 1.
    m_firstColumn = m_firstColumn == 0 ? column : qMin(m_firstColumn, column);
    m_lastColumn = qMax(m_lastColumn, column);
    return true;
}

// Turns the raw text of a cell into a value by its type attribute; without one of the types
// handled first, the text is taken for a number. It relies on the strings, styles and date system
// already being loaded.
QVariant XlsxSheetReader::cellValue(const QString &type, int styleIndex, const QString &text) const
{
    if (type == QLatin1String("s")) {
        bool isNumber = false;
        const int index = text.toInt(&isNumber);
        // An index that is no number or lies outside the list gives an empty text instead of
        // failing the sheet.
        return isNumber && index >= 0 && index < m_sharedStrings.size() ? m_sharedStrings.at(index)
                                                                        : QString();
    }
    if (type == QLatin1String("str"))
        return XlsxEscapes::decode(text);
    // Inline texts were decoded by readRichText() already. A second pass would turn a literal
    // _x000D_ into a carriage return.
    if (type == QLatin1String("inlineStr") || type == QLatin1String("e"))
        return text;
    if (type == QLatin1String("b"))
        return text.trimmed() == QLatin1String("1") || text.trimmed() == QLatin1String("true");
    if (type == QLatin1String("d")) {
        const QDateTime dateTime = QDateTime::fromString(text.trimmed(), Qt::ISODate);
        if (!dateTime.isValid())
            return text;
        // The day before serial day 1 marks a time without a date and gives an empty text, as
        // dateFromSerial() does for serials below 1.
        return dateTime.date() == QDate(1899, 12, 31) ? QVariant(QString()) : QVariant(dateTime);
    }
    const QString trimmed = text.trimmed();
    bool isNumber = false;
    const double number = trimmed.toDouble(&isNumber);
    if (!isNumber)
        return text;
    // A style index outside the list is treated as no date, which also covers a workbook without
    // styles.
    if (styleIndex >= 0 && styleIndex < m_isDateStyle.size() && m_isDateStyle.at(styleIndex))
        return XlsxDateFormat::dateFromSerial(number, m_isDate1904);
    // A whole number beyond what a double holds exactly (an identity number
    // of 18 digits) keeps the digits the file wrote.
    if (std::fabs(number) >= kExactIntegerLimit && isIntegerText(trimmed)) {
        bool fits = false;
        // As a double, 123456789012345678 would become 123456789012345680; as a qlonglong it stays
        // exact. Twenty digits such as 12345678901234567890 do not fit a qlonglong, so they stay
        // text.
        const qlonglong integer = trimmed.toLongLong(&fits);
        return fits ? QVariant(integer) : QVariant(trimmed);
    }
    return number;
}

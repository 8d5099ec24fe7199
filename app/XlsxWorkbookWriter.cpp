/*
 * Builds a one-sheet .xlsx package by streaming its parts into a zip, one part open at a time.
 * begin opens the zip, writes the fixed parts and leaves the sheet's part open; addText and endRow
 * then go through m_sheet into m_part and on into m_zip. finish ends the sheet, closes its part
 * and only then adds the content types and the pictures gathered by addPicture. m_sheet also marks
 * the state: it is null until begin succeeds and again after finish, and cells arriving then are
 * dropped.
 */
#include "XlsxWorkbookWriter.h"

#include "XlsxEscapes.h"

#include <quazip5/quazip.h>
#include <quazip5/quazipfile.h>
#include <quazip5/quazipnewinfo.h>

#include <QDebug>
#include <QXmlStreamWriter>

namespace {

// Macros rather than constants, because the compiler joins them with the neighbouring literals and
// QStringLiteral accepts only a literal.
#define XML_HEADER "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
#define MAIN_NS "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
// Ends in a slash; the kind of relationship, such as "styles", is appended directly.
#define RELATIONSHIP_TYPE "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"

// The fixed parts of the package, written before the sheet.
const struct {
    // Path inside the zip, without a leading slash.
    const char *name;
    // Zero-terminated text; begin takes its length from the terminator.
    const char *content;
} kFixedParts[] = {
    { "_rels/.rels",
        XML_HEADER "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                   "<Relationship Id=\"rId1\" Type=\"" RELATIONSHIP_TYPE
                   "officeDocument\" Target=\"xl/workbook.xml\"/>"
                   "</Relationships>" },
    { "xl/workbook.xml",
        XML_HEADER "<workbook xmlns=\"" MAIN_NS "\" "
                   "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                   "<bookViews><workbookView activeTab=\"0\"/></bookViews>"
                   "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>" },
    { "xl/_rels/workbook.xml.rels",
        XML_HEADER "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                   "<Relationship Id=\"rId1\" Type=\"" RELATIONSHIP_TYPE
                   "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                   "<Relationship Id=\"rId2\" Type=\"" RELATIONSHIP_TYPE "styles\" Target=\"styles.xml\"/>"
                   "</Relationships>" },
    // Cell formats: 0 the default, 1 black text, 2 red text (see styleOf).
    { "xl/styles.xml",
        XML_HEADER
        "<styleSheet xmlns=\"" MAIN_NS "\">"
        "<fonts count=\"3\">"
        "<font><sz val=\"11\"/><color theme=\"1\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
        "<font><sz val=\"11\"/><color rgb=\"FF000000\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
        "<font><sz val=\"11\"/><color rgb=\"FFFF0000\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
        "</fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
        "borderId=\"0\"/></cellStyleXfs>"
        "<cellXfs count=\"3\">"
        "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
        "<xf numFmtId=\"49\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\" "
        "applyFont=\"1\"/>"
        "<xf numFmtId=\"49\" fontId=\"2\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\" "
        "applyFont=\"1\"/>"
        "</cellXfs>"
        "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
        "</styleSheet>" },
};

// The package's content types; the drawing's and the pictures' only when
// the sheet has pictures.
QByteArray contentTypes(bool hasPictures)
{
    // The part names here start with "/", unlike the names used for the zip entries. The
    // relationship parts need no entry of their own, since the "rels" extension covers them.
    QByteArray types = XML_HEADER
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    // The one png default covers all the xl/media images, however many there are.
    if (hasPictures)
        types += "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                 "<Override PartName=\"/xl/drawings/drawing1.xml\" "
                 "ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>";
    types += "<Override PartName=\"/xl/workbook.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
             "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
             "<Override PartName=\"/xl/styles.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
             "</Types>";
    return types;
}

// English Metric Units of a pixel at 96 dpi.
constexpr qint64 kEmuPerPixel = 9525;

// The result is a position in the cellXfs list of xl/styles.xml above, so reordering that list
// means changing these numbers too.
const char *styleOf(XlsxWorkbookWriter::FontColour colour)
{
    return colour == XlsxWorkbookWriter::Red ? "2" : "1";
}

// Turns a 1-based row and column into an A1-style reference, so row 5, column 28 gives "AB5".
QString cellReference(int row, int column)
{
    QString letters;
    // Letters count from 1 with no zero digit, hence the "- 1" in both places. Column 28 gives 27
    // % 26 = 1, "B", then rest = 27 / 26 = 1, which gives "A" in front. Column 26 gives "Z" and
    // rest = 25 / 26 = 0, which ends the loop.
    for (int rest = column; rest > 0; rest = (rest - 1) / 26)
        letters.prepend(QChar('A' + (rest - 1) % 26));
    return letters + QString::number(row);
}

} // namespace

XlsxWorkbookWriter::XlsxWorkbookWriter(const QString &path)
    : m_path(path)
{
}

// Tears down from the top: the XML writer points at the part and the part at the zip, so each must
// go before what it writes to.
XlsxWorkbookWriter::~XlsxWorkbookWriter()
{
    m_sheet.reset();
    m_part.reset();
    if (m_zip && m_zip->isOpen())
        m_zip->close();
}

bool XlsxWorkbookWriter::begin()
{
    m_zip = std::make_unique<QuaZip>(m_path);
    if (!m_zip->open(QuaZip::mdCreate)) {
        qWarning() << "XlsxWorkbookWriter: cannot create" << m_path << "zip error" << m_zip->getZipError();
        m_hasFailed = true;
        return false;
    }
    // Stops at the first part that fails. m_sheet is then still null, so later addText calls do
    // nothing.
    for (const auto &part : kFixedParts) {
        if (!writePart(part.name, QByteArray(part.content)))
            return false;
    }
    // This part stays open until finish, so no other part can be written in between.
    if (!openPart("xl/worksheets/sheet1.xml"))
        return false;
    // The writer holds a plain pointer to m_part, which must therefore outlive it.
    m_sheet = std::make_unique<QXmlStreamWriter>(m_part.get());
    m_sheet->writeStartDocument(QStringLiteral("1.0"), true);
    // Namespaces declared before an element is started are attached to the next one, here the
    // worksheet root. The "r" prefix is needed later by the drawing reference in finish.
    m_sheet->writeDefaultNamespace(QStringLiteral(MAIN_NS));
    m_sheet->writeNamespace(QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships"),
        QStringLiteral("r"));
    m_sheet->writeStartElement(QStringLiteral("worksheet"));
    m_sheet->writeStartElement(QStringLiteral("sheetData"));
    return true;
}

void XlsxWorkbookWriter::addText(const QString &text, FontColour colour)
{
    if (!m_sheet)
        return;
    // The row element is opened by its first cell. A row without cells thus writes nothing, yet
    // endRow still counts it: a cell, two endRow calls and another cell give rows 1 and 3.
    if (!m_isRowOpen) {
        m_sheet->writeStartElement(QStringLiteral("row"));
        m_sheet->writeAttribute(QStringLiteral("r"), QString::number(m_row));
        m_isRowOpen = true;
    }
    // An empty text is a blank cell that keeps the text format.
    m_sheet->writeStartElement(QStringLiteral("c"));
    m_sheet->writeAttribute(QStringLiteral("r"), cellReference(m_row, m_column++));
    m_sheet->writeAttribute(QStringLiteral("s"), QLatin1String(styleOf(colour)));
    if (!text.isEmpty()) {
        // The text sits in the cell itself, so the package needs no shared strings part and no
        // text has to be held back.
        m_sheet->writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
        m_sheet->writeStartElement(QStringLiteral("is"));
        m_sheet->writeStartElement(QStringLiteral("t"));
        // Without this, a reader may drop spaces at the start or end of the text.
        m_sheet->writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        // encode deals with the characters XML cannot hold; writeCharacters then escapes the
        // markup characters such as "<" and "&".
        m_sheet->writeCharacters(XlsxEscapes::encode(text));
        m_sheet->writeEndElement();
        m_sheet->writeEndElement();
    }
    m_sheet->writeEndElement();
}

void XlsxWorkbookWriter::endRow()
{
    if (m_sheet && m_isRowOpen)
        m_sheet->writeEndElement();
    m_isRowOpen = false;
    ++m_row;
    m_column = 1;
}

void XlsxWorkbookWriter::addPicture(int row, int column, const QByteArray &png, const QSize &size)
{
    // Silently ignores a cell outside the 1-based grid, empty data, or a size whose width or
    // height is zero or less.
    if (row < 1 || column < 1 || png.isEmpty() || size.isEmpty())
        return;
    m_pictures.append({ row, column, png, size });
}

bool XlsxWorkbookWriter::finish()
{
    if (m_sheet) {
        // The caller may leave out endRow after the last row.
        if (m_isRowOpen)
            endRow();
        m_sheet->writeEndElement(); // sheetData
        if (!m_pictures.isEmpty()) {
            // The worksheet schema wants the drawing element after sheetData. Its rId1 is resolved
            // by the sheet's relationship part, which writeDrawing writes.
            m_sheet->writeEmptyElement(QStringLiteral("drawing"));
            m_sheet->writeAttribute(
                QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships"),
                QStringLiteral("id"), QStringLiteral("rId1"));
        }
        m_sheet->writeEndDocument();
        m_hasFailed = m_hasFailed || m_sheet->hasError();
        // Drop the writer before closePart destroys the device it points at.
        m_sheet.reset();
        m_hasFailed = !closePart() || m_hasFailed;
        m_hasFailed = !writePart("[Content_Types].xml", contentTypes(!m_pictures.isEmpty())) || m_hasFailed;
        m_hasFailed = !writeDrawing() || m_hasFailed;
    }
    if (m_zip && m_zip->isOpen()) {
        // Closing writes the zip's central directory, so errors can still appear here and are read
        // afterwards.
        m_zip->close();
        m_hasFailed = m_hasFailed || m_zip->getZipError() != ZIP_OK;
    }
    if (m_hasFailed)
        qWarning() << "XlsxWorkbookWriter: writing" << m_path << "failed";
    return !m_hasFailed;
}

// Writes the chain that leads from the sheet to the images: sheet relationships, drawing, drawing
// relationships, then the PNG files. The targets are relative to the folder of the part that owns
// them, hence the "../".
bool XlsxWorkbookWriter::writeDrawing()
{
    if (m_pictures.isEmpty())
        return true;
    QByteArray sheetRels = XML_HEADER
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" RELATIONSHIP_TYPE "drawing\" Target=\"../drawings/drawing1.xml\"/>"
        "</Relationships>";
    QByteArray drawing = XML_HEADER
        "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
        "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
    QByteArray drawingRels = XML_HEADER
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (int i = 0; i < m_pictures.size(); ++i) {
        const Picture &picture = m_pictures.at(i);
        // The number ties the picture's rId, its relationship and its media file together: the
        // first is rId1 and image1.png, while its shape id is 2. Anchors count from 0, so a
        // picture at row 3, column 2 gets row 2, col 1. Sizes are multiplied in 64 bits: 100
        // pixels become 952,500 units.
        const QByteArray id = QByteArray::number(i + 1);
        // A one-cell anchor: the picture keeps its size at the cell's corner.
        drawing += "<xdr:oneCellAnchor><xdr:from><xdr:col>" + QByteArray::number(picture.column - 1)
            + "</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>" + QByteArray::number(picture.row - 1)
            + "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:ext cx=\""
            + QByteArray::number(picture.size.width() * kEmuPerPixel) + "\" cy=\""
            + QByteArray::number(picture.size.height() * kEmuPerPixel)
            + "\"/><xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"" + QByteArray::number(i + 2) + "\" name=\"Picture "
            + id + "\"/><xdr:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></xdr:cNvPicPr></xdr:nvPicPr>"
            "<xdr:blipFill><a:blip r:embed=\"rId" + id + "\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill>"
            "<xdr:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\""
            + QByteArray::number(picture.size.width() * kEmuPerPixel) + "\" cy=\""
            + QByteArray::number(picture.size.height() * kEmuPerPixel)
            + "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic>"
              "<xdr:clientData/></xdr:oneCellAnchor>";
        drawingRels += "<Relationship Id=\"rId" + id + "\" Type=\"" RELATIONSHIP_TYPE
                       "image\" Target=\"../media/image" + id + ".png\"/>";
    }
    drawing += "</xdr:wsDr>";
    drawingRels += "</Relationships>";
    if (!writePart("xl/worksheets/_rels/sheet1.xml.rels", sheetRels) || !writePart("xl/drawings/drawing1.xml", drawing)
        || !writePart("xl/drawings/_rels/drawing1.xml.rels", drawingRels))
        return false;
    // Must number the files as the loop above did, or the relationships would point at the wrong
    // images.
    for (int i = 0; i < m_pictures.size(); ++i) {
        const QByteArray name = "xl/media/image" + QByteArray::number(i + 1) + ".png";
        if (!writePart(name.constData(), m_pictures.at(i).png))
            return false;
    }
    return true;
}

// Writes a whole part in one go. No other part may be open, so begin calls it before opening the
// sheet and finish after closing it.
bool XlsxWorkbookWriter::writePart(const char *name, const QByteArray &content)
{
    if (!openPart(name))
        return false;
    m_hasFailed = m_part->write(content) != content.size();
    // closePart stands first so that the part is closed even after a short write.
    return closePart() && !m_hasFailed;
}

bool XlsxWorkbookWriter::openPart(const char *name)
{
    m_part = std::make_unique<QuaZipFile>(m_zip.get());
    if (!m_part->open(QIODevice::WriteOnly, QuaZipNewInfo(QLatin1String(name)))) {
        qWarning() << "XlsxWorkbookWriter: cannot add" << name << "to" << m_path;
        m_hasFailed = true;
        return false;
    }
    return true;
}

bool XlsxWorkbookWriter::closePart()
{
    m_part->close();
    // close returns nothing, and compressed data may be flushed only there, so the error has to be
    // fetched afterwards.
    if (m_part->getZipError() != ZIP_OK)
        m_hasFailed = true;
    m_part.reset();
    return !m_hasFailed;
}

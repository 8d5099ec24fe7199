#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QVector>

#include <memory>

class QuaZip;
class QuaZipFile;
class QXmlStreamWriter;

// Writes a fresh .xlsx workbook of one sheet whose cells are texts in the
// number format "@" (built-in format 49), in a black or a red font.
//
// The sheet is streamed into the zip as it is written, so memory does not
// grow with the table. Cells go in row by row, left to right, from A1:
//
//     XlsxWorkbookWriter writer(path);
//     writer.begin();
//     writer.addText("Name", XlsxWorkbookWriter::Black);
//     writer.endRow();
//     ...
//     bool isSaved = writer.finish();
//
// Pictures are PNG files anchored at a cell's top left corner with their
// size in pixels (addPicture, any time before finish); they are kept in
// memory and written with the sheet's drawing part at finish.
//
// The caller keeps within the sheet's limits (1,048,576 rows, 16,384
// columns, 32,767 characters a cell). Characters that XML cannot hold are
// written in the format's _xHHHH_ escape. Not thread-safe; one object per
// workbook.
class XlsxWorkbookWriter
{
public:
    enum FontColour { Black, Red };

    explicit XlsxWorkbookWriter(const QString &path);
    ~XlsxWorkbookWriter();

    // Creates the file (replacing one there) and writes every part but the
    // sheet's cells. False when the file cannot be created.
    bool begin();
    void addText(const QString &text, FontColour colour);
    void endRow();
    // A PNG anchored at the cell (1-based row and column), shown at size.
    void addPicture(int row, int column, const QByteArray &png, const QSize &size);
    // Completes the sheet and the zip. True when everything was written.
    bool finish();

private:
    bool writePart(const char *name, const QByteArray &content);
    bool openPart(const char *name);
    bool closePart();
    bool writeDrawing();

    struct Picture {
        int row;
        int column;
        QByteArray png;
        QSize size;
    };
    QVector<Picture> m_pictures;

    QString m_path;
    std::unique_ptr<QuaZip> m_zip;
    std::unique_ptr<QuaZipFile> m_part;
    std::unique_ptr<QXmlStreamWriter> m_sheet;
    bool m_isRowOpen = false;
    int m_row = 1; // 1-based row of the next cell
    int m_column = 1; // 1-based column of the next cell
    bool m_hasFailed = false;
};

#pragma once

#include "DevProgressDialog.h"
#include "ZqMessageBoxFlowDownWidget.h"

#include <OstrelMessages.h>

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QVariant>

#include <functional>

class QWidget;

// The plate library page's workbook import and its export of a library.
// The import checks every row with the plate record dialog's rules, refuses
// a plate the library or an earlier row already holds, adds one record per
// accepted row with a progress dialog over the page, offers a result
// workbook with one verdict per row and closes with the counts of added,
// refused and not tried rows (a warning when any was refused or not tried).
// The progress dialog's Cancel (its Escape, its closing) stops the adding
// between two rows: the plates added stay, the rows left are not tried. The
// window is served between rows, so it never waits for more than one add.
// A workbook that cannot be read is refused with its reason and the words
// that nothing was imported. The export writes every
// plate of the library, all pages of it, so that importing the workbook
// gives the same plates with the same validity. Feedback goes to toasts on
// the page. GUI thread only; every request is synchronous, and the window
// is served between two.
class PlateWorkbookTransfer
{
    Q_DECLARE_TR_FUNCTIONS(PlateWorkbookTransfer)

public:
    enum Outcome {
        Imported, // rows were tried; the result workbook saved when a name was given
        NotRead, // file missing, unreadable, without data rows, or the library not listed
        ResultNotWritten, // the chosen result file could not be written
    };

    // Writes a workbook; ExcelHelper's writer unless a test replaces it.
    using Writer = std::function<bool(const QString &path, const QList<QVariantList> &rows)>;

    explicit PlateWorkbookTransfer(QWidget *page);

    // Imports the workbook at path into the library. The caller reloads its
    // table when the outcome is Imported or ResultNotWritten.
    Outcome importWorkbook(QString path, int libraryId);
    int addedCount() const { return m_added; }
    int refusedCount() const { return m_refused; }
    // Rows left when the import was cancelled.
    int notTriedCount() const { return m_notTried; }
    // The closing message of the last import and its kind: success when
    // every row was added, a warning when any was refused, an error when
    // the result workbook could not be written.
    QString summary() const { return m_summary; }
    ZqMessageBoxFlowDownWidget::MessageType summaryKind() const { return m_summaryKind; }

    // Writes every plate of the library, in the order the page lists them,
    // to path, with a progress dialog whose Cancel stops the reading between
    // two pages (PagedExport: the library's count is the first page's, and
    // the page may close meanwhile). False when the library cannot be read,
    // none of its plates can (nothing to export), the operator stopped it or
    // the page went, or the file cannot be written; nothing is written then.
    // How it ended is said on screen once the dialog is gone. The workbook
    // is written off the GUI thread.
    bool exportLibrary(const QString &path, int libraryId);
    // Told after each page but the last how many plates were read of how
    // many; false stops the reading.
    using PageRead = std::function<bool(int read, int total)>;
    // Every plate of a library, read page by page. False when a page fails
    // or pageRead stopped it.
    static bool loadLibrary(int libraryId, QList<OstrelArchive> &records, const PageRead &pageRead = {});

    // The folder file names are proposed in: the program's folder when it
    // can be written, otherwise the user's documents.
    static QString proposedFolder();

    static void setWriter(Writer writer);
    // The number of plates loadLibrary asks for per page (100); 0 or less
    // restores it. Lets a short library span several pages.
    static void setLibraryPageSize(int size);
    QList<QVariantList> lastResultRows() const { return m_resultRows; }
    DevProgressDialog *progressDialog() const { return m_progress; }

    // Writes through the writer in force; the one way every plate workbook
    // is written.
    static bool writeWorkbook(const QString &path, const QList<QVariantList> &rows);

private:
    // The warning toast of a workbook not imported at all.
    void refuseFile(const QString &reason);

    QWidget *m_page = nullptr;
    QPointer<DevProgressDialog> m_progress;
    QList<QVariantList> m_resultRows;
    int m_added = 0;
    int m_refused = 0;
    int m_notTried = 0;
    QString m_summary;
    ZqMessageBoxFlowDownWidget::MessageType m_summaryKind = ZqMessageBoxFlowDownWidget::Success;
};

#pragma once

#include "DevProgressDialog.h"

#include <OstrelMessages.h>

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QVariant>

#include <functional>

class QWidget;

// The plate library page's workbook import and its export of the listed
// plates. The import adds one record per accepted row to a library, with a
// progress dialog over the page, and offers a result workbook with one
// verdict per row; the export writes the page of records listed last.
// Feedback goes to toasts on the page. GUI thread only; every request is
// synchronous.
class PlateWorkbookTransfer
{
    Q_DECLARE_TR_FUNCTIONS(PlateWorkbookTransfer)

public:
    enum Outcome {
        Imported, // records were tried; the result workbook saved when a name was given
        NothingToAdd, // no row gave a record
        NotRead, // file missing, unreadable or without data rows
        ResultNotWritten, // the chosen result file could not be written
    };

    // Writes a workbook; ExcelHelper's writer unless a test replaces it.
    using Writer = std::function<bool(const QString &path, const QList<QVariantList> &rows)>;

    explicit PlateWorkbookTransfer(QWidget *page);

    // Imports the workbook at path into the library. The caller reloads its
    // table when the outcome is Imported.
    Outcome importWorkbook(QString path, int libraryId);
    // Writes the records the page lists, in its table order, to path. False
    // (after the failure toast) when the file cannot be written.
    bool exportListed(const QString &path, const QList<OstrelArchive> &records);

    // The folder file names are proposed in: the program's folder when it
    // can be written, otherwise the user's documents.
    static QString proposedFolder();

    static void setWriter(Writer writer);
    QList<QVariantList> lastResultRows() const { return m_resultRows; }
    DevProgressDialog *progressDialog() const { return m_progress; }

    // Writes through the writer in force; the one way every plate workbook
    // is written.
    static bool writeWorkbook(const QString &path, const QList<QVariantList> &rows);

private:

    QWidget *m_page = nullptr;
    QPointer<DevProgressDialog> m_progress;
    QList<QVariantList> m_resultRows;
};

#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent>

#include <QList>
#include <QVariant>

#include <functional>

class DevProgressDialog;
class QWidget;

// An export that reads the platform page by page and then writes one
// workbook: a progress dialog over the page from the start, whose Cancel
// (its Escape, its closing) stops the reading between two pages; the window
// is served between pages, and the workbook is written on a worker thread
// while the window is served. A stopped export writes nothing. GUI thread
// only.
//
// The export is its own: it reads the query it was given when it began,
// page after page, up to the count of the first answer, whatever another
// search (in this window or another) does meanwhile; it never reads the
// request managers' shared paging. The page may be closed, and freed, while
// the window is served: the export then stops, and the page is never used
// again (the read and write functions must not use it either). How the
// export ended is said once, after its dialog is gone: on the page while it
// is shown, else on the active window.
class PagedExport
{
    Q_DECLARE_TR_FUNCTIONS(PagedExport)

public:
    enum Outcome {
        Written, // every page read and the workbook written
        Stopped, // the operator stopped it, or its page went away: nothing written
        ReadFailed, // a page could not be read: nothing written
        NothingRead, // the query has no record: nothing written
        NotWritten, // the workbook could not be written
    };

    // One page of the export's query as the platform answered it.
    struct Page
    {
        bool isRead = false;
        int records = 0; // records on this page
        int total = 0; // the answer's count of the whole query
        int pageCount = 0; // the answer's count of pages; 0 when it does not tell
        QString error; // why it was not read
    };
    // Reads page pageNumber (from 1) of the export's own query and keeps its
    // records; its own copy of the query, never the page's widgets.
    using ReadPage = std::function<Page(int pageNumber)>;
    // A page read: its number of records and the answer's paging (a record
    // with total_count and page_count).
    template <typename Paging> static Page read(int records, const Paging &paging)
    {
        Page page;
        page.isRead = true;
        page.records = records;
        page.total = paging.total_count;
        page.pageCount = paging.page_count;
        return page;
    }
    // A page the platform did not give, and why.
    static Page refused(const QString &error)
    {
        Page page;
        page.error = error;
        return page;
    }
    // The workbook's rows from the records read; on the GUI thread (rows may
    // read the client's caches).
    using BuildRows = std::function<QList<QVariantList>()>;
    // Writes the rows; on a worker thread.
    using WriteRows = std::function<bool(const QList<QVariantList> &rows)>;

    PagedExport(QWidget *page, const QString &tip);
    ~PagedExport();
    PagedExport(const PagedExport &) = delete;
    PagedExport &operator=(const PagedExport &) = delete;

    // Reads every page with readPage up to the first answer's count and
    // pages, builds the rows and writes them on a worker thread, closes the
    // dialog and says how it ended. nothingText is said when the query has
    // no record.
    Outcome run(const ReadPage &readPage, const BuildRows &buildRows, const WriteRows &writeRows,
        const QString &nothingText = QString());

    // After each page but the last: read of total records. False once the
    // operator has stopped the export or its page is gone.
    bool pageRead(int read, int total);
    bool isStopped() const { return m_isStopped; }
    // Writes with write on a worker thread; there is nothing left to stop.
    bool write(const std::function<bool()> &write);
    // Closes the dialog and says text on screen (see the class comment).
    void finish(const QString &text, int kind);
    // The warning of a stopped export.
    static QString stoppedText() { return tr("TK_ExportStoppedNothing"); }

    // Runs work on a worker thread and serves the window until it is done.
    template <typename Work>
    static auto whileServed(Work work) -> decltype(work())
    {
        QFutureWatcher<decltype(work())> watcher;
        QEventLoop loop;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(QtConcurrent::run(std::move(work)));
        if (!watcher.isFinished())
            loop.exec();
        return watcher.result();
    }

private:
    QPointer<QWidget> m_page;
    QPointer<DevProgressDialog> m_progress;
    bool m_isStopped = false;
    int m_total = 0; // the range the dialog shows
};

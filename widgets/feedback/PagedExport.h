#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent>

#include <functional>

class DevProgressDialog;
class QWidget;

// An export that reads the platform page by page and then writes one
// workbook: a progress dialog over the page from the start, whose Cancel
// (its Escape, its closing) stops the reading between two pages; the window
// is served between pages, and the workbook is written on a worker thread
// while the window is served. A stopped export writes nothing. The dialog
// goes with the object. GUI thread only.
class PagedExport
{
    Q_DECLARE_TR_FUNCTIONS(PagedExport)

public:
    PagedExport(QWidget *page, const QString &tip);
    ~PagedExport();
    PagedExport(const PagedExport &) = delete;
    PagedExport &operator=(const PagedExport &) = delete;

    // After each page but the last: read of total records. False once the
    // operator has stopped the export.
    bool pageRead(int read, int total);
    bool isStopped() const { return m_isStopped; }
    // Writes with write on a worker thread; there is nothing left to stop.
    bool write(const std::function<bool()> &write);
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
    QPointer<DevProgressDialog> m_progress;
    bool m_isStopped = false;
    int m_total = 0; // the range the dialog shows
};

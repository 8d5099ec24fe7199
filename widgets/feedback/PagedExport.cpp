#include "PagedExport.h"

#include "DevProgressDialog.h"
#include "ZqMessageBoxFlowDownWidget.h"

#include <QDebug>

PagedExport::PagedExport(QWidget *page, const QString &tip)
    : m_page(page)
    , m_progress(new DevProgressDialog(page, false))
{
    m_progress->setTipText(tip);
    m_progress->setCancellable(true);
    m_progress->startProgress(0, 0);
}

PagedExport::~PagedExport()
{
    delete m_progress.data();
}

PagedExport::Outcome PagedExport::run(
    const ReadPage &readPage, const BuildRows &buildRows, const WriteRows &writeRows, const QString &nothingText)
{
    // The count and the pages of the first answer are the export's own.
    int count = -1;
    int pageCount = 0;
    int read = 0;
    for (int pageNumber = 1;; ++pageNumber) {
        const Page page = readPage(pageNumber);
        // The request served the window: the page may be gone.
        if (!m_page)
            m_isStopped = true;
        if (m_isStopped) {
            finish(stoppedText(), ZqMessageBoxFlowDownWidget::Warning);
            return Stopped;
        }
        if (!page.isRead) {
            finish(tr("TK_ExportFailed") + QLatin1Char(' ') + page.error, ZqMessageBoxFlowDownWidget::Error);
            return ReadFailed;
        }
        if (count < 0) {
            count = qMax(0, page.total);
            pageCount = qMax(0, page.pageCount);
        }
        read += page.records;
        // Bounded by the first answer's pages too: records added meanwhile
        // or a page that comes back short do not make the walk longer.
        if (page.records <= 0 || read >= count || (pageCount > 0 && pageNumber >= pageCount))
            break;
        if (!pageRead(read, count)) {
            qInfo() << "PagedExport: stopped after" << read << "of" << count << "records read";
            finish(stoppedText(), ZqMessageBoxFlowDownWidget::Warning);
            return Stopped;
        }
    }
    if (read == 0) {
        finish(nothingText.isEmpty() ? tr("TK_DataError") : nothingText, ZqMessageBoxFlowDownWidget::Warning);
        return NothingRead;
    }
    const QList<QVariantList> rows = buildRows();
    if (!write([&writeRows, &rows] { return writeRows(rows); })) {
        finish(tr("TK_ExportOpenFaile"), ZqMessageBoxFlowDownWidget::Error);
        return NotWritten;
    }
    finish(tr("TK_ExportSuccess"), ZqMessageBoxFlowDownWidget::Success);
    return Written;
}

bool PagedExport::pageRead(int read, int total)
{
    if (m_progress && !m_isStopped) {
        // A new range only when the total changes: starting shows the
        // dialog in the centre again.
        if (total != m_total)
            m_progress->startProgress(0, total);
        m_total = total;
        m_progress->updateProgress(total, 0, read);
    }
    QCoreApplication::processEvents();
    m_isStopped = m_isStopped || !m_page || !m_progress || m_progress->isCancelRequested();
    return !m_isStopped;
}

bool PagedExport::write(const std::function<bool()> &write)
{
    if (m_progress)
        m_progress->setCancellable(false);
    return whileServed(write);
}

void PagedExport::finish(const QString &text, int kind)
{
    // The dialog goes first: a toast shown before would go with it.
    delete m_progress.data();
    ZqMessageBoxFlowDownWidget::showWhereSeen(text, m_page, ZqMessageBoxFlowDownWidget::MessageType(kind));
    qInfo().noquote() << "PagedExport: ended:" << text;
}

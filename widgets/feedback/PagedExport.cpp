#include "PagedExport.h"

#include "DevProgressDialog.h"

PagedExport::PagedExport(QWidget *page, const QString &tip)
    : m_progress(new DevProgressDialog(page, false))
{
    m_progress->setTipText(tip);
    m_progress->setCancellable(true);
    m_progress->startProgress(0, 0);
}

PagedExport::~PagedExport()
{
    delete m_progress.data();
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
    m_isStopped = m_isStopped || !m_progress || m_progress->isCancelRequested();
    return !m_isStopped;
}

bool PagedExport::write(const std::function<bool()> &write)
{
    if (m_progress)
        m_progress->setCancellable(false);
    return whileServed(write);
}

#include "PersonImportRunner.h"

#include "ImportPersonInfoTask.h"

PersonImportRunner::PersonImportRunner(const QString &path, QWidget *parent)
    : QWidget(parent)
    , m_task(new ImportPersonInfoTask(parent))
{
    m_task->setFilePath(path);
    connect(m_task, &ImportPersonTask::transResult, this, &PersonImportRunner::progress);
    connect(m_task, &ImportPersonTask::importProgress, this, &PersonImportRunner::importProgress);
    connect(m_task, &ImportPersonTask::importSummary, this, &PersonImportRunner::importSummary);
    connect(m_task, &ImportPersonTask::exportPath, this, &PersonImportRunner::importResult);
    connect(m_task, &ImportPersonTask::refreshTree, this, &PersonImportRunner::refreshTree);
    connect(m_task, &QThread::finished, m_task, &QObject::deleteLater);
}

// The page goes: a run still going is cancelled and left to end on its own
// thread, where the task deletes itself. Waiting here would block the GUI
// thread on a run that may be in the middle of a request.
PersonImportRunner::~PersonImportRunner()
{
    if (!m_task)
        return;
    m_task->disconnect(this);
    if (m_task->isRunning())
        m_task->cancel();
    else if (!m_task->isFinished())
        delete m_task.data(); // never started
}

void PersonImportRunner::cancel()
{
    if (m_task && m_task->isRunning())
        m_task->cancel();
}

void PersonImportRunner::start()
{
    if (m_task && !m_task->isRunning())
        m_task->start();
}

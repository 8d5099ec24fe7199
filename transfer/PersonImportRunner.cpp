#include "PersonImportRunner.h"

#include "ImportPersonInfoTask.h"

PersonImportRunner::PersonImportRunner(const QString &path, QWidget *parent)
    : QWidget(parent)
    , m_task(new ImportPersonInfoTask(parent))
{
    m_task->setFilePath(path);
    connect(m_task, &ImportPersonTask::transResult, this, &PersonImportRunner::progress);
    connect(m_task, &ImportPersonTask::importSummary, this, &PersonImportRunner::importSummary);
    connect(m_task, &ImportPersonTask::exportPath, this, &PersonImportRunner::importResult);
    connect(m_task, &ImportPersonTask::refreshTree, this, &PersonImportRunner::refreshTree);
    connect(m_task, &QThread::finished, m_task, &QObject::deleteLater);
}

PersonImportRunner::~PersonImportRunner()
{
    // A run still going ends with the page: the task waits for its thread.
    if (m_task && m_task->isRunning()) {
        m_task->disconnect(this);
        delete m_task.data();
    }
}

void PersonImportRunner::start()
{
    if (m_task && !m_task->isRunning())
        m_task->start();
}

#pragma once

#include <QPointer>
#include <QWidget>

class ImportPersonInfoTask;

// The face library page's handle on one workbook import: a hidden widget
// that the page creates by name with the workbook's path, starts with
// start(), may stop with cancel() and hears through progress() (the counts),
// importProgress() (how far the whole import is), importSummary(),
// importResult() and refreshTree().
// It owns nothing but the link to its task, which deletes itself when its
// thread ends; going away while the import runs cancels it without waiting
// for it. GUI thread only.
class PersonImportRunner : public QWidget
{
    Q_OBJECT

public:
    PersonImportRunner(const QString &path, QWidget *parent);
    ~PersonImportRunner() override;

    ImportPersonInfoTask *task() const { return m_task; }

public slots:
    void start();
    // The operator's stop: the run ends between two steps and reports what
    // it did (importSummary, then importResult with its result workbook).
    void cancel();

signals:
    void progress(int total, int failed, int succeeded);
    void importProgress(int done, int steps);
    void importSummary(int added, int refused, QString refusal);
    void importResult(QString resultPath);
    void refreshTree();

private:
    QPointer<ImportPersonInfoTask> m_task;
};

#pragma once

#include <QObject>

class ImportPersonInfoTask;

// Lives on an import task's own thread during its run and hands the
// file-transfer results posted to it to the task there, so that the task's
// state is only ever touched on that one thread.
class ImportTransferReceiver : public QObject
{
    Q_OBJECT

public:
    explicit ImportTransferReceiver(ImportPersonInfoTask *task);

protected:
    bool event(QEvent *event) override;

private:
    ImportPersonInfoTask *m_task;
};

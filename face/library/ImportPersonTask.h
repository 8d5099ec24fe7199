#pragma once

#include <QString>
#include <QThread>

#include <functional>

// What the picture import dialog needs of a person import task: a thread
// that imports a folder (picture mode) or a workbook, reports its counts and
// the result workbook it wrote. The data-import subsystem's task derives from
// it and registers its factory with ImportImage::setTaskFactory.
class ImportPersonTask : public QThread
{
    Q_OBJECT

public:
    using QThread::QThread;

    virtual void setImportImage(bool isImage) = 0;
    virtual void setFilePath(const QString &path) = 0;

signals:
    // The total and the two counts: failed and succeeded.
    void transResult(int total, int failed, int succeeded);
    void refreshTree();
    void exportPath(const QString &path);
};

// Makes a task owned by the given dialog.
using ImportPersonTaskFactory = std::function<ImportPersonTask *(QObject *owner)>;

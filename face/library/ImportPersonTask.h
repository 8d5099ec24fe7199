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

    // Any thread. Asks a run to end: no further picture, row, upload or
    // batch of persons is started and uploads under way are cancelled; the
    // persons added stay. The run then sends importSummary with the persons
    // added and refused so far, and exportPath with its result workbook, in
    // which the rows never tried say so. Returns at once.
    void cancel();
    bool isCancelled() const { return isInterruptionRequested(); }

    // The closing message of an import from its summary, and its toast kind
    // (ZqMessageBoxFlowDownWidget: 1 success, 2 warning when anything was
    // refused, not tried or nothing found, 3 error for a refusal as a
    // whole). notTried: the persons a cancel left untried.
    static QString summaryText(int added, int refused, const QString &refusal, int &kind, int notTried = 0);

signals:
    // The total and the two counts: failed and succeeded, each row counted
    // once, by what the platform stored.
    void transResult(int total, int failed, int succeeded);
    // How far the whole import is: done of steps (each row's upload and
    // its verdict are a step each). Sent just before every transResult.
    void importProgress(int done, int steps);
    void refreshTree();
    // Sent once before exportPath: the persons added and refused, or, for a
    // workbook or folder refused as a whole before anything was created,
    // why (then both counts are 0).
    void importSummary(int added, int refused, const QString &refusal);
    void exportPath(const QString &path);
};

// Makes a task owned by the given dialog.
using ImportPersonTaskFactory = std::function<ImportPersonTask *(QObject *owner)>;

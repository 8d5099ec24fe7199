#pragma once

#include <QObject>
#include <QString>

// Packs one file or folder into a zip file on a worker thread, through the
// zip call of the utility library. Used by the log export.
//
// How it is driven: make a QThread and a ZipAndUnzip, connect the thread's
// started() to zipFileToDirectory() and signalFinished(bool) to the user's
// slot (the result then arrives queued on the user's thread), and move the
// object to the thread. For each export call setParam on the user's thread
// while the worker thread is not running, then start the thread.
//
// The object has no lock: setParam must not be called while a zip runs.
class ZipAndUnzip : public QObject
{
    Q_OBJECT

public:
    // The object is made without a parent, whatever is passed, so that it
    // can be moved to its thread.
    explicit ZipAndUnzip(QObject *parent = nullptr);

    // Stores the folder or file to pack and the zip file to write.
    void setParam(const QString &sourcePath, const QString &targetPath);

public slots:
    // Runs on the worker thread. Emits signalFinished exactly once with the
    // result, which it also returns: false for an empty path, a source that
    // is neither a file nor a folder, a target of more than 299 bytes of
    // UTF-8 (the utility library's buffer), or a failed zip (then nothing is
    // left at the target).
    bool zipFileToDirectory();

signals:
    void signalFinished(bool isZipped);

private:
    bool finish(bool isZipped);

    QString m_sourcePath;
    QString m_targetPath;
};

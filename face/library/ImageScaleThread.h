#pragma once

#include <QObject>
#include <QRunnable>
#include <QString>

// One job of the batch picture-shrinking tool: shrinks one picture in place
// so that its shorter side is at most 300 px, after keeping the untouched
// file in "backup/" beside it. Runs on a worker of its owner's thread pool
// (auto-deleted after run) and touches no widget and no platform service;
// the outcome leaves only through finished(), which reaches a receiver on
// the GUI thread queued.
//
// The picture is overwritten only when the backup folder holds a copy of it
// (an earlier one, or one made now), and the new picture is written through
// a QSaveFile: any failure reports finished(false, path) and leaves the
// picture as it was.
class ImageScaleThread : public QObject, public QRunnable
{
    Q_OBJECT

public:
    static constexpr int kShorterSide = 300;

    // The limit is the scaling view's figure and has no effect on the job.
    ImageScaleThread(const QString &path, int limit);

    void run() override;

signals:
    void finished(bool ok, QString path);

private:
    bool shrink();

    QString m_path;
};

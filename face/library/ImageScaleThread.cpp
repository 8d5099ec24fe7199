/*
 * Shrinks one picture file as a chain of steps that stops at the first failure: decode, scale in
 * memory, secure the backup, then replace the file. The outcome of the chain becomes the single
 * finished() signal of the run.
 */
#include "ImageScaleThread.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>

ImageScaleThread::ImageScaleThread(const QString &path, int limit)
    : m_path(path)
{
    Q_UNUSED(limit)
}

void ImageScaleThread::run()
{
    qDebug() << "ImageScaleThread::run() imgPath: " << m_path;
    const bool isOk = shrink();
    if (isOk)
        qDebug() << "ImageScaleThread::run() finished: " << m_path;
    emit finished(isOk, m_path);
}

bool ImageScaleThread::shrink()
{
    const QFileInfo file(m_path);
    if (!file.exists() || !file.isFile()) {
        qDebug() << "ImageScaleThread::run() file not exsist: " << m_path;
        return false;
    }
    const QImage image(m_path);
    if (image.isNull()) {
        qDebug() << "ImageScaleThread::run() image null: " << m_path;
        return false;
    }
    // The inner maximum keeps the divisor at 300 or more, so the factor never exceeds 1 and small
    // pictures are not enlarged: 1200 x 600 gives 300/600 = 0.5 and 600 x 300, while 200 x 100
    // gives 300/300 = 1.
    const float factor = float(kShorterSide) / float(qMax(qMin(image.width(), image.height()), kShorterSide));
    const QSize target(int(image.width() * factor), int(image.height() * factor));
    const QImage scaled = image.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull()) {
        qDebug() << "ImageScaleThread::run() image scaled failed: " << m_path;
        return false;
    }

    // The first version stays in the backup folder; without a copy there,
    // the picture is not touched.
    const QString backupDir = file.absolutePath() + QStringLiteral("/backup/");
    if (!QDir().mkpath(backupDir)) {
        qWarning() << "ImageScaleThread::run() backup folder not made: " << backupDir;
        return false;
    }
    const QString backup = backupDir + file.fileName();
    // QFile::copy does not overwrite, so without the exists test a second run on the same picture
    // would fail here.
    if (!QFileInfo::exists(backup) && !QFile::copy(m_path, backup)) {
        qWarning() << "ImageScaleThread::run() backup failed: " << backup;
        return false;
    }

    QSaveFile out(m_path);
    const QByteArray format = file.suffix().toLatin1();
    if (!out.open(QIODevice::WriteOnly) || !scaled.save(&out, format.isEmpty() ? nullptr : format.constData())
        || !out.commit()) {
        qWarning() << "ImageScaleThread::run() save failed: " << m_path << out.errorString();
        // When encoding fails, commit() is skipped and the temporary file is discarded.
        out.cancelWriting();
        return false;
    }
    return true;
}

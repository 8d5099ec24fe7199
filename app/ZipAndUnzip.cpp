#include "ZipAndUnzip.h"

#include "OstrelFileZipPath.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <cstring>

namespace {

// The utility library takes the target in a buffer of this size, closing
// zero included.
constexpr int kTargetBufferBytes = 300;

} // namespace

ZipAndUnzip::ZipAndUnzip(QObject *parent)
    : QObject(nullptr)
{
}

void ZipAndUnzip::setParam(const QString &sourcePath, const QString &targetPath)
{
    qDebug() << "setParam thread id = " << QThread::currentThreadId();
    m_sourcePath = sourcePath;
    m_targetPath = targetPath;
}

bool ZipAndUnzip::zipFileToDirectory()
{
    qDebug() << "zip thread id = " << QThread::currentThreadId();
    if (m_sourcePath.isEmpty() || m_targetPath.isEmpty() || !QFileInfo::exists(m_sourcePath))
        return finish(false);

    // Native separators: back slashes on Windows; on other systems a back
    // slash would become part of a file name.
    const QByteArray source = QDir::toNativeSeparators(m_sourcePath).toUtf8();
    const QByteArray target = QDir::toNativeSeparators(m_targetPath).toUtf8();
    if (target.size() >= kTargetBufferBytes) {
        qDebug() << "ZipAndUnzip::zipFileToDirectory() target path too long," << target.size() << "bytes";
        return finish(false);
    }
    char targetBuffer[kTargetBufferBytes] = {};
    std::memcpy(targetBuffer, target.constData(), size_t(target.size()));

    OstrelFileZipPath zipper;
    const int result = zipper.zipFileToDirectory(source.constData(), targetBuffer);
    if (result != 0) {
        qDebug() << "ZipAndUnzip::zipFileToDirectory() zip error,ret:" << result;
        return finish(false);
    }
    return finish(true);
}

bool ZipAndUnzip::finish(bool isZipped)
{
    emit signalFinished(isZipped);
    return isZipped;
}

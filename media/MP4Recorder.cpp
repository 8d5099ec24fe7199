#include "MP4Recorder.h"

#include "LocalFileNames.h"
#include "PemqPlayerSDK.h"
#include "ZqPlayer.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

namespace {
const char *const kTimeFormat = "yyyyMMddHHmmss";
// The name part of files whose name has nothing usable.
const char *const kFallbackName = "record";

QString fileNameOf(const QString &folder, const QString &name, const QString &first, const QString &last)
{
    return QStringLiteral("%1/%2_%3_%4.mp4").arg(folder, name, first, last);
}

// Creates path only when nothing is there, so two recorders (or a recorder
// and a finished file) never share a name.
bool claim(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

// Moves from to to without ever replacing a file at to.
bool moveWithoutReplacing(const QString &from, const QString &to)
{
    const QByteArray fromPath = QFile::encodeName(from);
    const QByteArray toPath = QFile::encodeName(to);
    if (::link(fromPath.constData(), toPath.constData()) == 0) {
        ::unlink(fromPath.constData());
        return true;
    }
    if (errno == EEXIST)
        return false;
    // A file system without hard links: a checked rename.
    return !QFileInfo::exists(to) && QFile::rename(from, to);
}
} // namespace

MP4Recorder::MP4Recorder(ZqPlayer *gateway)
    : m_gateway(gateway)
{
}

MP4Recorder::~MP4Recorder()
{
    if (m_isOpen)
        closeFile();
}

bool MP4Recorder::startRecorder(const QString &folder, const QString &name, int sizeMb)
{
    m_folder = QDir::cleanPath(folder);
    m_name = LocalFileNames::safeComponent(name, QString::fromLatin1(kFallbackName));
    m_sizeLimit = qint64(sizeMb) * kBytesPerMb;
    m_firstTimeUs = -1;
    m_lastTimeUs = -1;
    m_written = 0;
    m_isOpen = false;
    if (!m_gateway) {
        qWarning() << "MP4Recorder::startRecorder no player!";
        return false;
    }
    if (!QDir().mkpath(m_folder)) {
        qWarning() << "MP4Recorder::startRecorder mkpath failed!" << m_folder;
        return false;
    }
    return openFile();
}

bool MP4Recorder::openFile()
{
    const QString now = QDateTime::currentDateTime().toString(kTimeFormat);
    const QString wanted = fileNameOf(m_folder, m_name, now, now);
    // Claim a free name first: the player library's open would truncate a
    // finished recording of the same second.
    QString path;
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = LocalFileNames::uniquePath(wanted);
        if (claim(path))
            break;
        path.clear();
    }
    if (path.isEmpty() || !LocalFileNames::isInside(m_folder, path)) {
        qWarning() << "MP4Recorder::startRecorder no free file name in" << m_folder;
        return false;
    }
    m_currentFile = path;
    m_isOpen = m_gateway->Mp4FileOpen(m_currentFile);
    if (!m_isOpen)
        QFile::remove(path); // the claim only
    return m_isOpen;
}

bool MP4Recorder::recordFrame(const ST_AVFrameData *frame, int &error)
{
    if (frame && m_firstTimeUs < 0
        && !(frame->mediaType == PEMQ_MEDIA_VIDEO && frame->frameType == PEMQ_FRAME_KEY)) {
        qDebug() << "MP4Recorder::recordFrame wait i frame!";
        return true;
    }
    if (!m_gateway)
        return false;
    ST_AVFrameData copy {};
    if (frame) {
        copy = *frame;
        if (copy.frameRate <= 0)
            copy.frameRate = kDefaultFrameRate;
    }
    if (!m_gateway->Mp4FileWrite(frame ? &copy : nullptr, error))
        return false;
    m_lastTimeUs = frame->timeStampUs;
    if (m_firstTimeUs < 0) {
        m_firstTimeUs = m_lastTimeUs;
        m_namedLastUs = -1;
    }
    // The name follows the recorded time while the file grows (the file
    // stays open: it is written through its descriptor), so a file that a
    // crash leaves behind is named by the time it holds.
    if (m_namedLastUs < 0 || m_lastTimeUs - m_namedLastUs >= kRenameEveryUs)
        takeRecordedName();
    m_written += frame->dataLength;
    if (m_written > m_sizeLimit) {
        if (!closeFile())
            return false;
        return startRecorder(m_folder, m_name, int(m_sizeLimit / kBytesPerMb));
    }
    return true;
}

bool MP4Recorder::stopRecorder()
{
    return closeFile();
}

QString MP4Recorder::currentFile() const
{
    return m_currentFile;
}

QString MP4Recorder::finalName() const
{
    // Stream time stamps carry the local wall-clock fields as UTC.
    auto text = [](qint64 us) {
        return QDateTime::fromMSecsSinceEpoch(us / 1000, Qt::UTC).toString(kTimeFormat);
    };
    return fileNameOf(m_folder, m_name, text(m_firstTimeUs), text(m_lastTimeUs));
}

bool MP4Recorder::closeFile()
{
    if (!m_gateway)
        return false;
    const bool isClosed = m_gateway->Mp4FileClose();
    m_isOpen = false;
    takeRecordedName();
    return isClosed;
}

void MP4Recorder::takeRecordedName()
{
    // A file without frames keeps its opening name.
    if (m_firstTimeUs < 0 || m_currentFile.isEmpty() || !QFileInfo::exists(m_currentFile))
        return;
    // The recorded name, or its first free "_N" form; the file may already
    // hold one of them.
    const QString wanted = finalName();
    QString target = wanted;
    const int dot = wanted.lastIndexOf(QLatin1Char('.'));
    for (int n = 1; target != m_currentFile; ++n) {
        if (moveWithoutReplacing(m_currentFile, target)) {
            m_currentFile = target;
            break;
        }
        if (n > 1000) {
            qWarning() << "MP4Recorder: no free name for" << m_currentFile;
            break;
        }
        target = wanted.left(dot) + QLatin1Char('_') + QString::number(n) + wanted.mid(dot);
    }
    m_namedLastUs = m_lastTimeUs;
}

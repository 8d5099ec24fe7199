/*
 * Turns picture names and URLs into paths below one local folder, and copies or rescales picture
 * files. localPicDir supplies and remembers that folder. Relative names must pass staysInside
 * before localPicPath joins them to it, while a URL is reduced to a hash and a cleaned last
 * segment. copyToLocalRegistDir builds a numbered name and sends it through the same check before
 * copying. The state kept between calls lies in function-local statics, guarded by mutexes or
 * atomic.
 */
#include "RegistrationPictures.h"

#include <AppConfigHelper.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMutex>
#include <QQueue>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <atomic>

QString RegistrationPictures::localPicDir()
{
    // Pages ask for a path per picture shown, so the folder is made once per
    // folder and process, not once per question; whoever writes a picture
    // makes its parent folder again should it have been removed since.
    static QMutex mutex;
    static QString lastBase;
    static QString lastDir;
    const QString base = AppConfigHelper::getInstance()->getFilePathConfig().PictureSavePath;
    QMutexLocker lock(&mutex);
    // A changed PictureSavePath no longer matches lastBase, so the new folder is made and
    // remembered in place of the old one.
    if (lastDir.isEmpty() || base != lastBase) {
        const QString dir = QDir::cleanPath(QDir(base).absoluteFilePath(QStringLiteral("pic")));
        if (!QDir().mkpath(dir))
            return dir; // not remembered: the next question tries again
        lastBase = base;
        lastDir = dir;
    }
    return lastDir;
}

bool RegistrationPictures::staysInside(const QString &relativeName)
{
    // Only a clean relative name maps into the folder: no absolute path, no
    // drive or other colon, no backslash, no control character or NUL, and
    // no "..", "." or empty segment (which "a//b" or a trailing "/" gives).
    if (relativeName.isEmpty() || relativeName.startsWith(QLatin1Char('/')))
        return false;
    for (const QChar c : relativeName) {
        if (c == QLatin1Char(':') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control
            || c.unicode() == 0x7f)
            return false;
    }
    // The default split keeps empty parts; skipping them would let doubled and trailing slashes
    // pass the check below.
    const QStringList parts = relativeName.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QLatin1String("..") || part == QLatin1String("."))
            return false;
    }
    return true;
}

QString RegistrationPictures::localPicPath(const QString &relativeName)
{
    if (!staysInside(relativeName)) {
        qWarning() << "RegistrationPictures::localPicPath refused a name that leaves the picture folder:"
                   << relativeName;
        return QString();
    }
    // Only joins the two; subfolders named in relativeName are not created here.
    return localPicDir() + QLatin1Char('/') + relativeName;
}

QString RegistrationPictures::uniqueLocalPicPath(const QString &relativeName, bool isUnique)
{
    const QString path = localPicPath(relativeName);
    if (!isUnique || path.isEmpty())
        return path;
    const QFileInfo info(path);
    const QString fileName = info.fileName();
    // baseName ends at the first dot, so the stamp goes before the whole suffix: "a/x.tar.gz" at
    // 57 ms becomes "a/x57.tar.gz", and a repeat of that name "a/x57_1.tar.gz".
    const QString baseName = info.baseName();
    const QString folder = path.left(path.size() - fileName.size());
    const QString stampedBase = baseName + QString::number(QTime::currentTime().msec());
    const QString suffix = fileName.mid(baseName.size());
    // The milliseconds alone repeat: two snapshots of one name within a
    // second would share a file, and the second download would find the
    // first one's running or done. A name handed out lately gets a number.
    static QMutex mutex;
    static QSet<QString> recent;
    static QQueue<QString> order;
    constexpr int kRemembered = 4096;
    QMutexLocker locker(&mutex);
    QString unique = folder + stampedBase + suffix;
    for (int n = 1; recent.contains(unique); ++n)
        unique = folder + stampedBase + QLatin1Char('_') + QString::number(n) + suffix;
    // The loop ended on a name not in recent, so each remembered name is queued once and the set
    // and the queue stay equal.
    recent.insert(unique);
    order.enqueue(unique);
    // The 4097th name pushes out the oldest, which may then be handed out again. Files on disk are
    // not looked at.
    if (order.size() > kRemembered)
        recent.remove(order.dequeue());
    return unique;
}

QString RegistrationPictures::flatLocalPicPath(const QString &url)
{
    QString last = url;
    for (const QChar end : { QLatin1Char('?'), QLatin1Char('#') }) {
        const int at = last.indexOf(end);
        if (at >= 0)
            last.truncate(at);
    }
    last = last.mid(qMax(last.lastIndexOf(QLatin1Char('/')), last.lastIndexOf(QLatin1Char('\\'))) + 1);
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
    last.replace(unsafe, QStringLiteral("_"));
    // Hashes the whole URL, including the query cut from the visible name: the same URL maps to
    // the same file each time, while URLs that differ only in their query get different digests.
    const QByteArray digest
        = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    // The digest in front also makes a segment such as ".." part of an ordinary file name.
    return localPicDir() + QLatin1Char('/') + QString::fromLatin1(digest) + QLatin1Char('_') + last;
}

qint64 RegistrationPictures::takeRegistrationNumber()
{
    static std::atomic<qint64> next { QDateTime::currentMSecsSinceEpoch() };
    // Returns the value before the increment in one atomic step, so concurrent callers get
    // different numbers without a lock.
    return next.fetch_add(1);
}

// Replaces rather than deletes: "a/../b" becomes "a_.._b" and then "a___b". An empty name and a
// lone "." come back unchanged, so the caller has to handle them.
QString RegistrationPictures::safeComponent(const QString &name)
{
    QString safe = name;
    safe.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    safe.replace(QLatin1String(".."), QLatin1String("_"));
    return safe;
}

bool RegistrationPictures::copyToLocalRegistDir(
    const QString &src, const QString &folder, QString &fullPath, QString &relativePath)
{
    if (src.isEmpty() || !QFileInfo::exists(src)) {
        qCritical() << "copyToLocalRegistDir failed src file not exist! " << src;
        return false;
    }
    const qint64 number = takeRegistrationNumber();
    QString folderName = safeComponent(folder);
    // Either would give an empty or "." segment, which localPicPath refuses.
    if (folderName.isEmpty() || folderName == QLatin1String("."))
        folderName = QStringLiteral("_");
    // Folder "staff", number 5 and source "face.v2.jpg" append "register/staff/5.v2.jpg", as
    // completeSuffix starts after the first dot. The text stays appended even when the function
    // returns false later.
    relativePath += QStringLiteral("register/%1/%2.%3")
                        .arg(folderName)
                        .arg(number)
                        .arg(safeComponent(QFileInfo(src).completeSuffix()));
    fullPath = localPicPath(relativePath);
    if (fullPath.isEmpty())
        return false; // the caller's prefix left the folder
    // A folder that cannot be made shows up as a failed copy. QFile::copy does not overwrite, so
    // an existing target also gives false.
    QDir().mkpath(QFileInfo(fullPath).absolutePath());
    return QFile::copy(src, fullPath);
}

bool RegistrationPictures::adjustedPicture(const QString &src, const QString &dest)
{
    QImage image;
    if (!image.load(src)) {
        qDebug() << "scale fail loadfail fileName" << src;
        return false;
    }
    // The divisor is at least 300, so small pictures get a scale of 1 and are not enlarged.
    // 1200x600 gives 300/600 = 0.5 and becomes 600x300.
    const float scale
        = float(double(kShorterSidePx) / std::max(std::min(image.width(), image.height()), kShorterSidePx));
    const int width = int(float(image.width()) * scale);
    const int height = int(float(image.height()) * scale);
    image = image.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation);

    QSaveFile file(dest);
    // Saving to a device passes no file name along, so the format has to be given from dest's
    // suffix.
    const QByteArray format = QFileInfo(dest).suffix().toLatin1();
    if (!file.open(QIODevice::WriteOnly)
        || !image.save(&file, format.isEmpty() ? nullptr : format.constData())) {
        qDebug() << "KPTClientAIManager::adjustedPicture save fail" << dest;
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString RegistrationPictures::convertTemperature(float temperature, bool withUnit)
{
    // Three decimals are printed before the cut to absorb float error: 36.6 is stored as about
    // 36.599998, prints as "36.600" and stays "36.6", while 36.58 becomes "36.5".
    QString text = QString::number(double(temperature), 'f', 3);
    const int point = text.indexOf(QLatin1Char('.'));
    // Keeps the point and one digit; a text without a point, such as "nan", is left whole.
    if (point >= 0)
        text.truncate(point + 2);
    if (withUnit)
        text += QStringLiteral("°C");
    return text;
}

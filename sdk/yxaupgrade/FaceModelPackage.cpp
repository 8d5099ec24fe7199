/*
 * Decides whether a package file may be used by working from the outside in: first its length and
 * overall hash, then the names in the zip, then the manifest, and last the model file the manifest
 * points to. The first failed test ends the check with its reason, so each stage works only on
 * what the earlier ones accepted. Members are hashed as a stream, with a byte limit for each, and
 * nothing is unpacked to disk.
 */
#include "FaceModelPackage.h"

#include <quazip5/quazip.h>
#include <quazip5/quazipfile.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <openssl/evp.h>

#include <memory>

namespace {

// SHA-256 through OpenSSL, several times faster than Qt's own on large files.
class Sha256
{
public:
    Sha256()
        : m_context(EVP_MD_CTX_new(), &EVP_MD_CTX_free)
    {
        EVP_DigestInit_ex(m_context.get(), EVP_sha256(), nullptr);
    }
    // May be called repeatedly; the digest covers the pieces in call order as if they were one
    // block.
    void addData(const QByteArray &bytes) { EVP_DigestUpdate(m_context.get(), bytes.constData(), size_t(bytes.size())); }
    bool addData(QIODevice *device)
    {
        // An empty read before the end counts as a failure, so a file that stops being readable
        // halfway never yields a digest of its first part.
        while (!device->atEnd()) {
            const QByteArray chunk = device->read(1024 * 1024);
            if (chunk.isEmpty())
                return false;
            addData(chunk);
        }
        return true;
    }
    // Finishes the digest, so it is called once, after the last addData. SHA-256 gives 32 bytes,
    // hence 64 lower-case hex digits.
    QString hex()
    {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        EVP_DigestFinal_ex(m_context.get(), digest, &size);
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), int(size)).toHex());
    }

private:
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> m_context;
};

constexpr qint64 kMaxManifestBytes = 64 * 1024;
constexpr qint64 kChunkBytes = 1024 * 1024;
const char kManifest[] = "manifest.json";

// At most limit + 1 bytes of a member, hashed as they come; the count read.
qint64 hashMember(QuaZip &zip, const QString &name, qint64 limit, Sha256 &hash, QByteArray *keep)
{
    // Returns -1 when the member is missing or damaged, which no caller can mistake for a size.
    if (!zip.setCurrentFile(name))
        return -1;
    QuaZipFile member(&zip);
    if (!member.open(QIODevice::ReadOnly))
        return -1;
    qint64 count = 0;
    while (count <= limit) {
        // The one byte beyond limit tells a member that is too long from one that just fits: with
        // a limit of 65536, a member of 70000 bytes gives 65537 and the rest is never inflated.
        const QByteArray chunk = member.read(qMin(kChunkBytes, limit + 1 - count));
        if (chunk.isEmpty())
            break;
        count += chunk.size();
        hash.addData(chunk);
        if (keep)
            keep->append(chunk);
    }
    // The error is read before close() and again after it, since closing sets a state of its own
    // and is where a CRC mismatch of a fully read member shows.
    const bool isBroken = member.getZipError() != UNZ_OK;
    member.close();
    return isBroken || member.getZipError() != UNZ_OK ? -1 : count;
}

} // namespace

bool FaceModelPackage::isPlainFileName(const QString &name)
{
    // The separators, the colon and the dot names are refused on every platform, so "a/b", "..\b"
    // and "C:b" all fail.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QLatin1Char(':')) && !name.contains(QChar(0));
}

QString FaceModelPackage::check(const QString &path, const QString &version, const QString &sha256)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("the package cannot be read");
    // Tested before hashing, so an oversized file costs no read.
    if (file.size() > kMaxBytes)
        return QStringLiteral("the package is larger than %1 bytes").arg(kMaxBytes);
    Sha256 whole;
    if (!whole.addData(&file) || whole.hex().compare(sha256, Qt::CaseInsensitive) != 0)
        return QStringLiteral("the package does not match its announced SHA-256");
    file.close();

    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return QStringLiteral("the package is not a zip");
    const QStringList names = zip.getFileNameList();
    if (names.isEmpty() && zip.getZipError() != UNZ_OK)
        return QStringLiteral("the package's member list cannot be read");
    QSet<QString> seen;
    for (const QString &name : names) {
        if (!isPlainFileName(name))
            return QStringLiteral("the package holds a member that is not a plain file name: %1").arg(name);
        // Members are looked up by name later, so with two of the same name it would be unclear
        // which one was hashed.
        if (seen.contains(name))
            return QStringLiteral("the package holds %1 twice").arg(name);
        seen.insert(name);
    }
    if (!seen.contains(QLatin1String(kManifest)))
        return QStringLiteral("the package has no manifest");

    Sha256 ignored;
    QByteArray manifestBytes;
    const qint64 manifestSize = hashMember(zip, QLatin1String(kManifest), kMaxManifestBytes, ignored, &manifestBytes);
    if (manifestSize < 0 || manifestSize > kMaxManifestBytes)
        return QStringLiteral("the manifest cannot be read");
    // Text that is no JSON object gives an empty object here, and the test of the fields below
    // then refuses it.
    const QJsonObject manifest = QJsonDocument::fromJson(manifestBytes).object();
    const QString model = manifest.value(QLatin1String("model")).toString();
    const double size = manifest.value(QLatin1String("size")).toDouble(-1);
    const QString modelSha = manifest.value(QLatin1String("sha256")).toString();
    // A missing or non-numeric size became -1 and fails here. The last comparison refuses
    // fractions: 12.5 turns into 12 and no longer equals itself. The upper bound also keeps the
    // conversion to qint64 in range.
    if (!manifest.value(QLatin1String("version")).isString() || model.isEmpty() || modelSha.isEmpty()
        || size < 0 || size > double(kMaxBytes) * 1024 || size != double(qint64(size)))
        return QStringLiteral("the manifest does not name version, model file, size and SHA-256");
    if (!seen.contains(model) || model == QLatin1String(kManifest))
        return QStringLiteral("the package lacks the model file %1").arg(model);

    Sha256 modelHash;
    // The manifest's size is the reading limit, so a member that inflates to more is cut off one
    // byte past it and fails the comparison.
    const qint64 modelSize = hashMember(zip, model, qint64(size), modelHash, nullptr);
    if (modelSize != qint64(size))
        return QStringLiteral("the model file's size is not the manifest's");
    if (modelHash.hex().compare(modelSha, Qt::CaseInsensitive) != 0)
        return QStringLiteral("the model file does not match the manifest's SHA-256");
    if (manifest.value(QLatin1String("version")).toString() != version)
        return QStringLiteral("the package carries version %1, not the announced %2")
            .arg(manifest.value(QLatin1String("version")).toString(), version);
    return QString();
}

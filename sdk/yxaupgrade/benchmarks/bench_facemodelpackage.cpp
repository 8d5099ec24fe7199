// The check of a face-model package just under 64 MiB (a stored zip, so the
// check reads every byte twice: the whole file's digest, then the model's).
// Prints the milliseconds of each of five checks.
#include "FaceModelPackage.h"

#include <quazip5/quazip.h>
#include <quazip5/quazipfile.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

namespace {

bool addMember(QuaZip &zip, const QString &name, const QByteArray &bytes)
{
    QuaZipFile member(&zip);
    // Stored, not deflated: random bytes do not shrink.
    if (!member.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, 0))
        return false;
    const bool isWritten = member.write(bytes) == bytes.size();
    member.close();
    return isWritten && member.getZipError() == UNZ_OK;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QByteArray model(int(FaceModelPackage::kMaxBytes - 64 * 1024), '\0');
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(model.data()), model.size() / 4);
    const QJsonObject manifest { { "version", "2.0" }, { "model", "model.bin" }, { "size", model.size() },
        { "sha256", QString::fromLatin1(QCryptographicHash::hash(model, QCryptographicHash::Sha256).toHex()) } };
    const QString path = dir.filePath("package.zip");
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate) || !addMember(zip, "manifest.json", QJsonDocument(manifest).toJson())
        || !addMember(zip, "model.bin", model)) {
        std::fprintf(stderr, "bench_facemodelpackage: cannot write the package\n");
        return 1;
    }
    zip.close();
    model.clear();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
    std::printf("package of %lld bytes\n", static_cast<long long>(file.size()));
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QString refusal = FaceModelPackage::check(path, "2.0", digest);
        std::printf("check %d: %lld ms%s\n", run + 1, static_cast<long long>(timer.elapsed()),
            refusal.isEmpty() ? "" : qPrintable(" refused: " + refusal));
    }
    return 0;
}

/*
 * Packs small trees in temporary folders and reads the resulting archives back with QuaZip. The
 * helper zip() makes the call under test, entries() and entryContent() look inside the archive,
 * and besides() shows which files are left in a folder. Every test builds its own temporary
 * folder, so they do not depend on each other. The failure cases come from a table of source and
 * target names, resolved against files that the test itself sets up.
 */
#include "CorvaneTestMain.h"
#include "OstrelFileZipPath.h"
#include "TestFiles.h"

#include <quazip5/quazip.h>
#include <quazip5/quazipfile.h>

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A listening local socket at path: a file that nobody can open, not even
// with every right (open gives ENXIO). Returns the socket, or -1.
int socketFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address {};
    // sun_path is a short fixed array. The comparison leaves room for the closing zero, which the
    // zero-initialised address supplies; a longer path is refused, not cut.
    if (size_t(name.size()) >= sizeof(address.sun_path))
        return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    // bind is what creates the file in the file system, and it fails if the path already exists.
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0
        || ::listen(fd, 1) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Copies at most 299 bytes into a zero-filled buffer, so the text is terminated even when it had
// to be cut. A null source string becomes an empty C string, not a null pointer.
int zip(const QString &source, const QString &target)
{
    char buffer[300] = {};
    const QByteArray bytes = target.toUtf8();
    std::memcpy(buffer, bytes.constData(), size_t(qMin(bytes.size(), 299)));
    return OstrelFileZipPath().zipFileToDirectory(source.toUtf8().constData(), buffer);
}

QStringList entries(const QString &zipPath)
{
    QuaZip archive(zipPath);
    // The marker makes a failed comparison show at once that the file was no archive.
    if (!archive.open(QuaZip::mdUnzip))
        return { QStringLiteral("<not a zip>") };
    QStringList names = archive.getFileNameList();
    // Sorted, so that the expected lists do not depend on the order in which the folder was
    // walked.
    names.sort();
    return names;
}

// An entry that cannot be opened gives an empty array, so the tests compare with non-empty content
// to tell the two apart.
QByteArray entryContent(const QString &zipPath, const QString &name)
{
    QuaZip archive(zipPath);
    archive.open(QuaZip::mdUnzip);
    archive.setCurrentFile(name);
    QuaZipFile file(&archive);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Files beside the target: nothing but the target itself may remain.
QStringList besides(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestOstrelFileZipPath : public QObject
{
    Q_OBJECT

private slots:
    void folderKeepsRelativeNames();
    void targetInsideSourceIsSkipped();
    void singleFile();
    void emptyFolderGivesEmptyZip();
    void existingTargetIsReplaced();
    void failuresLeaveNoFile_data();
    void failuresLeaveNoFile();
};

void TestOstrelFileZipPath::folderKeepsRelativeNames()
{
    QTemporaryDir dir;
    const QString source = dir.path() + "/logs";
    QVERIFY(TestFiles::write(source + "/a.txt", "alpha"));
    const QByteArray big(300 * 1024, 'b'); // more than one chunk
    QVERIFY(TestFiles::write(source + "/sub/b.txt", big));
    // Both links lead to something that exists, so their absence from the archive shows that links
    // are skipped, not that they were broken. The second leads to the parent of the source, and
    // following it would come back to the source again.
    QVERIFY(QFile::link(source + "/a.txt", source + "/link.txt"));
    QVERIFY(QFile::link(dir.path(), source + "/outside"));
    const QString target = dir.path() + "/out.zip";

    QCOMPARE(zip(source, target), 0);
    // A sub-folder has an entry of its own, ending in a slash, besides those of its files.
    QCOMPARE(entries(target), (QStringList { "a.txt", "sub/", "sub/b.txt" }));
    QCOMPARE(entryContent(target, "a.txt"), QByteArray("alpha"));
    QCOMPARE(entryContent(target, "sub/b.txt"), big);
    QCOMPARE(besides(dir.path()), QStringList { "out.zip" });
}

void TestOstrelFileZipPath::targetInsideSourceIsSkipped()
{
    QTemporaryDir dir;
    QVERIFY(TestFiles::write(dir.path() + "/a.txt", "alpha"));
    QVERIFY(TestFiles::write(dir.path() + "/sub/b.txt", "beta"));
    // The detour through "sub/.." makes this path differ as text from the one found while listing,
    // so comparing the plain strings would not recognise the target.
    const QString target = dir.path() + "/sub/../export.zip";
    QCOMPARE(zip(dir.path(), target), 0);
    QCOMPARE(zip(dir.path(), target), 0); // now it exists while listing
    QCOMPARE(entries(dir.path() + "/export.zip"), (QStringList { "a.txt", "sub/", "sub/b.txt" }));
}

void TestOstrelFileZipPath::singleFile()
{
    QTemporaryDir dir;
    QVERIFY(TestFiles::write(dir.path() + "/in/cu.log", "line\n"));
    QCOMPARE(zip(dir.path() + "/in/cu.log", dir.path() + "/one.zip"), 0);
    // The entry carries the bare file name, without the "in" folder.
    QCOMPARE(entries(dir.path() + "/one.zip"), QStringList { "cu.log" });
    QCOMPARE(entryContent(dir.path() + "/one.zip", "cu.log"), QByteArray("line\n"));
}

void TestOstrelFileZipPath::emptyFolderGivesEmptyZip()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("empty"));
    QCOMPARE(zip(dir.path() + "/empty", dir.path() + "/empty.zip"), 0);
    // Only the end-of-central-directory record, with zero entries.
    QFile file(dir.path() + "/empty.zip");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes.left(4), QByteArray("PK\x05\x06"));
    // The record is 22 bytes long when it has no comment, so this size also rules out anything
    // before or after it.
    QCOMPARE(bytes.size(), 22);
    // Two 16-bit counts, one for this disk and one for the whole archive.
    QCOMPARE(bytes.mid(8, 4), QByteArray(4, '\0')); // entry counts
}

void TestOstrelFileZipPath::existingTargetIsReplaced()
{
    QTemporaryDir dir;
    QVERIFY(TestFiles::write(dir.path() + "/src/a.txt", "alpha"));
    // The old content is no archive, so reading valid entries afterwards proves that it was
    // replaced and not appended to.
    QVERIFY(TestFiles::write(dir.path() + "/out.zip", "old content"));
    QCOMPARE(zip(dir.path() + "/src", dir.path() + "/out.zip"), 0);
    QCOMPARE(entries(dir.path() + "/out.zip"), QStringList { "a.txt" });
}

// The names are relative to the temporary folder of the test below, which creates "src", "plain"
// and "unopenable" but neither "missing" nor "nowhere".
void TestOstrelFileZipPath::failuresLeaveNoFile_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::newRow("missing source") << "missing"
                                    << "out.zip";
    QTest::newRow("empty source") << ""
                                  << "out.zip";
    QTest::newRow("target below a regular file") << "src"
                                                 << "plain/out.zip";
    QTest::newRow("target in a missing folder") << "src"
                                                << "nowhere/out.zip";
    QTest::newRow("unreadable file") << "unopenable"
                                     << "out.zip";
}

void TestOstrelFileZipPath::failuresLeaveNoFile()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QTemporaryDir dir;
    QVERIFY(TestFiles::write(dir.path() + "/src/a.txt", "alpha"));
    QVERIFY(TestFiles::write(dir.path() + "/plain", "x"));
    const int unopenable = socketFile(dir.path() + "/unopenable");
    QVERIFY(unopenable >= 0);
    // A failing QVERIFY returns from the function, so the socket is closed by a guard and not by a
    // last statement.
    const auto closeSocket = qScopeGuard([unopenable] { ::close(unopenable); });
    QVERIFY(QFileInfo::exists(dir.path() + "/unopenable"));
    // Checks the premise of the last row: the file exists and still cannot be opened.
    QVERIFY(!QFile(dir.path() + "/unopenable").open(QIODevice::ReadOnly));

    // Taken after the set-up, so any difference at the end comes from the zip call, including a
    // leftover temporary file.
    const QStringList before = besides(dir.path());
    // An empty source is passed on as empty; joined to the folder it would name the temporary
    // folder itself, which exists.
    QCOMPARE(zip(source.isEmpty() ? QString() : dir.path() + "/" + source, dir.path() + "/" + target), -1);
    QVERIFY(!QFileInfo::exists(dir.path() + "/" + target));
    QCOMPARE(besides(dir.path()), before);
}

CORVANE_TEST_GUILESS_MAIN(TestOstrelFileZipPath)
#include "tst_ostrelfilezippath.moc"

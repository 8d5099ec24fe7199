/*
 * Checks how free text becomes a single file name, whether a path lies below a folder, and how a
 * free name is found next to existing entries. The first two work on strings from the rows, and
 * the folders named there are not created. uniquePath depends on what is on disk, so its rows list
 * entries that the test first creates in a temporary folder.
 */
#include "CorvaneTestMain.h"
#include "LocalFileNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestLocalFileNames : public QObject
{
    Q_OBJECT

private slots:
    void safeComponent_data();
    void safeComponent();
    void isInside_data();
    void isInside();
    void uniquePath_data();
    void uniquePath();
};

void TestLocalFileNames::safeComponent_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // One character each of three, two and four bytes in UTF-8. The limit counts bytes, so 120
    // holds 40, 60 or 30 of them.
    const QString chinese = QStringLiteral("\u4e2d");
    const QString accented = QStringLiteral("\u00e9");
    const QString emoji = QString::fromUcs4(U"\U0001F4F7");

    QTest::newRow("plain") << "Cam 1" << "Cam 1";
    // Each separator turns into one underscore, while the dots stay.
    QTest::newRow("separators") << "../x/y" << ".._x_y";
    QTest::newRow("backslash") << "a\\b" << "a_b";
    QTest::newRow("reserved characters") << "a:b*c?d\"e<f>g|h" << "a_b_c_d_e_f_g_h";
    QTest::newRow("control characters") << QStringLiteral("a\tb\nc\x7f") << "a_b_c_";
    QTest::newRow("trimmed") << "  Cam 1 " << "Cam 1";
    QTest::newRow("empty") << "" << "fallback";
    QTest::newRow("blank") << "   " << "fallback";
    QTest::newRow("dot") << "." << "fallback";
    // The spaces go first and the special names are tested afterwards; in the other order " .. "
    // would come out as "..".
    QTest::newRow("dot dot") << " .. " << "fallback";
    QTest::newRow("three dots stay") << "..." << "...";
    QTest::newRow("ascii cut at 120") << QString(200, 'a') << QString(120, 'a');
    QTest::newRow("ascii of 120 kept") << QString(120, 'a') << QString(120, 'a');
    QTest::newRow("three-byte characters") << chinese.repeated(50) << chinese.repeated(40);
    QTest::newRow("two-byte characters") << accented.repeated(61) << accented.repeated(60);
    QTest::newRow("four-byte characters") << emoji.repeated(31) << emoji.repeated(30);
    // 119 bytes plus a three-byte character make 122. The character is dropped whole, leaving 119
    // bytes, because a cut at 120 would split it.
    QTest::newRow("character across the limit") << QString(119, 'a') + chinese << QString(119, 'a');
    // The cut at 120 bytes keeps one of the two spaces, so trimming has to happen again after it,
    // which leaves 119.
    QTest::newRow("cut leaves no trailing space") << QString(119, 'a') + "  b" << QString(119, 'a');
}

void TestLocalFileNames::safeComponent()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    const QString safe = LocalFileNames::safeComponent(name, QStringLiteral("fallback"));
    QCOMPARE(safe, expected);
    // Measures bytes, not QString length: 40 of the three-byte characters have length 40 but fill
    // the whole 120.
    QVERIFY(safe.toUtf8().size() <= LocalFileNames::kMaxComponentBytes);
}

void TestLocalFileNames::isInside_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("inside");
    QTest::newRow("file in folder") << "/tmp/F" << "/tmp/F/a.mp4" << true;
    QTest::newRow("deeper") << "/tmp/F/" << "/tmp/F/sub/a.mp4" << true;
    QTest::newRow("dots resolved inside") << "/tmp/F" << "/tmp/F/./sub/../a.mp4" << true;
    // Resolves to /tmp/x/y.mp4, although the text begins with the folder's path.
    QTest::newRow("climbs out") << "/tmp/F" << "/tmp/F/../x/y.mp4" << false;
    QTest::newRow("folder itself") << "/tmp/F" << "/tmp/F/." << false;
    // A plain prefix comparison would accept this one; the match has to end at a separator.
    QTest::newRow("sibling sharing a prefix") << "/tmp/F" << "/tmp/FF/a.mp4" << false;
    QTest::newRow("folder with dots") << "/tmp/G/../F" << "/tmp/F/a.mp4" << true;
    // The root already ends in a separator. Adding another would give "//", which "/a" does not
    // start with.
    QTest::newRow("root") << "/" << "/a" << true;
    // A relative path counts from the current directory of the process.
    QTest::newRow("relative path") << QDir::currentPath() << "a/b.mp4" << true;
    QTest::newRow("empty path") << "/tmp/F" << "" << false;
}

void TestLocalFileNames::isInside()
{
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QFETCH(bool, inside);
    QCOMPARE(LocalFileNames::isInside(folder, path), inside);
}

// A trailing "/" in an existing entry asks for a folder and a trailing "@" for a link to nothing;
// other entries become empty files.
void TestLocalFileNames::uniquePath_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("free") << QStringList() << "a.mp4" << "a.mp4";
    QTest::newRow("taken") << QStringList{ "a.mp4" } << "a.mp4" << "a_1.mp4";
    QTest::newRow("two taken") << QStringList{ "a.mp4", "a_1.mp4" } << "a.mp4" << "a_2.mp4";
    // Counting starts at 1 and takes the first free number, not the one after the highest.
    QTest::newRow("gap is used") << QStringList{ "a.mp4", "a_2.mp4" } << "a.mp4" << "a_1.mp4";
    QTest::newRow("no suffix") << QStringList{ "a" } << "a" << "a_1";
    QTest::newRow("last suffix only") << QStringList{ "a.b.mp4" } << "a.b.mp4" << "a.b_1.mp4";
    // The leading dot does not start a suffix, so the number goes to the end and not in front of
    // ".a".
    QTest::newRow("hidden name") << QStringList{ ".a" } << ".a" << ".a_1";
    QTest::newRow("folder in the way") << QStringList{ "d/" } << "d" << "d_1";
    // QFile::exists follows links and reports false for a dangling one, so that test alone would
    // call this name free.
    QTest::newRow("dangling link") << QStringList{ "l.mp4@" } << "l.mp4" << "l_1.mp4";
}

void TestLocalFileNames::uniquePath()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    // Each row gets a fresh folder, so entries of one row cannot take names in another. It is
    // deleted when the function returns.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString &entry : existing) {
        if (entry.endsWith('/')) {
            QVERIFY(QDir(dir.path()).mkdir(entry.chopped(1)));
        } else if (entry.endsWith('@')) {
            // "nowhere" is not created, which leaves the link dangling. chopped(1) removes the
            // marker from the name.
            QVERIFY(QFile::link(dir.filePath("nowhere"), dir.filePath(entry.chopped(1))));
        } else {
            QFile file(dir.filePath(entry));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }
    QCOMPARE(LocalFileNames::uniquePath(dir.filePath(name)), dir.filePath(expected));
}

CORVANE_TEST_GUILESS_MAIN(TestLocalFileNames)
#include "tst_localfilenames.moc"

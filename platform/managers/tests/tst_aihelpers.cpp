/*
 * Checks the analysis manager's static helpers, which number groups, copy and scale pictures,
 * build local picture paths and format temperatures. The set-up points the configured picture
 * folder into a temporary directory, and the path and copy tests compare against that folder. Most
 * tests take their cases from a table in the function of the same name ending in _data, so a new
 * case is usually one more row. Source files are written into the temporary directory, beside the
 * picture folder, and stay there until the test object goes.
 */
#include "CorvaneTestMain.h"
#include "KPTClientAIManager.h"

#include <AppConfigHelper.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>
#include <vector>

// The analysis manager's local helpers: library codes, registration
// pictures and the temperature text. No platform is needed.
class TestAiHelpers : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before the other slots and skips them all when it fails, so they can count
    // on the picture folder.
    void initTestCase();
    void groupCodes_data();
    void groupCodes();
    void copiesRegistrationPictures();
    void concurrentCopiesGetDistinctNames();
    void registrationNamesStayInsidePictureFolder_data();
    void registrationNamesStayInsidePictureFolder();
    void scalesToShorterSide_data();
    void scalesToShorterSide();
    void failedSaveKeepsPicture();
    void uniqueNameChangesOnlyFileName();
    void platformNamesStayInsidePictureFolder_data();
    void platformNamesStayInsidePictureFolder();
    void platformUrlsMapToFlatFiles_data();
    void platformUrlsMapToFlatFiles();
    void temperatureText_data();
    void temperatureText();

private:
    QString writePicture(const QString &name, int width, int height) const;

    // Deletes its folder when the test object is destroyed, so the tests remove no files
    // themselves.
    QTemporaryDir m_dir;
};

void TestAiHelpers::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The whole set of paths is read, one is changed and the set is written back, which keeps the
    // other paths as they were.
    AppConfigFilePath paths = AppConfigHelper::getInstance()->getFilePathConfig();
    paths.PictureSavePath = m_dir.filePath("snap");
    QVERIFY(QDir().mkpath(paths.PictureSavePath));
    AppConfigHelper::getInstance()->setFilePathConfig(paths);
    // The helper adds pic to the configured path. Later tests build their expected paths from
    // getLocalPicDir, so its value is pinned here once.
    QCOMPARE(KPTClientAIManager::getLocalPicDir(), m_dir.filePath("snap/pic"));
}

// The format is given outright, so the content is PNG whatever the name says. A failed save yields
// an empty path.
QString TestAiHelpers::writePicture(const QString &name, int width, int height) const
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = m_dir.filePath(name);
    return image.save(path, "PNG") ? path : QString();
}

// Groups as "id:parent:code", the root being 1.
void TestAiHelpers::groupCodes_data()
{
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<int>("parentId");
    QTest::addColumn<QString>("code");
    // The children of 1 hold 001, 002 and 004, so 003 is the lowest free number; put behind the
    // parent's code 001 it gives 001003.
    QTest::newRow("gap is reused") << QStringList { "1:1:001", "2:1:001001", "3:1:001002", "4:1:001004" } << 1
                                   << "001003";
    // The root is listed as its own parent, yet it must not take a number among its children:
    // 001001 is still free here.
    QTest::newRow("first number free") << QStringList { "1:1:001", "3:1:001002" } << 1 << "001001";
    // Without any groups the parent is not looked for: the answer is the first top code, although
    // 5 is unknown.
    QTest::newRow("empty list") << QStringList() << 5 << "001";
    QTest::newRow("grandchildren do not count")
        << QStringList { "1:1:001", "2:1:001001", "3:2:001001001" } << 2 << "001001002";
    // Once there are groups, a parent that is not among them gives an empty code.
    QTest::newRow("unknown parent") << QStringList { "1:1:001" } << 9 << "";
    QStringList full { "1:1:001" };
    // Ids 2 to 1000 take the codes 001001 to 001999, which uses up the three digits.
    for (int n = 1; n <= 999; ++n)
        full << QStringLiteral("%1:1:001%2").arg(n + 1).arg(n, 3, 10, QLatin1Char('0'));
    QTest::newRow("999 children: no code") << full << 1 << "";
}

void TestAiHelpers::groupCodes()
{
    QFETCH(QStringList, groups);
    QFETCH(int, parentId);
    QFETCH(QString, code);
    QList<OstrelPersonGroup> persons;
    // Both kinds of group are built from the same rows, so the two code builders are held to the
    // same rules.
    QList<OstrelArchiveGroup> plates;
    for (const QString &text : groups) {
        const QStringList parts = text.split(':');
        OstrelPersonGroup person;
        person.set_id(parts[0].toInt());
        person.set_parent_id(parts[1].toInt());
        person.set_code(parts[2].toStdString());
        persons << person;
        OstrelArchiveGroup plate;
        plate.set_id(parts[0].toInt());
        plate.set_parent_id(parts[1].toInt());
        plate.set_code(parts[2].toStdString());
        plates << plate;
    }
    // An empty code from a short list means an unknown parent, which logs this line. The list of
    // 999 children also yields an empty code but has its parent, so it is left out by size: Qt
    // Test fails a test whose expected message never comes.
    if (!groups.isEmpty() && code.isEmpty() && groups.size() < 10)
        QTest::ignoreMessage(QtDebugMsg, "parent is  nullptr");
    QCOMPARE(KPTClientAIManager::buildPersonGroupCode(parentId, persons), code);
    // One ignoreMessage covers one message, so the second builder needs its own.
    if (!groups.isEmpty() && code.isEmpty() && groups.size() < 10)
        QTest::ignoreMessage(QtDebugMsg, "parent is  nullptr");
    QCOMPARE(KPTClientAIManager::buildArchiveGroupCode(parentId, plates), code);
}

void TestAiHelpers::copiesRegistrationPictures()
{
    const QString source = m_dir.filePath("a.tar.gz");
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("archive");
    file.close();

    QString fullPath;
    QString relative;
    QVERIFY(KPTClientAIManager::copyToLocalRegistDir(source, "5", fullPath, relative));
    // The suffix is kept from the first dot on, so .tar.gz must survive whole; the digits are
    // captured for the comparison below.
    const QRegularExpression shape("^register/5/(\\d+)\\.tar\\.gz$");
    const QRegularExpressionMatch first = shape.match(relative);
    QVERIFY2(first.hasMatch(), qPrintable(relative));
    QCOMPARE(fullPath, KPTClientAIManager::getLocalPicDir() + "/" + relative);
    QVERIFY(QFile::exists(fullPath));

    QString nextFull;
    QString nextRelative;
    QVERIFY(KPTClientAIManager::copyToLocalRegistDir(source, "5", nextFull, nextRelative));
    // A second copy of the same source takes the next number instead of replacing the first file.
    QCOMPARE(shape.match(nextRelative).captured(1).toLongLong(), first.captured(1).toLongLong() + 1);

    QString unused;
    QString unusedRelative;
    // The text has to match exactly, including the quotes that qDebug-style output puts round a
    // QString, and must be announced before the call that logs it.
    QTest::ignoreMessage(QtCriticalMsg,
        qPrintable(QStringLiteral("copyToLocalRegistDir failed src file not exist!  \"%1\"")
                       .arg(m_dir.filePath("missing.jpg"))));
    QVERIFY(!KPTClientAIManager::copyToLocalRegistDir(
        m_dir.filePath("missing.jpg"), "5", unused, unusedRelative));
}

void TestAiHelpers::concurrentCopiesGetDistinctNames()
{
    // The person import copies on its own thread while the GUI thread does.
    const QString source = writePicture("shared.png", 4, 4);
    constexpr int kThreads = 4;
    constexpr int kCopies = 25;
    // One list for each thread, sized before the threads start, so they write without a lock and
    // the vector never moves under them.
    std::vector<QStringList> names(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it; the rest is taken by reference and
        // lives until the threads are joined.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kCopies; ++i) {
                QString fullPath;
                QString relative;
                if (KPTClientAIManager::copyToLocalRegistDir(source, "threads", fullPath, relative))
                    names[t] << relative;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    QSet<QString> distinct;
    for (const QStringList &list : names)
        distinct.unite(QSet<QString>(list.begin(), list.end()));
    // 4 * 25 = 100 names are expected. A failed copy adds no name, so this catches failures as
    // well as duplicates.
    QCOMPARE(distinct.size(), kThreads * kCopies);
}

void TestAiHelpers::registrationNamesStayInsidePictureFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("sourceName");
    QTest::newRow("folder climbs") << "../../outside"
                                   << "face.jpg";
    QTest::newRow("absolute folder") << "/tmp/elsewhere"
                                     << "face.jpg";
    // Counted from the first dot, the suffix is x..y, so the two dots would reach the new name
    // through the suffix and not the folder.
    QTest::newRow("suffix climbs") << "7"
                                   << "face.x..y";
}

void TestAiHelpers::registrationNamesStayInsidePictureFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, sourceName);
    const QString source = m_dir.filePath(sourceName);
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    QString fullPath;
    QString relative;
    // Such folder names are not refused: the copy has to succeed, but under the register folder.
    QVERIFY(KPTClientAIManager::copyToLocalRegistDir(source, folder, fullPath, relative));
    const QString registerDir = KPTClientAIManager::getLocalPicDir() + "/register/";
    QVERIFY2(QDir::cleanPath(fullPath).startsWith(registerDir), qPrintable(fullPath));
    // The relative path is register/folder/file, so section 1 is the folder. It must be the file's
    // direct parent, meaning the given folder was reduced to a single level.
    QCOMPARE(QFileInfo(fullPath).dir().dirName(), relative.section('/', 1, 1));
    QVERIFY(!relative.contains(".."));
}

void TestAiHelpers::scalesToShorterSide_data()
{
    QTest::addColumn<QSize>("from");
    QTest::addColumn<QSize>("to");
    // The shorter side becomes 300 and the other follows: 1920 * 300 / 1080 = 533.3, cut to 533.
    QTest::newRow("landscape") << QSize(1920, 1080) << QSize(533, 300);
    QTest::newRow("4:3") << QSize(640, 480) << QSize(400, 300);
    // Here the width is the shorter side, so the height becomes 3000 * 300 / 1000 = 900 and may
    // exceed 300.
    QTest::newRow("portrait") << QSize(1000, 3000) << QSize(300, 900);
    QTest::newRow("just above") << QSize(301, 301) << QSize(300, 300);
    // A shorter side of 200 is below 300 already, and pictures are never enlarged.
    QTest::newRow("smaller keeps size") << QSize(200, 400) << QSize(200, 400);
}

void TestAiHelpers::scalesToShorterSide()
{
    QFETCH(QSize, from);
    QFETCH(QSize, to);
    const QString source = writePicture("scale-src.png", from.width(), from.height());
    const QString target = m_dir.filePath("scale-dst.png");
    // The target must be written even when no scaling is needed. It is reused from row to row, and
    // neighbouring rows expect different sizes, so a file left over from the row before would be
    // noticed.
    QVERIFY(KPTClientAIManager::adjustedPicture(source, target));
    QCOMPARE(QImage(target).size(), to);
    QVERIFY(KPTClientAIManager::adjustedPicture(source, source)); // in place
    QCOMPARE(QImage(source).size(), to);
}

void TestAiHelpers::failedSaveKeepsPicture()
{
    // A suffix no image writer knows: the save fails, the picture stays.
    const QString png = writePicture("keep.png", 640, 480);
    const QString path = m_dir.filePath("keep.nosuchformat");
    // Only the name changes; the content is still a valid PNG of 640 x 480, large enough to need
    // scaling.
    QVERIFY(QFile::rename(png, path));
    const QByteArray before = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // Source and target are the same file, so a save that emptied it before failing would lose the
    // picture; the bytes are compared to rule that out.
    QVERIFY(!KPTClientAIManager::adjustedPicture(path, path));
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
}

void TestAiHelpers::uniqueNameChangesOnlyFileName()
{
    const QString path = KPTClientAIManager::getUniqueLocalPicPath("pic/pic.jpg", true);
    const QString dir = KPTClientAIManager::getLocalPicDir();
    QVERIFY2(path.startsWith(dir + "/pic/pic"), qPrintable(path));
    // The number goes between base name and suffix, and the folder part of the name stays as
    // given.
    QVERIFY(QRegularExpression("/pic/pic\\d{1,3}\\.jpg$").match(path).hasMatch());
    QCOMPARE(KPTClientAIManager::getUniqueLocalPicPath("x.jpg", false), dir + "/x.jpg");
    QVERIFY(QRegularExpression("/x\\d{1,3}\\.tar\\.gz$")
                .match(KPTClientAIManager::getUniqueLocalPicPath("x.tar.gz", true))
                .hasMatch());
    // Asked many times within a second, every name differs.
    QSet<QString> names;
    // A set drops repeats, so one name given out twice would leave fewer than 200.
    for (int i = 0; i < 200; ++i)
        names.insert(KPTClientAIManager::getUniqueLocalPicPath("pic/same.jpg", true));
    QCOMPARE(names.size(), 200);
    // Three digits alone allow only 1000 names, so a further underscore and number may follow
    // them.
    for (const QString &name : qAsConst(names))
        QVERIFY2(QRegularExpression("/pic/same\\d{1,3}(_\\d+)?\\.jpg$").match(name).hasMatch(), qPrintable(name));
}

void TestAiHelpers::platformNamesStayInsidePictureFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isKept");
    QTest::newRow("plain") << "x.jpg" << true;
    QTest::newRow("below") << "register/5/1700000000000.jpg" << true;
    // Only a segment that is exactly two dots climbs; dots within a longer name are allowed.
    QTest::newRow("dots inside a name") << "a..b/...jpg" << true;
    QTest::newRow("parent") << "../x.jpg" << false;
    QTest::newRow("climbs after a folder") << "register/../../x.jpg" << false;
    QTest::newRow("ends in parent") << "register/.." << false;
    QTest::newRow("parent alone") << ".." << false;
    // Backslashes count as separators on every platform, also where the file system would take
    // them as part of a name.
    QTest::newRow("backslash parent") << "..\\x.jpg" << false;
    QTest::newRow("mixed separators") << "register\\..\\../x.jpg" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("absolute with backslash") << "\\etc\\passwd" << false;
    QTest::newRow("drive") << "C:/Windows/x.jpg" << false;
    QTest::newRow("drive relative") << "c:x.jpg" << false;
    // The NUL is added as a QChar because a plain string literal would end there and the row would
    // test just x.jpg.
    QTest::newRow("NUL") << QStringLiteral("x.jpg") + QChar(0) + QStringLiteral("/../../y") << false;
    QTest::newRow("colon inside") << "snap/a:b.jpg" << false;
    QTest::newRow("backslash inside") << "snap\\x.jpg" << false;
    QTest::newRow("empty segment") << "snap//x.jpg" << false;
    QTest::newRow("trailing separator") << "snap/" << false;
    QTest::newRow("dot segment") << "./x.jpg" << false;
    QTest::newRow("control character") << QStringLiteral("x\n.jpg") << false;
    QTest::newRow("empty") << "" << false;
}

// Names the platform hands over (a person's picture path) are joined onto
// the picture folder only when they cannot leave it.
void TestAiHelpers::platformNamesStayInsidePictureFolder()
{
    QFETCH(QString, name);
    QFETCH(bool, isKept);
    const QString dir = KPTClientAIManager::getLocalPicDir();
    // A refusal must also be logged. The expectation is set only for refused names, as an
    // announced message that stays away fails the test.
    if (!isKept)
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression("^RegistrationPictures::localPicPath refused a name that leaves the picture"));
    const QString path = KPTClientAIManager::getLocalPicPath(name);
    QCOMPARE(path, isKept ? dir + "/" + name : QString());
    if (isKept)
        QVERIFY(QDir::cleanPath(path).startsWith(dir + "/"));
    // The unique-name helper refuses by the same check and logs again, so the message is announced
    // a second time.
    if (!isKept)
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression("^RegistrationPictures::localPicPath refused a name that leaves the picture"));
    // Only emptiness is compared, since an accepted name gets a number that is not known
    // beforehand.
    QCOMPARE(KPTClientAIManager::getUniqueLocalPicPath(name, true).isEmpty(), !isKept);
}

void TestAiHelpers::platformUrlsMapToFlatFiles_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("suffix"); // the name after "<16 hex>_"
    // The folders of the URL are dropped and only its last segment stays in the file name.
    QTest::newRow("parent folders") << "../../x.jpg"
                                    << "x.jpg";
    QTest::newRow("query, nested parents") << "http://h/a/../../b.jpg?q=1"
                                           << "b.jpg";
    QTest::newRow("back slashes") << "a\\..\\c.jpg"
                                  << "c.jpg";
    // Two dots are harmless here, as the hex digits and underscore before them make it an ordinary
    // file name.
    QTest::newRow("parent alone") << ".."
                                  << "..";
    // The part from the # on is dropped, and the space, $ and + each become an underscore.
    QTest::newRow("fragment, odd characters") << "alarms/7/p e$rs+on.jpg#top"
                                              << "p_e_rs_on.jpg";
}

void TestAiHelpers::platformUrlsMapToFlatFiles()
{
    QFETCH(QString, url);
    QFETCH(QString, suffix);
    const QString path = KPTClientAIManager::getFlatLocalPicPath(url);
    const QFileInfo info(path);
    // The file lies directly in the picture folder, with no folder of the URL in between.
    QCOMPARE(info.absolutePath(), QDir(KPTClientAIManager::getLocalPicDir()).absolutePath());
    // A path that cleaning leaves unchanged holds no dot segments or doubled separators.
    QCOMPARE(QDir::cleanPath(path), path);
    QVERIFY2(QRegularExpression("\\A[0-9a-f]{16}_").match(info.fileName()).hasMatch(), qPrintable(path));
    // 16 hex digits and the underscore make 17 characters before the readable part.
    QCOMPARE(info.fileName().mid(17), suffix);
    // Another picture with the same last segment gets its own file.
    QVERIFY(KPTClientAIManager::getFlatLocalPicPath(url + "/../other/" + suffix) != path);
}

void TestAiHelpers::temperatureText_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<bool>("withUnit");
    QTest::addColumn<QString>("text");
    // Rounding would give 37.0; the second decimal is simply cut off.
    QTest::newRow("cut, not rounded") << 36.96f << false << "36.9";
    QTest::newRow("with unit") << 36.96f << true << QStringLiteral("36.9°C");
    // Whole values keep one decimal, so the text has the same form for every reading.
    QTest::newRow("whole") << 37.0f << false << "37.0";
    // Cut towards zero: going down to the next lower tenth would give -5.3.
    QTest::newRow("negative") << -5.25f << false << "-5.2";
}

void TestAiHelpers::temperatureText()
{
    QFETCH(float, value);
    QFETCH(bool, withUnit);
    QFETCH(QString, text);
    QCOMPARE(KPTClientAIManager::convertTemperature(value, withUnit), text);
}

CORVANE_TEST_GUILESS_MAIN(TestAiHelpers)
#include "tst_aihelpers.moc"

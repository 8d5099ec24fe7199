// scripts/check-run-configuration on small CMake projects configured as
// scripts/run configures the program (tests off): one that keeps the rule
// passes, and each way of building a test folder's code into the program
// fails with the line that names it.

#include "CorvaneTestMain.h"
#include "TestFiles.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Files = QMap<QString, QByteArray>;

// A program whose tests and test support join the build only with the
// tests, as the project's folders do.
const Files kKeepsTheRule {
    { "CMakeLists.txt",
        "cmake_minimum_required(VERSION 3.25)\n"
        "project(Fixture LANGUAGES CXX)\n"
        "set(CMAKE_EXPORT_COMPILE_COMMANDS ON)\n"
        "option(CORVANE_BUILD_TESTS \"\" ON)\n"
        "add_subdirectory(app)\n"
        "if(CORVANE_BUILD_TESTS)\n"
        "    add_library(corvane_testsupport STATIC testsupport/Probe.cpp)\n"
        "    add_subdirectory(app/tests)\n"
        "endif()\n" },
    { "app/CMakeLists.txt", "add_executable(fixture Main.cpp)\n" },
    { "app/Main.cpp", "#include \"Clock.h\"\n#include <vector>\nint main() { return clockTicks(); }\n" },
    { "app/Clock.h", "#pragma once\ninline int clockTicks() { return 0; }\n" },
    { "app/tests/CMakeLists.txt",
        "add_executable(tst_clock tst_clock.cpp)\n"
        "target_include_directories(tst_clock PRIVATE ${PROJECT_SOURCE_DIR}/testsupport)\n"
        "target_link_libraries(tst_clock PRIVATE corvane_testsupport)\n" },
    { "app/tests/tst_clock.cpp", "#include \"FakeClock.h\"\n#include \"Probe.h\"\nint main() { return 0; }\n" },
    { "app/tests/FakeClock.h", "#pragma once\n" },
    { "testsupport/Probe.h", "#pragma once\n" },
    { "testsupport/Probe.cpp", "#include \"Probe.h\"\n" },
};

// Takes the file set by value, so kKeepsTheRule stays unchanged for the other rows.
Files changed(Files files, const Files &changes)
{
    // insert() replaces the content of a path already in the map and adds a path that is new. A
    // change to app/Clock.h therefore still gives nine files, one of them different.
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        files.insert(it.key(), it.value());
    return files;
}

} // namespace

// One data-driven test: each row holds a whole source tree and the fault lines expected for it.
class TestCheckRunConfiguration : public QObject
{
    Q_OBJECT

private slots:
    void verdicts_data();
    void verdicts();
};

void TestCheckRunConfiguration::verdicts_data()
{
    // The Files alias is needed as well as handy: QFETCH is a macro, and the comma in
    // QMap<QString, QByteArray> would split its first argument in two.
    QTest::addColumn<Files>("files");
    QTest::addColumn<QStringList>("faults"); // the check's lines; none: it passes

    // The base case: with CORVANE_BUILD_TESTS off, neither corvane_testsupport nor app/tests is
    // added to the build.
    QTest::newRow("tests only with the tests") << kKeepsTheRule << QStringList();
    // The root file has no option and no if() here, so the OFF given on the command line changes
    // nothing and both test folders are built. app/Main.cpp is the same as in the base case and
    // adds no line.
    QTest::newRow("a test folder built unguarded")
        << changed(kKeepsTheRule,
               { { "CMakeLists.txt",
                   "cmake_minimum_required(VERSION 3.25)\n"
                   "project(Fixture LANGUAGES CXX)\n"
                   "set(CMAKE_EXPORT_COMPILE_COMMANDS ON)\n"
                   "add_subdirectory(app)\n"
                   "add_library(corvane_testsupport STATIC testsupport/Probe.cpp)\n"
                   "add_subdirectory(app/tests)\n" } })
        << QStringList { "app/tests/tst_clock links corvane_testsupport", "compiles app/tests/tst_clock.cpp",
               "compiles testsupport/Probe.cpp" };
    // Two lines for one source: the include folder is a fault in itself, and the <Probe.h> found
    // through it is another.
    QTest::newRow("the test support's folder among the program's")
        << changed(kKeepsTheRule,
               { { "app/CMakeLists.txt",
                   "add_executable(fixture Main.cpp)\n"
                   "target_include_directories(fixture PRIVATE ${PROJECT_SOURCE_DIR}/testsupport)\n" },
                   { "app/Main.cpp", "#include <Probe.h>\nint main() { return 0; }\n" } })
        << QStringList { "app/Main.cpp is compiled with the test support's headers",
               "app/Main.cpp reads testsupport/Probe.h" };
    // A quoted include is looked up first beside the including file, so app/tests/FakeClock.h is
    // found without any include folder being set. That is why only the read is reported.
    QTest::newRow("a test header by a path from the source's folder")
        << changed(kKeepsTheRule,
               { { "app/Main.cpp", "#include \"tests/FakeClock.h\"\nint main() { return 0; }\n" } })
        << QStringList { "app/Main.cpp reads app/tests/FakeClock.h" };
    // Main.cpp is unchanged; Clock.h leads from app/ up to testsupport/Probe.h. The expected line
    // names both the source and the header in between. This Clock.h no longer defines
    // clockTicks(), which does not matter to the test, as it configures the project without
    // building it.
    QTest::newRow("a test support header by a path up, through a header")
        << changed(kKeepsTheRule, { { "app/Clock.h", "#pragma once\n#include \"../testsupport/Probe.h\"\n" } })
        << QStringList { "app/Main.cpp reads testsupport/Probe.h (through app/Clock.h)" };
}

// Writes the row's tree, configures it with CMake, runs the check on the build folder, then
// compares the exit code and the reported lines.
void TestCheckRunConfiguration::verdicts()
{
    QFETCH(Files, files);
    QFETCH(QStringList, faults);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Source and build are siblings in the temporary folder, so generated files do not land among
    // the sources.
    const QString source = dir.filePath(QStringLiteral("source"));
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        QVERIFY(TestFiles::write(source + QLatin1Char('/') + it.key(), it.value()));
    const QString build = dir.filePath(QStringLiteral("build"));
    QProcess configure;
    // With stderr merged in, readAll() below shows CMake's own messages when the configuration
    // fails.
    configure.setProcessChannelMode(QProcess::MergedChannels);
    // A value given with -D is in the cache before option() runs, so it overrides the fixture's
    // default of ON.
    configure.start(QStringLiteral("cmake"),
        { QStringLiteral("-S"), source, QStringLiteral("-B"), build, QStringLiteral("-G"), QStringLiteral("Ninja"),
            QStringLiteral("-DCORVANE_BUILD_TESTS=OFF") });
    QVERIFY(configure.waitForFinished(corvanetest::waitLimitMs(120000)));
    QVERIFY2(configure.exitCode() == 0, configure.readAll().constData());

    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(QStringLiteral(CORVANE_SOURCE_DIR "/scripts/check-run-configuration"), { build });
    QVERIFY(check.waitForFinished(corvanetest::waitLimitMs(60000)));
    // The exit code means nothing after a crash, so the way the process ended is tested first.
    QCOMPARE(check.exitStatus(), QProcess::NormalExit);
    const QString output = QString::fromLocal8Bit(check.readAll());
    // Holds both ways: a row without faults needs exit code 0, a row with faults any other code.
    QVERIFY2((check.exitCode() != 0) == !faults.isEmpty(), qPrintable(output));
    QStringList lines;
    const QString prefix = QStringLiteral("check-run-configuration: the run configuration ");
    for (const QString &line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Lines without the prefix are ignored here, though they still appear in the failure
        // message above. What follows the prefix is kept, such as "compiles
        // testsupport/Probe.cpp".
        if (line.startsWith(prefix))
            lines << line.mid(prefix.size());
    }
    // Compares whole lists, so a missing, additional, repeated or reordered line fails the row.
    QCOMPARE(lines, faults);
}

CORVANE_TEST_GUILESS_MAIN(TestCheckRunConfiguration)
#include "tst_checkrunconfiguration.moc"

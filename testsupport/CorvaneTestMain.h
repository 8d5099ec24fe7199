#pragma once

// The test programs of one folder are linked into one executable: every
// test source registers its QtTest class here, under the base name of its
// file (tst_devstatus.cpp registers "tst_devstatus"), and the executable's
// main runs the one test a run asks for (TestMain.cpp). Each ctest entry
// still starts a process of its own for one test, with the application
// object that test asks for, so tests keep their isolation; only the
// compiling and linking are shared.
//
// Use in place of QTEST_MAIN, QTEST_GUILESS_MAIN and QTEST_APPLESS_MAIN:
//     CORVANE_TEST_MAIN(TestDevStatus)
// and in place of a main of one's own:
//     CORVANE_TEST_MAIN_FUNCTION(runTest)   // int runTest(int argc, char **argv)
// A test that starts a second program of its own executable (a second
// operator's program, platform/tests/SecondProgram.h) names that program's
// main with CORVANE_TEST_PEER_MAIN(function); a run with CORVANE_TEST_PEER
// set runs it in place of the test.

#include "WaitLimit.h"

#include <QTest>

#if defined(QT_WIDGETS_LIB)
#include <QApplication>
#elif defined(QT_GUI_LIB)
#include <QGuiApplication>
#endif

namespace corvanetest {

using MainFunction = int (*)(int argc, char **argv);

// Registers main as the test named after sourceFile; called by the macros
// below while the program's static objects are made.
bool registerTest(const char *sourceFile, MainFunction main);
// Registers main as the second program of the test named after sourceFile.
bool registerPeer(const char *sourceFile, MainFunction main);

template <typename App, typename TestObject>
int runWithApp(int argc, char **argv, const char *sourceFile, const char *buildDir)
{
    QTest::Internal::callInitMain<TestObject>();
    App app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestObject test;
    QTest::setMainSourcePath(sourceFile, buildDir);
    return QTest::qExec(&test, argc, argv);
}

template <typename TestObject>
int runWithoutApp(int argc, char **argv, const char *sourceFile, const char *buildDir)
{
    TestObject test;
    QTest::setMainSourcePath(sourceFile, buildDir);
    return QTest::qExec(&test, argc, argv);
}

} // namespace corvanetest

#ifndef QT_TESTCASE_BUILDDIR
#define QT_TESTCASE_BUILDDIR nullptr
#endif

#if defined(QT_WIDGETS_LIB)
#define CORVANE_TEST_GUI_APP QApplication
#elif defined(QT_GUI_LIB)
#define CORVANE_TEST_GUI_APP QGuiApplication
#else
#define CORVANE_TEST_GUI_APP QCoreApplication
#endif

#define CORVANE_TEST_REGISTER_(TestObject, runner)                                                   \
    namespace {                                                                                      \
    int corvaneTestMain_##TestObject(int argc, char **argv)                                          \
    {                                                                                                \
        return runner;                                                                               \
    }                                                                                                \
    const bool corvaneTestRegistered_##TestObject =                                                  \
        corvanetest::registerTest(__FILE__, corvaneTestMain_##TestObject);                           \
    }

#define CORVANE_TEST_MAIN(TestObject)                                                                \
    CORVANE_TEST_REGISTER_(TestObject, (corvanetest::runWithApp<CORVANE_TEST_GUI_APP, TestObject>(     \
                                           argc, argv, __FILE__, QT_TESTCASE_BUILDDIR)))

#define CORVANE_TEST_GUILESS_MAIN(TestObject)                                                        \
    CORVANE_TEST_REGISTER_(TestObject, (corvanetest::runWithApp<QCoreApplication, TestObject>(         \
                                           argc, argv, __FILE__, QT_TESTCASE_BUILDDIR)))

#define CORVANE_TEST_APPLESS_MAIN(TestObject)                                                        \
    CORVANE_TEST_REGISTER_(TestObject,                                                               \
                           (corvanetest::runWithoutApp<TestObject>(argc, argv, __FILE__, QT_TESTCASE_BUILDDIR)))

#define CORVANE_TEST_MAIN_FUNCTION(function)                                                         \
    namespace {                                                                                      \
    const bool corvaneTestRegistered_##function = corvanetest::registerTest(__FILE__, function);       \
    }

#define CORVANE_TEST_PEER_MAIN(function)                                                             \
    namespace {                                                                                      \
    const bool corvanePeerRegistered_##function = corvanetest::registerPeer(__FILE__, function);       \
    }

// QTRY_VERIFY, QTRY_COMPARE and their kin wait at least the floor of
// WaitLimit.h for their condition: they return as soon as it holds.
#undef QTRY_VERIFY_WITH_TIMEOUT
#define QTRY_VERIFY_WITH_TIMEOUT(expr, timeout)                                                       \
    do {                                                                                             \
        QTRY_IMPL((expr), corvanetest::waitLimitMs(timeout));                                        \
        QVERIFY(expr);                                                                               \
    } while (false)
#undef QTRY_VERIFY2_WITH_TIMEOUT
#define QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, timeout)                                   \
    do {                                                                                             \
        QTRY_IMPL((expr), corvanetest::waitLimitMs(timeout));                                        \
        QVERIFY2(expr, messageExpression);                                                           \
    } while (false)
#undef QTRY_COMPARE_WITH_TIMEOUT
#define QTRY_COMPARE_WITH_TIMEOUT(expr, expected, timeout)                                            \
    do {                                                                                             \
        QTRY_IMPL(((expr) == (expected)), corvanetest::waitLimitMs(timeout));                        \
        QCOMPARE((expr), expected);                                                                  \
    } while (false)

// Checks a bound of the program's own time that the test measured: fails
// when elapsedMs is more than boundMs stretched by the load allowance
// (WaitLimit.h). A bound a wait stood for is checked this way, never by
// the wait's limit, which a test run raises to a minute.
#define CORVANE_VERIFY_WITHIN(elapsedMs, boundMs)                                                     \
    QVERIFY2(qint64(elapsedMs) <= corvanetest::allowedMs(boundMs),                                    \
             qPrintable(corvanetest::boundMessage(qint64(elapsedMs), qint64(boundMs))))

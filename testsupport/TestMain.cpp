// The main of a folder's test executable: runs the one registered test a
// run names, by the environment (CORVANE_TEST_SELECT, which ctest sets and
// which reaches the child processes a test starts of itself) or by the name
// the executable was started under (build-test/tests/tst_devstatus is a
// link to its folder's executable). With CORVANE_TEST_PEER set it runs the
// test's second program instead.

#include "CorvaneTestMain.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVANE_TEST_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define CORVANE_TEST_LEAK_CHECKED 1
#endif

#ifdef CORVANE_TEST_LEAK_CHECKED
// A test program never unloads a library. LeakSanitizer checks at the end
// of the process: what a library unloaded before then still held (Mesa's
// GL driver, which Qt's GLX integration loads and drops with the X
// connection, keeps its CPU topology this way) has lost its owner and is
// reported as a leak, and its allocation stack names no module, so no
// suppression can tell it from ours. Kept loaded, such a library's globals
// still own what they hold, and every frame of a real leak names its
// module. The program's own leaks are reported as before.
//
// The definition lives in the executable, which comes first in the search
// for a symbol: every library's call lands here, before the sanitizer's
// interceptor and the C library (the test programs export it,
// cmake/CorvaneTesting.cmake). The handle stays valid, as after any
// dlclose of a library that is opened elsewhere too.
extern "C" __attribute__((visibility("default"))) int dlclose(void *)
{
    return 0;
}
#endif

namespace {

std::map<std::string, corvanetest::MainFunction> &registry()
{
    static std::map<std::string, corvanetest::MainFunction> tests;
    return tests;
}

std::string baseName(const char *path)
{
    std::string name(path);
    const auto slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const auto dot = name.find('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

constexpr char kPeerSuffix[] = "#peer";

bool registerUnder(const std::string &name, corvanetest::MainFunction main)
{
    if (!registry().emplace(name, main).second) {
        std::fprintf(stderr, "two tests register the name %s\n", name.c_str());
        std::abort();
    }
    return true;
}

} // namespace

bool corvanetest::registerTest(const char *sourceFile, MainFunction main)
{
    return registerUnder(baseName(sourceFile), main);
}

bool corvanetest::registerPeer(const char *sourceFile, MainFunction main)
{
    return registerUnder(baseName(sourceFile) + kPeerSuffix, main);
}

int main(int argc, char **argv)
{
    std::string name;
    if (const char *selected = std::getenv("CORVANE_TEST_SELECT"); selected && *selected)
        name = selected;
    else if (argc > 0)
        name = baseName(argv[0]);
    const char *peer = std::getenv("CORVANE_TEST_PEER");
    const bool isPeer = peer && *peer;
    const auto test = registry().find(isPeer ? name + kPeerSuffix : name);
    if (test == registry().end()) {
        std::fprintf(stderr, "%s: no test named \"%s\"; set CORVANE_TEST_SELECT to one of:\n",
                     argc > 0 ? argv[0] : "tests", name.c_str());
        for (const auto &entry : registry())
            std::fprintf(stderr, "  %s\n", entry.first.c_str());
        return 2;
    }
    // Child processes a test starts of its own executable run the same test.
    ::setenv("CORVANE_TEST_SELECT", name.c_str(), 1);
    // As the program (Startup): no OpenGL integration for the X windows,
    // unless the run names one.
    ::setenv("QT_XCB_GL_INTEGRATION", "none", 0);
    // The test runs under its own name: Qt takes the application name (and
    // with it configuration folders) and QtTest its messages from argv[0].
    std::string program = argc > 0 ? argv[0] : "";
    const auto slash = program.find_last_of('/');
    program = (slash == std::string::npos ? std::string() : program.substr(0, slash + 1)) + name;
    std::vector<char *> args(argv, argv + argc);
    if (args.empty())
        args.push_back(nullptr);
    args[0] = program.data();
    args.push_back(nullptr);
    return test->second(argc > 0 ? argc : 1, args.data());
}

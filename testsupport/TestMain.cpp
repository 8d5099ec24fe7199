// The main of a folder's test executable: runs the one registered test a
// run names, by the environment (CORVANE_TEST_SELECT, which ctest sets and
// which reaches the child processes a test starts of itself) or by the name
// the executable was started under (build-test/tests/tst_devstatus is a
// link to its folder's executable).

#include "CorvaneTestMain.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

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

} // namespace

bool corvanetest::registerTest(const char *sourceFile, MainFunction main)
{
    const std::string name = baseName(sourceFile);
    if (!registry().emplace(name, main).second) {
        std::fprintf(stderr, "two tests register the name %s\n", name.c_str());
        std::abort();
    }
    return true;
}

int main(int argc, char **argv)
{
    std::string name;
    if (const char *selected = std::getenv("CORVANE_TEST_SELECT"); selected && *selected)
        name = selected;
    else if (argc > 0)
        name = baseName(argv[0]);
    const auto test = registry().find(name);
    if (test == registry().end()) {
        std::fprintf(stderr, "%s: no test named \"%s\"; set CORVANE_TEST_SELECT to one of:\n",
                     argc > 0 ? argv[0] : "tests", name.c_str());
        for (const auto &entry : registry())
            std::fprintf(stderr, "  %s\n", entry.first.c_str());
        return 2;
    }
    // Child processes a test starts of its own executable run the same test.
    ::setenv("CORVANE_TEST_SELECT", name.c_str(), 1);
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

// keldrin <config.ini>: checks the environment of the program's per-user
// configuration and records what it found in <folder>/log/keldrin.log.
// Exit code: 0 no problem (warnings allowed), 1 a problem, 2 wrong arguments.
// Never writes config.ini.
#include "EnvironmentCheck.h"

#include <QFileInfo>
#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: keldrin <config.ini>\n");
        return 2;
    }
    const QString configFile = QString::fromLocal8Bit(argv[1]);
    if (!QFileInfo(configFile).isFile()) {
        std::fprintf(stderr, "keldrin: %s is not a regular file\n", argv[1]);
        return 2;
    }
    const EnvironmentCheck check(configFile);
    const QList<EnvironmentCheck::Finding> findings = check.run();
    check.writeLog(findings);
    for (const EnvironmentCheck::Finding &finding : findings) {
        if (finding.verdict == EnvironmentCheck::Verdict::Problem)
            return 1;
    }
    return 0;
}

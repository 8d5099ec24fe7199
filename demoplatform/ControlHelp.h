#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace demo {

// One "ctl" command and what it does, in one line.
struct ControlHelpLine {
    const char *name;
    const char *summary;
};

// Every command of the platform, built-in and of its modules, in the order
// `ctl help` lists them. A command without a line here is still run; the
// platform's tests make sure none is missing.
const QVector<ControlHelpLine> &controlHelp();

// The list as `ctl help` prints it: "name  summary" lines. A running
// platform passes the names of all the commands it runs: one without a line
// above is listed as undocumented rather than left out.
QString controlHelpText(const QStringList &runs = {});

} // namespace demo

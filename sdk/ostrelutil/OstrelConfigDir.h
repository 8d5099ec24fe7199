#pragma once

#include <QString>

namespace ostrel {

// The per-user configuration folder of the running program:
// <XDG config home>/<program base name>, e.g. ~/.config/corvane.
//
// The XDG config home is created (mode 0700) when it is missing, and the
// program's folder inside it is created as one level (mode 0700). When that
// fails, the program's own folder is the configuration folder. The client
// program and the client SDK both derive their folder here, so they always
// agree. The path has no trailing separator. Needs a QCoreApplication.
QString configDir();

// The same derivation from explicit inputs, for tests and for callers that
// run before the application object exists.
//   configLocation: the writable AppConfigLocation (its last segment is
//                   replaced by programBaseName)
//   programDir:     the fallback folder
QString configDirFor(const QString &configLocation, const QString &programBaseName,
                     const QString &programDir);

} // namespace ostrel

#pragma once

#include <QString>

// Rules for local file and folder names built from outside text (channel,
// device and user names the platform hands out). Any thread; no state.
class LocalFileNames
{
public:
    // Longest component safeComponent returns, in UTF-8 bytes.
    static constexpr int kMaxComponentBytes = 120;

    // name made safe as one path component: path separators ('/', '\'),
    // control characters and :*?"<>| become '_', surrounding white space is
    // trimmed, and the result is cut to at most kMaxComponentBytes UTF-8
    // bytes at a character boundary. An empty result, "." and ".." give
    // fallback, which is returned as it is.
    static QString safeComponent(const QString &name, const QString &fallback);

    // Whether path lies below folder, both made absolute and cleaned ("."
    // and ".." resolved as text; links are not followed). The folder itself
    // is not inside itself.
    static bool isInside(const QString &folder, const QString &path);

    // path itself when nothing exists there; otherwise the first free name
    // of "<base>_1<.suffix>", "<base>_2<.suffix>", ... in the same folder
    // (the suffix is the part after the last dot of the file name). The
    // answer is only as good as the moment it is asked: two writers racing
    // for one name must still open exclusively.
    static QString uniquePath(const QString &path);

private:
    LocalFileNames() = delete;
};

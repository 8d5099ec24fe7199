#pragma once

#include <QString>

// Replacing a file the operator keeps (a saved result, a downloaded backup)
// only once its successor is whole: the new content goes to a file beside
// the target and takes the target's place in one rename, so a failure at
// any point leaves the old file as it was. Any thread; no state.
class FileReplace
{
public:
    // Copies source over target (created when missing). False, with the
    // reason in errorText and target untouched, when source cannot be read
    // or the copy cannot be written whole.
    static bool copy(const QString &source, const QString &target, QString *errorText = nullptr);

    // A name beside target, free at the time of asking, for content that
    // is to replace target later: "<folder>/.<name>.part-<random>".
    static QString partNameFor(const QString &target);

    // Moves the whole part onto target in one step (rename(2) replaces an
    // existing target atomically). False, both files as they were, when
    // that fails.
    static bool commit(const QString &part, const QString &target, QString *errorText = nullptr);

private:
    FileReplace() = delete;
};

#pragma once

#include <QString>

// The application style sheet is assembled from style files compiled into the
// resources. An index file lists one style file per line; the listed files
// are joined in order, each followed by "\r\n".

// The index of the default sheets.
inline const char *const kDefaultStyleIndex = ":qss/defaultstyle";

// The joined text of the files that the index lists. An empty path gives "".
// An index or a listed file that cannot be opened logs
// "load style sheet failed" with its name; a listed file that fails is skipped.
QString readStyleSheetList(const QString &indexPath);

// Applies readStyleSheetList(indexPath) to the application unless it is empty.
void loadStyleSheetList(const QString &indexPath);

// Applies the default sheets.
void loadDefaultStyleSheet();

// Applies the default sheets followed by one extra file (an item-size sheet).
// An extra file that cannot be opened logs "load style sheet failed, " with
// its name and leaves the current sheet as it is.
void loadStyleSheet(const QString &extraFile);

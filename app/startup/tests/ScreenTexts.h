#pragma once

#include <QString>
#include <QVector>

class QWidget;

// What an operator reads on a window: the texts of its visible widgets.
namespace ScreenTexts {

struct Shown {
    QString where; // the widget's path below the root, with the item's place
    QString text;
};

// Labels, buttons (and their menus), line and text edits with their
// placeholders, combo items, tab texts and tips, group titles, header
// sections, table, list and tree items (the first 200 rows of each level),
// chart titles, axis labels and series names, and every visible widget's
// tool tip. Rich text is read as plain text.
QVector<Shown> collect(QWidget *root);

// The raw key or key-like word in a text ("TK_...", "DB.<class>...",
// "OSTREL_...", a run-together word such as "JieMaQi" or "DevName", a word
// joined by underscores, "unknow"), or an empty text for a text an operator
// can read.
QString keyLikeWord(const QString &text);

} // namespace ScreenTexts

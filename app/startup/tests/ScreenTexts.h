#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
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

// Every text the window's widgets draw when it is painted now, as drawn
// (a text with several formats comes in pieces): what their paint events
// write themselves (cards, painted labels, chart legends and axes) as well
// as what collect() reads.
QStringList painted(QWidget *root);

// The raw key or key-like word in a text ("TK_...", "DB.<class>...",
// "OSTREL_...", a run-together word such as "JieMaQi" or "DevName", a word
// joined by underscores, "unknow"), or an empty text for a text an operator
// can read.
QString keyLikeWord(const QString &text);

// The names an operator's data brings in whatever the language: the texts
// of the demo platform's records (its fixture files) and of the records it
// makes (numbered staff members and strangers).
class Names
{
public:
    Names();
    // The text with every name in it removed.
    QString withoutNames(QString text) const;

private:
    QStringList m_names; // longest first
};

// The program's own texts in one language: every message of its
// translation file. A text among them is the program's (a state, a type,
// a group of a tree), not the operator's data.
class ProgramTexts
{
public:
    explicit ProgramTexts(const QString &qmFile);
    bool contains(const QString &text) const;

private:
    QSet<QString> m_texts;
};

// The first Latin word of a text shown in Chinese that is neither a name,
// a number nor a unit or abbreviation ("IP", "fps", "H.264", "kbps", a
// file path or an address), or an empty text. Such a word is a program text
// left in English.
QString latinWord(const QString &text, const Names &names);

// What does not fit in its widget: a label whose text is wider (or, wrapped,
// taller) than the label, a button or combo box whose text is wider than
// its room, a line edit (the date fields among them) that does not show
// its whole value, or, empty, its whole hint, and a table header's section
// in view whose text is wider than the section (or, wrapped, taller than
// the header), rows or none; an item of a table, tree or list in view that
// its cell or row cuts (a time or a text of the program at all, the
// operator's data where no tip tells it whole or, in a table, where
// another column has the room it lacks); a chart's text that Qt Charts
// ended in "...", a category label wider than its bar, a plot with no room
// to draw, and a widget laid over a chart (a combo box, the ring's total)
// that covers the chart's legend or leaves the chart. Each entry names the
// widget and holds its text.
QVector<Shown> clipped(QWidget *root, const ProgramTexts *program = nullptr);

// A window that is not whole on the screen: its frame leaves the area
// (the screen the operator's window covers). Names the window and its
// geometry.
QString outsideOf(const QWidget *window, const QRect &screen);

// Charts with data that their page hides while it shows: a chart view
// holding series below a widget the program hid (the statistics ring on a
// low window), not one on a tab or stacked page that is not current, nor
// in a window of its own.
QVector<Shown> hiddenCharts(QWidget *root);

// Toasts that come to rest over a table's header row.
QVector<Shown> toastsOverHeaders(QWidget *root);

// Buttons whose picture says something else than they do: a close button
// (named so, or with the close tip) that shows the delete picture.
QVector<Shown> misleadingIcons(QWidget *root, const QString &closeTip);

} // namespace ScreenTexts

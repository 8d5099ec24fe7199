#include "ScreenTexts.h"

#include "KeyTranslator.h"
#include "ZqMessageBoxFlowDownWidget.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTableView>
#include <QTreeView>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolButton>
#include <QtCharts/QAbstractAxis>
#include <QtCharts/QAbstractSeries>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>

#include <algorithm>
#include <climits>
#include <functional>

namespace ScreenTexts {

namespace {

constexpr int kRowsPerLevel = 200;
// What a table's column may keep beyond its widest text without counting
// as room another column lacks.
constexpr int kGiveSlack = 8;
// The least side of a chart's plot area that shows its bars, lines or ring.
constexpr qreal kLeastPlotSide = 80;

QString plain(const QString &text)
{
    return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

QString nameOf(const QObject *object)
{
    const QString name = QString::fromLatin1(object->metaObject()->className());
    return object->objectName().isEmpty() ? name : name + QLatin1Char('#') + object->objectName();
}

// Calls visit with the root and each visible widget below it that is no
// window of its own, and the widget's path below the root.
void forEachShown(QWidget *root, const std::function<void(QWidget *, const QString &)> &visit)
{
    const std::function<void(QWidget *, const QString &)> walk = [&](QWidget *widget, const QString &path) {
        if (widget != root && (widget->isWindow() || !widget->isVisible()))
            return;
        visit(widget, path);
        for (QObject *child : widget->children()) {
            if (child->isWidgetType())
                walk(static_cast<QWidget *>(child), path + QLatin1Char('/') + nameOf(child));
        }
    };
    walk(root, nameOf(root));
}

class Collector
{
public:
    explicit Collector(QWidget *root)
        : m_root(root)
    {
    }

    QVector<Shown> run()
    {
        forEachShown(m_root, [this](QWidget *widget, const QString &path) {
            add(path + QStringLiteral(" tip"), widget->toolTip());
            read(widget, path);
        });
        return m_texts;
    }

private:
    void add(const QString &where, const QString &text)
    {
        const QString shown = plain(text).trimmed();
        if (!shown.isEmpty())
            m_texts.append({ where, shown });
    }

    void readMenu(QMenu *menu, const QString &path)
    {
        for (QAction *action : menu->actions()) {
            if (!action->isVisible() || action->isSeparator())
                continue;
            add(path + QStringLiteral(" menu"), action->text());
            if (action->menu())
                readMenu(action->menu(), path);
        }
    }

    void readModel(const QAbstractItemModel *model, const QModelIndex &parent, const QString &path, int depth)
    {
        const int rows = qMin(model->rowCount(parent), kRowsPerLevel);
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < model->columnCount(parent); ++column) {
                const QModelIndex index = model->index(row, column, parent);
                const QString where = QStringLiteral("%1[%2,%3]").arg(path).arg(row).arg(column);
                add(where, index.data(Qt::DisplayRole).toString());
                add(where + QStringLiteral(" tip"), index.data(Qt::ToolTipRole).toString());
                if (column == 0 && depth < 8 && model->hasChildren(index))
                    readModel(model, index, where, depth + 1);
            }
        }
    }

    void readChart(QtCharts::QChart *chart, const QString &path)
    {
        add(path + QStringLiteral(" title"), chart->title());
        for (QtCharts::QAbstractAxis *axis : chart->axes()) {
            if (!axis->isVisible())
                continue;
            if (axis->isTitleVisible())
                add(path + QStringLiteral(" axis title"), axis->titleText());
            if (auto *categories = qobject_cast<QtCharts::QBarCategoryAxis *>(axis))
                for (const QString &category : categories->categories())
                    add(path + QStringLiteral(" category"), QString(category).replace(QLatin1String("<br>"), " "));
            if (auto *categories = qobject_cast<QtCharts::QCategoryAxis *>(axis))
                for (const QString &label : categories->categoriesLabels())
                    add(path + QStringLiteral(" category"), label);
        }
        for (QtCharts::QAbstractSeries *series : chart->series()) {
            add(path + QStringLiteral(" series"), series->name());
            if (auto *bars = qobject_cast<QtCharts::QBarSeries *>(series))
                for (QtCharts::QBarSet *set : bars->barSets())
                    add(path + QStringLiteral(" bar set"), set->label());
        }
        if (chart->legend() && chart->legend()->isVisible())
            for (QtCharts::QLegendMarker *marker : chart->legend()->markers())
                if (marker->isVisible())
                    add(path + QStringLiteral(" legend"), marker->label());
    }

    void read(QWidget *widget, const QString &path)
    {
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            add(path, label->text());
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            add(path, button->text());
            auto *push = qobject_cast<QPushButton *>(widget);
            auto *tool = qobject_cast<QToolButton *>(widget);
            if (QMenu *menu = push ? push->menu() : tool ? tool->menu() : nullptr)
                readMenu(menu, path);
        } else if (auto *line = qobject_cast<QLineEdit *>(widget)) {
            add(path, line->text());
            add(path + QStringLiteral(" placeholder"), line->placeholderText());
        } else if (auto *text = qobject_cast<QTextEdit *>(widget)) {
            add(path, text->toPlainText());
            add(path + QStringLiteral(" placeholder"), text->placeholderText());
        } else if (auto *text = qobject_cast<QPlainTextEdit *>(widget)) {
            add(path, text->toPlainText());
            add(path + QStringLiteral(" placeholder"), text->placeholderText());
        } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            for (int i = 0; i < combo->count(); ++i)
                add(QStringLiteral("%1 item %2").arg(path).arg(i), combo->itemText(i));
        } else if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) {
                add(QStringLiteral("%1 tab %2").arg(path).arg(i), tabs->tabText(i));
                add(QStringLiteral("%1 tab %2 tip").arg(path).arg(i), tabs->tabToolTip(i));
            }
        } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
            add(path, group->title());
        } else if (auto *header = qobject_cast<QHeaderView *>(widget)) {
            if (QAbstractItemModel *model = header->model()) {
                const int count = header->orientation() == Qt::Horizontal ? model->columnCount() : 0;
                for (int section = 0; section < count; ++section)
                    if (!header->isSectionHidden(section))
                        add(QStringLiteral("%1 section %2").arg(path).arg(section),
                            model->headerData(section, header->orientation()).toString());
            }
        } else if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
            if (view->model() && !qobject_cast<QComboBox *>(view->parentWidget()))
                readModel(view->model(), view->rootIndex(), path, 0);
        } else if (auto *spin = qobject_cast<QSpinBox *>(widget)) {
            add(path, spin->prefix() + spin->suffix());
            add(path, spin->specialValueText());
        } else if (auto *chart = qobject_cast<QtCharts::QChartView *>(widget)) {
            if (chart->chart())
                readChart(chart->chart(), path);
        }
    }

    QWidget *m_root;
    QVector<Shown> m_texts;
};

} // namespace

QVector<Shown> collect(QWidget *root)
{
    return root ? Collector(root).run() : QVector<Shown>();
}

QString keyLikeWord(const QString &text)
{
    static const QRegularExpression key(
        QStringLiteral("(?<![A-Za-z0-9_])(TK_\\w*|DB\\.[A-Za-z][\\w.]*|OSTREL_\\w*)"));
    const QRegularExpressionMatch match = key.match(text);
    if (match.hasMatch())
        return match.captured(1);
    // A file path (a folder field, a saved file named in a message) names
    // the operator's files, whose names are whatever they are.
    if (text.startsWith(QLatin1Char('/')))
        return QString();
    static const QRegularExpression paths(QStringLiteral("(?:^|\\s)/\\S*"));
    const QString withoutPaths = QString(text).remove(paths);
    // Words run together from capitalised parts ("JieMaQi", "DevName",
    // "deviceName") or joined by underscores ("log_type") are names of the
    // code, not of the language.
    static const QRegularExpression runTogether(QStringLiteral(
        "^(?:[A-Z][a-z]+(?:[A-Z][a-z]+)+|[a-z]+(?:[A-Z][a-z]+)+|[A-Za-z]+(?:_[A-Za-z]+)+|[Uu]nknow)$"));
    static const QRegularExpression separators(QStringLiteral("[^A-Za-z0-9_]+"));
    for (const QString &word : withoutPaths.split(separators, Qt::SkipEmptyParts)) {
        if (runTogether.match(word).hasMatch())
            return word;
    }
    return QString();
}

namespace {

void collectNames(const QJsonValue &value, QStringList &names)
{
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    if (value.isString()) {
        const QString text = value.toString();
        // Keys are shown translated, never as names.
        if (text.contains(latin) && !text.startsWith(QLatin1String("TK_")) && !text.startsWith(QLatin1String("DB.")))
            names.append(text);
    } else if (value.isArray()) {
        for (const QJsonValue &item : value.toArray())
            collectNames(item, names);
    } else if (value.isObject()) {
        for (const QJsonValue &item : value.toObject())
            collectNames(item, names);
    }
}

// Advance of the widest line of a text.
int textWidth(const QFontMetrics &metrics, const QString &text)
{
    int width = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        width = qMax(width, metrics.horizontalAdvance(line));
    return width;
}

QString buttonText(const QAbstractButton *button)
{
    QString text = button->text();
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return text;
}

// The room a line edit's text has: its contents without the text margins,
// the edit's own margin and the icons of its actions.
int lineEditRoom(const QLineEdit *edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->contentsRect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    int room = contents.width() - margins.left() - margins.right() - 4;
    // Each action icon's button and the gap QLineEdit leaves beside it.
    for (const QObject *child : edit->children()) {
        if (child->isWidgetType() && static_cast<const QWidget *>(child)->isVisible())
            room -= static_cast<const QWidget *>(child)->width() + 4;
    }
    return room;
}

class ClipFinder
{
public:
    explicit ClipFinder(const ProgramTexts *program)
        : m_program(program)
    {
    }

    QVector<Shown> run(QWidget *root)
    {
        forEachShown(root, [this](QWidget *widget, const QString &path) { check(widget, path); });
        return m_clipped;
    }

private:
    // Shown things a container cuts: a widget an operator reads or uses
    // that lies partly outside one of its ancestors (a button row under a
    // dialog's bottom edge, a pager under the page, a pad wider than its
    // column). The content of scroll areas is left alone: it scrolls.
    static bool isCutOff(QWidget *widget)
    {
        const bool isOperated = qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLineEdit *>(widget)
            || qobject_cast<QComboBox *>(widget) || qobject_cast<QAbstractSpinBox *>(widget)
            || qobject_cast<QAbstractSlider *>(widget) || widget->inherits("ZqPageToolView")
            || (qobject_cast<QLabel *>(widget) && !static_cast<QLabel *>(widget)->text().trimmed().isEmpty());
        if (!isOperated || widget->isWindow())
            return false;
        QRect shown(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
        const QRect whole = shown;
        for (QWidget *at = widget->parentWidget(); at; at = at->parentWidget()) {
            // Scrolled content, the marquee's running texts and the parts
            // of compound widgets are cut on purpose.
            if (qobject_cast<QAbstractScrollArea *>(at) || at->objectName() == QLatin1String("qt_scrollarea_viewport")
                || qobject_cast<QTabBar *>(at) || at->inherits("QComboBox") || at->inherits("QAbstractSpinBox")
                || at->inherits("HorseRaceLampWidget"))
                return false;
            shown &= QRect(at->mapTo(at->window(), QPoint(0, 0)), at->size());
            if (at->isWindow())
                break;
        }
        // A pixel's rounding is no cut.
        return shown.width() < whole.width() - 1 || shown.height() < whole.height() - 1;
    }

    // One item of a view in its rows in view: its text and the room the
    // style leaves it (the cell or row less margins, check box and icon;
    // in a view that cannot scroll sideways no further than its edge).
    struct ItemRoom {
        QModelIndex index;
        QString text;
        int room = 0;
        int needed = 0; // the text's widest line
        int padding = 0; // what the cell keeps beside the text's room
    };

    static QVector<ItemRoom> itemsInView(QAbstractItemView *view)
    {
        QVector<ItemRoom> items;
        QAbstractItemModel *model = view->model();
        if (!model)
            return items;
        const QRect shown = view->viewport()->rect();
        const bool scrollsSideways = view->horizontalScrollBar()->isVisible();
        auto *table = qobject_cast<QTableView *>(view);
        auto *tree = qobject_cast<QTreeView *>(view);
        const QFontMetrics metrics = view->fontMetrics();
        int budget = kRowsPerLevel * 4;
        const std::function<void(const QModelIndex &, int)> walk = [&](const QModelIndex &parent, int depth) {
            const int rows = qMin(model->rowCount(parent), kRowsPerLevel);
            for (int row = 0; row < rows && budget > 0; ++row, --budget) {
                for (int column = 0; column < model->columnCount(parent); ++column) {
                    const QModelIndex index = model->index(row, column, parent);
                    if ((table && table->isColumnHidden(column)) || (tree && tree->isColumnHidden(column)))
                        continue;
                    const QRect cell = view->visualRect(index);
                    const QString text = index.data(Qt::DisplayRole).toString();
                    if (text.trimmed().isEmpty() || !cell.intersects(shown) || view->indexWidget(index))
                        continue;
                    QStyleOptionViewItem option;
                    option.initFrom(view);
                    option.rect = cell;
                    option.features = QStyleOptionViewItem::HasDisplay;
                    const QVariant font = index.data(Qt::FontRole);
                    option.font = font.isValid() ? font.value<QFont>() : view->font();
                    option.fontMetrics = QFontMetrics(option.font);
                    if (index.data(Qt::CheckStateRole).isValid())
                        option.features |= QStyleOptionViewItem::HasCheckIndicator;
                    if (!index.data(Qt::DecorationRole).isNull()) {
                        option.features |= QStyleOptionViewItem::HasDecoration;
                        option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(16, 16);
                    }
                    option.text = text;
                    QRect room = view->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, view);
                    // The style draws the text inside that less a margin
                    // either side.
                    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
                    room.adjust(margin, 0, -margin, 0);
                    if (!scrollsSideways)
                        room.setRight(qMin(room.right(), shown.right()));
                    // A view that wraps shows a long text whole when its
                    // lines fit the cell's height.
                    const bool wraps = (table && table->wordWrap()) || (tree && tree->wordWrap())
                        || (qobject_cast<QListView *>(view) && static_cast<QListView *>(view)->wordWrap());
                    if (wraps) {
                        const QRect lines = option.fontMetrics.boundingRect(
                            QRect(0, 0, qMax(1, room.width()), 10000), Qt::TextWordWrap, text);
                        if (lines.width() <= room.width() + 1 && lines.height() <= cell.height() + 1)
                            continue;
                    }
                    ItemRoom item;
                    item.index = index;
                    item.text = text;
                    item.room = room.width();
                    item.needed = textWidth(option.fontMetrics, text);
                    item.padding = cell.width() - room.width();
                    items.append(item);
                }
                const QModelIndex first = model->index(row, 0, parent);
                if (tree && depth < 8 && tree->isExpanded(first) && model->hasChildren(first))
                    walk(first, depth + 1);
            }
        };
        walk(view->rootIndex(), 0);
        return items;
    }

    // What a table's columns could give a cut cell: each column's width
    // beyond what its widest text in view and its header need.
    static int roomToGive(QTableView *table, const QVector<ItemRoom> &items)
    {
        // Each column's widest text among its rows (in view or not: a
        // column keeps what its other rows need), with the cell's margins.
        QHash<int, int> paddings;
        for (const ItemRoom &item : items)
            paddings[item.index.column()] = item.padding;
        QAbstractItemModel *model = table->model();
        const QFontMetrics metrics = table->fontMetrics();
        QHash<int, int> needs;
        for (int row = 0; row < qMin(model->rowCount(table->rootIndex()), kRowsPerLevel); ++row) {
            for (int column = 0; column < model->columnCount(table->rootIndex()); ++column) {
                const QModelIndex index = model->index(row, column, table->rootIndex());
                const QString text = index.data(Qt::DisplayRole).toString();
                if (text.isEmpty() || table->indexWidget(index))
                    continue;
                needs[column] = qMax(needs.value(column), textWidth(metrics, text) + paddings.value(column, 8));
            }
        }
        QHeaderView *header = table->horizontalHeader();
        int room = 0;
        for (int section = 0; section < header->count(); ++section) {
            // A column of row buttons or of check boxes keeps its width.
            const QModelIndex first = table->model()->index(0, section);
            if (header->isSectionHidden(section) || table->indexWidget(first)
                || first.data(Qt::CheckStateRole).isValid())
                continue;
            // Less a few pixels: the program measures a time by a sample
            // time and the margins by its own rounding.
            room += qMax(0,
                header->sectionSize(section) - qMax(needs.value(section), headerLeast(header, section)) - kGiveSlack);
        }
        // A view as wide as its columns gives what lies beyond the last.
        room += qMax(0, table->viewport()->width() - header->length());
        return room;
    }

    // The narrowest section that shows the header's text: in at most two
    // lines (and the lines the header has room for) where it wraps, else
    // in one.
    static int headerLeast(QHeaderView *header, int section)
    {
        const QString text = header->model()->headerData(section, Qt::Horizontal).toString();
        if (text.trimmed().isEmpty())
            return 0;
        QStyleOptionHeader option;
        option.initFrom(header);
        option.rect = QRect(0, 0, 1000, header->height());
        option.text = text;
        const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
        const int padding = option.rect.width() - label.width()
            + 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header)
            + header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
        const QFontMetrics metrics = header->fontMetrics();
        const QVariant alignment = header->model()->headerData(section, Qt::Horizontal, Qt::TextAlignmentRole);
        const int flags = alignment.isValid() ? alignment.toInt() : int(header->defaultAlignment());
        if (header->textElideMode() != Qt::ElideNone || !(flags & Qt::TextWordWrap))
            return textWidth(metrics, text) + padding;
        int low = 1;
        int high = textWidth(metrics, text) + 1;
        while (low < high) {
            const int middle = (low + high) / 2;
            const QRect lines = metrics.boundingRect(QRect(0, 0, middle, 10000), Qt::TextWordWrap, text);
            if (lines.width() <= middle && lines.height() <= qMin(label.height(), 2 * metrics.lineSpacing()))
                high = middle;
            else
                low = middle + 1;
        }
        return high + padding;
    }

    // The items of a table, tree or list that its rows in view cut: a time
    // or a text of the program's own (a state, a type, a tree's group) cut
    // at all; the operator's data (names, addresses, notes) only where the
    // view shows the whole text in a tip and, in a table, no other column
    // has the room it lacks.
    void checkItems(QAbstractItemView *view, const QString &path)
    {
        static const QRegularExpression time(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}(:\\d{2})?)?$"));
        // The check boxes of a combo box's pop-up are read as the combo.
        if (qobject_cast<QComboBox *>(view->parentWidget()) || view->inherits("QComboBoxListView"))
            return;
        const QVector<ItemRoom> items = itemsInView(view);
        const bool hasTips = view->property("elidedTextTips").toBool();
        auto *table = qobject_cast<QTableView *>(view);
        int deficit = 0;
        QVector<ItemRoom> cut;
        for (const ItemRoom &item : items) {
            if (item.needed <= item.room + 1)
                continue;
            cut.append(item);
            deficit = qMax(deficit, item.needed - item.room);
        }
        const int spare = table && !cut.isEmpty() ? roomToGive(table, items) : 0;
        const bool hasRoom = spare >= deficit && deficit > 0 && table;
        for (const ItemRoom &item : qAsConst(cut)) {
            const QString where = QStringLiteral("%1[%2,%3]").arg(path).arg(item.index.row()).arg(item.index.column());
            const QString text = item.text.trimmed();
            QString why;
            if (time.match(text).hasMatch())
                why = QStringLiteral("a time");
            else if (m_program && m_program->contains(text))
                why = QStringLiteral("a text of the program");
            else if (!hasTips && !item.index.data(Qt::ToolTipRole).toString().contains(text))
                why = QStringLiteral("no tip tells it whole");
            else if (hasRoom)
                why = QStringLiteral("the other columns have %1 px to spare").arg(spare);
            if (!why.isEmpty())
                m_clipped.append({ QStringLiteral("%1 (%2, %3 of %4 px)").arg(where, why).arg(item.room).arg(item.needed),
                    item.text });
        }
    }

    // The sections of a header that cut their text: read in one line
    // where the header elides, else wrapped into the section's height. Read
    // whether the table has rows or not: an empty table shows its header.
    void checkHeader(QHeaderView *header, const QString &path)
    {
        QAbstractItemModel *model = header->model();
        if (!model || header->orientation() != Qt::Horizontal)
            return;
        const QFontMetrics metrics = header->fontMetrics();
        for (int section = 0; section < header->count(); ++section) {
            const int at = header->sectionViewportPosition(section);
            const int size = header->sectionSize(section);
            // Sections scrolled out of view sideways are not cut: they scroll.
            if (header->isSectionHidden(section) || size <= 0 || at + size <= 0 || at >= header->width())
                continue;
            const QString text = model->headerData(section, Qt::Horizontal).toString();
            if (text.trimmed().isEmpty())
                continue;
            // The room QHeaderView::paintSection leaves the label.
            QStyleOptionHeader option;
            option.initFrom(header);
            option.rect = QRect(at, 0, size, header->height());
            option.section = section;
            option.text = text;
            const QVariant alignment = model->headerData(section, Qt::Horizontal, Qt::TextAlignmentRole);
            option.textAlignment
                = alignment.isValid() ? Qt::Alignment(alignment.toInt()) : header->defaultAlignment();
            int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            if (header->isSortIndicatorShown() && header->sortIndicatorSection() == section
                && (header->style()->styleHint(QStyle::SH_Header_ArrowAlignment, nullptr, header) & Qt::AlignVCenter))
                margin += header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
            const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
            const int room = label.width() - margin;
            const bool wraps = header->textElideMode() == Qt::ElideNone && (option.textAlignment & Qt::TextWordWrap);
            bool isCut = false;
            if (wraps) {
                const QRect needed = metrics.boundingRect(QRect(0, 0, qMax(1, room), 10000), Qt::TextWordWrap, text);
                isCut = needed.width() > room + 1 || needed.height() > label.height() + 1;
            } else {
                isCut = textWidth(metrics, text) > room + 1;
            }
            if (isCut)
                m_clipped.append({ QStringLiteral("%1 section %2 (header)").arg(path).arg(section), text });
        }
    }

    void checkChart(QtCharts::QChartView *view, const QString &path)
    {
        QtCharts::QChart *chart = view->chart();
        if (!chart)
            return;
        // A chart whose legend and labels leave its plot no room shows
        // nothing (the statistics ring beside a long legend).
        const QRectF plot = chart->plotArea();
        if (!chart->series().isEmpty() && qMin(plot.width(), plot.height()) < kLeastPlotSide)
            m_clipped.append({ path + QStringLiteral(" (no room to draw)"),
                QStringLiteral("plot area %1 x %2 px").arg(int(plot.width())).arg(int(plot.height())) });
        // Qt Charts ends a label it has no room for in "...": an axis
        // pressed to the chart's edge (the AI recognition's hours).
        if (QGraphicsScene *scene = view->scene()) {
            for (QGraphicsItem *item : scene->items()) {
                auto *label = qgraphicsitem_cast<QGraphicsTextItem *>(item);
                if (label && label->isVisible()
                    && (label->toPlainText().endsWith(QLatin1String("..."))
                        || label->toPlainText().endsWith(QChar(0x2026))))
                    m_clipped.append({ path + QStringLiteral(" axis label"), label->toPlainText() });
            }
        }
        // What the page lays over a chart (the ring's total, a combo box
        // choosing what the ring shows) must leave the legend readable and
        // stay inside the chart.
        QtCharts::QLegend *legend = chart->legend();
        const QRect legendRect = legend && legend->isVisible() && !legend->markers().isEmpty()
            ? view->mapFromScene(chart->mapToScene(legend->geometry())).boundingRect()
            : QRect();
        for (QObject *child : view->children()) {
            auto *over = qobject_cast<QWidget *>(child);
            if (!over || !over->isVisible() || over == view->viewport() || over->inherits("QScrollBar")
                || over->objectName().startsWith(QLatin1String("qt_")))
                continue;
            QRect area = over->geometry();
            // A label covers where its text is drawn, not its whole box.
            if (auto *label = qobject_cast<QLabel *>(over)) {
                const QString text = plain(label->text()).trimmed();
                if (text.isEmpty())
                    continue;
                QTextDocument document;
                document.setHtml(label->text());
                document.setDefaultFont(label->font());
                const QSize drawn = document.size().toSize();
                area = QStyle::alignedRect(Qt::LeftToRight, label->alignment(),
                    drawn.boundedTo(label->size()), label->geometry());
            }
            const QString what = nameOf(over);
            if (!legendRect.isEmpty() && area.intersects(legendRect.adjusted(1, 1, -1, -1)))
                m_clipped.append({ path + QStringLiteral(" (covers the legend)"), what });
            if (!view->rect().contains(area))
                m_clipped.append({ path + QStringLiteral(" (leaves the chart)"), what });
        }
        for (QtCharts::QAbstractAxis *axis : chart->axes(Qt::Horizontal)) {
            auto *categories = qobject_cast<QtCharts::QBarCategoryAxis *>(axis);
            if (!categories || !axis->isVisible() || !axis->labelsVisible() || categories->count() == 0
                || axis->labelsAngle() != 0)
                continue;
            // Each category's label has its bar's share of the plot area.
            const qreal room = chart->plotArea().width() / categories->count();
            const QFontMetricsF metrics(axis->labelsFont());
            // A label broken into lines (rich text) is measured by its lines.
            for (const QString &label : categories->categories()) {
                for (const QString &line : label.split(QLatin1String("<br>"))) {
                    if (metrics.horizontalAdvance(line) > room + 1)
                        m_clipped.append({ path + QStringLiteral(" category"), label });
                }
            }
        }
    }

    void check(QWidget *widget, const QString &path)
    {
        if (widget->width() <= 0 || widget->height() <= 0)
            return;
        if (isCutOff(widget)) {
            const auto *label = qobject_cast<QLabel *>(widget);
            const auto *button = qobject_cast<QAbstractButton *>(widget);
            const QString text = label ? plain(label->text()).trimmed() : button ? button->text() : QString();
            m_clipped.append({ path + QStringLiteral(" (cut off by its container)"),
                text.isEmpty() ? widget->toolTip() : text });
        }
        if (auto *chart = qobject_cast<QtCharts::QChartView *>(widget)) {
            checkChart(chart, path);
            return;
        }
        if (auto *view = qobject_cast<QAbstractItemView *>(widget))
            checkItems(view, path);
        if (auto *header = qobject_cast<QHeaderView *>(widget))
            checkHeader(header, path);
        // A panel (a tool box page, a form) that scrolls sideways hides
        // its right part behind the scroll bar.
        if (auto *area = qobject_cast<QScrollArea *>(widget);
            area && area->widget() && area->horizontalScrollBar()->isVisible()) {
            m_clipped.append({ path + QStringLiteral(" (scrolls sideways)"),
                QStringLiteral("%1 of %2 px shown").arg(area->viewport()->width()).arg(area->widget()->width()) });
        }
        const QFontMetrics metrics = widget->fontMetrics();
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            const QString text = plain(label->text()).trimmed();
            if (text.isEmpty() || (label->pixmap(Qt::ReturnByValue).isNull() == false))
                return;
            const int indent = qMax(0, label->indent());
            const QRect room = label->contentsRect().marginsRemoved(
                QMargins(label->margin() + indent, label->margin(), label->margin(), label->margin()));
            if (label->wordWrap()) {
                if (label->heightForWidth(label->width()) > label->height() + 1)
                    m_clipped.append({ path + QStringLiteral(" (wrapped, too low)"), text });
            } else if (textWidth(metrics, text) > room.width() + 1) {
                m_clipped.append({ path, text });
            }
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            const QString text = buttonText(button);
            if (text.trimmed().isEmpty())
                return;
            if (auto *tool = qobject_cast<QToolButton *>(widget); tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
                return;
            int room = 0;
            if (qobject_cast<QCheckBox *>(widget) || qobject_cast<QRadioButton *>(widget)) {
                const bool isCheck = qobject_cast<QCheckBox *>(widget);
                room = button->width()
                    - widget->style()->pixelMetric(isCheck ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth,
                        nullptr, widget)
                    - widget->style()->pixelMetric(isCheck ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing,
                        nullptr, widget);
            } else {
                QStyleOptionButton option;
                option.initFrom(button);
                option.text = button->text();
                option.icon = button->icon();
                option.iconSize = button->iconSize();
                room = widget->style()->subElementRect(QStyle::SE_PushButtonContents, &option, widget).width();
            }
            if (!button->icon().isNull())
                room -= button->iconSize().width() + 4;
            // A push button as wide as the style asks for its text and icon
            // shows them whole, whatever the estimate above says.
            const bool isAtItsHint = qobject_cast<QPushButton *>(widget) && button->width() >= button->sizeHint().width();
            if (!isAtItsHint && metrics.horizontalAdvance(text) > room + 1)
                m_clipped.append({ path, text });
        } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            if (combo->isEditable() || combo->currentText().isEmpty())
                return; // the edit is checked as a line edit
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = false;
            option.currentText = combo->currentText();
            const QRect field
                = widget->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, widget);
            int room = field.width();
            if (!combo->itemIcon(combo->currentIndex()).isNull())
                room -= combo->iconSize().width() + 4;
            if (metrics.horizontalAdvance(combo->currentText()) > room + 1)
                m_clipped.append({ path, combo->currentText() });
        } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            // An empty field shows its hint instead, ended with "…" when it
            // is too long: then its tip must tell it whole.
            const bool isHint = edit->text().isEmpty();
            const QString text = isHint ? edit->placeholderText() : edit->displayText();
            const bool isToldInTip = isHint && edit->toolTip().contains(text);
            if (!text.isEmpty() && !isToldInTip && metrics.horizontalAdvance(text) > lineEditRoom(edit))
                m_clipped.append({ path, text });
        }
    }

    const ProgramTexts *m_program;
    QVector<Shown> m_clipped;
};

} // namespace

ProgramTexts::ProgramTexts(const QString &qmFile)
{
    QFile file(qmFile);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QHash<QByteArray, QString> keys = KeyTranslator::readKeys(file.readAll());
    for (const QString &text : keys)
        if (!text.trimmed().isEmpty())
            m_texts.insert(text.trimmed());
}

bool ProgramTexts::contains(const QString &text) const
{
    return m_texts.contains(text.trimmed());
}

Names::Names()
{
    const QDir fixtures(QStringLiteral(CORVANE_SOURCE_DIR "/demoplatform/fixture"));
    for (const QFileInfo &file : fixtures.entryInfoList({ QStringLiteral("*.json") }, QDir::Files)) {
        QFile json(file.filePath());
        if (json.open(QIODevice::ReadOnly))
            collectNames(QJsonDocument::fromJson(json.readAll()).object(), m_names);
    }
    m_names.removeDuplicates();
    std::sort(m_names.begin(), m_names.end(),
        [](const QString &a, const QString &b) { return a.size() > b.size(); });
}

QString Names::withoutNames(QString text) const
{
    // A name cut short on a narrow card ("Body temperatur…") is still a
    // name: the start of one, up to the ellipsis, goes.
    const int cut = text.indexOf(QChar(0x2026));
    if (cut > 0) {
        int start = cut;
        while (start > 0 && text.at(start - 1) != QLatin1Char('\n'))
            --start;
        for (; start < cut; ++start) {
            const QString head = text.mid(start, cut - start).trimmed();
            const bool isNameStart = head.size() >= 3 && (start == 0 || !text.at(start - 1).isLetterOrNumber())
                && std::any_of(m_names.cbegin(), m_names.cend(),
                    [&head](const QString &name) { return name.startsWith(head); });
            if (isNameStart) {
                text.replace(start, cut + 1 - start, QStringLiteral(" "));
                break;
            }
        }
    }
    // Whole names only: a name inside a longer word excuses nothing.
    static const QRegularExpression made(QStringLiteral("Staff member \\d+|Stranger_\\d+"));
    text.replace(made, QStringLiteral(" "));
    for (const QString &name : m_names) {
        for (int at = text.indexOf(name); at >= 0; at = text.indexOf(name, at + 1)) {
            const auto isWordPart = [&text](int index) {
                return index >= 0 && index < text.size() && text.at(index).isLetterOrNumber();
            };
            if (!isWordPart(at - 1) && !isWordPart(at + name.size())) {
                text.replace(at, name.size(), QStringLiteral(" "));
                at = qMax(-1, at - 1);
            }
        }
    }
    return text;
}

QString latinWord(const QString &text, const Names &names)
{
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    if (!text.contains(latin))
        return QString();
    QString rest = names.withoutNames(text);
    // Addresses, paths and file names are the operator's or the devices'.
    static const QRegularExpression files(QStringLiteral(
        "[a-z]+://\\S*|(?:^|\\s)/\\S*|\\S+@\\S+|[\\w.-]+\\.(?:jpe?g|png|bmp|xlsx?|mp4|pdf|zip|dmp|ini|xml|asp|html?|org|com|net)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    rest.replace(files, QStringLiteral(" "));
    // Units and the abbreviations the Chinese texts keep as they are.
    static const QSet<QString> units { "fps", "kbps", "Kbps", "Mbps", "bps", "ms", "min", "MiB", "GiB", "KiB", "Hz",
        "dB", "px", "km", "kg", "cm", "mm", "Lux", "lux", "STARTTLS" };
    static const QRegularExpression word(QStringLiteral("(?<![A-Za-z0-9_])[A-Za-z][A-Za-z0-9_.+-]*"));
    for (auto it = word.globalMatch(rest); it.hasNext();) {
        QString candidate = it.next().captured();
        while (candidate.endsWith(QLatin1Char('.')) || candidate.endsWith(QLatin1Char('-')))
            candidate.chop(1);
        if (candidate.size() < 2 || units.contains(candidate))
            continue;
        // Abbreviations (IP, MAC, NVR, PTZ, OSD, DDNS) and model or record
        // numbers (H.264, CV-100, DEV00004_001).
        if (candidate.size() <= 6 && candidate == candidate.toUpper())
            continue;
        if (candidate.contains(QRegularExpression(QStringLiteral("[0-9]"))))
            continue;
        return candidate;
    }
    return QString();
}

QVector<Shown> clipped(QWidget *root, const ProgramTexts *program)
{
    return root ? ClipFinder(program).run(root) : QVector<Shown>();
}

QString outsideOf(const QWidget *window, const QRect &screen)
{
    if (!window || !window->isVisible() || screen.isEmpty())
        return QString();
    const QRect frame = window->frameGeometry();
    if (screen.contains(frame))
        return QString();
    return QStringLiteral("%1 at %2,%3 %4 x %5 leaves the screen %6 x %7")
        .arg(nameOf(window))
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .arg(screen.width())
        .arg(screen.height());
}

QVector<Shown> hiddenCharts(QWidget *root)
{
    QVector<Shown> found;
    if (!root || !root->isVisible())
        return found;
    for (QtCharts::QChartView *view : root->findChildren<QtCharts::QChartView *>()) {
        if (view->isVisible() || !view->chart() || view->chart()->series().isEmpty())
            continue;
        // The widget that hides it, unless it is a page the operator has
        // not turned to or a window of its own.
        const QWidget *hider = nullptr;
        bool isElsewhere = false;
        for (QWidget *at = view; at && at != root; at = at->parentWidget()) {
            if (at->isWindow() || (at->isHidden() && qobject_cast<QStackedWidget *>(at->parentWidget()))) {
                isElsewhere = true;
                break;
            }
            if (at->isHidden() && !hider)
                hider = at;
        }
        if (!isElsewhere && hider)
            found.append({ nameOf(view), QStringLiteral("a chart with data hidden by %1 (%2 x %3 px)")
                                              .arg(nameOf(hider))
                                              .arg(hider->width())
                                              .arg(hider->height()) });
    }
    return found;
}

QVector<Shown> toastsOverHeaders(QWidget *root)
{
    QVector<Shown> found;
    if (!root)
        return found;
    forEachShown(root, [&](QWidget *widget, const QString &path) {
        auto *toast = qobject_cast<ZqMessageBoxFlowDownWidget *>(widget);
        QWidget *parent = toast ? toast->parentWidget() : nullptr;
        if (!parent)
            return;
        // Where it comes to rest: while it slides in it is higher still.
        const QRect place = toast->restingGeometry();
        for (QHeaderView *header : parent->findChildren<QHeaderView *>()) {
            if (header->orientation() == Qt::Horizontal && header->isVisibleTo(parent)
                && QRect(header->mapTo(parent, QPoint(0, 0)), header->size()).intersects(place))
                found.append({ path, QStringLiteral("a toast covers the header of %1").arg(nameOf(header->parent())) });
        }
    });
    return found;
}

QVector<Shown> misleadingIcons(QWidget *root, const QString &closeTip)
{
    QVector<Shown> found;
    if (!root)
        return found;
    const QImage trash = QIcon(QStringLiteral(":/images/default/table/op_delete.png")).pixmap(16, 16).toImage();
    forEachShown(root, [&](QWidget *widget, const QString &path) {
        auto *button = qobject_cast<QAbstractButton *>(widget);
        if (!button || button->icon().isNull())
            return;
        const bool isClose = button->objectName().contains(QLatin1String("close"), Qt::CaseInsensitive)
            || (!closeTip.isEmpty() && button->toolTip() == closeTip);
        if (isClose && button->icon().pixmap(16, 16).toImage() == trash)
            found.append({ path, QStringLiteral("a close button with the delete picture") });
    });
    return found;
}

namespace {

// A paint engine that keeps the texts drawn through it and draws nothing.
class TextEngine : public QPaintEngine
{
public:
    TextEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override { }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { }
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override { }
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override { }
    void drawPath(const QPainterPath &) override { }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override { }
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override { }
    void drawLines(const QLineF *, int) override { }
    void drawLines(const QLine *, int) override { }
    void drawRects(const QRectF *, int) override { }
    void drawRects(const QRect *, int) override { }
    void drawEllipse(const QRectF &) override { }
    void drawEllipse(const QRect &) override { }
    void drawPoints(const QPointF *, int) override { }
    void drawPoints(const QPoint *, int) override { }
    void drawTextItem(const QPointF &, const QTextItem &item) override
    {
        if (!item.text().trimmed().isEmpty())
            texts << item.text();
    }
    Type type() const override { return QPaintEngine::User; }

    QStringList texts;
};

// A device of the window's size whose engine is a TextEngine.
class TextDevice : public QPaintDevice
{
public:
    explicit TextDevice(const QSize &size)
        : m_size(size)
    {
    }
    QPaintEngine *paintEngine() const override { return &m_engine; }
    QStringList texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 96; // the dots per inch
        }
    }

private:
    QSize m_size;
    mutable TextEngine m_engine;
};

} // namespace

QStringList painted(QWidget *root)
{
    if (!root || !root->isVisible())
        return QStringList();
    TextDevice device(root->size());
    root->render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    QStringList texts = device.texts();
    texts.removeDuplicates();
    return texts;
}

} // namespace ScreenTexts

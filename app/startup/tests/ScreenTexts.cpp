#include "ScreenTexts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabBar>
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

namespace ScreenTexts {

namespace {

constexpr int kRowsPerLevel = 200;

QString plain(const QString &text)
{
    return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

QString nameOf(const QObject *object)
{
    const QString name = QString::fromLatin1(object->metaObject()->className());
    return object->objectName().isEmpty() ? name : name + QLatin1Char('#') + object->objectName();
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
        visit(m_root, nameOf(m_root));
        return m_texts;
    }

private:
    void add(const QString &where, const QString &text)
    {
        const QString shown = plain(text).trimmed();
        if (!shown.isEmpty())
            m_texts.append({ where, shown });
    }

    void visit(QWidget *widget, const QString &path)
    {
        if (widget != m_root && (widget->isWindow() || !widget->isVisible()))
            return;
        add(path + QStringLiteral(" tip"), widget->toolTip());
        read(widget, path);
        for (QObject *child : widget->children()) {
            if (child->isWidgetType())
                visit(static_cast<QWidget *>(child), path + QLatin1Char('/') + nameOf(child));
        }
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
                    add(path + QStringLiteral(" category"), category);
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
    // A file path (a folder field) names the operator's files, whose names
    // are whatever they are.
    if (text.startsWith(QLatin1Char('/')))
        return QString();
    // Words run together from capitalised parts ("JieMaQi", "DevName",
    // "deviceName") or joined by underscores ("log_type") are names of the
    // code, not of the language.
    static const QRegularExpression runTogether(QStringLiteral(
        "^(?:[A-Z][a-z]+(?:[A-Z][a-z]+)+|[a-z]+(?:[A-Z][a-z]+)+|[A-Za-z]+(?:_[A-Za-z]+)+|[Uu]nknow)$"));
    static const QRegularExpression separators(QStringLiteral("[^A-Za-z0-9_]+"));
    for (const QString &word : text.split(separators, Qt::SkipEmptyParts)) {
        if (runTogether.match(word).hasMatch())
            return word;
    }
    return QString();
}

} // namespace ScreenTexts

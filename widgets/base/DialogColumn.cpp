/*
 * Every add call appends the next row to one vertical layout, so the order of calls is the order
 * on screen. Qt's parent ownership frees the widgets and rows with the dialog, so the pointers
 * handed back must not be used after it.
 */
#include "DialogColumn.h"

#include "StyleType.h"

#include <QAction>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

// Giving the layout its parent here installs it on the dialog, which must not have a layout yet.
DialogColumn::DialogColumn(QWidget *dialog)
    : m_dialog(dialog)
    , m_column(new QVBoxLayout(dialog))
{
}

DialogColumn::TitleRow DialogColumn::addTitleRow(
    const QString &iconPath, const char *iconName, const char *titleName, const QString &closeIconPath)
{
    TitleRow row;
    auto *header = new QHBoxLayout;
    row.layout = header;
    row.icon = new QLabel(m_dialog);
    row.icon->setObjectName(QLatin1String(iconName));
    row.icon->setPixmap(QPixmap(iconPath));
    row.title = new QLabel(m_dialog);
    row.title->setObjectName(QLatin1String(titleName));
    setWidgetStyle(row.title, LabelTitleLevel2);
    row.close = new QPushButton(m_dialog);
    row.close->setObjectName(QStringLiteral("pushButtonClose"));
    row.close->setIcon(QIcon(closeIconPath));
    header->addWidget(row.icon);
    header->addWidget(row.title);
    // Takes the spare width, which pushes the close button to the far edge.
    header->addStretch(1);
    header->addWidget(row.close);
    m_column->addLayout(header);
    return row;
}

QLabel *DialogColumn::addLabel(const char *name)
{
    return add<QLabel>(name);
}

QLineEdit *DialogColumn::addPathEdit(const char *name, const QString &chooseIconPath, QAction **chooseAction)
{
    auto *edit = add<QLineEdit>(name);
    // Blocks typing only; setText still works, so code can fill in the chosen path.
    edit->setReadOnly(true);
    *chooseAction = edit->addAction(QIcon(chooseIconPath), QLineEdit::TrailingPosition);
    return edit;
}

QFrame *DialogColumn::addCutLine(const char *name)
{
    auto *line = add<QFrame>(name);
    line->setFrameShape(QFrame::HLine);
    setWidgetStyle(line, FrameCutLine);
    return line;
}

QHBoxLayout *DialogColumn::addButtonRow(std::initializer_list<std::pair<QPushButton **, const char *>> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    // Each pair holds the address of a caller's pointer, which must not be null. For {&ok, "ok"},
    // {&cancel, "cancel"} the row becomes stretch, ok, cancel.
    for (const auto &[button, name] : buttons) {
        *button = new QPushButton(m_dialog);
        (*button)->setObjectName(QLatin1String(name));
        row->addWidget(*button);
    }
    m_column->addLayout(row);
    return row;
}

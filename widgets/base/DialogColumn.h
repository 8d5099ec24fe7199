#pragma once

#include <QBoxLayout>
#include <QString>
#include <QWidget>

#include <initializer_list>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// Builds a dialog's form top to bottom in one column: the title row (icon,
// title, close button), named widgets, a cut line and the button row. Every
// widget is a child of the dialog and carries the object name given, which
// the style sheets and the tests look up.
class DialogColumn
{
public:
    explicit DialogColumn(QWidget *dialog);

    QVBoxLayout *layout() const { return m_column; }

    struct TitleRow
    {
        QLabel *icon = nullptr;
        QLabel *title = nullptr;
        QPushButton *close = nullptr;
        QHBoxLayout *layout = nullptr;
    };
    TitleRow addTitleRow(const QString &iconPath, const char *iconName, const char *titleName,
        const QString &closeIconPath = QStringLiteral(":/images/default/servermanager/delete_16.png"));

    // A named child of the dialog, for the caller to place (in a grid, say).
    template <typename Widget> Widget *make(const char *name) const
    {
        auto *widget = new Widget(m_dialog);
        widget->setObjectName(QLatin1String(name));
        return widget;
    }
    template <typename Widget> Widget *add(const char *name)
    {
        auto *widget = make<Widget>(name);
        m_column->addWidget(widget);
        return widget;
    }
    QLabel *addLabel(const char *name);
    // A read-only path with a choose action at its end; the action is
    // returned in chooseAction.
    QLineEdit *addPathEdit(const char *name, const QString &chooseIconPath, QAction **chooseAction);
    QFrame *addCutLine(const char *name);
    // Right-aligned buttons in the order given.
    QHBoxLayout *addButtonRow(std::initializer_list<std::pair<QPushButton **, const char *>> buttons);

private:
    QWidget *m_dialog;
    QVBoxLayout *m_column;
};

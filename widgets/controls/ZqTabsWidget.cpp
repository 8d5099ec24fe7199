/*
 * Builds both faces of a tag in one widget, a label with a delete button and a line edit with an
 * add icon, and shows one of them according to the tag type. The widget changes no tag list
 * itself: it signals the id to delete or the name to add, and leaves the rest to its owner. The
 * line edit stays disabled between entries; an event filter opens it, and the end of editing
 * closes it again.
 */
#include "ZqTabsWidget.h"

#include "StyleType.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

ZqTabsWidget::ZqTabsWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ZqTabsWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(283, 114);
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(2);
    outer->setContentsMargins(1, 1, 1, 1);

    m_row = new QWidget(this);
    m_row->setObjectName(QStringLiteral("widget"));
    auto *rowLayout = new QHBoxLayout(m_row);
    rowLayout->setSpacing(5);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(m_row);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setTextFormat(Qt::PlainText); // names come from the platform
    QFont font = m_label->font();
    font.setPointSize(12);
    m_label->setFont(font);
    m_pushButtonDelete = new QPushButton(m_row);
    m_pushButtonDelete->setObjectName(QStringLiteral("pushButtonDelete"));
    m_pushButtonDelete->setMinimumSize(12, 12);
    m_pushButtonDelete->setMaximumSize(16, 16);
    m_pushButtonDelete->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/delete_16.png")));
    m_pushButtonDelete->setIconSize(QSize(12, 12));
    rowLayout->addWidget(m_label);
    rowLayout->addWidget(m_pushButtonDelete);
    outer->addWidget(m_row);

    auto *addRow = new QHBoxLayout;
    addRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    addRow->setSpacing(6);
    m_lineEdit = new QLineEdit(this);
    m_lineEdit->setObjectName(QStringLiteral("lineEdit"));
    m_lineEdit->setMinimumHeight(30);
    m_lineEdit->setMaximumHeight(35);
    m_labelAdd = new QLabel(this);
    m_labelAdd->setObjectName(QStringLiteral("labelAdd"));
    m_labelAdd->setPixmap(QPixmap(QStringLiteral(":/images/default/servermanager/add_16.png")));
    m_labelAdd->setBuddy(m_lineEdit);
    addRow->addWidget(m_lineEdit);
    addRow->addWidget(m_labelAdd);
    outer->addLayout(addRow);

    connect(m_pushButtonDelete, &QPushButton::clicked, this, &ZqTabsWidget::on_pushButtonDelete_clicked);
    connect(m_lineEdit, &QLineEdit::editingFinished, this, &ZqTabsWidget::slotAddTab);
    m_lineEdit->setPlaceholderText(tr("TK_AddNewType"));
    setMaximumSize(200, 35);
    setWidgetStyle(m_lineEdit, LineEditDisable);
    setWidgetStyle(m_pushButtonDelete, ButtonLight);
    m_lineEdit->setEnabled(false);
    // A disabled widget does not handle mouse presses itself, but an event filter still sees them,
    // which is how a click can open the field.
    m_lineEdit->installEventFilter(this);
    // Must come after the children are created, since it shows and hides them.
    setTabType(NormalTab);
}

ZqTabsWidget::~ZqTabsWidget()
{
    // An editingFinished raised while the tag is torn down reaches no slot.
    m_lineEdit->disconnect();
}

void ZqTabsWidget::setTabInfo(const QString &text, int id)
{
    m_tabText = text;
    m_tabId = id;
    m_label->setText(text);
    adjustSize();
}

void ZqTabsWidget::setTabType(int type)
{
    m_tabType = type;
    const bool isAdd = type == AddTab;
    m_lineEdit->setVisible(isAdd);
    m_labelAdd->setVisible(isAdd);
    m_row->setVisible(!isAdd);
    setProperty("AddTabs", isAdd);
    // A changed dynamic property does not make Qt evaluate style sheet rules again; without the
    // unpolish and polish the tag would keep the look of its former type.
    style()->unpolish(this);
    style()->polish(this);
    update();
}

void ZqTabsWidget::on_pushButtonDelete_clicked()
{
    emit deleteTab(m_tabId);
}

void ZqTabsWidget::slotAddTab()
{
    const QString name = m_lineEdit->text().trimmed();
    // Emptied before it is disabled: disabling a focused field takes its focus away, which can
    // raise editingFinished again, and that nested call must find no name to report twice.
    m_lineEdit->clear();
    m_lineEdit->setEnabled(false);
    if (!name.isEmpty())
        emit addTab(name);
}

bool ZqTabsWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lineEdit && event->type() == QEvent::MouseButtonPress) {
        m_lineEdit->setEnabled(true);
        m_lineEdit->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

/*
 * Builds the frame of a table page once and leaves button texts, table columns and button actions
 * to the derived class. Questions and refusals share one dialog, so each drops the dialog's
 * connections to this page before it shows its own text.
 */
#include "AdminTablePage.h"

#include "StyleType.h"
#include "ZqPageToolView.h"
#include "ZqTableView.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

AdminTablePage::AdminTablePage(const QString &tableName, QWidget *parent)
    : BaseWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    // The page is the parent of each button and so deletes it; NoFocus keeps a click from taking
    // the keyboard focus.
    const auto button = [this](const char *name, const char *icon) {
        auto *b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        b->setIcon(QIcon(QLatin1String(icon)));
        b->setFocusPolicy(Qt::NoFocus);
        setWidgetStyle(b, ButtonLight);
        return b;
    };
    m_pushButtonSearch = button("pushButtonSearch", ":/images/default/devmanage/sheet_filter.png");
    m_pushButtonAdd = button("pushButtonAdd", ":/images/default/devmanage/add_16.png");
    m_pushButtonDelete = button("pushButtonDelete", ":/images/default/devmanage/delete_16.png");
    row->addWidget(m_pushButtonSearch);
    // The stretch takes the spare width: search stays left, add and delete go right.
    row->addStretch(1);
    row->addWidget(m_pushButtonAdd);
    row->addWidget(m_pushButtonDelete);
    column->addLayout(row);
    m_table = new ZqTableView(this);
    m_table->setObjectName(tableName);
    m_pageTool = new ZqPageToolView(this);
    m_pageTool->setObjectName(QStringLiteral("widgetPageTool"));
    column->addWidget(m_table, 1);
    column->addWidget(m_pageTool);
    m_dialog = new ZqMessageDialog(this);
}

void AdminTablePage::showRefusal(const QString &what, const QString &why)
{
    // An earlier question's answer must not act on this message.
    disconnect(m_dialog, nullptr, this, nullptr);
    // An empty why leaves out the separator too, so the message is then just what.
    m_dialog->showMessage(getTitle(), why.isEmpty() ? what : what + tr("TK_ReasonFollows") + why, 2);
    m_dialog->showInCenter();
}

#pragma once

#include "BaseWidget.h"
#include "ZqMessageDialog.h"

class QPushButton;
class ZqPageToolView;
class ZqTableView;

// What the user and role tables share: the button row (search, add,
// delete), the table with its page bar below, and the one confirmation
// dialog, whose answer runs only the action of the last question asked.
class AdminTablePage : public BaseWidget
{
    Q_OBJECT

public:
    ZqTableView *table() const { return m_table; }
    ZqPageToolView *pageTool() const { return m_pageTool; }
    ZqMessageDialog *messageDialog() const { return m_dialog; }

protected:
    AdminTablePage(const QString &tableName, QWidget *parent);

    // Asks text; a confirmation runs confirmed on this page alone.
    template <typename Page> void askConfirmation(const QString &text, void (Page::*confirmed)())
    {
        disconnect(m_dialog, nullptr, this, nullptr);
        connect(m_dialog, &ZqMessageDialog::signalConfirmed, static_cast<Page *>(this), confirmed);
        m_dialog->showMessage(getTitle(), text, 1);
        m_dialog->showInCenter();
    }

    // Shows in the page's dialog what failed and why: "what: why", the why
    // being the platform's reason as the error table words it.
    void showRefusal(const QString &what, const QString &why);

    QPushButton *m_pushButtonSearch = nullptr;
    QPushButton *m_pushButtonAdd = nullptr;
    QPushButton *m_pushButtonDelete = nullptr;
    ZqTableView *m_table = nullptr;
    ZqPageToolView *m_pageTool = nullptr;
    ZqMessageDialog *m_dialog = nullptr;
};

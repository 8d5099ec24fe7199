#pragma once

#include "ToastHistory.h"
#include "ZqDialog.h"

class QLabel;
class QPushButton;
class QTableWidget;

// The messages of this session, newest first: every toast the program
// showed (time, kind, text), so that a warning that slid away can be read
// again. Opened from the user menu; it follows new messages while open.
class MessageList : public ZqDialog
{
    Q_OBJECT

public:
    explicit MessageList(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;
    void doEscKeyPress() override;

    QTableWidget *table() const { return m_table; }

private:
    void buildForm();
    void fill();
    void insertEntry(const ToastHistory::Entry &entry);
    static QString kindText(int type);

    QLabel *m_titleLabel = nullptr;
    QLabel *m_emptyLabel = nullptr;
    QTableWidget *m_table = nullptr;
    QPushButton *m_closeButton = nullptr;
};

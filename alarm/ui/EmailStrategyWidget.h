#pragma once

#include "BaseWidget.h"

#include <OstrelMessages.h>

#include <QVector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The editor of one alarm e-mail strategy: name, SMTP server, port, user,
// password (masked), sender, picture quality, transport and the
// recipients, saved to the platform (added while it has no id, modified
// after) and tested against the mail server. A loaded strategy shows one
// recipient row per recipient; rows can be added while fewer than five
// show. No log line holds a strategy or a test request. GUI thread only.
class EmailStrategyWidget : public BaseWidget
{
    Q_OBJECT

public:
    static constexpr int kAddableRows = 5;

    explicit EmailStrategyWidget(QWidget *parent = nullptr);

    void initTranslation() override;

    void setStrategy(const ST_MailStrategy &strategy);
    int getStrategyId() const { return m_id; }
    // The shown recipient rows (for tests: their count).
    int recipientRowCount() const { return m_shownRows; }

signals:
    void signal_deleteStrategy();
    void signal_updateItemText(QString name);

public slots:
    void slot_addRecipient();
    void slot_subRecipient();
    void slot_emailTest();
    void slot_saveStrategy();

private:
    struct RecipientRow {
        QLabel *label = nullptr;
        QLineEdit *lineEdit = nullptr;
        QPushButton *button = nullptr;
    };

    void buildForm();
    RecipientRow &appendRow();
    // Shows the first hidden row (made when all are shown) with the text.
    void showRecipient(const QString &text);
    void updateAddButton();
    // The checks before a save or a test; a kind-2 toast and false at the
    // first that fails. Fills the recipients.
    bool checkInput(std::vector<std::string> &recipients);
    ST_MailStrategy strategyFromForm(const std::vector<std::string> &recipients) const;
    // The id the platform gave an added strategy whose add answer held none:
    // the newest strategy of that name; -1 when the list cannot be read.
    int findSavedId(const std::string &name) const;

    int m_id = -1;
    // The strategy as last shown or saved: what the form does not show
    // (alarm types, enabled) is kept from it.
    ST_MailStrategy m_stored;
    int m_shownRows = 0;
    QLabel *m_labelTitle = nullptr;
    QPushButton *m_pushButtonDelete = nullptr;
    QLineEdit *m_lineEditName = nullptr;
    QLineEdit *m_lineEditSmtpAddress = nullptr;
    QLineEdit *m_lineEditSmtpProt = nullptr;
    QLineEdit *m_lineEditUserName = nullptr;
    QLineEdit *m_lineEditPassword = nullptr;
    QLineEdit *m_lineEditSendPeople = nullptr;
    QComboBox *m_comboBoxEmailQuality = nullptr;
    QComboBox *m_comboBoxTranMode = nullptr;
    QPushButton *m_pushButtonEmailTest = nullptr;
    QPushButton *m_pushButtonSave = nullptr;
    QVector<RecipientRow> m_rows;
    QVector<QLabel *> m_fieldLabels; // in the order of their keys
    class QGridLayout *m_grid = nullptr;
    int m_firstRecipientGridRow = 0;
};

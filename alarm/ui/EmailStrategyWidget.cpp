/*
 * Shows one mail strategy in a form and writes it back to the platform through KPTClientAIManager.
 * setStrategy fills the fields and keeps a copy in m_stored, which later serves as the baseline
 * for "nothing changed" and as the source of values the form has no field for. Saving and testing
 * both begin with checkInput, which validates the form and collects the recipients. m_id decides
 * whether a save adds (-1) or modifies. Recipient rows stay in m_rows once made and are hidden and
 * reused, so a row counts by being shown, not by being in the vector.
 */
#include "EmailStrategyWidget.h"

#include "InputValidators.h"
#include "KPTClientAIManager.h"
#include "KPTErrorCodeTranslator.h"
#include "OstrelJson.h"
#include "StyleType.h"
#include "ZqMessageBoxFlowDownWidget.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Port numbers have 16 bits, so 65535 is the last one. checkInput applies this limit on top of
// isValidPort.
constexpr int kHighestPort = 65535;

// The labels of the form's fields, in grid order.
const char *const kFieldKeys[] = {
    QT_TRANSLATE_NOOP("EmailStrategyWidget", "TK_StrategyName"),
    QT_TRANSLATE_NOOP("EmailStrategyWidget", "TK_SmtpAddress"),
    QT_TRANSLATE_NOOP("EmailStrategyWidget", "TK_SmtpProt"),
    QT_TRANSLATE_NOOP("EmailStrategyWidget", "TK_UserName"),
    QT_TRANSLATE_NOOP("EmailStrategyWidget", "TK_Password"),
    QT_TRANSLATE_NOOP("EmailStrategyWidget", "TK_SendPeople"),
    QT_TRANSLATE_NOOP("EmailStrategyWidget", "TK_EmailQuality"),
    QT_TRANSLATE_NOOP("EmailStrategyWidget", "TK_TranMode"),
};

// What a connectivity test's result code means; 0 is success, and any
// other code shows its error text.
struct TestVerdict {
    // Compared with the result field of the test's answer.
    int code;
    const char *key;
};
// The keys are only marked for translation here. slot_emailTest translates them with tr(), so the
// context named in each entry must stay the class name.
const TestVerdict kTestVerdicts[] = {
    { -1, QT_TRANSLATE_NOOP("EmailStrategyWidget", "TK_ParamError") },
    { -6025, QT_TRANSLATE_NOOP("EmailStrategyWidget", "TK_InitMailError") },
    { -6535, QT_TRANSLATE_NOOP("EmailStrategyWidget", "TK_LoginMailError") },
};

// The parent owns the line; the caller just places it in a layout.
QFrame *separator(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    setWidgetStyle(line, FrameCutLine);
    return line;
}

} // namespace

// buildForm has to come first, because initTranslation writes into the labels, buttons and combo
// boxes it makes. No recipient row shows until setStrategy or slot_addRecipient runs, and m_id
// stays -1, so a save adds a strategy.
EmailStrategyWidget::EmailStrategyWidget(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("EmailStrategyWidget"));
    buildForm();
    initTranslation();
    resize(842, 525);
}

// Stacks the title line, the grid of fields, the test button and the save button. The grid has
// four columns, used as two pairs of label and field.
void EmailStrategyWidget::buildForm()
{
    auto *column = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    m_labelTitle = new QLabel(this);
    m_labelTitle->setObjectName(QStringLiteral("labelTitle"));
    m_labelTitle->setTextFormat(Qt::PlainText);
    head->addWidget(m_labelTitle);
    head->addStretch(1);
    m_pushButtonDelete = new QPushButton(this);
    m_pushButtonDelete->setObjectName(QStringLiteral("pushButtonDelete"));
    m_pushButtonDelete->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/delete_16.png")));
    head->addWidget(m_pushButtonDelete);
    column->addLayout(head);
    column->addWidget(separator(this));

    m_grid = new QGridLayout;
    m_grid->setContentsMargins(40, 0, 0, 0);
    m_grid->setHorizontalSpacing(20);
    m_grid->setVerticalSpacing(10);
    const auto lineEdit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    // One label is made per key, so m_fieldLabels[i] belongs to kFieldKeys[i]. The placement below
    // and initTranslation both rely on that index; a key inserted in the middle shifts the labels
    // after it.
    for (int i = 0; i < int(std::size(kFieldKeys)); ++i) {
        auto *l = new QLabel(this);
        l->setTextFormat(Qt::PlainText);
        m_fieldLabels.append(l);
    }
    m_lineEditName = lineEdit("lineEditName");
    m_lineEditName->setMinimumWidth(200);
    m_lineEditSmtpAddress = lineEdit("lineEditSmtpAddress");
    m_lineEditSmtpProt = lineEdit("lineEditSmtpProt");
    m_lineEditSmtpProt->setMinimumWidth(200);
    m_lineEditUserName = lineEdit("lineEditUserName");
    m_lineEditPassword = lineEdit("lineEditPassword");
    // The SMTP password is never shown.
    m_lineEditPassword->setEchoMode(QLineEdit::Password);
    m_lineEditSendPeople = lineEdit("lineEditSendPeople");
    m_comboBoxEmailQuality = new QComboBox(this);
    m_comboBoxEmailQuality->setObjectName(QStringLiteral("comboBoxEmailQuality"));
    m_comboBoxTranMode = new QComboBox(this);
    m_comboBoxTranMode->setObjectName(QStringLiteral("comboBoxTranMode"));
    // The counter moves on with the last widget of each line: name 0, separator 1, host and port
    // 2, user and password 3, sender 4, separator 5, quality and transport 6. The recipients
    // therefore start at grid row 7.
    int row = 0;
    m_grid->addWidget(m_fieldLabels[0], row, 0);
    m_grid->addWidget(m_lineEditName, row++, 1);
    m_grid->addWidget(separator(this), row++, 0, 1, 4);
    m_grid->addWidget(m_fieldLabels[1], row, 0);
    m_grid->addWidget(m_lineEditSmtpAddress, row, 1);
    m_grid->addWidget(m_fieldLabels[2], row, 2);
    m_grid->addWidget(m_lineEditSmtpProt, row++, 3);
    m_grid->addWidget(m_fieldLabels[3], row, 0);
    m_grid->addWidget(m_lineEditUserName, row, 1);
    m_grid->addWidget(m_fieldLabels[4], row, 2);
    m_grid->addWidget(m_lineEditPassword, row++, 3);
    m_grid->addWidget(m_fieldLabels[5], row, 0);
    m_grid->addWidget(m_lineEditSendPeople, row++, 1);
    m_grid->addWidget(separator(this), row++, 0, 1, 4);
    m_grid->addWidget(m_fieldLabels[6], row, 0);
    m_grid->addWidget(m_comboBoxEmailQuality, row, 1);
    m_grid->addWidget(m_fieldLabels[7], row, 2);
    m_grid->addWidget(m_comboBoxTranMode, row++, 3);
    // Must be set before the first appendRow, which works out its grid position from it.
    m_firstRecipientGridRow = row;
    for (int i = 0; i < kAddableRows; ++i)
        appendRow();
    column->addLayout(m_grid);

    m_pushButtonEmailTest = new QPushButton(this);
    m_pushButtonEmailTest->setObjectName(QStringLiteral("pushButtonEmailTest_1"));
    m_pushButtonEmailTest->setMinimumWidth(120);
    setWidgetStyle(m_pushButtonEmailTest, ButtonDefault);
    auto *testRow = new QHBoxLayout;
    testRow->setContentsMargins(40, 0, 0, 0);
    testRow->addWidget(m_pushButtonEmailTest);
    testRow->addStretch(1);
    column->addLayout(testRow);
    column->addStretch(1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    m_pushButtonSave = new QPushButton(this);
    m_pushButtonSave->setObjectName(QStringLiteral("pushButtonSave"));
    m_pushButtonSave->setMinimumSize(80, 28);
    setWidgetStyle(m_pushButtonSave, ButtonDefault);
    bottom->addWidget(m_pushButtonSave);
    column->addLayout(bottom);

    // Deleting is passed on as a signal; nothing in this class asks the platform to remove the
    // strategy.
    connect(m_pushButtonDelete, &QPushButton::clicked, this, &EmailStrategyWidget::signal_deleteStrategy);
    connect(m_pushButtonEmailTest, &QPushButton::clicked, this, &EmailStrategyWidget::slot_emailTest);
    connect(m_pushButtonSave, &QPushButton::clicked, this, &EmailStrategyWidget::slot_saveStrategy);
}

// Makes the next recipient row, hidden, at the end of m_rows and of the grid. The returned
// reference points into the vector and holds just until the next append, which may move the
// elements.
EmailStrategyWidget::RecipientRow &EmailStrategyWidget::appendRow()
{
    const int number = m_rows.size() + 1;
    RecipientRow row;
    row.label = new QLabel(this);
    row.label->setObjectName(QStringLiteral("labelRecipient_%1").arg(number));
    // Needed here as well as in initTranslation, since rows beyond the first five are made later,
    // while a strategy is being loaded.
    row.label->setText(tr("TK_Recipient") + QString::number(number));
    row.lineEdit = new QLineEdit(this);
    row.lineEdit->setObjectName(QStringLiteral("lineEditRecipient_%1").arg(number));
    row.button = new QPushButton(this);
    row.button->setObjectName(QStringLiteral("pushButtonRecipient_%1").arg(number));
    row.button->setFixedSize(30, 30);
    // Row 1 carries the plus button and the other rows a minus button. Row 1 thus cannot be
    // removed by a click, and updateAddButton can rely on m_rows.first() holding the plus.
    const bool isAdd = number == 1;
    row.button->setIcon(QIcon(isAdd ? QStringLiteral(":/images/default/devmanage/add_16.png")
                                    : QStringLiteral(":/images/default/liveview/ptz_minus.png")));
    connect(row.button, &QPushButton::clicked, this,
        isAdd ? &EmailStrategyWidget::slot_addRecipient : &EmailStrategyWidget::slot_subRecipient);
    // Numbers start at 1, so with the first recipient row at 7, recipient 1 lands in grid row 7
    // and recipient 5 in row 11.
    const int gridRow = m_firstRecipientGridRow + number - 1;
    m_grid->addWidget(row.label, gridRow, 0);
    m_grid->addWidget(row.lineEdit, gridRow, 1);
    m_grid->addWidget(row.button, gridRow, 2, Qt::AlignLeft);
    // A hidden label is the mark of a free row that showRecipient looks for.
    for (QWidget *w : std::initializer_list<QWidget *> { row.label, row.lineEdit, row.button })
        w->hide();
    m_rows.append(row);
    return m_rows.last();
}

// Can run again when the language changes: texts are replaced, while the entered values and the
// combo box choices stay.
void EmailStrategyWidget::initTranslation()
{
    for (int i = 0; i < m_fieldLabels.size(); ++i)
        m_fieldLabels[i]->setText(tr(kFieldKeys[i]));
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows[i].label->setText(tr("TK_Recipient") + QString::number(i + 1));
    m_pushButtonDelete->setText(tr("TK_Delete"));
    m_pushButtonEmailTest->setText(tr("TK_EmailTest"));
    m_pushButtonSave->setText(tr("TK_Apply"));
    // The index is read before clear() drops it. On the first run the box is empty and gives -1,
    // which qMax turns into 0. The order of the items matters, because the index itself is what
    // gets saved as image_quality.
    const int quality = m_comboBoxEmailQuality->currentIndex();
    m_comboBoxEmailQuality->clear();
    m_comboBoxEmailQuality->addItems({ tr("TK_High"), tr("TK_Medium"), tr("TK_Low") });
    m_comboBoxEmailQuality->setCurrentIndex(qMax(quality, 0));
    // Same procedure for trans_mode, saved as 0 for no encryption, 1 for SSL and 2 for STARTTLS.
    const int transport = m_comboBoxTranMode->currentIndex();
    m_comboBoxTranMode->clear();
    m_comboBoxTranMode->addItems({ tr("TK_NoPassword"), tr("TK_SSL"), tr("TK_STARTTLS") });
    m_comboBoxTranMode->setCurrentIndex(qMax(transport, 0));
}

// Replaces everything the form shows, including edits that were not saved.
void EmailStrategyWidget::setStrategy(const ST_MailStrategy &strategy)
{
    // All rows are hidden and the count is zeroed before any recipient is shown. showRecipient
    // takes the first hidden row, so the recipients then fill the rows from 1 on in their stored
    // order.
    m_shownRows = 0;
    for (RecipientRow &row : m_rows) {
        for (QWidget *w : std::initializer_list<QWidget *> { row.label, row.lineEdit, row.button })
            w->hide();
    }
    const QString name = QString::fromStdString(strategy.strategy_name);
    m_labelTitle->setText(name);
    m_lineEditName->setText(name);
    m_lineEditSmtpAddress->setText(QString::fromStdString(strategy.smtp_host));
    m_lineEditSmtpProt->setText(QString::number(strategy.smtp_port));
    m_lineEditUserName->setText(QString::fromStdString(strategy.user_name));
    m_lineEditPassword->setText(QString::fromStdString(strategy.password));
    m_lineEditSendPeople->setText(QString::fromStdString(strategy.sender));
    // The stored numbers are used directly as item indexes, the reverse of what strategyFromForm
    // does.
    m_comboBoxEmailQuality->setCurrentIndex(strategy.image_quality);
    m_comboBoxTranMode->setCurrentIndex(strategy.trans_mode);
    m_id = strategy.id;
    m_stored = strategy;
    // kAddableRows does not limit loading: a strategy with seven recipients gets rows 6 and 7 from
    // appendRow. Cutting the list here would lose recipients at the next save.
    for (const std::string &recipient : strategy.recipients)
        showRecipient(QString::fromStdString(recipient));
    updateAddButton();
}

// Reuses a gap before making a new row: with rows 1 to 3 shown and row 2 removed, the next
// recipient appears in row 2 again, not in row 4.
void EmailStrategyWidget::showRecipient(const QString &text)
{
    ++m_shownRows;
    RecipientRow *free = nullptr;
    for (RecipientRow &row : m_rows) {
        if (row.label->isHidden()) {
            free = &row;
            break;
        }
    }
    if (!free)
        free = &appendRow();
    for (QWidget *w : std::initializer_list<QWidget *> { free->label, free->lineEdit, free->button })
        w->show();
    // Overwrites whatever text the row still held from before it was hidden.
    free->lineEdit->setText(text);
}

// With four rows shown the plus button works, with five it does not. After loading seven
// recipients, three have to be removed before it is enabled again.
void EmailStrategyWidget::updateAddButton()
{
    m_rows.first().button->setEnabled(m_shownRows < kAddableRows);
}

void EmailStrategyWidget::slot_addRecipient()
{
    // The slot is public and can be called without the button, so the limit is checked here too.
    if (m_shownRows >= kAddableRows)
        return;
    showRecipient(QString());
    updateAddButton();
}

// Recognises the row by sender(), so it has to be triggered by a row's minus button; a plain call
// matches no row and changes nothing.
void EmailStrategyWidget::slot_subRecipient()
{
    for (RecipientRow &row : m_rows) {
        if (row.button != sender())
            continue;
        // The text stays in the hidden line edit until the row shows again.
        for (QWidget *w : std::initializer_list<QWidget *> { row.label, row.lineEdit, row.button })
            w->hide();
        m_shownRows = qMax(0, m_shownRows - 1);
    }
    updateAddButton();
}

// Checks the host, then the port, then the recipients. The list is cleared only once the first two
// have passed, so the caller must not use it after false.
bool EmailStrategyWidget::checkInput(std::vector<std::string> &recipients)
{
    QString error;
    // A stored strategy keeps the host it has, a host name too
    // ("smtp.example.org"); a host typed anew must be an address.
    const std::string host = m_lineEditSmtpAddress->text().toStdString();
    // With id 12 and the stored host "smtp.example.org", leaving the field alone skips the address
    // check. A new strategy (m_id -1), an empty field or an edited host goes through
    // checkIpAddress.
    const bool isStoredHost = m_id != -1 && !host.empty() && host == m_stored.smtp_host;
    if (!isStoredHost && !checkIpAddress(m_lineEditSmtpAddress->text(), error)) {
        setTips(error, ZqMessageBoxFlowDownWidget::Warning);
        return false;
    }
    const QString port = m_lineEditSmtpProt->text();
    if (!isValidPort(port) || port.toInt() > kHighestPort) {
        setTips(tr("TK_DevPortInvalidate"), ZqMessageBoxFlowDownWidget::Warning);
        return false;
    }
    recipients.clear();
    for (const RecipientRow &row : m_rows) {
        // Hidden rows are skipped because their line edits may still hold the text of a removed
        // recipient. Empty rows are left out too, so with row 2 of three blank the list has two
        // entries.
        if (!row.label->isHidden() && !row.lineEdit->text().isEmpty())
            recipients.push_back(row.lineEdit->text().toStdString());
    }
    if (recipients.empty()) {
        setTips(tr("TK_RecipientNoEmpty"), ZqMessageBoxFlowDownWidget::Warning);
        return false;
    }
    return true;
}

// Builds the record from the form after checkInput has passed. The id is not set here;
// slot_saveStrategy fills it in. Alarm types and the enabled flag come from m_stored, as taking
// them from a blank record would reset them on every save.
ST_MailStrategy EmailStrategyWidget::strategyFromForm(const std::vector<std::string> &recipients) const
{
    ST_MailStrategy strategy;
    strategy.alarm_types = m_stored.alarm_types;
    strategy.enable = m_stored.enable;
    strategy.strategy_name = m_lineEditName->text().toStdString();
    strategy.smtp_host = m_lineEditSmtpAddress->text().toStdString();
    strategy.smtp_port = m_lineEditSmtpProt->text().toInt();
    strategy.image_quality = m_comboBoxEmailQuality->currentIndex();
    strategy.user_name = m_lineEditUserName->text().toStdString();
    strategy.password = m_lineEditPassword->text().toStdString();
    strategy.sender = m_lineEditSendPeople->text().toStdString();
    strategy.trans_mode = m_comboBoxTranMode->currentIndex();
    strategy.recipients = recipients;
    return strategy;
}

// Compares names exactly and takes the highest id, since several strategies may share a name: ids
// 4 and 9 with the same name give 9. No match also gives -1.
int EmailStrategyWidget::findSavedId(const std::string &name) const
{
    OstrelGetMailStrategyResponseMessage listed;
    if (!KPTClientAIManager::getInstance()->getEmailStrategy(listed))
        return -1;
    int id = -1;
    for (const ST_MailStrategy &strategy : listed.mail_strategies) {
        if (strategy.strategy_name == name)
            id = qMax(id, int(strategy.id));
    }
    return id;
}

// An early return leaves m_id and m_stored untouched, so after a refused save the form keeps its
// text and can be saved again.
void EmailStrategyWidget::slot_saveStrategy()
{
    std::vector<std::string> recipients;
    if (!checkInput(recipients))
        return;
    ST_MailStrategy strategy = strategyFromForm(recipients);
    // The id goes in before the comparison, because m_stored carries it and strategyFromForm
    // leaves it out.
    if (m_id != -1) {
        strategy.id = m_id;
        // A strategy left as it is stored is not sent again.
        if (ostrel::recordToJson(strategy) == ostrel::recordToJson(m_stored)) {
            setTips(tr("TK_NothingChanged"), ZqMessageBoxFlowDownWidget::Success);
            return;
        }
    }
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    if (m_id == -1) {
        OstrelAddMailStrategyRequestMessage add;
        add.setMailStrategy(strategy);
        OstrelAddMailStrategyResponseMessage added;
        if (!manager->addEmailStrategy(add, added)) {
            setTips(manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Error);
            return;
        }
        // From now on the editor modifies the stored strategy.
        m_id = added.id > 0 ? added.id : findSavedId(strategy.strategy_name);
        setTips(tr("TK_MailAddSuccess"), ZqMessageBoxFlowDownWidget::Success);
    } else {
        // The strategy already holds m_id from above, which tells the platform which one to
        // change.
        OstrelSetMailStrategyRequestMessage set;
        set.setMailStrategy(strategy);
        if (!manager->setEmailStrategy(set)) {
            setTips(manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Error);
            return;
        }
        setTips(tr("TK_MailModifySuccess"), ZqMessageBoxFlowDownWidget::Success);
    }
    // Set again for the add case, where the id has just become known. The copy is then the new
    // baseline, so pressing save twice sends the strategy once.
    strategy.id = m_id;
    m_stored = strategy;
    // The title and the owner's list entry take the new name after the platform has accepted it,
    // not while it is typed.
    m_labelTitle->setText(m_lineEditName->text());
    emit signal_updateItemText(m_lineEditName->text());
}

// Tests the values now in the form, saved or not, and leaves m_id and m_stored alone.
void EmailStrategyWidget::slot_emailTest()
{
    std::vector<std::string> recipients;
    if (!checkInput(recipients))
        return;
    OstrelTestMailConnectivityRequestMessage request;
    request.smtp_host = m_lineEditSmtpAddress->text().toStdString();
    request.smtp_port = m_lineEditSmtpProt->text().toInt();
    request.password = m_lineEditPassword->text().toStdString();
    request.user_name = m_lineEditUserName->text().toStdString();
    request.trans_mode = m_comboBoxTranMode->currentIndex() + 1; // 1 none, 2 SSL, 3 STARTTLS
    request.sender = m_lineEditSendPeople->text().toStdString();
    request.recipients = recipients;
    OstrelTestMailConnectivityResponseMessage response;
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    // False means the request itself failed. How the mail server reacted is in response.result,
    // which is read only after this check.
    if (!manager->emailConnectivityTest(request, response)) {
        setTips(manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    // Has to run before the general check for a nonzero result, which would otherwise catch these
    // codes too and show the translator's text.
    for (const TestVerdict &verdict : kTestVerdicts) {
        if (verdict.code == response.result) {
            setTips(tr(verdict.key), ZqMessageBoxFlowDownWidget::Warning);
            return;
        }
    }
    if (response.result != 0) {
        setTips(KPTErrorCodeTranslator::getInstance()->translateErrorCode(response.result),
            ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    QString text = tr("TK_MailTestSuccess");
    bool hasFailure = false;
    // Results are numbered from 1 in the order of the answer: codes 0, -5, 0 add recipient 2 to
    // the text, followed by the failure wording.
    for (int i = 0; i < int(response.recipient_results.size()); ++i) {
        if (response.recipient_results[i].code < 0) {
            text += tr("TK_Recipient") + QString::number(i + 1);
            hasFailure = true;
        }
    }
    // A test that reached every recipient is a success, shown and logged
    // as one; a recipient that failed makes it a warning.
    if (hasFailure)
        text += tr("TK_SendFail");
    setTips(text, hasFailure ? ZqMessageBoxFlowDownWidget::Warning : ZqMessageBoxFlowDownWidget::Success);
}

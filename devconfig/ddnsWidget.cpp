/*
 * Lays out the DDNS page in code and moves values between its fields and one saved record. The
 * provider list has to be in the box before the record is shown, because choosing a provider goes
 * through a slot that refills the text fields from the saved record or empties them. That slot
 * also runs when code changes the selected row, so the order in which record, texts and row are
 * set matters. Change detection compares the fields with the same record, and restoring copies it
 * back into them.
 */
#include "ddnsWidget.h"

#include "InputValidators.h"
#include "StyleType.h"

#include <OstrelGetDDNSProviderResponseMessage.h>
#include <OstrelGetDDNSResponseMessage.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

constexpr int kMaxFieldLength = 32;
const char kEyeIcon[] = ":/images/default/login/%1";

QString eyeIcon(bool isShown)
{
    return QString::fromLatin1(kEyeIcon).arg(
        isShown ? QStringLiteral("showS.png") : QStringLiteral("show.png"));
}

QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), int(text.size()));
}

std::string toUtf8(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

} // namespace

ddnsWidget::ddnsWidget(QWidget *parent)
    : BaseWidget(parent)
{
    buildForm();
    initForm();
}

void ddnsWidget::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ddnsWidget"));
    resize(362, 505);
    auto *vertical = new QVBoxLayout(this);
    vertical->setObjectName(QStringLiteral("verticalLayout"));
    vertical->setSpacing(10);

    auto *enableRow = new QHBoxLayout;
    enableRow->setContentsMargins(0, 0, 0, 0);
    m_pEnableBox = new QCheckBox(this);
    // This name ties the box to on_DDNS_toggled when connectSlotsByName runs; with another name
    // the slot would stay unconnected, and the compiler would not notice.
    m_pEnableBox->setObjectName(QStringLiteral("DDNS"));
    enableRow->addWidget(m_pEnableBox);
    enableRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    vertical->addLayout(enableRow);

    auto makeLine = [this](const char *name) {
        auto *line = new QFrame(this);
        line->setObjectName(QLatin1String(name));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        line->setMaximumHeight(1);
        line->setStyleSheet(QStringLiteral("background-color: rgb(39, 42, 51);\ncolor: rgb(39, 42, 51);"));
        return line;
    };
    m_pLine = makeLine("line");
    vertical->addWidget(m_pLine);

    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(18);
    grid->setContentsMargins(20, 0, 0, 0);
    // Takes the label by reference to its pointer, so the member itself is set. The spacer in
    // column 2 takes up spare width beside the field.
    auto addRow = [&](int row, QLabel *&label, const char *labelName, QWidget *field) {
        label = new QLabel(this);
        label->setObjectName(QLatin1String(labelName));
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), row, 2);
    };
    auto makeEdit = [this](const char *name) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        return edit;
    };
    m_pProviderBox = new QComboBox(this);
    m_pProviderBox->setObjectName(QStringLiteral("ProviderBox"));
    m_pNetworkCardBox = new QComboBox(this);
    m_pNetworkCardBox->setObjectName(QStringLiteral("NetworkCardBox"));
    m_pHostName = makeEdit("HostName");
    m_pAccount = makeEdit("Account");
    m_pPassword = makeEdit("Password");
    addRow(0, m_pProviderText, "ProviderText", m_pProviderBox);
    addRow(1, m_pNetworkCardText, "NetworkCardText", m_pNetworkCardBox);
    addRow(2, m_pHostNameText, "HostNameText", m_pHostName);
    addRow(3, m_pAccountText, "AccountText", m_pAccount);
    addRow(4, m_pPasswordText, "PasswordText", m_pPassword);
    vertical->addLayout(grid);

    m_pLine2 = makeLine("line_2");
    vertical->addWidget(m_pLine2);

    auto *testRow = new QHBoxLayout;
    testRow->setContentsMargins(20, 0, 0, 0);
    m_pTestButton = new QPushButton(this);
    m_pTestButton->setObjectName(QStringLiteral("TestDDNSButton"));
    testRow->addWidget(m_pTestButton);
    testRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    vertical->addLayout(testRow);
    vertical->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    // Has to come after the children are created and named, since it looks them up by object name
    // at this moment.
    QMetaObject::connectSlotsByName(this);
}

void ddnsWidget::initForm()
{
    initTranslation();
    setWidgetStyle(m_pTestButton, ButtonDefault);
    setWidgetStyle(m_pLine, FrameCutLine);
    setWidgetStyle(m_pLine2, FrameCutLine);
    m_pEyeAction = new QAction(m_pPassword);
    m_pEyeAction->setObjectName(QStringLiteral("eyeAction"));
    m_pPassword->addAction(m_pEyeAction, QLineEdit::TrailingPosition);
    hidePassword();
    connect(m_pEyeAction, &QAction::triggered, this, &ddnsWidget::viewPassword);
    connect(m_pTestButton, &QPushButton::clicked, this, &ddnsWidget::testDDNSSlot);
    connect(m_pProviderBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &ddnsWidget::switchDDNSProviderSlot);
}

void ddnsWidget::initTranslation()
{
    m_pEnableBox->setText(QObject::tr("TK_Use"));
    m_pProviderText->setText(tr("TK_Provider"));
    m_pNetworkCardText->setText(tr("TK_NetworkCard"));
    m_pHostNameText->setText(tr("TK_HostName"));
    m_pAccountText->setText(tr("TK_Account"));
    m_pPasswordText->setText(QObject::tr("TK_Password"));
    m_pTestButton->setText(tr("TK_TestDDNS"));
}

void ddnsWidget::hidePassword()
{
    m_isPasswordShown = false;
    m_pPassword->setEchoMode(QLineEdit::Password);
    m_pEyeAction->setIcon(QIcon(eyeIcon(false)));
}

// Flips the stored flag and ignores the argument: the action is not checkable, so triggered passes
// false each time.
void ddnsWidget::viewPassword(bool)
{
    m_isPasswordShown = !m_isPasswordShown;
    m_pPassword->setEchoMode(m_isPasswordShown ? QLineEdit::Normal : QLineEdit::Password);
    m_pEyeAction->setIcon(QIcon(eyeIcon(m_isPasswordShown)));
}

void ddnsWidget::testDDNSSlot(bool)
{
    emit testDDNS();
}

// Runs only when the state of the box really changes; setChecked with the value it already has
// sends no signal, so clearForm and setParam set the button themselves.
void ddnsWidget::on_DDNS_toggled(bool checked)
{
    m_pTestButton->setEnabled(checked);
}

void ddnsWidget::clearForm()
{
    for (QLineEdit *edit : { m_pHostName, m_pAccount, m_pPassword }) {
        edit->clear();
        edit->setPlaceholderText(QString());
    }
    hidePassword();
    m_pEnableBox->setChecked(false);
    // Clearing the filled box reports index -1, which the switch slot ignores, so the emptied
    // fields stay empty.
    m_pProviderBox->clear();
    m_pNetworkCardBox->clear();
    m_pTestButton->setEnabled(true);
    m_savedParam = OstrelDDNSParam();
    m_providers.clear();
}

void ddnsWidget::setProviders(const OstrelGetDDNSProviderResponseMessage &answer)
{
    m_pProviderBox->clear();
    m_providers = answer.providers;
    // Adding the first row selects it, which runs the provider switch
    // against the saved record of this moment.
    for (const OstrelDDNSProvider &provider : m_providers)
        m_pProviderBox->addItem(fromUtf8(provider.name), provider.id);
    if (!m_providers.empty())
        m_pProviderBox->setCurrentIndex(0);
}

// Looks the id up in the item data set by setProviders. With ids 3, 5 and 8 in the box, 5 selects
// row 1, while 7 gives -1 and leaves the row as it is. A real change of row runs
// switchDDNSProviderSlot, which rewrites the text fields.
void ddnsWidget::selectProvider(int providerId)
{
    const int row = m_pProviderBox->findData(providerId);
    if (row >= 0)
        m_pProviderBox->setCurrentIndex(row);
}

void ddnsWidget::setParam(const OstrelGetDDNSResponseMessage &answer)
{
    m_pNetworkCardBox->clear();
    m_pEnableBox->setChecked(false);
    m_pHostName->clear();
    m_pAccount->clear();
    m_pPassword->clear();
    // Set before selectProvider at the end, because the switch slot compares the new row with this
    // record. With provider 1 showing and 2 saved and listed, the row change finds 2 == 2 and
    // fills the same texts again; against an older record it could empty them.
    m_savedParam = answer.ddns;
    m_pEnableBox->setChecked(m_savedParam.enable);
    m_pHostName->setText(fromUtf8(m_savedParam.hostName));
    m_pAccount->setText(fromUtf8(m_savedParam.account));
    m_pPassword->setText(fromUtf8(m_savedParam.password));
    m_pNetworkCardBox->addItem(fromUtf8(m_savedParam.networkCard));
    m_pNetworkCardBox->setCurrentIndex(0);
    // Needed although toggled also sets it: for a record with DDNS off, the box is already off
    // after the first setChecked, no signal comes, and the button would stay enabled as clearForm
    // left it.
    m_pTestButton->setEnabled(m_savedParam.enable);
    selectProvider(m_savedParam.provider);
}

void ddnsWidget::getParam(OstrelDDNSParam &param) const
{
    param.enable = m_pEnableBox->isChecked();
    param.hostName = toUtf8(m_pHostName->text());
    param.account = toUtf8(m_pAccount->text());
    param.password = toUtf8(m_pPassword->text());
    // With nothing selected the provider is written as 0 and the card as an empty name, so param
    // does not keep an older value for either.
    param.provider = m_pProviderBox->currentIndex() >= 0 ? m_pProviderBox->currentData().toInt() : 0;
    param.networkCard
        = m_pNetworkCardBox->currentIndex() >= 0 ? toUtf8(m_pNetworkCardBox->currentText()) : std::string();
}

void ddnsWidget::keepParam(const OstrelDDNSParam &param)
{
    m_savedParam = param;
}

void ddnsWidget::restoreParam()
{
    m_pHostName->setText(fromUtf8(m_savedParam.hostName));
    m_pAccount->setText(fromUtf8(m_savedParam.account));
    m_pPassword->setText(fromUtf8(m_savedParam.password));
    hidePassword();
    m_pEnableBox->setChecked(m_savedParam.enable);
    selectProvider(m_savedParam.provider);
}

bool ddnsWidget::isListedProvider(int providerId) const
{
    for (const OstrelDDNSProvider &provider : m_providers) {
        if (provider.id == providerId)
            return true;
    }
    return false;
}

// Compares UTF-8 bytes, the form the record holds. The network card is left out: setParam puts the
// saved one alone in its box.
bool ddnsWidget::isParamChanged() const
{
    if (m_pEnableBox->isChecked() != m_savedParam.enable
        || toUtf8(m_pHostName->text()) != m_savedParam.hostName
        || toUtf8(m_pAccount->text()) != m_savedParam.account
        || toUtf8(m_pPassword->text()) != m_savedParam.password)
        return true;
    // A saved provider the list does not hold never counts as a change,
    // whatever the box shows.
    const int shown = m_pProviderBox->currentIndex() >= 0 ? m_pProviderBox->currentData().toInt() : 0;
    // With providers 1 and 2 listed and 1 showing, a saved 2 gives true; a saved 9 gives false,
    // although 1 != 9.
    return shown != m_savedParam.provider && isListedProvider(m_savedParam.provider);
}

// The saved account belongs to the saved provider, so going back to that one brings its texts
// back, while another starts with empty fields. Text typed before the switch is lost in both
// cases.
void ddnsWidget::switchDDNSProviderSlot(int index)
{
    if (index < 0)
        return;
    if (m_pProviderBox->itemData(index).toInt() == m_savedParam.provider) {
        m_pAccount->setText(fromUtf8(m_savedParam.account));
        m_pPassword->setText(fromUtf8(m_savedParam.password));
        m_pHostName->setText(fromUtf8(m_savedParam.hostName));
    } else {
        m_pAccount->clear();
        m_pPassword->clear();
        m_pHostName->clear();
    }
}

bool ddnsWidget::isDDNSEnabled() const
{
    return m_pEnableBox->isChecked();
}

bool ddnsWidget::checkInput()
{
    // Every field is checked, so that each shows its own error.
    bool isValid = verifyLineEdit(m_pHostName);
    isValid = verifyLineEdit(m_pAccount) && isValid;
    isValid = verifyLineEdit(m_pPassword) && isValid;
    return isValid && m_pNetworkCardBox->currentIndex() >= 0 && m_pProviderBox->currentIndex() >= 0;
}

// Supplies the rule for one field of this page. The message is gathered in found and appended, so
// text already in error stays; an edit that is none of the three is rejected without a message.
bool ddnsWidget::checkLineEdit(QLineEdit *lineEdit, QString &error)
{
    const QString text = lineEdit->text();
    QString found;
    bool isValid = false;
    if (lineEdit == m_pHostName || lineEdit == m_pAccount) {
        if (text.isEmpty())
            found = lineEdit == m_pHostName ? tr("TK_HostNameEmpty") : tr("TK_AccountEmpty");
        else
            isValid = checkStringLength(text, found, 1, kMaxFieldLength);
    } else if (lineEdit == m_pPassword) {
        // An empty password gets its own message. Otherwise the length test runs only after the
        // device password rule has passed, so a failed rule is not followed by a length message.
        if (text.isEmpty())
            found = QObject::tr("TK_DevPasswordEmpty");
        else
            isValid = checkDevicePassword(text, found) && checkStringLength(text, found, 1, kMaxFieldLength);
    }
    error += found;
    return isValid;
}

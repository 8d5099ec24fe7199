/*
 * Runs the form that adds a device or modifies a stored one. The constructor builds the widgets
 * and fills the protocol and type lists once; openDialog then sets the mode, refills groups and
 * servers and loads or clears the fields. Each save goes through saveAndClose, which validates,
 * lets saveDevice send the record and acts on its result code. When the platform reports another
 * device type, the record waits in m_pendingDevice until the question dialog is answered, and
 * addPending finishes the job. m_operation, m_isP2P and m_previousServers steer what is shown,
 * checked and preselected.
 */
#include "DevAddDialog.h"

#include "CodePictureReader.h"
#include "CuKPTClientDeviceManager.h"
#include "CuKPTClientLogManager.h"
#include "DeviceFileChooser.h"
#include "DeviceTexts.h"
#include "InputValidators.h"
#include "KPTClientServerManager.h"
#include "KptClient.h"
#include "Node.h"
#include "StyleType.h"
#include "ZqLoaddingWidget.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ZqMessageDialog.h"

#include <QAction>
#include <QComboBox>
#include <QDebug>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

namespace {

constexpr int kLogAddDevice = 13;
constexpr int kLogModifyDevice = 14;
// Server type codes. They also serve as the keys of m_previousServers, so a stored server can be
// looked up by the type code of a listed one.
constexpr int kServerMdu = 3;
constexpr int kServerYxa = 5;
// Access protocol codes as held in the provider records. They are not positions in the protocol
// list; the rules that tie protocols to device types work with positions instead.
constexpr int kProtocolIp = 2;
constexpr int kProtocolP2P = 3;

// The object name is more than a label: connectSlotsByName matches it against the
// on_<name>_clicked slots, so changing a button's name cuts it off from its slot.
template <typename W> W *named(QWidget *parent, const char *name)
{
    auto *widget = new W(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

CuKPTClientDeviceManager *devices()
{
    return CuKPTClientDeviceManager::getInstance();
}

// Fetches the record behind a combo entry, or null when the index is outside the list, such as the
// -1 of an empty combo. The cast is not checked at run time, so the caller must name the record
// type that this combo was filled with. The result is the pointer kept in the Node, not a copy.
template <typename Record> const Record *recordOf(const QComboBox *combo, int index)
{
    if (index < 0 || index >= combo->count())
        return nullptr;
    return static_cast<const Record *>(combo->itemData(index).value<Node>().object);
}

// Needs the id of a device that is already stored. Codes 14, 15 and 18 get the archives call, 16
// gets the parameter call, and for other codes nothing is sent.
void sendDefaultStrategies(int typeCode, int deviceId)
{
    if (typeCode == 14 || typeCode == 15 || typeCode == 18)
        devices()->newAddFaceCompArchives(deviceId);
    else if (typeCode == 16)
        devices()->newAddFaceCompParam(deviceId);
}

} // namespace

DevAddDialog::DevAddDialog(QWidget *parent)
    : ZqDialog(parent)
{
    buildForm();
    // The domain row is hidden and disabled but still in use: updateServerInfo fills the combo and
    // reads its current entry to decide whose servers are listed.
    m_labelDomain->hide();
    m_comboBoxDomain->hide();
    m_comboBoxDomain->setEnabled(false);
    m_labelNru->hide();
    m_comboBoxNRU->hide();
    initForm();
    // Connected after initForm, so the first filling of the lists does not run the slots.
    connect(m_comboBoxDevType, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &DevAddDialog::slotDevTypeChanged);
    connect(m_comboBoxProtocol, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &DevAddDialog::slotProtocolChanged);
    m_qrcodeAction = m_lineEditP2PDevId->addAction(
        QIcon(QStringLiteral(":/images/default/devmanage/qrcode_16.png")), QLineEdit::TrailingPosition);
    connect(m_qrcodeAction, &QAction::triggered, this, &DevAddDialog::showQrcodeChoose);
    hide();
}

void DevAddDialog::buildForm()
{
    setObjectName(QStringLiteral("DevAddDialog"));
    resize(465, 525);
    auto *layout = new QVBoxLayout(this);
    auto *titleRow = new QHBoxLayout;
    m_labelTitleIcon = named<QLabel>(this, "label_6");
    m_labelTitle = named<QLabel>(this, "labelTitle");
    m_pushButtonClose = named<QPushButton>(this, "pushButtonClose");
    m_pushButtonClose->setFocusPolicy(Qt::NoFocus);
    m_pushButtonClose->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/delete_16.png")));
    titleRow->addWidget(m_labelTitleIcon);
    titleRow->addWidget(m_labelTitle);
    titleRow->addStretch();
    titleRow->addWidget(m_pushButtonClose);
    layout->addLayout(titleRow);

    auto *grid = new QGridLayout;
    int row = 0;
    // Each row appends its label to m_gridLabels, and initTranslation pairs those labels with its
    // text table by position. The order of the addRow calls and the order of that table must
    // therefore change together.
    auto addRow = [&](const char *labelName, QWidget *input) {
        auto *label = named<QLabel>(this, labelName);
        input->setFixedWidth(200);
        grid->addWidget(label, row, 0);
        grid->addWidget(input, row, 1);
        ++row;
        m_gridLabels.append(label);
        return label;
    };
    // Qt's default tab order follows the order in which widgets are created, so the inputs are
    // created in the order of their rows.
    m_lineEditDevName = named<QLineEdit>(this, "lineEditDevName");
    m_comboBoxDevType = named<QComboBox>(this, "comboBoxDevType");
    m_comboBoxProtocol = named<QComboBox>(this, "comboBoxProtocol");
    m_lineEditDevIp = named<QLineEdit>(this, "lineEditDevIp");
    m_lineEditDevPort = named<QLineEdit>(this, "lineEditDevPort");
    m_lineEditP2PDevId = named<QLineEdit>(this, "lineEditP2PDevId");
    m_lineEditDevUsername = named<QLineEdit>(this, "lineEditDevUsername");
    m_lineEditDevPassword = named<QLineEdit>(this, "lineEditDevPassword");
    m_lineEditDevPassword->setEchoMode(QLineEdit::Password);
    m_comboBoxOrga = named<QComboBox>(this, "comboBoxOrga");
    m_comboBoxDomain = named<QComboBox>(this, "comboBoxDomain");
    m_comboBoxYXA = named<QComboBox>(this, "comboBoxYXA");
    m_comboBoxMDU = named<QComboBox>(this, "comboBoxMDU");
    m_comboBoxNRU = named<QComboBox>(this, "comboBoxNRU");
    addRow("label_2", m_lineEditDevName);
    addRow("label_9", m_comboBoxDevType);
    addRow("label_4", m_comboBoxProtocol);
    // The address and the P2P id have rows of their own. Their labels are kept because setP2PMode
    // shows one of the two rows and hides the other.
    m_labelIp = addRow("labelIp", m_lineEditDevIp);
    addRow("labelPort", m_lineEditDevPort);
    m_labelP2P = addRow("labelP2PDevId", m_lineEditP2PDevId);
    addRow("label_5", m_lineEditDevUsername);
    addRow("label_7", m_lineEditDevPassword);
    addRow("label_8", m_comboBoxOrga);
    m_labelDomain = addRow("labelDomain", m_comboBoxDomain);
    addRow("labelYxa", m_comboBoxYXA);
    addRow("labelMdu", m_comboBoxMDU);
    m_labelNru = addRow("labelNru", m_comboBoxNRU);
    layout->addLayout(grid);
    m_line = named<QFrame>(this, "line");
    m_line->setFrameShape(QFrame::HLine);
    layout->addWidget(m_line);

    auto *buttons = new QHBoxLayout;
    m_pushButtonContinue = named<QPushButton>(this, "pushButtonContinue");
    m_pushButtonCheck = named<QPushButton>(this, "pushButtonCheck");
    m_pushButtonUpdate = named<QPushButton>(this, "pushButtonUpdate");
    m_pushButtonAdd = named<QPushButton>(this, "pushButtonAdd");
    m_pushButtonCancel = named<QPushButton>(this, "pushButtonCancel");
    m_pushButtonCancel->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(m_pushButtonContinue);
    buttons->addStretch();
    for (QPushButton *button : { m_pushButtonCheck, m_pushButtonUpdate, m_pushButtonAdd, m_pushButtonCancel })
        buttons->addWidget(button);
    for (QPushButton *button :
        { m_pushButtonContinue, m_pushButtonCheck, m_pushButtonUpdate, m_pushButtonAdd, m_pushButtonCancel })
        button->setMinimumSize(80, 28);
    layout->addLayout(buttons);
    // Has to come after the buttons exist, since it searches the dialog's present children by
    // object name.
    QMetaObject::connectSlotsByName(this);
}

void DevAddDialog::initForm()
{
    for (QPushButton *button :
        { m_pushButtonContinue, m_pushButtonCheck, m_pushButtonUpdate, m_pushButtonAdd, m_pushButtonCancel })
        setWidgetStyle(button, ButtonDefault);
    setWidgetStyle(m_labelTitle, LabelTitleLevel2);
    setWidgetStyle(m_line, FrameCutLine);

    KptClient *client = KptClient::getInstance();
    QVector<Node> protocols;
    client->getProtocolList(protocols);
    // clear and addItem can move the current index, which would run slotProtocolChanged on a
    // half-filled list if this were called again after the constructor has connected it. The type
    // list below is guarded in the same way.
    m_comboBoxProtocol->blockSignals(true);
    m_comboBoxProtocol->clear();
    for (const Node &node : protocols)
        m_comboBoxProtocol->addItem(node.name, QVariant::fromValue(node));
    m_comboBoxProtocol->blockSignals(false);
    QVector<Node> types;
    client->getDeviceTypeList(types);
    m_comboBoxDevType->blockSignals(true);
    m_comboBoxDevType->clear();
    for (const Node &node : types)
        m_comboBoxDevType->addItem(node.name, QVariant::fromValue(node));
    m_comboBoxDevType->blockSignals(false);
    // The null checks here and at the question dialog let the function run again without adding a
    // second action or connecting a slot twice.
    if (!m_eyeAction) {
        m_eyeAction = m_lineEditDevPassword->addAction(QIcon(), QLineEdit::TrailingPosition);
        connect(m_eyeAction, &QAction::triggered, this, &DevAddDialog::viewPassword);
    }
    // setEyeIcon uses m_eyeAction without a check, so it can run only once the action above
    // exists.
    setEyeIcon();
    setP2PMode(false);
    if (!m_questionDialog) {
        m_questionDialog = new ZqMessageDialog(this);
        m_questionDialog->setYesNoButtons();
        connect(m_questionDialog, &ZqMessageDialog::signalConfirmed, this, &DevAddDialog::slotConfirmAddTrueTypeDev);
        connect(m_questionDialog, &ZqMessageDialog::signalCanceled, this, &DevAddDialog::slotCancelAddTrueTypeDev);
    }
    initTranslation();
}

void DevAddDialog::initTranslation()
{
    // One entry for each grid row, in the order of the addRow calls in buildForm. The loop below
    // runs over the labels, so a row added there without an entry here would read past the end of
    // the table.
    static const char *const kLabels[] = { QT_TR_NOOP("TK_DevName"), QT_TR_NOOP("TK_DevType"),
        QT_TR_NOOP("TK_Protocol"), QT_TR_NOOP("TK_Ip"), QT_TR_NOOP("TK_Port"), QT_TR_NOOP("TK_DevId"),
        QT_TR_NOOP("TK_UserName"), QT_TR_NOOP("TK_Password"), QT_TR_NOOP("TK_Orga"), QT_TR_NOOP("TK_Domain"),
        QT_TR_NOOP("TK_YXA"), QT_TR_NOOP("TK_MDU"), QT_TR_NOOP("TK_NRU") };
    for (int i = 0; i < m_gridLabels.size(); ++i)
        m_gridLabels[i]->setText(tr(kLabels[i]));
    m_pushButtonCancel->setText(tr("TK_Cancel"));
    m_pushButtonAdd->setText(tr("TK_Add"));
    m_pushButtonContinue->setText(tr("TK_Save&New"));
    m_pushButtonCheck->setText(tr("TK_Test"));
    m_pushButtonUpdate->setText(tr("TK_Update"));
    for (QLineEdit *edit :
        { m_lineEditDevName, m_lineEditDevIp, m_lineEditDevPort, m_lineEditDevUsername, m_lineEditDevPassword })
        edit->setPlaceholderText(QString());
    m_labelTitle->setText(m_operation == OstrelOperatorAdd ? tr("TK_AddDevice") : tr("TK_ModifyDevice"));
    KptClient *client = KptClient::getInstance();
    QVector<Node> protocols;
    client->getProtocolList(protocols);
    // Only the visible text is replaced; the Node stored with each entry stays. Entries are
    // matched by position, which relies on KptClient giving the list in the order used when the
    // combo was filled. The rules linking types and protocols compare these texts with the current
    // names, so the two have to agree.
    for (int i = 0; i < protocols.size() && i < m_comboBoxProtocol->count(); ++i)
        m_comboBoxProtocol->setItemText(i, protocols[i].name);
    QVector<Node> types;
    client->getDeviceTypeList(types);
    for (int i = 0; i < types.size() && i < m_comboBoxDevType->count(); ++i)
        m_comboBoxDevType->setItemText(i, types[i].name);
}

void DevAddDialog::doAfterWidgetShow()
{
    initTranslation();
}

void DevAddDialog::setEyeIcon()
{
    m_eyeAction->setIcon(QIcon(QStringLiteral(":/images/default/login/%1")
                                   .arg(m_isPasswordVisible ? QStringLiteral("showS.png") : QStringLiteral("show.png"))));
}

// Besides switching the rows, this sets the flag that decides whether checkLineEdit examines the
// P2P id and which field saveDevice takes the address from.
void DevAddDialog::setP2PMode(bool isP2P)
{
    m_isP2P = isP2P;
    m_labelIp->setVisible(!isP2P);
    m_lineEditDevIp->setVisible(!isP2P);
    m_labelP2P->setVisible(isP2P);
    m_lineEditP2PDevId->setVisible(isP2P);
}

void DevAddDialog::openDialog(int mode, const OstrelDevice *device)
{
    // Set before anything else because the title, the preselection of servers and the password
    // check all depend on it.
    m_operation = mode;
    if (mode != OstrelOperatorAdd) {
        m_labelTitle->setText(tr("TK_ModifyDevice"));
        m_labelTitleIcon->setPixmap(QPixmap(QStringLiteral(":/images/default/devmanage/edit_16.png")));
    } else {
        m_labelTitle->setText(tr("TK_AddDevice"));
        m_labelTitleIcon->setPixmap(QPixmap(QStringLiteral(":/images/default/devmanage/add_16.png")));
    }
    // Children follow their parent; later siblings land ahead of earlier ones.
    m_comboBoxOrga->clear();
    QVector<Node> orgas;
    KptClient::getInstance()->getOrgaItemList(orgas);
    for (const Node &node : orgas) {
        const auto *group = static_cast<const OstrelGroup *>(node.object);
        // A group goes right behind its parent if the parent is already listed, otherwise to the
        // end. With groups arriving as 1, 2 (parent 1), 3 (parent 1) and 4 (parent 2), the list
        // grows as 1, then 1 2, then 1 3 2, then 1 3 2 4. A child that arrives before its parent
        // is simply appended and is not moved later.
        int at = -1;
        for (int i = 0; group && i < m_comboBoxOrga->count(); ++i) {
            const OstrelGroup *other = recordOf<OstrelGroup>(m_comboBoxOrga, i);
            if (other && other->get_id() == group->get_parent_id()) {
                at = i + 1;
                break;
            }
        }
        if (at < 0)
            m_comboBoxOrga->addItem(node.name, QVariant::fromValue(node));
        else
            m_comboBoxOrga->insertItem(at, node.name, QVariant::fromValue(node));
    }
    // A starting value: fillDevice replaces it with the stored port. clearInput does not touch the
    // port itself, but if it moves the protocol back to the first entry, slotProtocolChanged
    // writes the port of that protocol.
    m_lineEditDevPort->setText(QStringLiteral("30001"));
    if (mode == OstrelOperatorChange) {
        fillDevice(device);
        m_pushButtonContinue->hide();
        m_pushButtonCheck->hide();
        m_pushButtonAdd->hide();
        m_pushButtonUpdate->show();
        // The type of a stored device is fixed here; the add branch enables the list again because
        // the same dialog object serves both modes.
        m_comboBoxDevType->setEnabled(false);
    } else {
        m_previousServers.clear();
        clearInput();
        m_pushButtonContinue->show();
        m_pushButtonCheck->show();
        m_pushButtonAdd->show();
        m_pushButtonUpdate->hide();
        m_comboBoxDevType->setEnabled(true);
        m_lineEditDevName->setEnabled(true);
    }
    // Both calls follow the filling or clearing above: they read the selected type, and
    // updateServerInfo also needs m_previousServers to select the stored servers.
    applyProtocolRuleOfType();
    updateServerInfo();
    m_isPasswordVisible = false;
    m_lineEditDevPassword->setEchoMode(QLineEdit::Password);
    setEyeIcon();
    showInCenter();
}

void DevAddDialog::fillDevice(const OstrelDevice *device)
{
    if (!device)
        return;
    // Selecting the stored protocol must not run slotProtocolChanged, which would overwrite the
    // port, and for P2P the address too, with its defaults. The early return above comes before
    // this, so the connection is put back whenever it was taken away.
    disconnect(m_comboBoxProtocol, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &DevAddDialog::slotProtocolChanged);
    m_deviceId = device->get_id();
    // Kept whole as the reference for isUnchanged when the user presses Update.
    m_givenDevice = *device;
    m_lineEditDevName->setText(QString::fromStdString(device->get_device_name()));
    m_lineEditDevUsername->setText(QString::fromStdString(device->get_device_authname()));
    m_lineEditDevPassword->setText(QString::fromStdString(device->get_device_authpassword()));
    m_lineEditDevIp->setText(QString::fromStdString(device->get_device_ip()));
    m_lineEditDevPort->setText(QString::number(device->get_device_port()));
    // The first entry is the fallback when no listed provider has the device's protocol.
    m_comboBoxProtocol->setCurrentIndex(0);
    // A P2P device keeps its id in the address field of the record, as saveDevice writes it. The
    // hidden address input was given the same text above, which keeps it from failing the check
    // for an empty address.
    if (device->get_access_protocol() == kProtocolP2P)
        m_lineEditP2PDevId->setText(QString::fromStdString(device->get_device_ip()));
    for (int i = 0; i < m_comboBoxOrga->count(); ++i) {
        const OstrelGroup *group = recordOf<OstrelGroup>(m_comboBoxOrga, i);
        if (group && group->get_id() == device->get_group_id()) {
            m_comboBoxOrga->setCurrentIndex(i);
            break;
        }
    }
    for (int i = 0; i < m_comboBoxProtocol->count(); ++i) {
        const OstrelDeviceProvider *provider = recordOf<OstrelDeviceProvider>(m_comboBoxProtocol, i);
        if (provider && provider->get_access_protocol() == device->get_access_protocol()) {
            m_comboBoxProtocol->setCurrentIndex(i);
            break;
        }
    }
    setP2PMode(device->get_access_protocol() == kProtocolP2P);
    for (int i = 0; i < m_comboBoxDevType->count(); ++i) {
        const OstrelDeviceType *type = recordOf<OstrelDeviceType>(m_comboBoxDevType, i);
        if (type && type->get_device_type_code() == device->get_device_type_id()) {
            // The type slot is still connected and may refill the analysis server list from an
            // earlier opening. That does no lasting harm, because openDialog calls
            // updateServerInfo afterwards and rebuilds the list.
            m_comboBoxDevType->setCurrentIndex(i);
            break;
        }
    }
    // Read by addServersOfDomain to preselect, by updateServerInfo to decide on an empty choice,
    // and by saveDevice to see whether the analysis server has changed. An id of 0 means that none
    // is assigned.
    m_previousServers = { { kServerYxa, device->get_yxa_id() }, { kServerMdu, device->get_mdu_id() } };
    m_operation = OstrelOperatorChange;
    connect(m_comboBoxProtocol, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &DevAddDialog::slotProtocolChanged);
}

// Also used after Save & New, so the group, device type and servers stay selected for the next
// device. Placeholders are emptied too, because showQrcodeChoose leaves its failure messages
// there.
void DevAddDialog::clearInput()
{
    for (QLineEdit *edit :
        { m_lineEditDevName, m_lineEditDevUsername, m_lineEditDevPassword, m_lineEditDevIp, m_lineEditP2PDevId }) {
        edit->clear();
        edit->setPlaceholderText(QString());
    }
    m_comboBoxProtocol->setCurrentIndex(0);
}

const OstrelDeviceProvider *DevAddDialog::selectedProvider() const
{
    return recordOf<OstrelDeviceProvider>(m_comboBoxProtocol, m_comboBoxProtocol->currentIndex());
}

// Returns -1 when no type is selected; callers test for that before using the code.
int DevAddDialog::selectedTypeCode() const
{
    const OstrelDeviceType *type = recordOf<OstrelDeviceType>(m_comboBoxDevType, m_comboBoxDevType->currentIndex());
    return type ? type->get_device_type_code() : -1;
}

bool DevAddDialog::isCompareTypeSelected() const
{
    const int code = selectedTypeCode();
    return code >= 0 && KptClient::isCompareDeviceType(code);
}

bool DevAddDialog::isRecorderTypeSelected() const
{
    const int code = selectedTypeCode();
    return code == 2 || code == 5;
}

void DevAddDialog::slotProtocolChanged(int)
{
    const OstrelDeviceProvider *provider = selectedProvider();
    if (!provider)
        return;
    const int protocol = provider->get_access_protocol();
    setP2PMode(protocol == kProtocolP2P);
    if (protocol == kProtocolIp) {
        m_lineEditDevPort->setText(QStringLiteral("80"));
    } else if (protocol == kProtocolP2P) {
        m_lineEditDevPort->setText(QStringLiteral("30001"));
        // The address row is hidden for P2P, yet checkAllInput still rejects an empty address.
        // This value satisfies the check, while saveDevice sends the P2P id in its place.
        m_lineEditDevIp->setText(QStringLiteral("127.0.0.1"));
    } else {
        m_lineEditDevPort->setText(QStringLiteral("30001"));
    }
    applyTypeRuleOfProtocol();
}

// Protocol entries 1 and 3 go with the first device type only.
void DevAddDialog::applyTypeRuleOfProtocol()
{
    QVector<Node> protocols;
    KptClient::getInstance()->getProtocolList(protocols);
    const QString current = m_comboBoxProtocol->currentText();
    // Matches by position and by name: entry i counts as selected when the name at place i of the
    // current list equals the shown text. Entries past the fourth match neither rule below and
    // leave the types as they are.
    auto isEntry = [&](int i) { return i < protocols.size() && protocols[i].name == current; };
    auto setTypesEnabled = [this](bool isEnabled) {
        for (int i = 1; i < m_comboBoxDevType->count(); ++i)
            m_comboBoxDevType->setItemData(i, isEnabled ? QVariant() : QVariant(0), Qt::UserRole - 1);
    };
    if (isEntry(1) || isEntry(3))
        setTypesEnabled(false);
    else if (isEntry(0) || isEntry(2))
        setTypesEnabled(true);
}

// The counterpart of applyTypeRuleOfProtocol: with any type but the first selected, protocol
// entries 1 and 3 are greyed out. Changing either rule alone would let the user reach a barred
// pair from the other list.
void DevAddDialog::applyProtocolRuleOfType()
{
    QVector<Node> types;
    KptClient::getInstance()->getDeviceTypeList(types);
    const bool isFirstType = !types.isEmpty() && m_comboBoxDevType->currentText() == types.first().name;
    for (int i : { 1, 3 }) {
        if (i < m_comboBoxProtocol->count())
            m_comboBoxProtocol->setItemData(i, isFirstType ? QVariant() : QVariant(0), Qt::UserRole - 1);
    }
}

// Rebuilds the analysis server list from m_yxaServers without asking the server again. The entries
// that stand for no server carry 0, and saveDevice stores that value as the id.
void DevAddDialog::slotDevTypeChanged(int)
{
    m_comboBoxYXA->clear();
    if (isCompareTypeSelected()) {
        if (m_yxaServers.empty()) {
            m_comboBoxYXA->addItem(tr("TK_NoYxa"), 0);
        } else {
            // The first entry added to an empty combo becomes the current one, so a recorder type
            // starts without an analysis server. With servers 7 and 9 the entries carry 0, 7, 9
            // and 0 is selected.
            if (isRecorderTypeSelected())
                m_comboBoxYXA->addItem(tr("TK_NotConfig"), 0);
            for (const OstrelServer &server : m_yxaServers)
                m_comboBoxYXA->addItem(QString::fromStdString(server.get_server_name()), server.get_id());
        }
        m_comboBoxYXA->setEnabled(true);
    } else {
        m_comboBoxYXA->addItem(tr("TK_NotSupport"), 0);
        m_comboBoxYXA->setEnabled(false);
    }
    applyProtocolRuleOfType();
}

// Sorts the domain's servers into the two combos by type code and appends them after what is
// already there. isKeepingYxaList also records the analysis servers in m_yxaServers, from which
// slotDevTypeChanged later rebuilds its list.
void DevAddDialog::addServersOfDomain(int domainId, bool isKeepingYxaList)
{
    for (const OstrelServer &server : m_serversByDomain.value(domainId)) {
        const QString name = QString::fromStdString(server.get_server_name());
        QComboBox *combo = nullptr;
        if (server.get_server_type_code() == kServerMdu) {
            combo = m_comboBoxMDU;
        } else if (server.get_server_type_code() == kServerYxa) {
            combo = m_comboBoxYXA;
            if (isKeepingYxaList)
                m_yxaServers.push_back(server);
        }
        if (!combo)
            continue;
        combo->addItem(name, server.get_id());
        // While modifying, the entry just appended becomes current if the device was stored with
        // it. The default of -1 stands for no stored server of that type. Without a match the
        // combo keeps its current entry.
        if (m_operation == OstrelOperatorChange
            && m_previousServers.value(server.get_server_type_code(), -1) == server.get_id())
            combo->setCurrentIndex(combo->count() - 1);
    }
}

void DevAddDialog::updateServerInfo()
{
    // Refilling the domain combo changes its index, and slotDomainClicked would then fill the
    // server lists in the middle of this work. The slot is connected again at the end.
    disconnect(m_comboBoxDomain, nullptr, this, nullptr);
    for (QComboBox *combo : { m_comboBoxDomain, m_comboBoxMDU, m_comboBoxYXA, m_comboBoxNRU })
        combo->clear();
    m_yxaServers.clear();
    // First entry, hence the current one until a stored server is selected; its 0 leaves the
    // choice of server open.
    m_comboBoxMDU->addItem(tr("TK_Auto"), 0);
    OstrelGetDomainServerRequestMessage request;
    KPTClientServerManager *servers = KPTClientServerManager::getInstance();
    if (!servers->getDomainServer(request, m_domains, m_serversByDomain)) {
        m_comboBoxYXA->addItem(isCompareTypeSelected() ? tr("TK_NoYxa") : tr("TK_NotSupport"), 0);
        qWarning() << "DevAddDialog::updateServerInfo getDomainServer error";
        ZqMessageBoxFlowDownWidget::showMessage(
            servers->getLastErrorString(), this, ZqMessageBoxFlowDownWidget::Error, 0);
        return;
    }
    int domainId = 0;
    QString domainName;
    // The user's own domain is added first and so becomes current, which makes addServersOfDomain
    // below list its servers. The loop then skips it by id, so it does not appear twice.
    if (CuKPTClientDeviceManager::getCurUserDomain(m_domains, m_serversByDomain, domainId, domainName))
        m_comboBoxDomain->addItem(QCoreApplication::translate("QObject", domainName.toUtf8().constData()), domainId);
    for (const OstrelDomain &domain : m_domains) {
        if (domain.get_id() != domainId)
            m_comboBoxDomain->addItem(QString::fromStdString(domain.get_node_name()), domain.get_id());
    }
    m_comboBoxDomain->setEnabled(false);
    addServersOfDomain(m_comboBoxDomain->currentData().toInt(), true);
    if (m_operation == OstrelOperatorChange) {
        if (isCompareTypeSelected()) {
            m_comboBoxYXA->setEnabled(true);
            if (m_yxaServers.empty()) {
                m_comboBoxYXA->addItem(tr("TK_NoYxa"), 0);
            } else if (isRecorderTypeSelected() || m_previousServers.value(kServerYxa) == 0) {
                // Recorders may go without an analysis server; another
                // device stored without one keeps none until one is chosen.
                if (m_previousServers.value(kServerYxa) != 0) {
                    m_comboBoxYXA->addItem(tr("TK_NotConfig"), 0);
                } else {
                    // Inserting in front of the current entry does not select the new one. With
                    // servers 7 and 9 and a stored 0, the combo stands on 7; after the insert the
                    // entries are 0, 7, 9 and 7 is still current, so the index has to be set to 0
                    // explicitly.
                    m_comboBoxYXA->insertItem(0, tr("TK_NotConfig"), 0);
                    m_comboBoxYXA->setCurrentIndex(0);
                }
            }
        } else {
            // addServersOfDomain has already listed the servers without looking at the device
            // type, so they are removed again for a type that cannot use them.
            m_comboBoxYXA->clear();
            m_comboBoxYXA->addItem(tr("TK_NotSupport"), 0);
            m_comboBoxYXA->setEnabled(false);
        }
    } else {
        // Called directly because the type may not have changed since the last opening, in which
        // case no signal would run it.
        slotDevTypeChanged(m_comboBoxDevType->currentIndex());
    }
    connect(m_comboBoxDomain, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &DevAddDialog::slotDomainClicked);
}

void DevAddDialog::slotDomainClicked(int)
{
    for (QComboBox *combo : { m_comboBoxMDU, m_comboBoxYXA, m_comboBoxNRU })
        combo->clear();
    m_comboBoxMDU->addItem(tr("TK_Auto"), 0);
    m_comboBoxYXA->addItem(tr("TK_NotUseYxa"), 0);
    addServersOfDomain(m_comboBoxDomain->currentData().toInt(), false);
}

// Checks one input by its identity and returns true for an input that has no rule. The validators
// report through failure, which alone decides the result; it is appended to error, so text already
// there is kept.
bool DevAddDialog::checkLineEdit(QLineEdit *lineEdit, QString &error)
{
    const QString text = lineEdit->text();
    QString failure;
    if (lineEdit == m_lineEditDevName) {
        if (text.isEmpty())
            failure = tr("TK_DevNameEmpty");
        else if (checkDeviceName(text, failure))
            checkStringLength(text, failure, 1, 32);
    } else if (lineEdit == m_lineEditDevPort) {
        if (text.isEmpty())
            failure = tr("TK_DevPortEmpty");
        else if (!isValidPort(text))
            failure = tr("TK_DevPortInvalidate");
    } else if (lineEdit == m_lineEditDevIp) {
        // Only emptiness is tested, so a host name passes as well as a numeric address.
        if (text.isEmpty())
            failure = tr("TK_DevIpEmpty");
    } else if (lineEdit == m_lineEditDevUsername) {
        if (text.isEmpty())
            failure = tr("TK_DevUsernameEmpty");
        else
            checkStringLength(text, failure, 1, 23);
    } else if (lineEdit == m_lineEditDevPassword) {
        // Device lists carry no password: while modifying, an empty one
        // keeps the stored password.
        if (text.isEmpty()) {
            if (m_operation != OstrelOperatorChange)
                failure = tr("TK_DevPasswordEmpty");
        } else if (checkStringLength(text, failure, 1, 20)) {
            checkDevicePassword(text, failure);
        }
    } else if (lineEdit == m_lineEditP2PDevId) {
        if (m_isP2P && text.isEmpty())
            failure = tr("TK_P2PDevIdEmpty");
        else if (m_isP2P)
            checkStringLength(text, failure, 1, 20);
    }
    error += failure;
    return failure.isEmpty();
}

bool DevAddDialog::checkAllInput()
{
    bool isValid = true;
    // verifyLineEdit stands on the left of && so that it runs for each field even after one has
    // failed. The other way round, checking would stop at the first bad input.
    for (QLineEdit *edit : { m_lineEditDevName, m_lineEditDevPort, m_lineEditDevIp, m_lineEditDevUsername,
             m_lineEditDevPassword, m_lineEditP2PDevId })
        isValid = verifyLineEdit(edit) && isValid;
    return isValid;
}

// Expects the record as addDevice left it, with the new id and the type it was stored with. The
// log entry takes the name from the input, so this has to run before clearInput empties it.
void DevAddDialog::afterAdded(const OstrelDevice &device)
{
    sendDefaultStrategies(device.get_device_type_id(), device.get_id());
    devices()->addDevForRole(device.get_id());
    CuKPTClientLogManager::getInstance()->addUserLog(kLogAddDevice, m_lineEditDevName->text());
}

// Returns 0 when stored, 1 when a modified device equals the given one, -1 on failure and -2 when
// the question about the device type is open. It does not validate, so checkAllInput must have
// passed.
int DevAddDialog::saveDevice()
{
    const OstrelDeviceProvider *provider = selectedProvider();
    if (!provider)
        return -1;
    OstrelDevice device;
    device.set_device_name(m_lineEditDevName->text().toStdString());
    device.set_device_authname(m_lineEditDevUsername->text().toStdString());
    device.set_device_authpassword(m_lineEditDevPassword->text().toStdString());
    device.set_device_ip((m_isP2P ? m_lineEditP2PDevId : m_lineEditDevIp)->text().toStdString());
    device.set_device_port(m_lineEditDevPort->text().toInt());
    device.set_access_protocol(provider->get_access_protocol());
    device.set_load_balance(0);
    device.set_mdu_id(m_comboBoxMDU->currentData().toInt());
    device.set_yxa_id(m_comboBoxYXA->currentData().toInt());
    // The record carries the type's code, which is what the platform stores.
    const int typeCode = selectedTypeCode();
    if (typeCode >= 0)
        device.set_device_type_id(typeCode);
    if (const OstrelGroup *group = recordOf<OstrelGroup>(m_comboBoxOrga, m_comboBoxOrga->currentIndex()))
        device.set_group_id(group->get_id());

    ZqLoaddingWidget loading(this, false);
    loading.startLoadding(0);
    if (m_operation == OstrelOperatorChange) {
        // The id comes first because isUnchanged compares it as well.
        device.set_id(m_deviceId);
        // Nothing changed: nothing is sent, and nothing logged.
        if (isUnchanged(device))
            return 1;
        if (!devices()->updateDevice(device))
            return -1;
        // A different analysis server has to receive the strategies anew: a device stored with 0
        // and now given 7 gets them, one that stays on 7 does not.
        if (device.get_yxa_id() != m_previousServers.value(kServerYxa))
            sendDefaultStrategies(device.get_device_type_id(), m_deviceId);
        CuKPTClientLogManager::getInstance()->addUserLog(kLogModifyDevice, m_lineEditDevName->text());
        return 0;
    }
    device.set_input_number(0);
    // A random 64-bit number in decimal form, created only for new devices; the update path
    // returns before reaching it.
    device.set_device_uid(QString::number(QRandomGenerator::global()->generate64()).toStdString());
    device.set_device_state(3);
    device.set_checkDevType(true);
    if (devices()->addDevice(device)) {
        afterAdded(device);
        return 0;
    }
    // With the type check on, addDevice can refuse because the real type differs. It then leaves
    // the real type in the record, which is why the selected one is read from typeCode from here
    // on.
    if (devices()->getLastResult() != kWrongTypeCode)
        return -1;
    const QString text = tr("TK_CurDevType") + QStringLiteral(" : ") + DeviceTexts::typeName(typeCode)
        + QStringLiteral("\n") + tr("TK_ReallDevType") + QStringLiteral(" : ")
        + DeviceTexts::typeName(device.get_device_type_id()) + QStringLiteral("\n") + tr("TK_AddErrorDevTypeConfim");
    device.set_checkDevType(false);
    // The answer arrives through a slot after this function has returned, so the record and both
    // types are kept in members until then.
    m_pendingDevice = device;
    m_realTypeCode = device.get_device_type_id();
    m_selectedTypeCode = typeCode;
    m_questionDialog->showMessage(tr("TK_AddDeviceTip"), text, ZqMessageDialog::Question);
    return -2;
}

// Compares the fields this dialog can edit, plus the id. A new input has to be added here too,
// otherwise a change to it alone would count as unchanged and not be sent.
bool DevAddDialog::isUnchanged(const OstrelDevice &device) const
{
    const OstrelDevice &given = m_givenDevice;
    // An empty password keeps the stored one.
    const bool isSamePassword
        = device.get_device_authpassword().empty() || device.get_device_authpassword() == given.get_device_authpassword();
    return device.get_id() == given.get_id() && isSamePassword
        && device.get_device_name() == given.get_device_name()
        && device.get_device_authname() == given.get_device_authname()
        && device.get_device_ip() == given.get_device_ip() && device.get_device_port() == given.get_device_port()
        && device.get_access_protocol() == given.get_access_protocol()
        && device.get_mdu_id() == given.get_mdu_id() && device.get_yxa_id() == given.get_yxa_id()
        && device.get_device_type_id() == given.get_device_type_id()
        && device.get_group_id() == given.get_group_id();
}

void DevAddDialog::saveAndClose(bool isContinuing)
{
    if (!checkAllInput())
        return;
    switch (saveDevice()) {
    case 1:
        // Nothing was sent, so no signal goes out and listeners have no reason to reload.
        closeDialog();
        break;
    case 0:
        // The inputs are cleared after the device is stored but before the signal, so listeners
        // find the form ready for the next device.
        if (isContinuing)
            clearInput();
        emit signalAddDeviceFinised(true, OstrelOperatorType(m_operation));
        if (!isContinuing)
            closeDialog();
        break;
    case -1:
        ZqMessageBoxFlowDownWidget::showMessage(
            devices()->getLastErrorString(), this, ZqMessageBoxFlowDownWidget::Error, 0);
        break;
    // Reached with -2: the dialog stays open and silent while the question is pending, and
    // addPending reports the outcome.
    default:
        break;
    }
}

// Bound by name in buildForm, like the other on_..._clicked slots, so there is no connect call to
// look for. Add and Update share one path, where m_operation tells them apart.
void DevAddDialog::on_pushButtonAdd_clicked()
{
    saveAndClose(false);
}

void DevAddDialog::on_pushButtonUpdate_clicked()
{
    saveAndClose(false);
}

void DevAddDialog::on_pushButtonContinue_clicked()
{
    saveAndClose(true);
}

void DevAddDialog::on_pushButtonClose_clicked()
{
    closeDialog();
}

void DevAddDialog::on_pushButtonCancel_clicked()
{
    closeDialog();
}

// Tries the connection with the values as typed and stores nothing. The button is hidden while
// modifying, so an empty password has already been rejected by checkAllInput.
void DevAddDialog::on_pushButtonCheck_clicked()
{
    if (!checkAllInput())
        return;
    OstrelDevice test;
    test.set_device_name(m_lineEditDevName->text().toStdString());
    test.set_device_authname(m_lineEditDevUsername->text().toStdString());
    test.set_device_authpassword(m_lineEditDevPassword->text().toStdString());
    test.set_device_ip(m_lineEditDevIp->text().toStdString());
    test.set_device_port(m_lineEditDevPort->text().toInt());
    test.set_device_uid(m_lineEditP2PDevId->text().toStdString());
    if (const OstrelDeviceProvider *provider = selectedProvider()) {
        test.set_access_protocol(provider->get_access_protocol());
        // As in saveDevice, a P2P device is addressed by its id, which replaces the address set
        // above.
        if (provider->get_access_protocol() == kProtocolP2P)
            test.set_device_ip(m_lineEditP2PDevId->text().toStdString());
    }
    ZqLoaddingWidget loading(this, false);
    loading.startLoadding(0);
    if (devices()->testDeviceConnect(test))
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_ConnectSuccess"), this, ZqMessageBoxFlowDownWidget::Success, 0);
    else
        ZqMessageBoxFlowDownWidget::showMessage(
            devices()->getLastErrorString(), this, ZqMessageBoxFlowDownWidget::Error, 0);
}

// Both answers add without a second type check; strategies and the role
// update follow only a stored device, by the type it was stored with.
void DevAddDialog::addPending(OstrelDevice device)
{
    device.set_checkDevType(false);
    if (!devices()->addDevice(device)) {
        // After a failure the dialog stays open with its inputs, so the user can correct them and
        // save again.
        ZqMessageBoxFlowDownWidget::showMessage(
            devices()->getLastErrorString(), this, ZqMessageBoxFlowDownWidget::Error, 0);
        return;
    }
    afterAdded(device);
    emit signalAddDeviceFinised(true, OstrelOperatorType(m_operation));
    closeDialog();
}

// Yes stores the device with the type the platform reported.
void DevAddDialog::slotConfirmAddTrueTypeDev()
{
    OstrelDevice device = m_pendingDevice;
    device.set_device_type_id(m_realTypeCode);
    addPending(device);
}

// No does not give up the device: it is added all the same, with the type the user had selected.
void DevAddDialog::slotCancelAddTrueTypeDev()
{
    OstrelDevice device = m_pendingDevice;
    device.set_device_type_id(m_selectedTypeCode);
    addPending(device);
}

// Flips between plain and masked text. openDialog resets the flag and the echo mode, so each
// opening starts with the password masked.
void DevAddDialog::viewPassword(bool)
{
    m_isPasswordVisible = !m_isPasswordVisible;
    m_lineEditDevPassword->setEchoMode(m_isPasswordVisible ? QLineEdit::Normal : QLineEdit::Password);
    setEyeIcon();
}

void DevAddDialog::showQrcodeChoose(bool)
{
    const QString path
        = DeviceFileChooser::openFile(this, tr("Open File"), QString(), QStringLiteral("*.png *.jpg"));
    // A cancelled file choice leaves the id as it was.
    if (path.isEmpty())
        return;
    QString text;
    switch (CodePictureReader::read(path, text)) {
    case CodePictureReader::Outcome::Found:
        // The code's text is taken over whole; its length is checked only when the form is tested
        // or saved.
        m_lineEditP2PDevId->setText(text);
        break;
    case CodePictureReader::Outcome::NotLoaded:
        // A placeholder shows only in an empty field, so the old id must be cleared for the
        // message to be seen.
        m_lineEditP2PDevId->clear();
        m_lineEditP2PDevId->setPlaceholderText(tr("TK_ImgLoadFailed"));
        break;
    case CodePictureReader::Outcome::NoCode:
        m_lineEditP2PDevId->clear();
        m_lineEditP2PDevId->setPlaceholderText(tr("TK_ReadQrcodeFailed"));
        break;
    }
}

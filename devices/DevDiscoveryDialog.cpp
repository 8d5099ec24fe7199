/*
 * Searches an IP range for devices with one user name and password, lists what is found and adds
 * the checked devices to the platform. A timer drives the search: each tick takes new records from
 * the device manager, drops repeats, keeps the rest in m_found and shows those that pass the two
 * filters. m_available maps row numbers to the records that can still be added and is rebuilt with
 * the table, whereas m_found lasts until the next search or the end of the dialog. Adding goes
 * through the server dialog first, whose signal starts the loop that sends the devices. Refused
 * devices go into a list owned by the caller, each with its error code as state.
 */
#include "DevDiscoveryDialog.h"

#include "CuKPTClientDeviceManager.h"
#include "CuKPTClientLogManager.h"
#include "DevProgressDialog.h"
#include "DeviceTexts.h"
#include "InputValidators.h"
#include "KPTErrorCodeTranslator.h"
#include "KptClient.h"
#include "Node.h"
#include "ServerRelateDialog.h"
#include "StyleType.h"
#include "ZqLoaddingWidget.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ZqTableView.h"

#include <QAction>
#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Data of the first entry in both filter boxes. passesFilters recognises that entry by its index,
// so this value is never compared with a record.
constexpr int kAll = -99999;
constexpr int kLogAddDevice = 13;

// The object name matters as much as the widget: connectSlotsByName and the findChild calls look
// widgets up by it, and most of those calls use the result without a null test.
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

// The types that are added with a YXA server id; all others are sent with 0. The same four codes
// get a face comparison follow-up in slotServerChoosed.
bool isYxaType(int code)
{
    return code == 14 || code == 15 || code == 16 || code == 18;
}

} // namespace

DevDiscoveryDialog::DevDiscoveryDialog(QWidget *parent)
    : ZqDialog(parent)
{
    // The order counts: buildForm creates the widgets that initForm styles and connects, and
    // initTranslation comes last because it refills the filter boxes, rebuilds the table and reads
    // m_isSearching for the button text.
    buildForm();
    initForm();
    hide();
    m_isSearching = false;
    m_serverDialog = new ServerRelateDialog(this);
    connect(m_serverDialog, &ServerRelateDialog::serverChoosed, this, &DevDiscoveryDialog::slotServerChoosed);
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &DevDiscoveryDialog::slotCheckDeviceDiscoveryedTimer);
    initTranslation();
}

DevDiscoveryDialog::~DevDiscoveryDialog()
{
    // Calls the manager directly, because the dialog's own stopSearch would also open a loading
    // widget and update controls while the dialog is being destroyed.
    if (m_isSearching)
        devices()->stopSearch();
}

void DevDiscoveryDialog::buildForm()
{
    setObjectName(QStringLiteral("DevDiscoveryDialog"));
    resize(1131, 523);
    setMinimumHeight(523);
    auto *layout = new QVBoxLayout(this);
    auto *titleRow = new QHBoxLayout;
    auto *icon = named<QLabel>(this, "label_6");
    icon->setPixmap(QPixmap(QStringLiteral(":/images/default/devmanage/autoSearch_16.png")));
    auto *title = named<QLabel>(this, "labelTitle");
    auto *close = named<QPushButton>(this, "pushButtonClose");
    close->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/delete_16.png")));
    titleRow->addWidget(icon);
    titleRow->addWidget(title);
    titleRow->addStretch();
    titleRow->addWidget(close);
    layout->addLayout(titleRow);

    auto *searchRow = new QHBoxLayout;
    m_lineEditUserName = named<QLineEdit>(this, "lineEditUserName");
    m_lineEditPassword = named<QLineEdit>(this, "lineEditPassword");
    m_lineEditPassword->setEchoMode(QLineEdit::Password);
    m_lineEditIpStart = named<QLineEdit>(this, "lineEditIpStart");
    m_lineEditIpEnd = named<QLineEdit>(this, "lineEditIpEnd");
    // Pairs each label with its input so that both land in the row in this order. label_4 is the
    // "~" between the two ends of the range, hence its small width and centred text.
    const std::pair<const char *, QLineEdit *> fields[]
        = { { "label_3", m_lineEditUserName }, { "label_2", m_lineEditPassword }, { "label", m_lineEditIpStart },
              { "label_4", m_lineEditIpEnd } };
    for (const auto &field : fields) {
        auto *label = named<QLabel>(this, field.first);
        searchRow->addWidget(label);
        searchRow->addWidget(field.second);
    }
    findChild<QLabel *>(QStringLiteral("label_4"))->setMaximumWidth(10);
    findChild<QLabel *>(QStringLiteral("label_4"))->setAlignment(Qt::AlignCenter);
    m_pushButtonDiscovery = named<QPushButton>(this, "pushButtonDiscovery");
    m_pushButtonDiscovery->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/autoSearch_16.png")));
    m_labelTimeCount = named<QLabel>(this, "labelTimeCount");
    searchRow->addWidget(m_pushButtonDiscovery);
    searchRow->addWidget(m_labelTimeCount);
    searchRow->addStretch();
    layout->addLayout(searchRow);

    m_table = named<ZqTableView>(this, "widgetDeviceTable");
    layout->addWidget(m_table, 1);

    auto *bottomRow = new QHBoxLayout;
    m_comboBoxType = named<QComboBox>(this, "comboBoxType");
    m_comboBoxType->setFixedWidth(150);
    m_comboBoxResult = named<QComboBox>(this, "comboBoxResult");
    m_comboBoxResult->setFixedWidth(150);
    bottomRow->addWidget(m_comboBoxType);
    bottomRow->addWidget(m_comboBoxResult);
    bottomRow->addWidget(named<QLabel>(this, "label_7"));
    m_labelDeviceValidate = named<QLabel>(this, "labelDeviceValidate");
    bottomRow->addWidget(m_labelDeviceValidate);
    bottomRow->addWidget(named<QLabel>(this, "label_5"));
    m_labelDeviceSelected = named<QLabel>(this, "labelDeviceSelected");
    bottomRow->addWidget(m_labelDeviceSelected);
    bottomRow->addStretch();
    for (const char *name : { "pushButtonAdd", "pushButtonCancel" }) {
        auto *button = named<QPushButton>(this, name);
        button->setMinimumSize(80, 28);
        bottomRow->addWidget(button);
    }
    layout->addLayout(bottomRow);
    // Connects the on_..._clicked slots by object name, so all buttons must exist by now. Slots
    // with other names are connected by hand in initForm and the constructor.
    QMetaObject::connectSlotsByName(this);
}

// Meant to run once: another call would add a second eye action and connect the table and filter
// slots again, so each change would be handled twice.
void DevDiscoveryDialog::initForm()
{
    setWidgetStyle(findChild<QLabel *>(QStringLiteral("labelTitle")), LabelTitleLevel2);
    setWidgetStyle(m_labelTimeCount, LabelTitleLevel2);
    setWidgetStyle(m_pushButtonDiscovery, ButtonLight);
    for (const char *name : { "pushButtonAdd", "pushButtonCancel" })
        setWidgetStyle(findChild<QPushButton *>(QString::fromLatin1(name)), ButtonDefault);
    // The user name is the common default; no password is built in.
    m_lineEditUserName->setText(QStringLiteral("admin"));
    m_lineEditPassword->clear();
    m_eyeAction = m_lineEditPassword->addAction(
        QIcon(QStringLiteral(":/images/default/login/show.png")), QLineEdit::TrailingPosition);
    connect(m_eyeAction, &QAction::triggered, this, &DevDiscoveryDialog::viewPassword);
    m_table->initHeaders(organizeHeaders(), true, OperatorNone, true);
    connect(m_table, &ZqTableView::signalItemSelectStateChanged, this,
        &DevDiscoveryDialog::slotItemSelectStateChanged);
    // Filled before the boxes are connected, so the first fill starts no table rebuild.
    initComboBoxes();
    connect(m_comboBoxType, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &DevDiscoveryDialog::slotDevTypeChanged);
    connect(m_comboBoxResult, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &DevDiscoveryDialog::slotDevTypeChanged);
    m_labelDeviceValidate->setText(QStringLiteral("0"));
    m_labelDeviceSelected->setText(QStringLiteral("0"));
}

QList<ZqTableColumn> DevDiscoveryDialog::organizeHeaders()
{
    // Must match the cell order in rowOf: number, name, IP, MAC, type, model, channels, result.
    // The number column has width ratio 0, and the other seven add up to 1.
    return { { tr("TK_Id"), 0, SortInt }, { tr("TK_DevName"), 0.18, SortText },
        { QStringLiteral("IP"), 0.10, SortIPv4 }, { QStringLiteral("MAC"), 0.15, SortText },
        { tr("TK_DevType"), 0.15, SortText }, { tr("TK_DevMode"), 0.17, SortText },
        { tr("TK_ChannelNumber"), 0.08, SortInt }, { tr("TK_ConnectRs"), 0.17, SortText } };
}

void DevDiscoveryDialog::initComboBoxes()
{
    // Clearing and refilling would otherwise emit index changes and rebuild the table from
    // half-filled boxes. Both boxes end on their first entry, so a caller with rows on show must
    // rebuild them itself, as initTranslation does.
    const QSignalBlocker typeBlocker(m_comboBoxType);
    const QSignalBlocker resultBlocker(m_comboBoxResult);
    m_comboBoxType->clear();
    m_comboBoxType->addItem(tr("TK_AllDevType"), kAll);
    QVector<Node> types;
    KptClient::getInstance()->getDeviceTypeList(types);
    // The whole node is stored as item data, since passesFilters reads the device type from its
    // object pointer.
    for (const Node &node : types)
        m_comboBoxType->addItem(node.name, QVariant::fromValue(node));
    m_comboBoxResult->clear();
    m_comboBoxResult->addItem(tr("TK_AllResult"), kAll);
    // The data is the connect result a record must have to be shown, so each value has to equal
    // the code the search reports.
    m_comboBoxResult->addItem(tr("TK_ConnectSuccess"), 0);
    m_comboBoxResult->addItem(tr("OSTREL_ERROR_CMU_DEVICE_CONNECT_TIMEOUT"), -6004);
    m_comboBoxResult->addItem(tr("OSTREL_ERROR_CMU_DEVICE_LOGIN_PW_ERROR"), -6006);
    m_comboBoxResult->addItem(tr("OSTREL_ERROR_CMU_DEVICE_LOGIN_USER_ERROR"), -6005);
    m_comboBoxResult->addItem(tr("OSTREL_ERROR_CMU_DEVICE_HAD_IN_QUOR"), kAlreadyAdded);
}

void DevDiscoveryDialog::initTranslation()
{
    findChild<QLabel *>(QStringLiteral("labelTitle"))->setText(tr("TK_AutoSearch"));
    findChild<QLabel *>(QStringLiteral("label_3"))->setText(tr("TK_Username"));
    findChild<QLabel *>(QStringLiteral("label_2"))->setText(tr("TK_Password"));
    findChild<QLabel *>(QStringLiteral("label"))->setText(QStringLiteral("IP"));
    findChild<QLabel *>(QStringLiteral("label_4"))->setText(QStringLiteral("~"));
    findChild<QLabel *>(QStringLiteral("label_7"))->setText(tr("TK_Available"));
    findChild<QLabel *>(QStringLiteral("label_5"))->setText(tr("TK_Selected"));
    findChild<QPushButton *>(QStringLiteral("pushButtonAdd"))->setText(tr("TK_Add"));
    findChild<QPushButton *>(QStringLiteral("pushButtonCancel"))->setText(tr("TK_Cancel"));
    // Depends on the search state, so a language change during a search keeps the stop text.
    m_pushButtonDiscovery->setText(m_isSearching ? tr("TK_StopSearch") : tr("TK_StartSearch"));
    for (QLineEdit *edit : { m_lineEditUserName, m_lineEditPassword, m_lineEditIpStart, m_lineEditIpEnd })
        edit->setPlaceholderText(QString());
    m_table->updateHeaders(organizeHeaders());
    // The entries hold translated text and must be refilled. This sets both filters back to "all",
    // and the call after it rebuilds the rows to match, which also clears the check marks.
    initComboBoxes();
    slotDevTypeChanged(0);
}

// Runs 500 ms after a show, maybe while a search already runs: the table is
// rebuilt from what was found, which the duplicate test no longer lets in.
void DevDiscoveryDialog::doAfterWidgetShow()
{
    slotDevTypeChanged(0);
}

void DevDiscoveryDialog::setTickIntervalForTest(int ms)
{
    // Takes effect at the next startSearch, which passes it to the timer. The countdown counts
    // ticks, so a shorter interval shortens the whole search.
    m_tickMs = ms;
}

quint32 DevDiscoveryDialog::ipToInt(const QString &ip)
{
    const QStringList parts = ip.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return 0xFFFFFFFFu;
    quint32 value = 0;
    for (const QString &part : parts) {
        bool isNumber = false;
        const int byte = part.toInt(&isNumber);
        if (!isNumber || byte < 0 || byte > 255)
            return 0xFFFFFFFFu;
        value = (value << 8) | quint32(byte);
    }
    return value;
}

// Collects the message in a local string, so the return value depends on this field alone and not
// on text already in error. A line edit that is none of the four passes.
bool DevDiscoveryDialog::checkLineEdit(QLineEdit *lineEdit, QString &error)
{
    const QString text = lineEdit->text();
    QString failure;
    if (lineEdit == m_lineEditUserName) {
        if (text.isEmpty())
            failure = tr("TK_UserNameEmpty");
        else
            checkStringLength(text, failure, 1, 23);
    } else if (lineEdit == m_lineEditPassword) {
        if (text.isEmpty())
            failure = tr("TK_PasswordEmpty");
        else if (checkStringLength(text, failure, 1, 20))
            checkDevicePassword(text, failure);
    } else if (lineEdit == m_lineEditIpStart || lineEdit == m_lineEditIpEnd) {
        const bool isStart = lineEdit == m_lineEditIpStart;
        QLineEdit *other = isStart ? m_lineEditIpEnd : m_lineEditIpStart;
        // The range is either given at both ends or left out. An empty end counts as an error only
        // while the other end has text.
        if (text.isEmpty() && !other->text().isEmpty()) {
            // Both ends are empty, which is allowed. The two fields are judged as a pair, so both
            // placeholders are cleared whichever one is being checked.
            failure = isStart ? tr("TK_IpStartEmpty") : tr("TK_IpEndEmpty");
        } else if (text.isEmpty()) {
            m_lineEditIpStart->setPlaceholderText(QString());
            m_lineEditIpEnd->setPlaceholderText(QString());
        } else if (!isValidIpAddress(text)) {
            failure = isStart ? tr("TK_IpStartInvalidate") : tr("TK_IpEndInvalidate");
        } else if (!isStart && isValidIpAddress(other->text()) && ipToInt(text) < ipToInt(other->text())) {
            failure = tr("TK_IpEndLessThanStart");
        }
    }
    error += failure;
    return failure.isEmpty();
}

bool DevDiscoveryDialog::verifyInputs()
{
    bool isValid = true;
    for (QLineEdit *edit : { m_lineEditUserName, m_lineEditPassword, m_lineEditIpStart, m_lineEditIpEnd })
        isValid = verifyLineEdit(edit) && isValid;
    return isValid;
}

void DevDiscoveryDialog::setInputsEnabled(bool isEnabled)
{
    // The filter boxes are locked along with the inputs, while the discovery button is left out
    // because it also stops the search.
    for (QWidget *widget : std::initializer_list<QWidget *> { m_lineEditUserName, m_lineEditPassword,
             m_lineEditIpStart, m_lineEditIpEnd, m_comboBoxType, m_comboBoxResult })
        widget->setEnabled(isEnabled);
}

// The list stays the caller's, must remain valid until the adds are finished, and may be null, in
// which case refused devices are not recorded.
void DevDiscoveryDialog::showDiscovery(std::vector<OstrelDevice> *failedDevices)
{
    m_failedDevices = failedDevices;
    setInputsEnabled(true);
    for (QLineEdit *edit : { m_lineEditUserName, m_lineEditPassword, m_lineEditIpStart, m_lineEditIpEnd })
        edit->setPlaceholderText(QString());
    m_comboBoxType->setCurrentIndex(0);
    m_comboBoxResult->setCurrentIndex(0);
    m_isPasswordVisible = false;
    m_lineEditPassword->setEchoMode(QLineEdit::Password);
    m_eyeAction->setIcon(QIcon(QStringLiteral(":/images/default/login/show.png")));
    // Comes after the index resets, because those can fire slotDevTypeChanged and put rows back
    // into the table.
    clearResult();
    showInCenter();
}

// Empties what is shown but leaves m_found alone, so a filter change can rebuild the rows without
// a new search.
void DevDiscoveryDialog::clearResult()
{
    m_table->clearTable();
    m_labelDeviceValidate->setText(QStringLiteral("0"));
    m_labelDeviceSelected->setText(QStringLiteral("0"));
    m_available.clear();
}

// Both must be emptied together. Identities left behind would make the next search drop the same
// devices as repeats although they are no longer listed.
void DevDiscoveryDialog::clearFound()
{
    m_found.clear();
    m_foundIdentities.clear();
}

void DevDiscoveryDialog::on_pushButtonDiscovery_clicked()
{
    if (!verifyInputs())
        return;
    if (m_isSearching)
        stopSearch();
    else
        startSearch();
}

// Everything from the last run is reset before the manager starts: countdown, found records,
// leftover results and the table. The inputs are locked so that the credentials used later for
// adding are the ones searched with.
void DevDiscoveryDialog::startSearch()
{
    m_countdown = kCountdownSeconds;
    clearFound();
    // Whatever an earlier search left in the manager's list belongs to
    // other ranges and credentials.
    std::vector<OstrelSearchDeviceInfo> leftovers;
    devices()->takeSearchResult(leftovers);
    setInputsEnabled(false);
    ZqLoaddingWidget loading(this, true);
    loading.startLoadding(0);
    m_isSearching = true;
    m_labelTimeCount->setText(QStringLiteral("(%1s)").arg(kCountdownSeconds));
    m_pushButtonDiscovery->setText(tr("TK_StopSearch"));
    clearResult();
    // Sorting stays off while ticks append numbered rows; stopSearch turns it on again.
    m_table->setSortingEnabled(false);
    m_timer->start(m_tickMs);
    devices()->startSearch(
        m_lineEditUserName->text(), m_lineEditPassword->text(), m_lineEditIpStart->text(), m_lineEditIpEnd->text());
}

void DevDiscoveryDialog::stopSearch()
{
    // The timer stops first so that no further tick takes records or counts down while the manager
    // is stopping. Rows already found stay in the table.
    m_timer->stop();
    setInputsEnabled(true);
    m_table->setSortingEnabled(true);
    {
        ZqLoaddingWidget loading(this, true);
        loading.startLoadding(0);
        devices()->stopSearch();
    }
    m_isSearching = false;
    m_pushButtonDiscovery->setText(tr("TK_StartSearch"));
    m_labelTimeCount->clear();
}

// Two records count as the same device when name, IP, MAC and type name all match. The separator
// keeps fields from running together, so "AB" and "C" differ from "A" and "BC". The connect result
// is not part of it: a repeat with another result is dropped and the first one stays.
QString DevDiscoveryDialog::identityOf(const OstrelSearchDeviceInfo &record)
{
    return QStringList { QString::fromStdString(record.device_name), QString::fromStdString(record.device_ip),
        QString::fromStdString(record.mac_address), DeviceTexts::typeName(record.device_type) }
        .join(QChar(0x1F));
}

bool DevDiscoveryDialog::passesFilters(const OstrelSearchDeviceInfo &record) const
{
    // Index 0 is the "all" entry. For any other entry, a node without a type object lets nothing
    // through.
    if (m_comboBoxType->currentIndex() > 0) {
        const auto *type
            = static_cast<const OstrelDeviceType *>(m_comboBoxType->currentData().value<Node>().object);
        if (!type || type->get_device_type_code() != record.device_type)
            return false;
    }
    const int result = m_comboBoxResult->currentData().toInt();
    // The index is tested first, so the value of the "all" entry does no harm; an empty selection
    // with index -1 lets every result through as well.
    return m_comboBoxResult->currentIndex() <= 0 || result == record.connect_result;
}

// Besides building the row it enters the record in m_available under the row number, so call it
// just for rows that really go into the table. If the second of three records is already added,
// rows 1 to 3 appear, m_available holds 1 and 3, and the available label shows 2.
ZqTableDataList DevDiscoveryDialog::rowOf(const OstrelSearchDeviceInfo &record, int number)
{
    ZqTableDataList row;
    ZqTableData first;
    first.text = QString::number(number);
    first.key = first.text;
    first.checkable = record.connect_result != kAlreadyAdded;
    row.append(first);
    const QString texts[] = { QString::fromStdString(record.device_name), QString::fromStdString(record.device_ip),
        QString::fromStdString(record.mac_address), DeviceTexts::typeName(record.device_type),
        QString::fromStdString(record.device_model), QString::number(record.channel_num),
        record.connect_result == 0 ? tr("TK_ConnectSuccess")
                                   : KPTErrorCodeTranslator::getInstance()->translateErrorCode(record.connect_result) };
    for (const QString &text : texts) {
        ZqTableData cell;
        cell.text = text;
        row.append(cell);
    }
    if (record.connect_result != kAlreadyAdded)
        m_available.insert(first.key, record);
    return row;
}

void DevDiscoveryDialog::slotCheckDeviceDiscoveryedTimer()
{
    // The tick that brings the count to 0 still collects records; the next one makes it -1 and
    // ends the search. A start value of 2 thus gives two collecting ticks, showing 1 and 0, and
    // stops on the third.
    --m_countdown;
    if (m_countdown < 0) {
        stopSearch();
        ZqMessageBoxFlowDownWidget::showMessage(
            tr("TK_SearchFinished"), this, ZqMessageBoxFlowDownWidget::Success, 0);
        return;
    }
    m_labelTimeCount->setText(QStringLiteral("(%1s)").arg(m_countdown));
    std::vector<OstrelSearchDeviceInfo> batch;
    devices()->takeSearchResult(batch);
    // Continues after the rows on show, so keys stay unique: with five rows the next record gets
    // 6.
    int number = m_table->rowCount() + 1;
    QList<ZqTableDataList> rows;
    for (const OstrelSearchDeviceInfo &record : batch) {
        // One identity per device, within the batch, against the table and
        // against the records the filters keep out of it.
        const QString identity = identityOf(record);
        if (m_foundIdentities.contains(identity))
            continue;
        // Remembered before the filter test, so a record that is filtered out now is not taken
        // twice and can still appear when the filter changes.
        m_foundIdentities.insert(identity);
        m_found.append(record);
        if (!passesFilters(record))
            continue;
        rows.append(rowOf(record, number));
        ++number;
    }
    if (!rows.isEmpty())
        m_table->appendRows(rows);
    m_labelDeviceValidate->setText(QString::number(m_available.size()));
}

// Numbers from 1, so the table and m_available must have been cleared. Otherwise the new rows
// would repeat existing keys and replace their records.
void DevDiscoveryDialog::appendFoundRows()
{
    QList<ZqTableDataList> rows;
    int number = 1;
    for (const OstrelSearchDeviceInfo &record : qAsConst(m_found)) {
        if (!passesFilters(record))
            continue;
        rows.append(rowOf(record, number));
        ++number;
    }
    m_table->appendRows(rows);
}

// Serves both filter boxes as well as the calls after a show or a language change, so it ignores
// the index and reads the boxes through passesFilters. Row numbers are given out anew and check
// marks are lost.
void DevDiscoveryDialog::slotDevTypeChanged(int)
{
    clearResult();
    appendFoundRows();
    m_labelDeviceValidate->setText(QString::number(m_available.size()));
}

void DevDiscoveryDialog::slotItemSelectStateChanged()
{
    m_labelDeviceValidate->setText(QString::number(m_available.size()));
    m_labelDeviceSelected->setText(QString::number(m_table->getCheckedRowKeys().size()));
}

void DevDiscoveryDialog::on_pushButtonAdd_clicked()
{
    const QStringList keys = m_table->getCheckedRowKeys();
    if (keys.isEmpty()) {
        ZqMessageBoxFlowDownWidget::showMessage(
            tr("TK_SelectDeviceFirst"), this, ZqMessageBoxFlowDownWidget::Error, 0);
        return;
    }
    // One checked device of a YXA type is enough to make the server dialog ask for that server.
    // Nothing is added here; slotServerChoosed goes on once the servers are chosen.
    bool isYxaNeeded = false;
    for (const QString &key : keys) {
        const auto found = m_available.constFind(key);
        if (found != m_available.constEnd() && isYxaType(found->device_type))
            isYxaNeeded = true;
    }
    m_serverDialog->showFor(isYxaNeeded);
}

void DevDiscoveryDialog::slotServerChoosed(int yxaId, int mduId)
{
    // The selection is read once, before the search is stopped and before any add, and the loop
    // works on this copy.
    const QStringList keys = m_table->getCheckedRowKeys();
    if (m_isSearching)
        stopSearch();
    DevProgressDialog progress(this, false);
    progress.startProgress(0, keys.size());
    OstrelUser user;
    KptClient::getInstance()->getCurUserInfo(user);
    int done = 0;
    int failed = 0;
    for (const QString &key : keys) {
        const auto found = m_available.constFind(key);
        // The row number no longer leads to a record, so there is nothing to send or to put in the
        // failed list; it just counts as failed.
        if (found == m_available.constEnd()) {
            qCritical() << "DevDiscoveryDialog::on_pushButtonAdd_clicked: id " << key << "mis match";
            ++failed;
            progress.updateProgress(keys.size(), failed, done);
            continue;
        }
        // A copy: each add waits for the platform with events running, and a
        // step run meanwhile (a search type change) may clear the results.
        const OstrelSearchDeviceInfo record = *found;
        OstrelDevice device;
        device.set_device_ip(record.device_ip);
        device.set_device_port(record.device_port);
        device.set_device_authname(m_lineEditUserName->text().toStdString());
        device.set_device_authpassword(m_lineEditPassword->text().toStdString());
        device.set_device_name(record.device_name);
        device.set_device_mac(record.mac_address);
        device.set_device_model(record.device_model);
        device.set_load_balance(0);
        device.set_mdu_id(mduId);
        device.set_yxa_id(isYxaType(record.device_type) ? yxaId : 0);
        device.set_nru_id(0);
        device.set_device_type_id(record.device_type);
        device.set_input_number(record.channel_num);
        // A type code the client does not know is not sent at all. State -1 marks the device as
        // refused, because the report takes 0 for added.
        if (!KptClient::getInstance()->getDeviceTypeByCode(record.device_type)) {
            ++failed;
            device.set_device_state(-1);
            if (m_failedDevices)
                m_failedDevices->push_back(device);
            progress.updateProgress(keys.size(), failed, done);
            continue;
        }
        device.set_group_id(user.get_group_id());
        device.set_device_uid(record.device_uid);
        // The uid from the search is kept only for a device that connected. Any other gets 64
        // random bits written as a decimal number, and state 3 instead of 0.
        if (record.connect_result != 0) {
            device.set_device_uid(QString::number(QRandomGenerator::global()->generate64()).toStdString());
            device.set_device_state(3);
        } else {
            device.set_device_state(0);
        }
        device.set_access_protocol(record.access_protocol);
        if (devices()->addDevice(device)) {
            CuKPTClientLogManager::getInstance()->addUserLog(
                kLogAddDevice, QString::fromStdString(device.get_device_name()));
            ++done;
            const int type = record.device_type;
            // Uses the id available after the successful add. Each of the four YXA types gets
            // exactly one of the two calls, and the role update then runs for every type.
            if (type == 14 || type == 15 || type == 18)
                devices()->newAddFaceCompArchives(device.get_id());
            else if (type == 16)
                devices()->newAddFaceCompParam(device.get_id());
            devices()->addDevForRole(device.get_id());
        } else {
            ++failed;
            // Replaces the state that was sent with the refusal code, which the report dialog
            // translates and uses to offer a retry.
            device.set_device_state(devices()->getLastResult());
            if (m_failedDevices)
                m_failedDevices->push_back(device);
        }
        progress.updateProgress(keys.size(), failed, done);
    }
    progress.hide();
    // Sent before the dialog clears itself. True means the caller's list is empty or was not
    // given; this dialog never empties that list, so entries from an earlier run would make it
    // false.
    emit signalAddDeviceFinised(!m_failedDevices || m_failedDevices->empty());
    if (m_isSearching)
        stopSearch();
    // Needed along with clearResult: the next show rebuilds the table from m_found and would bring
    // the old devices back.
    clearFound();
    clearResult();
    closeDialog();
}

void DevDiscoveryDialog::on_pushButtonCancel_clicked()
{
    // Stopped before clearing, so that no later tick fills the lists again after the dialog has
    // closed.
    if (m_isSearching)
        stopSearch();
    clearFound();
    clearResult();
    closeDialog();
}

void DevDiscoveryDialog::on_pushButtonClose_clicked()
{
    on_pushButtonCancel_clicked();
}

void DevDiscoveryDialog::viewPassword(bool)
{
    // The action's own argument is ignored; the member flag holds the state, and showDiscovery
    // sets it back to hidden each time.
    m_isPasswordVisible = !m_isPasswordVisible;
    m_lineEditPassword->setEchoMode(m_isPasswordVisible ? QLineEdit::Normal : QLineEdit::Password);
    m_eyeAction->setIcon(QIcon(QStringLiteral(":/images/default/login/%1")
                                   .arg(m_isPasswordVisible ? QStringLiteral("showS.png") : QStringLiteral("show.png"))));
}

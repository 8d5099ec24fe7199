/*
 * Edits the snapshot policy of one thermal camera at a time. A click in the device tree queries
 * that camera's policy into the m_loaded fields and m_schedule, and showLoaded puts the numbers
 * and the switch into the widgets; readForm goes the other way and serves both apply and copy. The
 * schedule is edited in a dialog of its own that only replaces m_schedule, so it is sent with the
 * next apply or copy. m_selectedChannelUid, set by the click, names the camera these actions work
 * on. Device changes announced by KptClient patch the tree in place.
 */
#include "FormThermalSnapPolicy.h"

#include "FormStrategyCopyWidget.h"
#include "InputValidators.h"
#include "KPTClientThermalSnapManager.h"
#include "KptClient.h"
#include "ScheduleTimeText.h"
#include "ScheduleTimeWidget.h"
#include "StyleType.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ZqSwitchControl.h"
#include "ZqTreeView.h"

#include <QDebug>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QVBoxLayout>

namespace {
constexpr int kThermalFilterKind = 4;
// Type set on the single channel that stands for a camera with two or more channels.
constexpr int kFoldedChannelType = 14;
constexpr int kChannelPrivilege = 2;
// Id sent with a policy that is added; a modified one carries the id of its stored record.
constexpr int kNewPolicyId = -99999;
constexpr int kDeviceConfigurationCard = 16;

QString rangeText()
{
    return QObject::tr("TK_NumberRand") + QStringLiteral(" 1-10");
}

// The channel a tree node stands for: a camera leaf carries its cached
// first channel.
const OstrelChannel *channelOf(const Node &node)
{
    // Gives null for nodes that are not cameras and for nodes whose object is not the channel
    // cached under their id, for example one that carries the device itself. The object is only
    // compared, not dereferenced, so a pointer the cache has since dropped does no harm here.
    if (!node.object || !KptClient::isIPCDevice(node.type))
        return nullptr;
    const OstrelChannel *channel = KptClient::getInstance()->getChannelById(node.id);
    return channel == node.object ? channel : nullptr;
}
} // namespace

FormThermalSnapPolicy::FormThermalSnapPolicy(QWidget *parent)
    : BaseWidget(parent)
{
    // The widgets must exist before initForm connects and styles them. The tree stays empty until
    // the page is shown.
    buildForm();
    initForm();
}

FormThermalSnapPolicy::~FormThermalSnapPolicy()
{
    // The schedule dialog is created without a parent, so Qt does not delete it with this page. It
    // is null when it was never opened, which delete accepts.
    delete m_scheduleDialog;
}

void FormThermalSnapPolicy::buildForm()
{
    setObjectName(QStringLiteral("FormThermalSnapPolicy"));
    resize(652, 534);
    auto *outer = new QHBoxLayout(this);
    auto *treeColumn = new QWidget(this);
    treeColumn->setObjectName(QStringLiteral("widgetTree"));
    auto *treeLayout = new QVBoxLayout(treeColumn);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    m_labelDevice = new QLabel(treeColumn);
    m_labelDevice->setObjectName(QStringLiteral("labelDevice"));
    m_treeViewDevice = new ZqTreeView(treeColumn);
    m_treeViewDevice->setObjectName(QStringLiteral("treeViewDevice"));
    treeLayout->addWidget(m_labelDevice);
    treeLayout->addWidget(m_treeViewDevice);
    outer->addWidget(treeColumn);

    m_widgetPolicy = new QWidget(this);
    m_widgetPolicy->setObjectName(QStringLiteral("widgetPolicy"));
    auto *policy = new QVBoxLayout(m_widgetPolicy);
    policy->setSpacing(40);
    policy->setContentsMargins(40, 20, 100, 80);
    outer->addWidget(m_widgetPolicy, 1);

    // A fixedWidth of 0 leaves the label at its natural width, as the unit labels use it; 150
    // lines up the captions of the rows.
    const auto label = [this](const char *name, int fixedWidth) {
        auto *l = new QLabel(m_widgetPolicy);
        l->setObjectName(QLatin1String(name));
        if (fixedWidth > 0)
            l->setFixedWidth(fixedWidth);
        return l;
    };
    const auto button = [this](const char *name) {
        auto *b = new QPushButton(m_widgetPolicy);
        b->setObjectName(QLatin1String(name));
        b->setMinimumSize(80, 28);
        return b;
    };
    // Adds one line to the policy column, with the stretch either before the widgets (pushed
    // right) or after them (kept left).
    const auto row = [policy](std::initializer_list<QWidget *> widgets, int spacing, bool stretchFirst) {
        auto *line = new QHBoxLayout;
        line->setSpacing(spacing);
        if (stretchFirst)
            line->addStretch();
        for (QWidget *w : widgets)
            line->addWidget(w);
        if (!stretchFirst)
            line->addStretch();
        policy->addLayout(line);
    };
    const auto cutLine = [this, policy](const char *name) {
        auto *frame = new QFrame(m_widgetPolicy);
        frame->setObjectName(QLatin1String(name));
        frame->setFrameShape(QFrame::HLine);
        frame->setFrameShadow(QFrame::Sunken);
        frame->setFixedHeight(1);
        setWidgetStyle(frame, FrameCutLine);
        policy->addWidget(frame);
    };

    m_labelAlarmSnap = label("labelAlarmSnap", 150);
    m_widgetChecked = new ZqSwitchControl(m_widgetPolicy);
    m_widgetChecked->setObjectName(QStringLiteral("widgetChecked"));
    m_widgetChecked->setMaximumSize(50, 20);
    m_widgetChecked->setMinimumSize(50, 20);
    m_pushButtonAlarmConfig = button("pushButtonAlarmConfig");
    row({ m_labelAlarmSnap, m_widgetChecked }, 25, false);
    // Appended behind the stretch of the first row, which puts the button at the right edge.
    // itemAt(0) has to be that row: a widget or spacer added to the policy layout before it would
    // make the cast null.
    qobject_cast<QHBoxLayout *>(policy->itemAt(0)->layout())->addWidget(m_pushButtonAlarmConfig);
    cutLine("line");

    m_labelInterval = label("labelInterval", 150);
    m_lineEditInterval = new QLineEdit(m_widgetPolicy);
    m_lineEditInterval->setObjectName(QStringLiteral("lineEditInterval"));
    m_lineEditInterval->setMinimumWidth(150);
    m_labelIntervalUnit = label("labelIntervalUnit", 0);
    row({ m_labelInterval, m_lineEditInterval, m_labelIntervalUnit }, 25, false);

    m_labelCount = label("labelCount", 150);
    m_lineEditCount = new QLineEdit(m_widgetPolicy);
    m_lineEditCount->setObjectName(QStringLiteral("lineEditCount"));
    m_lineEditCount->setMinimumWidth(150);
    m_labelCountUnit = label("labelCountUnit", 0);
    row({ m_labelCount, m_lineEditCount, m_labelCountUnit }, 25, false);

    m_labelTime = label("labelTime", 150);
    m_pushButtonPolicyTime = button("pushButtonPolicyTime");
    row({ m_labelTime, m_pushButtonPolicyTime }, 25, false);
    cutLine("line_2");

    m_pushButtonCopyTo = button("pushButtonCopyTo");
    m_pushButtonApply = button("pushButtonApply");
    // Takes up the spare height, so the copy and apply buttons sit at the bottom.
    policy->addStretch();
    row({ m_pushButtonCopyTo, m_pushButtonApply }, 8, true);
}

void FormThermalSnapPolicy::initForm()
{
    // Nothing can be edited or applied until a tree click has loaded a camera's policy.
    m_widgetPolicy->setEnabled(false);
    for (QPushButton *b : { m_pushButtonAlarmConfig, m_pushButtonPolicyTime, m_pushButtonCopyTo, m_pushButtonApply })
        setWidgetStyle(b, ButtonDefault);
    // Nine digits at most keep toInt from overflowing (999999999 fits in an int). The real range
    // of 1 to 10 is checked when the form is read.
    const QRegExp digits(QStringLiteral("[0-9]{1,9}"));
    m_lineEditInterval->setValidator(new QRegExpValidator(digits, m_lineEditInterval));
    m_lineEditCount->setValidator(new QRegExpValidator(digits, m_lineEditCount));
    // One dialog, owned by this page and reused for each copy.
    m_copyDialog = new FormStrategyCopyWidget(this);
    m_copyDialog->hide();
    connect(m_pushButtonAlarmConfig, &QPushButton::clicked, this, &FormThermalSnapPolicy::slot_alarmConfig);
    connect(m_pushButtonPolicyTime, &QPushButton::clicked, this, &FormThermalSnapPolicy::slot_deployed);
    connect(m_pushButtonApply, &QPushButton::clicked, this, &FormThermalSnapPolicy::slot_apply);
    connect(m_pushButtonCopyTo, &QPushButton::clicked, this, &FormThermalSnapPolicy::slot_copyPolicyTo);
    connect(m_treeViewDevice, &ZqTreeView::treeItemClicked, this, &FormThermalSnapPolicy::slot_treeItemClicked);
    initTranslation();
}

void FormThermalSnapPolicy::initTranslation()
{
    m_labelDevice->setText(tr("TK_Device"));
    m_labelAlarmSnap->setText(tr("TK_TempatureAlarmSnap"));
    m_pushButtonAlarmConfig->setText(tr("TK_AlarmConfig"));
    m_labelInterval->setText(tr("TK_SnapInterval"));
    m_labelIntervalUnit->setText(tr("TK_Second"));
    m_labelCount->setText(tr("TK_SnapCount"));
    m_labelCountUnit->setText(tr("TK_Piece"));
    m_labelTime->setText(tr("TK_DefenceTime"));
    m_pushButtonPolicyTime->setText(tr("TK_DefenceTime"));
    m_pushButtonCopyTo->setText(tr("TK_Copy"));
    m_pushButtonApply->setText(tr("TK_Apply"));
    // A refused value's range, shown in its emptied field.
    for (QLineEdit *edit : { m_lineEditInterval, m_lineEditCount }) {
        // The placeholder is empty until readNumber refuses a value, so it also tells which fields
        // need the range text translated.
        if (!edit->placeholderText().isEmpty())
            edit->setPlaceholderText(rangeText());
    }
    // The tree's names and tips (device type, the labels) in the new language.
    if (m_treeViewDevice->model() && m_treeViewDevice->model()->rowCount() > 0) {
        KptClient::getInstance()->updateOrgaTree(m_treeViewDevice);
        m_treeViewDevice->updateItemData(thermalNodes());
    }
}

void FormThermalSnapPolicy::doAfterWidgetShow()
{
    // Runs on each show, so buildTree must cope with being repeated.
    buildTree();
}

// Builds the camera nodes from local copies of the device and channel lists, so the filtering and
// folding below leave the client's cache untouched.
QVector<Node> FormThermalSnapPolicy::thermalNodes() const
{
    KptClient *client = KptClient::getInstance();
    std::vector<OstrelDevice> devices = client->getCurUserDevices();
    KptClient::filterDevices(devices, kThermalFilterKind);
    ClientCache::ChannelVectors channels = client->getCurUserChannels();
    for (const OstrelDevice &device : devices) {
        auto found = channels.find(device.get_id());
        if (found == channels.end() || found->second.size() < 2)
            continue;
        // Folds a camera with several channels into one entry: channels 1 and 2 become channel 1
        // alone with type 14. A camera with a single channel keeps that channel's own type.
        OstrelChannel first = found->second.front();
        first.set_channel_type_id(kFoldedChannelType);
        found->second = { first };
    }
    QVector<Node> nodes;
    client->organizeDevicesNodes(nodes, devices, channels, kChannelPrivilege);
    for (Node &node : nodes)
        node.checked = false;
    return nodes;
}

void FormThermalSnapPolicy::buildTree()
{
    KptClient *client = KptClient::getInstance();
    m_treeViewDevice->setShowToolTip(true);
    // The organisation nodes go in before the cameras that are sorted under them, and their codes
    // are what expandNodes needs.
    client->addOrgNodesToTree(m_treeViewDevice);
    QStringList codes;
    client->getOrgaCodeList(codes);
    m_treeViewDevice->expandNodes(codes);

    const QVector<Node> nodes = thermalNodes();
    if (!nodes.isEmpty())
        m_treeViewDevice->appendItemData(nodes, true);
    m_treeViewDevice->setDragEnable(true);
    // The unique connection keeps repeated shows from stacking connections, which would handle one
    // device change several times and append an added camera more than once.
    connect(client, &KptClient::signalDeviceInfoChanged, this, &FormThermalSnapPolicy::slot_DeviceInfoChanged,
        Qt::UniqueConnection);
}

void FormThermalSnapPolicy::slot_treeItemClicked(const Node &node)
{
    // Clicking an organisation disables the editor but keeps the fields and the last selection. A
    // camera node whose channel cannot be resolved, or has no uid, changes nothing at all.
    if (!KptClient::isIPCDevice(node.type)) {
        m_widgetPolicy->setEnabled(false);
        return;
    }
    const OstrelChannel *channel = channelOf(node);
    if (!channel)
        return;
    const QString uid = QString::fromStdString(channel->get_channel_uid());
    if (uid.isEmpty())
        return;
    // The selection moves before the query. If the query fails the editor is disabled, so the
    // values still shown from the previous camera cannot be applied to this one.
    m_selectedChannelUid = uid;
    m_selectedDeviceId = channel->get_device_id();

    KPTClientThermalSnapManager *manager = KPTClientThermalSnapManager::getInstance();
    std::vector<ST_MSGThermalStrategyParamsInfo> policies;
    if (manager->queryThermalSnapInfo(uid, policies) != 0) {
        m_widgetPolicy->setEnabled(false);
        toast(manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    m_widgetPolicy->setEnabled(true);
    // The first record is the one edited when the query returns several.
    if (!policies.empty()) {
        const ST_MSGThermalStrategyParamsInfo &first = policies.front();
        m_loadedId = first.id;
        // Any positive value counts as on, and readForm writes it back as 1, so a stored 2 becomes
        // 1 after an apply.
        m_loadedEnabled = first.enable > 0;
        m_loadedChannelUid = QString::fromStdString(first.channel_uid);
        m_loadedInterval = first.snap_interval;
        m_loadedCount = first.snap_count;
        m_schedule = fromRecordSchedule(first.schedule);
    } else {
        // A camera without a policy starts switched off; its zeros appear as 1 in the fields, and
        // applying adds a record.
        m_loadedId = -1;
        m_loadedEnabled = false;
        m_loadedChannelUid.clear();
        m_loadedInterval = 0;
        m_loadedCount = 0;
        m_schedule = ScheduleTimeParam();
    }
    showLoaded();
}

// Values of 0 or less are shown as 1, the lowest number readNumber takes, while the m_loaded
// fields keep what was stored. A stored 25 is shown as 25 and is refused when the form is read.
void FormThermalSnapPolicy::showLoaded()
{
    m_widgetChecked->setToggled(m_loadedEnabled);
    m_lineEditInterval->setText(QString::number(m_loadedInterval > 0 ? m_loadedInterval : 1));
    m_lineEditCount->setText(QString::number(m_loadedCount > 0 ? m_loadedCount : 1));
}

std::vector<ST_TimeSection> FormThermalSnapPolicy::toRecordSchedule(const ScheduleTimeParam &schedule)
{
    std::vector<ST_TimeSection> sections;
    for (const ScheduleTimeSegment &segment : schedule.getTimeSegments()) {
        ST_TimeSection section;
        // The record counts days one behind the schedule widget: widget day 1 becomes 0, and day 0
        // wraps round to 6. Adding 6 instead of subtracting 1 keeps the result from going
        // negative.
        section.day = (segment.getDay() + 6) % 7;
        section.start_time = secondsToTimeString(segment.getStartTime()).toStdString();
        section.end_time = secondsToTimeString(segment.getEndTime()).toStdString();
        sections.push_back(section);
    }
    return sections;
}

// The inverse of toRecordSchedule; the two day formulas must be changed together, or a policy
// would shift by a day each time it is loaded and applied.
ScheduleTimeParam FormThermalSnapPolicy::fromRecordSchedule(const std::vector<ST_TimeSection> &sections)
{
    QVector<ScheduleTimeSegment> segments;
    for (const ST_TimeSection &section : sections) {
        // The inner steps bring any stored day into 0 to 6 first, since % keeps the sign of a
        // negative number: -1 becomes 6, then 0. In range, 0 becomes 1 and 6 becomes 0.
        const int day = ((section.day % 7 + 7) % 7 + 1) % 7;
        segments.append(ScheduleTimeSegment(day, timeStringToSeconds(QString::fromStdString(section.start_time)),
            timeStringToSeconds(QString::fromStdString(section.end_time))));
    }
    ScheduleTimeParam schedule;
    schedule.setTimeSegments(segments);
    return schedule;
}

// Reads one number field. On refusal the field is emptied so that the placeholder with the range
// becomes visible, and value keeps what it held before.
bool FormThermalSnapPolicy::readNumber(QLineEdit *edit, int &value)
{
    if (edit->text().isEmpty()) {
        edit->clear();
        edit->setPlaceholderText(rangeText());
        return false;
    }
    QString error;
    const int number = edit->text().toInt();
    // "25" or "0" is refused here, as the validator only limits the characters and their count.
    // The error text goes unused because the placeholder already gives the range.
    if (!checkIntRange(1, 10, number, error)) {
        edit->clear();
        edit->setPlaceholderText(rangeText());
        return false;
    }
    value = number;
    return true;
}

// Fills the record from the widgets and m_schedule, stopping at the first refusal, so a bad
// interval hides a bad count until the next try. It leaves the id for the caller or the copy
// dialog to set, and after false the record may be half filled and must be dropped.
bool FormThermalSnapPolicy::readForm(ST_MSGThermalStrategyParamsInfo &record)
{
    if (m_selectedChannelUid.isEmpty())
        return false;
    // The m_loaded fields are updated along the way, even if a later check refuses the form.
    m_loadedEnabled = m_widgetChecked->isToggled();
    if (!readNumber(m_lineEditInterval, m_loadedInterval))
        return false;
    if (!readNumber(m_lineEditCount, m_loadedCount))
        return false;
    record.channel_uid = m_selectedChannelUid.toStdString();
    record.enable = m_loadedEnabled ? 1 : 0;
    record.snap_interval = m_loadedInterval;
    record.snap_count = m_loadedCount;
    // Number fields show a refusal in place; the schedule has no field on the page, so its absence
    // is reported by a toast.
    if (m_schedule.getTimeSegments().isEmpty()) {
        toast(tr("TK_DefenceTimeNull"), ZqMessageBoxFlowDownWidget::Error);
        return false;
    }
    record.schedule = toRecordSchedule(m_schedule);
    return true;
}

void FormThermalSnapPolicy::slot_apply()
{
    ST_MSGThermalStrategyParamsInfo record;
    if (!readForm(record))
        return;
    KPTClientThermalSnapManager *manager = KPTClientThermalSnapManager::getInstance();
    std::vector<ST_MSGThermalStrategyParamsInfo> policies;
    // Asks again instead of relying on what the tree click loaded, because the policy may have
    // been added or replaced since. The answer decides between add and modify and supplies the id
    // to modify.
    if (manager->queryThermalSnapInfo(m_selectedChannelUid, policies) != 0) {
        toast(manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    int result = 0;
    if (policies.empty()) {
        record.id = kNewPolicyId;
        result = manager->addThermalSnapInfo(record);
    } else {
        record.id = policies.front().id;
        result = manager->modifyThermalSnapInfo(record);
    }
    if (result == 0)
        toast(tr("TK_UpdateSuccess"), ZqMessageBoxFlowDownWidget::Success);
    else
        toast(manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Error);
}

void FormThermalSnapPolicy::slot_deployed()
{
    // Created on first use and then kept, so the signal is connected once.
    if (!m_scheduleDialog) {
        m_scheduleDialog = new ScheduleTimeWidget;
        connect(m_scheduleDialog, &ScheduleTimeWidget::signal_SaveTime, this, &FormThermalSnapPolicy::slot_SaveTime);
    }
    // Handed over at each opening, because selecting another camera replaces m_schedule in
    // between.
    m_scheduleDialog->setScheduleTime(m_schedule);
    m_scheduleDialog->showInCenter();
}

void FormThermalSnapPolicy::slot_SaveTime(ScheduleTimeParam schedule)
{
    // Changes only the copy in memory; without an apply or a copy, the next camera click
    // overwrites it.
    m_schedule = schedule;
}

void FormThermalSnapPolicy::slot_copyPolicyTo()
{
    if (!m_copyDialog || m_selectedChannelUid.isEmpty())
        return;
    ST_MSGThermalStrategyParamsInfo record;
    // The copy takes what the form shows now, including edits that were not applied, and must pass
    // the same checks as an apply.
    if (!readForm(record))
        return;
    const OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(m_selectedChannelUid.toStdString());
    // The channel id lets the dialog leave the source camera out of its targets. If the cache no
    // longer knows the channel, the dialog does not open.
    if (channel)
        m_copyDialog->showCopyDialog(channel->get_id(), record);
}

void FormThermalSnapPolicy::slot_alarmConfig()
{
    // An id of 0 or less means no camera has been picked; that case and a device gone from the
    // cache end in the same warning.
    const OstrelDevice *device
        = m_selectedDeviceId > 0 ? KptClient::getInstance()->getDevicesById(m_selectedDeviceId) : nullptr;
    if (!device) {
        toast(tr("TK_DevEditFailed"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    ParamMap params;
    // The receiver of gotoFunctionCard gets the device by uid and the tab by name.
    params.insert(QStringLiteral("deviceUid"), QString::fromStdString(device->get_device_uid()));
    params.insert(QStringLiteral("tabIndex"), QStringLiteral("InfraredThermalConfigTab"));
    emit gotoFunctionCard(FunctionWidget(kDeviceConfigurationCard), params);
}

void FormThermalSnapPolicy::slot_DeviceInfoChanged(OstrelDevice device, OstrelOperatorType operatorType)
{
    // A list of one lets the tree's own filter decide whether the device belongs here; changes to
    // other devices are ignored.
    std::vector<OstrelDevice> kept { device };
    KptClient::filterDevices(kept, kThermalFilterKind);
    if (kept.empty())
        return;
    KptClient *client = KptClient::getInstance();
    // The cached object is used instead of the signal's copy, since the delete case compares node
    // objects with its address. A removal therefore has to be announced while the device is still
    // cached, or its nodes stay in the tree.
    const OstrelDevice *cached = client->getDevicesById(device.get_id());
    if (!cached) {
        qCritical() << "slot_DeviceInfoChanged failed! device not find!"
                    << QString::fromStdString(device.get_device_name());
        return;
    }
    QVector<Node> nodes;
    client->organizeDevicesNodes(nodes, { *cached }, client->getCurUserChannels(), kChannelPrivilege);
    for (Node &node : nodes)
        node.checked = false;
    if (nodes.isEmpty())
        return;
    switch (operatorType) {
    case OstrelOperatorAdd:
        m_treeViewDevice->appendItemData(nodes, true);
        break;
    case OstrelOperatorDelete: {
        // Only the removal of the selected camera resets the editor, so
        // unsaved input survives the removal of any other camera.
        bool isSelected = false;
        for (const Node &node : qAsConst(nodes)) {
            const OstrelChannel *channel = channelOf(node);
            // A node may carry the device itself instead of a channel. Then each channel of the
            // camera is compared, as the selection could be any one of them.
            if (!channel && node.object == cached) {
                std::vector<OstrelChannel> channels;
                client->getChannelsOfDevice(cached->get_id(), channels);
                for (const OstrelChannel &c : channels)
                    isSelected = isSelected || QString::fromStdString(c.get_channel_uid()) == m_selectedChannelUid;
            } else if (channel && QString::fromStdString(channel->get_channel_uid()) == m_selectedChannelUid) {
                isSelected = true;
            }
        }
        m_treeViewDevice->removeItemData(nodes);
        // The match was worked out before the nodes were removed. The check for an empty selection
        // keeps a channel without a uid from counting as the selected one.
        if (isSelected && !m_selectedChannelUid.isEmpty())
            resetEditor();
        break;
    }
    case OstrelOperatorChange:
        // Only the tree entry is refreshed; the editor and its unsaved input stay as they are.
        m_treeViewDevice->updateItemData(nodes);
        break;
    default:
        break;
    }
}

// Puts the editor back to switched off with 1 in both fields and an empty-handed schedule object,
// then locks it until another camera is clicked.
void FormThermalSnapPolicy::resetEditor()
{
    m_loadedId = 0;
    m_loadedEnabled = false;
    m_loadedChannelUid.clear();
    m_loadedInterval = 0;
    m_loadedCount = 0;
    showLoaded();
    m_schedule = ScheduleTimeParam();
    m_widgetPolicy->setEnabled(false);
}

void FormThermalSnapPolicy::toast(const QString &text, int kind)
{
    // kind is cast unchecked, so callers must pass one of the MessageType values.
    ZqMessageBoxFlowDownWidget::showMessage(text, this, ZqMessageBoxFlowDownWidget::MessageType(kind));
}

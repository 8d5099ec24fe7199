/*
 * Lets the user bind one camera to attendance libraries and stores the binding as a face
 * comparison record, either new or edited. Once the dialog is shown, fillCameras fills the combo
 * box and loadAttendanceLibraries fills the tree. slot_save checks the choices, buildRecord turns
 * them into m_record, and slot_ConfirmedSave sends it and reports success by signal. The mode, the
 * edited channel, the known records and the used channels steer all of this, so they must be in
 * place before doAfterWidgetShow runs. The dialog does not close itself but asks for it through
 * signal_closeDlg.
 */
#include "AttendancePointSetDlg.h"

#include <KPTClientAIManager.h>
#include <KPTClientDeviceParamManager.h>
#include <KptClient.h>
#include <StyleType.h>
#include <ZqMessageBoxFlowDownWidget.h>
#include <ZqSwitchControl.h>
#include <ZqTreeView.h>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A person group counts as an attendance library when its capability list contains this code.
constexpr int kAttendanceCapability = 1;
// Written as the strategy type into each record buildRecord makes.
constexpr int kAttendanceStrategy = 2;
const char kCameraIcon[] = ":/images/default/liveview/ip_camera.png";

// offeredCameras applies this test to device type ids and to channel type ids alike, so a code
// added here changes both choices.
bool isFaceCameraType(int type)
{
    return type == 14 || type == 15 || type == 18;
}

// channel_groups is keyed by channel uid, and its value is the list of person group ids compared
// on that channel.
bool holdsChannel(const OstrelArchiveCompareParam &param, const std::string &uid)
{
    return param.channel_groups.find(uid) != param.channel_groups.end();
}

} // namespace

// m_mode is set before the body because initForm reaches initTranslation, which picks the icon and
// title by it. No camera or library is loaded yet; that waits for doAfterWidgetShow.
AttendancePointSetDlg::AttendancePointSetDlg(QWidget *parent, int mode)
    : ZqDialog(parent, Qt::Dialog)
    , m_mode(mode)
{
    buildForm();
    setWindowModality(Qt::ApplicationModal);
    initForm();
}

void AttendancePointSetDlg::buildForm()
{
    setObjectName(QStringLiteral("AttendancePointSetDlg"));
    setWindowTitle(QStringLiteral("Form"));
    resize(470, 593);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(10);
    outer->setContentsMargins(9, 9, 9, 9);

    auto *head = new QHBoxLayout;
    head->setObjectName(QStringLiteral("horizontalLayout"));
    head->setSpacing(6);
    head->setContentsMargins(9, 9, 9, 9);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("labelIcon"));
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("labelTitle"));
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("pushButtonClose"));
    m_close->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/delete_16.png")));
    head->addWidget(m_icon);
    head->addWidget(m_title);
    head->addStretch();
    head->addWidget(m_close);
    outer->addLayout(head);

    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(10);
    // The -1 leaves the top and bottom margins to the style.
    grid->setContentsMargins(20, -1, 20, -1);
    m_cameraLabel = new QLabel(this);
    m_cameraLabel->setObjectName(QStringLiteral("labelVideoCamera"));
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("comboBox"));
    m_useLabel = new QLabel(this);
    m_useLabel->setObjectName(QStringLiteral("labelIsEnabledStr"));
    m_switch = new ZqSwitchControl(this);
    m_switch->setObjectName(QStringLiteral("widgetSwitchControl"));
    m_switch->setMaximumWidth(40);
    m_switch->setMaximumHeight(m_switch->sizeHint().height());
    m_libLabel = new QLabel(this);
    m_libLabel->setObjectName(QStringLiteral("labelAttendanceStr"));
    auto *area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("scrollArea"));
    // Lets the scroll area stretch its contents with the dialog, so the size given to the contents
    // below is just a starting size.
    area->setWidgetResizable(true);
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    contents->resize(370, 426);
    auto *treeLayout = new QVBoxLayout(contents);
    treeLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    treeLayout->setSpacing(0);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    m_tree = new ZqTreeView(contents);
    m_tree->setObjectName(QStringLiteral("treeView"));
    treeLayout->addWidget(m_tree);
    area->setWidget(contents);
    grid->addWidget(m_cameraLabel, 0, 0);
    grid->addWidget(m_combo, 0, 1);
    grid->addWidget(m_useLabel, 1, 0);
    grid->addWidget(m_switch, 1, 1, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(m_libLabel, 2, 0, Qt::AlignTop);
    grid->addWidget(area, 2, 1, 2, 1);
    outer->addLayout(grid, 1);

    auto *foot = new QHBoxLayout;
    foot->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_save = new QPushButton(this);
    m_save->setObjectName(QStringLiteral("pushButtonSave"));
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("pushButtonCancel"));
    foot->addStretch();
    for (QPushButton *b : { m_save, m_cancel }) {
        b->setMinimumSize(80, 28);
        foot->addWidget(b);
    }
    outer->addLayout(foot);
}

// The switch starts on, which is the default for a new point. In edit mode loadAttendanceLibraries
// replaces it with the stored state once it finds the record.
void AttendancePointSetDlg::initForm()
{
    m_switch->setToggled(true);
    initTranslation();
    setWidgetStyle(m_save, ButtonDefault);
    setWidgetStyle(m_cancel, ButtonDefault);
    connect(m_close, &QPushButton::clicked, this, &AttendancePointSetDlg::signal_closeDlg, Qt::UniqueConnection);
    connect(m_save, &QPushButton::clicked, this, &AttendancePointSetDlg::slot_save, Qt::UniqueConnection);
    connect(m_cancel, &QPushButton::clicked, this, &AttendancePointSetDlg::slot_cancel, Qt::UniqueConnection);
}

void AttendancePointSetDlg::initTranslation()
{
    const bool isEdit = m_mode == EditMode;
    m_icon->setPixmap(QPixmap(isEdit ? QStringLiteral(":/images/default/devmanage/edit_16.png")
                                     : QStringLiteral(":/images/default/devmanage/add_16.png")));
    m_title->setText(isEdit ? tr("TK_EditAttendancePoint") : tr("TK_NewAttendancePoint"));
    m_cameraLabel->setText(tr("TK_VideoCamera"));
    m_useLabel->setText(tr("TK_Use"));
    m_libLabel->setText(tr("TK_AttendanceLib"));
    m_save->setText(tr("TK_Save"));
    m_cancel->setText(tr("TK_Cancel"));
}

void AttendancePointSetDlg::doAfterWidgetShow()
{
    fillCameras();
    loadAttendanceLibraries();
}

// In edit mode the combo box gets just the edited camera, so the camera can't be changed. If its
// channel is no longer known, the box stays empty and slot_save refuses to go on. Each item
// carries the channel uid as its data, which is what slot_save reads back.
void AttendancePointSetDlg::fillCameras()
{
    // Without this, showing the dialog again would list the cameras twice.
    m_combo->clear();
    KptClient *client = KptClient::getInstance();
    const QIcon icon(QString::fromLatin1(kCameraIcon));
    if (m_mode == EditMode) {
        if (OstrelChannel *channel = client->getChannelByUid(m_editedChannel.toStdString()))
            m_combo->addItem(icon, QString::fromStdString(channel->get_channel_name()), m_editedChannel);
        return;
    }
    const auto channelsOf = [client](int deviceId) {
        std::vector<OstrelChannel> channels;
        client->getChannelsOfDevice(deviceId, channels);
        return channels;
    };
    // An unknown device gives an empty name rather than a null access; a label built from it would
    // then read like "[Gate]".
    const auto deviceName = [client](int deviceId) {
        const OstrelDevice *device = client->getDevicesById(deviceId);
        return device ? QString::fromStdString(device->get_device_name()) : QString();
    };
    for (const auto &camera : offeredCameras(client->getCurUserDevices(), channelsOf, deviceName, m_usedChannels))
        m_combo->addItem(icon, camera.first, camera.second);
    if (m_combo->count() == 0)
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_NoDevicesToSet"), this, ZqMessageBoxFlowDownWidget::Warning, 0);
}

// Returns pairs of label and channel uid, in device order. Devices that are not of a comparison
// type or have no channels are passed over. A device that is itself a face camera offers its first
// channel whatever that channel's type; another device offers those of its channels that are face
// cameras. Channels and names come in through the two callables, so the choice can be made without
// querying the client for them.
QList<QPair<QString, QString>> AttendancePointSetDlg::offeredCameras(const std::vector<OstrelDevice> &devices,
    const ChannelsOf &channelsOf, const DeviceName &deviceName, const QStringList &used)
{
    QList<QPair<QString, QString>> cameras;
    for (const OstrelDevice &device : devices) {
        if (!KptClient::isCompareDeviceType(device.get_device_type_id()))
            continue;
        const std::vector<OstrelChannel> channels = channelsOf(device.get_id());
        if (channels.empty())
            continue;
        std::vector<OstrelChannel> offered;
        if (isFaceCameraType(device.get_device_type_id())) {
            offered.push_back(channels.front());
        } else {
            std::copy_if(channels.begin(), channels.end(), std::back_inserter(offered),
                [](const OstrelChannel &c) { return isFaceCameraType(c.get_channel_type_id()); });
        }
        for (const OstrelChannel &channel : offered) {
            const QString uid = QString::fromStdString(channel.get_channel_uid());
            // A camera that already has an attendance point is left out, so it can't be given a
            // second one from this list.
            if (used.contains(uid))
                continue;
            QString text = QString::fromStdString(channel.get_channel_name());
            const int type = channel.get_channel_type_id();
            // Face camera channels have types 14, 15 or 18, so this label can only arise for the
            // first channel of a face camera device. Device "Hall" with channel "Gate" gives
            // "Hall[Gate]". Passing both names in one arg call keeps a percent sequence inside the
            // device name from being replaced by the channel name.
            if (type == 2 || type == 5)
                text = QStringLiteral("%1[%2]").arg(deviceName(channel.get_device_id()), text);
            cameras.append({ text, uid });
        }
    }
    return cameras;
}

// Goes through all records without stopping, so when several hold the edited channel the last one
// wins. Returns null when none does. The pointer refers into m_params and is valid only while that
// list is unchanged.
const OstrelArchiveCompareParam *AttendancePointSetDlg::editedRecord() const
{
    const std::string uid = m_editedChannel.toStdString();
    const OstrelArchiveCompareParam *found = nullptr;
    for (const OstrelArchiveCompareParam &param : m_params) {
        if (holdsChannel(param, uid))
            found = &param;
    }
    return found;
}

// Joins two sources: the person group answer tells which groups have the attendance capability,
// and the manager's nodes supply the tree items. They are matched by group code, and a group
// without a node is left out. A failed request leaves the list empty and ends in the same message
// as having no attendance library.
void AttendancePointSetDlg::loadAttendanceLibraries()
{
    m_tree->clearItemData();
    m_tree->setShowToolTip(true);
    m_tree->setItemCheckable(true);
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    const QVector<Node> nodes = manager->getPersonGroupNodes();
    OstrelGetPersonGroupRequestMessage request;
    request.setCmd("get_person_group");
    request.user_id = KptClient::getInstance()->m_nUserId;
    OstrelGetPersonGroupResponseMessage response;
    QVector<Node> list;
    if (manager->getPersonGroup(request, response)) {
        for (const OstrelPersonGroup &group : response.getPersonGroupList()) {
            const std::vector<int32_t> &codes = group.get_group_have_capabality();
            if (std::find(codes.begin(), codes.end(), kAttendanceCapability) == codes.end())
                continue;
            const QString code = QString::fromStdString(group.get_code());
            const auto node = std::find_if(nodes.begin(), nodes.end(), [&code](const Node &n) { return n.key == code; });
            if (node != nodes.end())
                list.append(*node);
        }
    }
    if (m_mode == EditMode) {
        if (const OstrelArchiveCompareParam *record = editedRecord()) {
            m_switch->setToggled(record->strategy.get_enable_strategy() == 1);
            const std::string uid = m_editedChannel.toStdString();
            // The ticks are the union over all records that hold the camera, while the switch
            // comes from the one editedRecord picks. Records with groups {3, 5} and {5, 8} for
            // this camera tick 3, 5 and 8.
            QSet<int> ids;
            for (const OstrelArchiveCompareParam &param : m_params) {
                const auto channel = param.channel_groups.find(uid);
                if (channel != param.channel_groups.end()) {
                    for (int id : channel->second)
                        ids.insert(id);
                }
            }
            // Sets the flag on each node, ticked or not, so a state that came along with the
            // manager's nodes does not survive in edit mode.
            for (Node &node : list)
                node.checked = ids.contains(node.id);
        }
    }
    if (list.isEmpty()) {
        ZqMessageBoxFlowDownWidget::showMessage(
            tr("TK_PleaseSetAttendance"), this, ZqMessageBoxFlowDownWidget::Success, 0);
    } else {
        m_tree->appendItemData(list, true);
        m_tree->expandAllNodes();
    }
    m_tree->setDragEnable(true);
    m_tree->setMultiSelection(false);
}

// Makes the full record to send without changing m_params or the dialog. A new point, or an edit
// whose record isn't found, starts from a default record. The strategy and the schedule belong to
// the record rather than to a camera, so in an edit they apply to the other cameras it holds too.
OstrelArchiveCompareParam AttendancePointSetDlg::buildRecord(
    const std::string &channelUid, const std::vector<int32_t> &groupIds) const
{
    OstrelArchiveCompareParam record;
    const OstrelArchiveCompareParam *edited = m_mode == EditMode ? editedRecord() : nullptr;
    // An edit keeps the record's other cameras as they are.
    if (edited)
        record = *edited;
    // This refers into the record, so the setters below change it directly. They must come after
    // the copy above, which would otherwise overwrite them.
    OstrelAiCompareStrategy &strategy = record.strategy;
    strategy.set_strategy_type(kAttendanceStrategy);
    // These values are fixed and written on an edit as well: a record stored with similarity 70
    // goes out with 80.
    strategy.set_similarity(80);
    strategy.set_show_compare_info(1);
    strategy.set_show_stranger(1);
    strategy.set_show_stranger_info(1);
    strategy.set_trigger_compare_alarm(1);
    strategy.set_trigger_stranger_alarm(1);
    strategy.set_trigger_expired_alarm(0);
    strategy.set_recognition_type(1);
    strategy.set_enable_strategy(m_switch->isToggled() ? 1 : 0);
    if (edited) {
        strategy.set_id(edited->strategy.get_id());
        record.id = edited->id;
    }
    // The copied record may already have a schedule; without clearing it, an edit would turn 7
    // entries into 14.
    record.week_schedule.clear();
    // One section per day, 0 to 6, each from "00-00" to "24-00", so the comparison runs all week
    // round the clock.
    for (int day = 0; day < 7; ++day) {
        ST_TimeSection section;
        section.day = day;
        section.start_time = "00-00";
        section.end_time = "24-00";
        record.week_schedule.push_back(section);
    }
    // Replaces this camera's groups as a whole, or adds the camera if the record lacks it; groups
    // no longer ticked are dropped.
    record.channel_groups[channelUid] = groupIds;
    return record;
}

// Refuses to continue without a camera or without a ticked library, leaving the dialog open with a
// message. An empty selection therefore can't be used to remove a point.
void AttendancePointSetDlg::slot_save()
{
    if (m_combo->count() == 0) {
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_NoDevicesToSet"), this, ZqMessageBoxFlowDownWidget::Warning, 0);
        return;
    }
    QVector<Node> checked;
    m_tree->getCheckedItemData(checked, false);
    if (checked.isEmpty()) {
        ZqMessageBoxFlowDownWidget::showMessage(
            tr("TK_NoAttendanceSelected"), this, ZqMessageBoxFlowDownWidget::Warning, 0);
        return;
    }
    std::vector<int32_t> ids;
    // The same ids as a set, so the comparison with the stored ones ignores order: stored {5, 3}
    // equals ticks 3 and 5.
    QSet<int> chosen;
    for (const Node &node : qAsConst(checked)) {
        ids.push_back(node.id);
        chosen.insert(node.id);
    }
    // An edit that leaves the camera, its libraries and the switch as stored
    // sends nothing (and logs nothing): the dialog just closes.
    const std::string channelUid = m_combo->currentData(Qt::UserRole).toString().toStdString();
    if (const OstrelArchiveCompareParam *edited = m_mode == EditMode ? editedRecord() : nullptr) {
        const auto stored = edited->channel_groups.find(channelUid);
        // All three must hold to skip the request. With the same libraries but the switch moved
        // from on to off, the stored 1 differs from 0 and the edit is sent.
        if (stored != edited->channel_groups.end()
            && QSet<int>(stored->second.begin(), stored->second.end()) == chosen
            && edited->strategy.get_enable_strategy() == (m_switch->isToggled() ? 1 : 0)) {
            emit signal_closeDlg();
            return;
        }
    }
    // slot_ConfirmedSave takes no argument and reads m_record, so the record has to be stored
    // before the call.
    m_record = buildRecord(m_combo->currentData(Qt::UserRole).toString().toStdString(), ids);
    slot_ConfirmedSave();
}

// Sends m_record as slot_save left it, as a change in edit mode and as an addition otherwise. The
// call's result is known on return, so the outcome is handled right here.
void AttendancePointSetDlg::slot_ConfirmedSave()
{
    KPTClientDeviceParamManager *manager = KPTClientDeviceParamManager::getInstance();
    bool isStored = false;
    if (m_mode == EditMode) {
        OstrelSetFaceCompareParamRequestMessage request;
        request.setCmd("set_face_compare_param");
        request.setFaceCompareParam(m_record);
        isStored = manager->setFaceCompareParam(request);
    } else {
        OstrelAddFaceCompareParamRequestMessage request;
        request.setCmd("add_face_compare_param");
        request.setFaceCompareParam(m_record);
        int newId = 0;
        isStored = manager->newFaceCompareParam(request, newId);
    }
    // On failure no signal goes out, so the dialog stays open with the user's choices and saving
    // can be tried again.
    if (!isStored) {
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_AddFailed"), this, ZqMessageBoxFlowDownWidget::Warning, 0);
        return;
    }
    // Success is announced by this signal alone, without signal_closeDlg, so the receiver has to
    // close the dialog as well as refresh its data.
    emit signal_newAttendancePointSuccess();
}

// Drops the choices without sending anything; the receiver sees the same signal as for the close
// button and for an unchanged edit.
void AttendancePointSetDlg::slot_cancel()
{
    emit signal_closeDlg();
}

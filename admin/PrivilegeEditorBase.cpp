#include "PrivilegeEditorBase.h"

#include "KPTClientAIManager.h"
#include "KptClient.h"
#include "PlatformValueTexts.h"
#include "StyleType.h"
#include "ZqLoaddingWidget.h"
#include "ZqTreeView.h"
#include "ZqTreeViewExt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int kIdRole = Qt::UserRole + 1;
constexpr int kEventBatch = 50;
constexpr int kTopCodeLength = 3;
constexpr int kSubCodeLength = 6;

QFrame *cutLine(QWidget *parent, const char *name)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    setWidgetStyle(line, FrameCutLine);
    return line;
}

// The builder marks channels by their online state; the editor marks them by
// the current privilege instead. A device node is checked when all of its
// channels are.
void markChannels(QVector<Node> &nodes, const QSet<int> &checked)
{
    int deviceRow = -1;
    for (int row = 0; row < nodes.size(); ++row) {
        Node &node = nodes[row];
        const int parts = keyPartCount(node.key);
        const bool isLoneCamera = parts == 2 && KptClient::isIPCDevice(node.type) && node.count < 2;
        if (parts == 3 || isLoneCamera) {
            node.checked = checked.contains(node.id);
            if (parts == 3 && deviceRow >= 0)
                nodes[deviceRow].checked = nodes[deviceRow].checked && node.checked;
        } else if (parts == 2) {
            deviceRow = row;
            node.checked = true;
        }
    }
}

} // namespace

PrivilegeEditorBase::PrivilegeEditorBase(QWidget *parent)
    : ZqDialog(parent)
{
}

void PrivilegeEditorBase::buildForm(const QString &personTreeName, QSize size)
{
    resize(size);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(10);
    auto *title = new QHBoxLayout;
    m_labelTitle = new QLabel(this);
    m_labelTitle->setObjectName(QStringLiteral("labelTitle"));
    setWidgetStyle(m_labelTitle, LabelTitleLevel2);
    m_pushButtonClose = new QPushButton(this);
    m_pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    m_pushButtonClose->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/delete_16.png")));
    m_pushButtonClose->setFlat(true);
    title->addWidget(m_labelTitle);
    title->addStretch(1);
    title->addWidget(m_pushButtonClose);
    outer->addLayout(title);
    outer->addWidget(cutLine(this, "line"));

    m_fields = new QGridLayout;
    m_fields->setHorizontalSpacing(10);
    outer->addLayout(m_fields);

    auto *body = new QHBoxLayout;
    auto *menuBox = new QGroupBox(this);
    menuBox->setObjectName(QStringLiteral("groupBoxMenuprivilege"));
    auto *menuColumn = new QVBoxLayout(menuBox);
    m_groupTitle = new QLabel(menuBox);
    m_checkBoxSelectAll = new QCheckBox(menuBox);
    m_checkBoxSelectAll->setObjectName(QStringLiteral("checkBoxSelectAll"));
    auto *menuHead = new QHBoxLayout;
    menuHead->addWidget(m_groupTitle);
    menuHead->addStretch(1);
    menuHead->addWidget(m_checkBoxSelectAll);
    menuColumn->addLayout(menuHead);
    m_listWidgetMenuPrivilege = new QListWidget(menuBox);
    m_listWidgetMenuPrivilege->setObjectName(QStringLiteral("listWidgetMenuPrivilege"));
    menuColumn->addWidget(m_listWidgetMenuPrivilege);
    body->addWidget(menuBox, 1);

    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    auto *channelTab = new QWidget(m_tabWidget);
    channelTab->setObjectName(QStringLiteral("tab1"));
    auto *channelRow = new QHBoxLayout(channelTab);
    m_listWidgetChannelPrivilege = new QListWidget(channelTab);
    m_listWidgetChannelPrivilege->setObjectName(QStringLiteral("listWidgetChannelPrivilege"));
    m_treeView = new ZqTreeView(channelTab);
    m_treeView->setObjectName(QStringLiteral("treeView"));
    channelRow->addWidget(m_listWidgetChannelPrivilege, 1);
    channelRow->addWidget(m_treeView, 2);
    auto *personTab = new QWidget(m_tabWidget);
    personTab->setObjectName(QStringLiteral("tab2"));
    m_personLayout = new QVBoxLayout(personTab);
    m_personTree = new ZqTreeViewExt(personTab);
    m_personTree->setObjectName(personTreeName);
    m_personLayout->addWidget(m_personTree, 1);
    m_tabWidget->addTab(channelTab, QString());
    m_tabWidget->addTab(personTab, QString());
    body->addWidget(m_tabWidget, 2);
    outer->addLayout(body, 1);
    outer->addWidget(cutLine(this, "line_2"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_pushButtonContinue = new QPushButton(this);
    m_pushButtonContinue->setObjectName(QStringLiteral("pushButtonContinue"));
    m_pushButtonAdd = new QPushButton(this);
    m_pushButtonAdd->setObjectName(QStringLiteral("pushButtonAdd"));
    m_pushButtonCancel = new QPushButton(this);
    m_pushButtonCancel->setObjectName(QStringLiteral("pushButtonCancel"));
    for (QPushButton *button : { m_pushButtonContinue, m_pushButtonAdd, m_pushButtonCancel }) {
        button->setMinimumSize(80, 28);
        setWidgetStyle(button, ButtonDefault);
        buttons->addWidget(button);
    }
    outer->addLayout(buttons);

    m_treeView->setItemCheckable(true);
    m_treeView->setShowToolTip(true);
    m_treeView->setDragEnable(false);
    m_treeView->setMultiSelection(false);
    connectBase();
}

void PrivilegeEditorBase::connectBase()
{
    connect(m_pushButtonAdd, &QPushButton::clicked, this, &PrivilegeEditorBase::on_pushButtonAdd_clicked);
    connect(m_pushButtonContinue, &QPushButton::clicked, this, &PrivilegeEditorBase::on_pushButtonContinue_clicked);
    connect(m_pushButtonClose, &QPushButton::clicked, this, &PrivilegeEditorBase::on_pushButtonClose_clicked);
    connect(m_pushButtonCancel, &QPushButton::clicked, this, &PrivilegeEditorBase::on_pushButtonCancel_clicked);
    connect(m_treeView, &ZqTreeView::stateChangedItems, this, &PrivilegeEditorBase::stateChangedItems);
    connect(m_checkBoxSelectAll, &QCheckBox::stateChanged, this, &PrivilegeEditorBase::checkBoxChanged);
}

void PrivilegeEditorBase::doAfterWidgetHide()
{
    setFirstShowFlag(true);
}

bool PrivilegeEditorBase::save()
{
    // Never after a failed load: the form may hold partial or stale state.
    if (!isSaveEnabled())
        return false;
    bool isOk = true;
    for (QLineEdit *field : checkedFields())
        isOk = verifyLineEdit(field) && isOk;
    if (!isOk)
        return false;
    QString error;
    if (!sendSave(error)) {
        ZqMessageBoxFlowDownWidget::showMessage(error, this, ZqMessageBoxFlowDownWidget::Error);
        return false;
    }
    return true;
}

void PrivilegeEditorBase::on_pushButtonAdd_clicked()
{
    const bool wasAdding = isAdding();
    if (!save())
        return;
    reportFinished(wasAdding);
    closeDialog();
}

void PrivilegeEditorBase::on_pushButtonContinue_clicked()
{
    if (!save())
        return;
    reportFinished(true);
    doAfterWidgetShow();
}

void PrivilegeEditorBase::on_pushButtonClose_clicked()
{
    closeDialog();
}

void PrivilegeEditorBase::on_pushButtonCancel_clicked()
{
    closeDialog();
}

bool PrivilegeEditorBase::isSaveEnabled() const
{
    return m_pushButtonAdd->isEnabled();
}

void PrivilegeEditorBase::setLoadOk(bool isOk)
{
    m_isLoadOk = isOk;
    m_pushButtonAdd->setEnabled(isOk);
    m_pushButtonContinue->setEnabled(isOk);
}

void PrivilegeEditorBase::showLoadFailed()
{
    setLoadOk(false);
    ZqMessageBoxFlowDownWidget::showMessage(tr("TK_GetRoleInfoFailed"), this, ZqMessageBoxFlowDownWidget::Error);
}

void PrivilegeEditorBase::organizeMenuPrivileges()
{
    m_listWidgetMenuPrivilege->clear();
    for (const OstrelMenuPrivilege &menu : offeredMenus()) {
        auto *item = new QListWidgetItem(PlatformValueTexts::translate(
            QStringLiteral("DB.OstrelMenuPrivilege.MenuPrivilegeName.")
            + QString::fromStdString(menu.get_menu_privilege_name())));
        // A name without a key of its own is shown as stored.
        if (item->text().startsWith(QLatin1String("DB.OstrelMenuPrivilege.")))
            item->setText(PlatformValueTexts::translate(QString::fromStdString(menu.get_menu_privilege_name())));
        item->setData(kIdRole, menu.get_id());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(isMenuGranted(menu.get_id()) ? Qt::Checked : Qt::Unchecked);
        m_listWidgetMenuPrivilege->addItem(item);
    }
}

std::vector<int32_t> PrivilegeEditorBase::checkedMenuIds() const
{
    std::vector<int32_t> ids;
    for (int row = 0; row < m_listWidgetMenuPrivilege->count(); ++row) {
        const QListWidgetItem *item = m_listWidgetMenuPrivilege->item(row);
        if (item->checkState() != Qt::Unchecked)
            ids.push_back(item->data(kIdRole).toInt());
    }
    return ids;
}

void PrivilegeEditorBase::organizeChannelPrivileges()
{
    m_listWidgetChannelPrivilege->clear();
    QVector<int> added;
    for (int32_t menuId : checkedMenuIds()) {
        if (menuId <= 0)
            continue;
        std::vector<OstrelChannelPrivilege> carried;
        KptClient::getInstance()->getCurUserChannelPrivilegeById(menuId, carried);
        for (const OstrelChannelPrivilege &privilege : carried) {
            m_lookup.insert(privilege.get_id(), privilege);
            if (added.contains(privilege.get_id()))
                continue;
            added.append(privilege.get_id());
            auto *item = new QListWidgetItem(PlatformValueTexts::translate(
                QString::fromStdString(privilege.get_channel_privilege_name())));
            item->setData(kIdRole, privilege.get_id());
            m_listWidgetChannelPrivilege->addItem(item);
            qDebug() << "insert new channel privilege " << m_listWidgetChannelPrivilege->count();
        }
    }
    if (m_listWidgetChannelPrivilege->count() > 0)
        m_listWidgetChannelPrivilege->setCurrentRow(0);
}

int PrivilegeEditorBase::currentPrivilegeId() const
{
    const QListWidgetItem *item = m_listWidgetChannelPrivilege->currentItem();
    return m_listWidgetChannelPrivilege->count() == 0 || !item ? -1 : item->data(kIdRole).toInt();
}

OstrelGroup *PrivilegeEditorBase::selectedOrga() const
{
    const QVariant data = m_comboBoxOrga->currentData(Qt::UserRole);
    return data.canConvert<Node>() ? static_cast<OstrelGroup *>(data.value<Node>().object) : nullptr;
}

bool PrivilegeEditorBase::organizeDeviceTree(bool update)
{
    KptClient *client = KptClient::getInstance();
    if (!update) {
        QVector<Node> orgaNodes;
        client->appendOrgaNodes(orgaNodes);
        m_treeView->appendItemData(orgaNodes, true);
    }
    const OstrelGroup *selected = selectedOrga();
    if (!selected) {
        qDebug() << "organizeDeviceTree failed! mis groud id";
        return false;
    }
    const std::string selectedCode = selected->get_group_code();
    const int currentId = currentPrivilegeId();
    m_shownChannels.clear();
    std::vector<OstrelDevice> devices;
    ClientCache::ChannelVectors channels;
    offeredDevices(devices, channels);
    // The nodes are made a slice of devices at a time, with events served
    // between slices: made all at once, a large tree held the event loop.
    QVector<Node> nodes;
    nodes.reserve(int(devices.size()) * 5);
    std::vector<OstrelDevice> taken;
    ClientCache::ChannelVectors takenChannels;
    const auto makeNodes = [&] {
        client->organizeDevicesNodes(nodes, taken, takenChannels, 0);
        taken.clear();
        takenChannels.clear();
    };
    QSet<int> checkedChannels;
    int count = 0;
    for (const OstrelDevice &device : devices) {
        const OstrelGroup *orga = client->getOrgaInfoById(device.get_group_id());
        if (!orga) {
            qCritical() << "organizeDeviceTree failed! mis orga info " << device.get_id();
            continue;
        }
        // Below the selected organization means its code begins with the
        // selected code, not merely contains it.
        if (orga->get_group_code().compare(0, selectedCode.size(), selectedCode) != 0) {
            qDebug() << "organizeDeviceTree device gourp mis match devOrga "
                     << QString::fromStdString(orga->get_group_code()) << " selected orga "
                     << QString::fromStdString(selectedCode);
            continue;
        }
        const auto found = channels.find(device.get_id());
        if (found == channels.end()) {
            qDebug() << "organizeDeviceTree device miss channel" << device.get_id();
            continue;
        }
        std::vector<OstrelChannel> shown;
        for (OstrelChannel channel : found->second) {
            m_shownChannels.push_back(channel.get_id());
            bool isChecked = currentId == -1;
            if (!isChecked) {
                const auto entry = m_working.find(channel.get_id());
                isChecked = entry != m_working.end()
                    && std::any_of(entry->second.begin(), entry->second.end(),
                        [currentId](const OstrelChannelPrivilege &p) { return p.get_id() == currentId; });
            }
            if (isChecked)
                checkedChannels.insert(channel.get_id());
            shown.push_back(channel);
            if (++count % kEventBatch == 0)
                QCoreApplication::processEvents();
        }
        if (shown.empty()) {
            qDebug() << "organizeDeviceTree device witch out channel privilege" << device.get_id();
            continue;
        }
        taken.push_back(device);
        takenChannels[device.get_id()] = std::move(shown);
        if (int(taken.size()) == kEventBatch) {
            makeNodes();
            QCoreApplication::processEvents();
        }
    }
    makeNodes();
    markChannels(nodes, checkedChannels);
    if (nodes.isEmpty())
        qCritical() << "organizeDeviceTree miss device!";
    else if (update)
        m_treeView->updateItemCheckState(nodes);
    else
        m_treeView->appendItemData(nodes, true);
    QStringList codes;
    client->getOrgaCodeList(codes);
    m_treeView->expandNodes(codes);
    const bool hasPrivileges = m_listWidgetChannelPrivilege->count() > 0;
    m_treeView->setTreeEnabled(hasPrivileges);
    m_treeView->setSelectionMode(hasPrivileges ? QAbstractItemView::SingleSelection : QAbstractItemView::NoSelection);
    return true;
}

PrivilegeRules::ChannelLists PrivilegeEditorBase::channelLists(PrivilegeRules::SaveOptions options) const
{
    QVector<int> listed;
    for (int row = 0; row < m_listWidgetChannelPrivilege->count(); ++row)
        listed.append(m_listWidgetChannelPrivilege->item(row)->data(kIdRole).toInt());
    QVector<Node> nodes;
    if (!listed.isEmpty())
        m_treeView->getAllItemData(nodes);
    return PrivilegeRules::buildChannelLists(
        m_shownChannels, nodes, m_working, listed, currentPrivilegeId(), options);
}

std::vector<ST_MSGPersonGroupIDInfo> PrivilegeEditorBase::libraryMasks(int tempLibraryId, int tempMask) const
{
    std::vector<ST_MSGPersonGroupIDInfo> masks;
    const auto add = [&masks](int id, int mask, int kind) {
        ST_MSGPersonGroupIDInfo pair;
        pair.group_id = id;
        pair.mask = mask;
        pair.kind = kind;
        masks.push_back(pair);
    };
    QVector<Node> groups;
    m_personTree->getAllItemData(groups);
    for (const Node &node : groups) {
        if (node.checked)
            add(node.id, node.privilege, kFaceLibraryKind);
    }
    if (tempLibraryId != kNoTempLibrary)
        add(tempLibraryId, tempMask, kTemporaryLibraryKind);
    // Each plate library with the operator's own mask on it, never more.
    for (const Node &plate : KPTClientAIManager::getInstance()->getLicensePlateGroupNodes())
        add(plate.id, plate.privilege, kPlateLibraryKind);
    return masks;
}

void PrivilegeEditorBase::slotOrgaChanged(int index)
{
    qDebug() << "slotOrgaChanged " << index;
    ZqLoaddingWidget loading(this, true);
    loading.startLoadding(0);
    disconnectLists();
    m_treeView->clearItemData();
    organizeDeviceTree(false);
    connectLists();
}

void PrivilegeEditorBase::slotMenuPrivalegeChanged(QListWidgetItem *item)
{
    if (!item)
        return;
    OstrelMenuPrivilege menu;
    KptClient *client = KptClient::getInstance();
    if (!client->getMenuPrivilegeById(item->data(kIdRole).toInt(), menu))
        return;
    ZqLoaddingWidget loading(this, true);
    loading.startLoadding(0);
    disconnectLists();
    const QString code = QString::fromStdString(menu.get_menu_privilege_code());
    if (item->checkState() == Qt::Checked && code.size() == kSubCodeLength) {
        const int parentId = code.left(kTopCodeLength).toInt();
        for (int row = 0; row < m_listWidgetMenuPrivilege->count(); ++row) {
            QListWidgetItem *other = m_listWidgetMenuPrivilege->item(row);
            if (other->data(kIdRole).toInt() == parentId)
                other->setCheckState(Qt::Checked);
        }
    } else if (item->checkState() == Qt::Unchecked && code.size() == kTopCodeLength) {
        std::vector<OstrelMenuPrivilege> subs;
        client->getSubMenuPrivileges(code, subs);
        for (int row = 0; row < m_listWidgetMenuPrivilege->count(); ++row) {
            QListWidgetItem *other = m_listWidgetMenuPrivilege->item(row);
            const int id = other->data(kIdRole).toInt();
            if (std::any_of(subs.begin(), subs.end(), [id](const OstrelMenuPrivilege &m) { return m.get_id() == id; }))
                other->setCheckState(Qt::Unchecked);
        }
    }
    organizeChannelPrivileges();
    organizeDeviceTree(true);
    connectLists();
}

void PrivilegeEditorBase::slotChannelPrivilegeChanged(QListWidgetItem *, QListWidgetItem *)
{
    ZqLoaddingWidget loading(this, true);
    loading.startLoadding(0);
    organizeDeviceTree(true);
}

void PrivilegeEditorBase::stateChangedItems(QVector<Node> nodes)
{
    if (m_listWidgetChannelPrivilege->count() == 0)
        return;
    PrivilegeRules::applyCheckChanges(m_working, nodes, currentPrivilegeId(), m_lookup);
}

void PrivilegeEditorBase::checkBoxChanged(int state)
{
    for (int row = 0; row < m_listWidgetMenuPrivilege->count(); ++row)
        m_listWidgetMenuPrivilege->item(row)->setCheckState(state != 0 ? Qt::Checked : Qt::Unchecked);
}

/*
 * Builds the copy dialog in code and runs a copy in two steps: showCopyDialog keeps the source
 * policy and gathers the target channels, then slot_ok writes that policy to the checked ones. The
 * two share m_policy, which serves as the request for one target after another with only its
 * channel uid and id replaced. Both steps end by setting whether OK can be pressed, or by closing
 * the dialog.
 */
#include "FormStrategyCopyWidget.h"

#include "KPTClientThermalSnapManager.h"
#include "KptClient.h"
#include "StyleType.h"
#include "ZqCheckboxComboBox.h"
#include "ZqMessageBoxFlowDownWidget.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kThermalCameraType = 13;
// Id carried by a policy that goes out through addThermalSnapInfo, where no stored record supplies
// one.
constexpr int kNewPolicyId = -99999;
} // namespace

FormStrategyCopyWidget::FormStrategyCopyWidget(QWidget *parent)
    : ZqDialog(parent)
{
    setObjectName(QStringLiteral("FormStrategyCopyWidget"));
    setWindowModality(Qt::WindowModal);
    resize(400, 300);
    auto *outer = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    m_labelDev = new QLabel(this);
    m_labelDev->setObjectName(QStringLiteral("labelDev"));
    m_combo = new ZqCheckboxComboBox(this);
    m_combo->setObjectName(QStringLiteral("comboBoxCopyToDevList"));
    row->addWidget(m_labelDev);
    row->addWidget(m_combo, 1);
    outer->addLayout(row);
    m_listWidgetError = new QListWidget(this);
    m_listWidgetError->setObjectName(QStringLiteral("listWidgetError"));
    outer->addWidget(m_listWidgetError);
    outer->addStretch();
    auto *buttons = new QHBoxLayout;
    m_pushButtonOk = new QPushButton(this);
    m_pushButtonOk->setObjectName(QStringLiteral("pushButtonOk"));
    m_pushButtonCancel = new QPushButton(this);
    m_pushButtonCancel->setObjectName(QStringLiteral("pushButtonCancel"));
    buttons->addStretch();
    buttons->addWidget(m_pushButtonOk);
    buttons->addWidget(m_pushButtonCancel);
    outer->addLayout(buttons);
    // Comes last because initForm styles, connects and labels the widgets created above.
    initForm();
}

void FormStrategyCopyWidget::initForm()
{
    for (QPushButton *button : { m_pushButtonOk, m_pushButtonCancel }) {
        button->setMinimumWidth(80);
        setWidgetStyle(button, ButtonDefault);
    }
    connect(m_pushButtonOk, &QPushButton::clicked, this, &FormStrategyCopyWidget::slot_ok);
    connect(m_pushButtonCancel, &QPushButton::clicked, this, &FormStrategyCopyWidget::slot_cancel);
    initTranslation();
}

void FormStrategyCopyWidget::initTranslation()
{
    m_labelDev->setText(tr("TK_Device"));
    m_pushButtonOk->setText(tr("TK_Ok"));
    m_pushButtonCancel->setText(tr("TK_Cancel"));
}

void FormStrategyCopyWidget::showCopyDialog(int sourceChannelId, const ST_MSGThermalStrategyParamsInfo &policy)
{
    // A copy is kept because slot_ok needs the policy later, when the caller's record may be gone.
    m_policy = policy;
    // Each opening starts without the failures of an earlier run.
    m_failures.clear();
    m_listWidgetError->clear();
    m_listWidgetError->hide();
    showInCenter();

    KptClient *client = KptClient::getInstance();
    QVector<Node> nodes;
    for (const OstrelDevice &device : client->getCurUserDevices()) {
        if (device.get_device_type_id() != kThermalCameraType)
            continue;
        std::vector<OstrelChannel> channels;
        client->getChannelsOfDevice(device.get_id(), channels);
        // The source camera is recognised by its first channel only, so sourceChannelId has to be
        // the id of a first channel for that camera to be left out. Cameras without channels offer
        // nothing to copy to.
        if (channels.empty() || channels.front().get_id() == sourceChannelId)
            continue;
        const OstrelChannel &first = channels.front();
        Node node;
        node.key = QString::fromStdString(first.get_channel_uid());
        const QString channelName = QString::fromStdString(first.get_channel_name());
        const int type = first.get_channel_type_id();
        // Types 2 and 5 are shown with their device: device "Gate" with channel "Cam1" gives
        // "Gate[Cam1]", while other types show just "Cam1".
        node.name = type == 2 || type == 5
            ? QString::fromStdString(device.get_device_name()) + QLatin1Char('[') + channelName + QLatin1Char(']')
            : channelName;
        node.id = first.get_id();
        nodes.append(node);
        // Lets the window repaint while a long device list is walked.
        QCoreApplication::processEvents();
    }
    if (nodes.isEmpty()) {
        m_pushButtonOk->setEnabled(false);
        m_combo->clearItems();
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_NoDevicesToSet"), this, ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    // Needed on reopening, since an empty target list or a run with failures leaves OK disabled.
    m_pushButtonOk->setEnabled(true);
    m_combo->clearItems();
    m_combo->setNodes(nodes);
    m_combo->AllCheckBoxState(true);
    m_combo->setCurrentIndex(0);
    m_combo->setStyleSheet(QStringLiteral("background-color: #14171C;"));
}

void FormStrategyCopyWidget::slot_ok()
{
    m_failures.clear();
    QVector<Node> targets;
    m_combo->getCheckedNodes(targets);
    KPTClientThermalSnapManager *manager = KPTClientThermalSnapManager::getInstance();
    std::vector<ST_MSGThermalStrategyParamsInfo> all;
    // Without targets the query is skipped, the loop does nothing and the dialog closes as after a
    // clean run. A failed query writes nothing and leaves OK enabled, so the operator can try
    // again.
    if (!targets.isEmpty() && manager->queryThermalSnapInfo(QString(), all) != 0) {
        ZqMessageBoxFlowDownWidget::showMessage(
            manager->getLastErrorString(), this, ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    for (const Node &target : qAsConst(targets)) {
        if (target.key.isEmpty())
            continue;
        const std::string uid = target.key.toStdString();
        const auto found = std::find_if(all.begin(), all.end(),
            [&uid](const ST_MSGThermalStrategyParamsInfo &stored) { return stored.channel_uid == uid; });
        // Uid and id are both set on each round, or the previous target's id would go out again.
        // With A stored under id 7 and B not stored, A is modified with id 7 and B is added with
        // -99999.
        m_policy.channel_uid = uid;
        int result = 0;
        if (found != all.end()) {
            m_policy.id = found->id;
            result = manager->modifyThermalSnapInfo(m_policy);
        } else {
            m_policy.id = kNewPolicyId;
            result = manager->addThermalSnapInfo(m_policy);
        }
        // A failure does not stop the loop; the remaining targets are still written.
        if (result != 0)
            m_failures.insert(target.key, manager->getLastErrorString());
    }
    if (m_failures.isEmpty()) {
        closeDialog();
        return;
    }
    // Listed by channel name; the uid stands in for a channel the cache
    // does not know.
    QVector<QPair<QString, QString>> lines;
    KptClient *client = KptClient::getInstance();
    for (auto it = m_failures.cbegin(); it != m_failures.cend(); ++it) {
        const OstrelChannel *channel = client->getChannelByUid(it.key().toStdString());
        const QString name = channel ? QString::fromStdString(channel->get_channel_name()) : it.key();
        lines.append({ name, it.value() });
    }
    // The map yields its entries by uid, and the stable sort keeps that order among channels of
    // the same name.
    std::stable_sort(lines.begin(), lines.end(),
        [](const QPair<QString, QString> &a, const QPair<QString, QString> &b) { return a.first < b.first; });
    m_listWidgetError->show();
    m_listWidgetError->clear();
    for (const auto &line : qAsConst(lines))
        m_listWidgetError->addItem(line.first + QStringLiteral("    ") + line.second);
    // Stays disabled until showCopyDialog runs again and finds targets.
    m_pushButtonOk->setEnabled(false);
}

void FormStrategyCopyWidget::slot_cancel()
{
    closeDialog();
}

/*
 * Turns a kept snap configuration into tree checks and two boxes, and back again.
 * setSnapConfigParam only stores the parameter, so it has to run before the dialog is shown;
 * doAfterWidgetShow then fills the widgets from it. OK takes the reverse path: collectParam reads
 * the widgets, and the result is kept and emitted before the dialog closes. Both directions
 * recognise a camera by the same two tests, isSnapType and channelOf, so a node that cannot take
 * its check from the uid list does not count when the tree is read either.
 */
#include "IntelligentSnapConfigWidget.h"

#include <KptClient.h>
#include <Node.h>
#include <OstrelMessages.h>
#include <StyleType.h>
#include <ZqTreeView.h>

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kDeviceFilterKind = 7; // types 18 and 16 and the recorders
constexpr int kChannelPrivilege = 1;

// Nodes of other types may stand in the tree, but they add no uid and have no influence on
// allCheck.
bool isSnapType(int type)
{
    return type == 18 || type == 16;
}

} // namespace

IntelligentSnapConfigWidget::IntelligentSnapConfigWidget(QWidget *parent)
    : ZqDialog(parent)
{
    setObjectName(QStringLiteral("IntelligentSnapConfigWidget"));
    setWindowTitle(QStringLiteral("Form"));
    setFixedSize(448, 292);
    m_treeView = new ZqTreeView(this);
    m_treeView->setObjectName(QStringLiteral("treeView"));
    m_treeView->setGeometry(143, 43, 285, 120);
    m_cameraText = new QLabel(this);
    m_cameraText->setObjectName(QStringLiteral("CameraText"));
    m_cameraText->setGeometry(30, 42, 91, 16);
    m_snapTypeText = new QLabel(this);
    m_snapTypeText->setObjectName(QStringLiteral("SnapTypeText"));
    m_snapTypeText->setGeometry(30, 185, 101, 16);
    m_carBox = new QCheckBox(this);
    m_carBox->setObjectName(QStringLiteral("CarBox"));
    m_carBox->setGeometry(143, 190, 111, 16);
    m_personBox = new QCheckBox(this);
    m_personBox->setObjectName(QStringLiteral("PersonBox"));
    // Below the car box: "Persons and non-motor vehicles" needs the width.
    m_personBox->setGeometry(143, 209, 295, 16);
    m_line = new QFrame(this);
    m_line->setObjectName(QStringLiteral("line"));
    m_line->setGeometry(10, 229, 430, 1);
    m_line->setFrameShape(QFrame::HLine);
    m_line->setFrameShadow(QFrame::Sunken);
    m_pushButtonOk = new QPushButton(this);
    m_pushButtonOk->setObjectName(QStringLiteral("pushButtonOk"));
    m_pushButtonOk->setGeometry(200, 250, 95, 29);
    m_pushButtonCancel = new QPushButton(this);
    m_pushButtonCancel->setObjectName(QStringLiteral("pushButtonCancel"));
    m_pushButtonCancel->setGeometry(330, 250, 95, 29);
    // Binds on_pushButtonOk_clicked and on_pushButtonCancel_clicked by object name, so both
    // buttons must already exist as children and carry exactly these names; renaming one leaves
    // its slot unconnected.
    QMetaObject::connectSlotsByName(this);
    initForm();
}

void IntelligentSnapConfigWidget::initForm()
{
    setWidgetStyle(m_pushButtonOk, ButtonDefault);
    setWidgetStyle(m_pushButtonCancel, ButtonDefault);
    setWidgetStyle(m_line, FrameCutLine);
    m_treeView->setStyleSheet(
        QStringLiteral("QTreeView::disabled{background-color:rgb(20, 23, 28);color:rgb(118, 121, 124)}"));
    initTranslation();
}

void IntelligentSnapConfigWidget::initTranslation()
{
    m_cameraText->setText(tr("TK_VideoCamera"));
    m_snapTypeText->setText(tr("TK_SnapType"));
    m_carBox->setText(tr("TK_Car"));
    m_personBox->setText(tr("TK_PersonAndNonCar"));
    m_pushButtonOk->setText(tr("TK_Confirm"));
    m_pushButtonCancel->setText(tr("TK_Cancel"));
}

// Leaves the tree and the boxes alone; a dialog already on screen takes the new values at its next
// show.
void IntelligentSnapConfigWidget::setSnapConfigParam(const IntelligentSnapConfigParam &param)
{
    m_param = param;
}

void IntelligentSnapConfigWidget::doAfterWidgetShow()
{
    initTree();
    m_carBox->setChecked(m_param.showCar);
    m_personBox->setChecked(m_param.showPerson);
}

const OstrelChannel *IntelligentSnapConfigWidget::channelOf(const Node &node)
{
    // A channel node and a one-leaf camera hold the cached channel; a
    // device node holds its device.
    if (!node.object)
        return nullptr;
    // The id alone does not decide. If a device node's id equals some channel's id, the lookup
    // succeeds but the pointers differ, and the result is null.
    const OstrelChannel *channel = KptClient::getInstance()->getChannelById(node.id);
    return channel == node.object ? channel : nullptr;
}

void IntelligentSnapConfigWidget::initTree()
{
    // Runs at each show, so the nodes of the previous one have to go first.
    m_treeView->clearItemData();
    m_treeView->setShowToolTip(true);
    m_treeView->setItemCheckable(true);
    KptClient *client = KptClient::getInstance();
    const auto setChecks = [this](QVector<Node> &nodes) {
        for (Node &node : nodes) {
            // Here organisations and devices are checked along with the cameras, and the uid list
            // is not consulted.
            if (m_param.allCheck) {
                node.checked = true;
                node.enabled = true;
                continue;
            }
            // From here only a camera can become checked; an organisation or device node is handed
            // to the tree unchecked even when all cameras below it are listed.
            node.checked = false;
            const OstrelChannel *channel = isSnapType(node.type) ? channelOf(node) : nullptr;
            if (channel)
                node.checked = m_param.channelUids.contains(QString::fromStdString(channel->get_channel_uid()));
        }
    };
    QVector<Node> orgas;
    client->appendOrgaNodes(orgas);
    std::vector<OstrelDevice> devices = client->getCurUserDevices();
    KptClient::filterDevices(devices, kDeviceFilterKind);
    QVector<Node> deviceNodes;
    client->organizeDevicesNodes(deviceNodes, devices, client->getCurUserChannels(), kChannelPrivilege);
    setChecks(orgas);
    setChecks(deviceNodes);
    if (!orgas.isEmpty()) {
        m_treeView->appendItemData(orgas, false);
        m_treeView->expandAllNodes();
    }
    // Also guards first(), which must not be called on an empty vector.
    if (!deviceNodes.isEmpty()) {
        m_treeView->appendItemData(deviceNodes, true);
        m_treeView->setCurrentItem(deviceNodes.first().key);
    }
    QStringList codes;
    client->getOrgaCodeList(codes);
    m_treeView->expandNodes(codes);
    m_treeView->setDragEnable(true);
    m_treeView->setMultiSelection(false);
}

IntelligentSnapConfigParam IntelligentSnapConfigWidget::collectParam() const
{
    QVector<Node> nodes;
    m_treeView->getAllItemData(nodes);
    // Starting from the kept parameter carries over whatever this form does not edit.
    IntelligentSnapConfigParam param = m_param;
    param.channelUids.clear();
    // Holds until an unchecked camera is met. With cameras A, B and C, checking A and C gives
    // allCheck false and the uids A and C; checking all three gives allCheck true. A tree without
    // cameras also leaves it true.
    param.allCheck = true;
    for (const Node &node : qAsConst(nodes)) {
        const OstrelChannel *channel = isSnapType(node.type) ? channelOf(node) : nullptr;
        if (!channel)
            continue;
        if (node.checked)
            param.channelUids.append(QString::fromStdString(channel->get_channel_uid()));
        else
            param.allCheck = false;
    }
    // allCheck alone then stands for the choice, so a camera that joins the tree later is shown
    // checked too.
    if (param.allCheck)
        param.channelUids.clear();
    param.showCar = m_carBox->isChecked();
    param.showPerson = m_personBox->isChecked();
    return param;
}

void IntelligentSnapConfigWidget::on_pushButtonOk_clicked()
{
    // Stored before the signal, so a directly connected slot that asks snapConfigParam() already
    // gets the new choice.
    m_param = collectParam();
    emit sendSnapParam(m_param);
    closeDialog();
}

void IntelligentSnapConfigWidget::on_pushButtonCancel_clicked()
{
    closeDialog();
}

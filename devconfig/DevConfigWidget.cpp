/*
 * Puts a device tree beside a right-hand side that shows either the configuration area or a plain
 * area with one line of text. Signals from the tree drive both: some go straight to the
 * configuration widget, others come to the slots here that switch the areas or post a message.
 * Outside requests enter through processSpecialParam, which turns them into a device or channel
 * for the tree to locate.
 */
#include "DevConfigWidget.h"

#include "FormConfigSetWidget.h"
#include "FormDevConfigWidget.h"
#include "FormDevTreeWidget.h"
#include "KptClient.h"
#include "ZqMessageBoxFlowDownWidget.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr int kAbnormalLabelWidth = 100;

} // namespace

DevConfigWidget::DevConfigWidget(QWidget *parent)
    : BaseWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DevConfigWidget"));
    resize(851, 639);
    setWindowTitle(QStringLiteral("Form"));
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout_2"));
    outer->setContentsMargins(0, 0, 0, 9);
    m_pInnerLayout = new QHBoxLayout;
    m_pInnerLayout->setObjectName(QStringLiteral("horizontalLayout"));
    outer->addLayout(m_pInnerLayout);
    m_pTreeWidget = new FormDevTreeWidget(this);
    m_pTreeWidget->setObjectName(QStringLiteral("TreeWidget"));
    m_pConfigWidget = new FormDevConfigWidget(this);
    m_pConfigWidget->setObjectName(QStringLiteral("ConfigWieget"));
    m_pInnerLayout->addWidget(m_pTreeWidget, 1);
    m_pInnerLayout->addWidget(m_pConfigWidget, 5);
    // Both right-hand areas start hidden, and the tree has the whole width until
    // showOrHideDevConfigAreaSlot shows one of them.
    m_pConfigWidget->hide();
    initForm();
}

void DevConfigWidget::initForm()
{
    // The check covers only the creation of the area. The connections below are made on each call,
    // so a second call would deliver every tree signal twice.
    if (!m_pAbnormalArea) {
        m_pAbnormalArea = new BaseWidget(this);
        m_pAbnormalArea->resize(m_pConfigWidget->width(), m_pConfigWidget->height());
        m_pAbnormalArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Same stretch as the configuration widget, so the 1 to 5 split stays when the two change
        // places.
        m_pInnerLayout->addWidget(m_pAbnormalArea, 5);
        m_pAbnormalArea->hide();
        m_pAbnormalLabel = new QLabel(m_pAbnormalArea);
        m_pAbnormalLabel->setFixedWidth(kAbnormalLabelWidth);
    }
    initTranslation();
    // With m_pConfigWidget as context, the connection ends when that widget is destroyed and the
    // lambda cannot run on it afterwards.
    connect(m_pTreeWidget, &FormDevTreeWidget::treeItemDoubleClickedSignal, m_pConfigWidget,
        [this](Node node, const QString &tabName) {
            m_pConfigWidget->treeItemDoubleClickedSlot(node, tabName);
        });
    connect(m_pTreeWidget, &FormDevTreeWidget::showOrHideDevConfigAreaSignal, this,
        &DevConfigWidget::showOrHideDevConfigAreaSlot);
    connect(m_pTreeWidget, &FormDevTreeWidget::deviceErrorInfoSignal, this,
        &DevConfigWidget::deviceErrorInfoSlot);
    connect(m_pTreeWidget, &FormDevTreeWidget::deviceOrChannelConfigSignal, m_pConfigWidget,
        &FormDevConfigWidget::deviceOrChannelConfigSlot);
}

// The first matching form wins: a deviceUid, then a type of "device" or "devices" with devId, else
// codeId with channelId. An id that is no number is looked up as 0, and an id that finds nothing
// leaves the tree as it is. tabIndex counts only together with deviceUid.
void DevConfigWidget::processSpecialParam(ParamMap params)
{
    qDebug() << "DevConfigWidget::processSpecialParam";
    const QString deviceUid = params.value(QStringLiteral("deviceUid"));
    const QString tabName = params.value(QStringLiteral("tabIndex"));
    if (!deviceUid.isEmpty()) {
        m_pTreeWidget->locateDevice(deviceUid, tabName);
        return;
    }
    KptClient *client = KptClient::getInstance();
    const QString type = params.value(QStringLiteral("type"));
    if (type == QLatin1String("device") || type == QLatin1String("devices")) {
        if (const OstrelDevice *device
            = client->getDevicesById(params.value(QStringLiteral("devId")).toInt()))
            m_pTreeWidget->locateDevice(QString::fromStdString(device->get_device_uid()), QString());
        // Returns even when no device was found, so a device request is never taken for a channel.
        return;
    }
    const QString codeId = params.value(QStringLiteral("codeId"));
    if (const OstrelChannel *channel
        = client->getChannelById(params.value(QStringLiteral("channelId")).toInt()))
        m_pTreeWidget->locateChannel(codeId, channel->get_id());
}

// One area is hidden before the other is shown, so the layout never has to fit both.
void DevConfigWidget::showOrHideDevConfigAreaSlot(bool isShown, QString text)
{
    if (isShown) {
        if (m_pAbnormalArea)
            m_pAbnormalArea->hide();
        m_pConfigWidget->show();
        return;
    }
    m_pConfigWidget->hide();
    if (m_pAbnormalArea) {
        m_pAbnormalArea->show();
        // The text goes in first because sizeHint measures it, and centreLabel comes last because
        // it uses the final width. A hint of 180 gives a width of 180, a hint of 60 gives 100.
        m_pAbnormalLabel->setText(text);
        // At least the usual width, wider for a longer (translated) text.
        m_pAbnormalLabel->setFixedWidth(qMax(kAbnormalLabelWidth, m_pAbnormalLabel->sizeHint().width()));
        centreLabel();
    }
}

void DevConfigWidget::deviceErrorInfoSlot()
{
    if (m_pAbnormalArea)
        ZqMessageBoxFlowDownWidget::showMessage(
            QObject::tr("TK_DeviceAbnormal"), m_pAbnormalArea, ZqMessageBoxFlowDownWidget::Error, 0);
}

// The overlays sit at screen positions, and a move of the top-level window sends no move event to
// the widgets inside it, so the request is handed down from here.
void DevConfigWidget::refreshVideoOverlays()
{
    m_pConfigWidget->configArea()->refreshVideoOverlays();
}

void DevConfigWidget::centreLabel()
{
    if (!m_pAbnormalArea)
        return;
    // For an area of 600x400 and a label of 100x20 this gives x = 300 - 50 = 250 and y = 200 - 10
    // = 190.
    const int x = m_pAbnormalArea->width() / 2 - m_pAbnormalLabel->width() / 2;
    const int y = m_pAbnormalArea->height() / 2 - m_pAbnormalLabel->height() / 2;
    m_pAbnormalLabel->move(x, y);
}

// The label is in no layout, so it has to be moved by hand at each resize.
void DevConfigWidget::resizeEvent(QResizeEvent *event)
{
    centreLabel();
    QWidget::resizeEvent(event);
}

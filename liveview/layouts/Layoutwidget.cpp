/*
 * Lists the saved layouts and announces the chosen one by signal, with its polling index turned
 * into seconds. m_nCurrentLayoutId names the layout in use, -1 for none, and m_objCurrentLayout
 * keeps its content, so that an incoming copy can be compared before it is sent again. initForm
 * connects the list, the adds and the device changes; updates and deletes are connected by
 * loadLayouts when the list is filled. disconnectSignals cuts both groups, so both have to be
 * connected anew afterwards.
 */
#include "Layoutwidget.h"

#include "KPTClientLayoutManager.h"
#include "KptClient.h"
#include "ZqLayoutManager.h"
#include "ZqListWidget.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>

Layoutwidget::Layoutwidget(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("Layoutwidget"));
    resize(400, 300);
    m_horizontalLayout = new QHBoxLayout(this);
    m_horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_horizontalLayout->setContentsMargins(0, 0, 0, 0);
    m_listWidget = new ZqListWidget(this);
    m_listWidget->setObjectName(QStringLiteral("listWidget"));
    m_horizontalLayout->addWidget(m_listWidget);
    ZqLayoutManager::getInstance(); // registers the layout records' meta-types
}

// Index 3 gives 30 seconds; an index outside 1 to 4 gives 0.
int Layoutwidget::pollingSeconds(int pollingTime)
{
    switch (pollingTime) {
    case 1:
        return 5;
    case 2:
        return 10;
    case 3:
        return 30;
    case 4:
        return 60;
    default:
        return 0;
    }
}

void Layoutwidget::initForm()
{
    // Unique connections let this run again without a slot being called twice for one signal.
    connect(m_listWidget, &ZqListWidget::selectedLayout, this, &Layoutwidget::slot_selectedLayout,
        Qt::UniqueConnection);
    connect(KPTClientLayoutManager::getInstance(), &CuKPTClientManager::addLayoutInfo, this,
        &Layoutwidget::slot_addLayoutInfo, Qt::UniqueConnection);
    connect(KptClient::getInstance(), &KptClient::signalDeviceInfoChanged, this,
        &Layoutwidget::slot_signalDeviceInfoChanged, Qt::UniqueConnection);
}

QVector<ZqLayoutInfo> Layoutwidget::loadLayouts()
{
    QVector<ZqLayoutInfo> layouts;
    ZqLayoutManager *store = ZqLayoutManager::getInstance();
    store->getLayoutList(layouts);
    connect(store, &ZqLayoutManager::updateLayoutInfo, this, &Layoutwidget::slot_updateLayoutInfo,
        Qt::UniqueConnection);
    connect(store, &ZqLayoutManager::deleteLayoutInfo, this, &Layoutwidget::slot_deleteLayoutInfo,
        Qt::UniqueConnection);
    return layouts;
}

void Layoutwidget::disconnectSignals()
{
    disconnect(m_listWidget, nullptr, this, nullptr);
    disconnect(KPTClientLayoutManager::getInstance(), nullptr, this, nullptr);
    disconnect(KptClient::getInstance(), nullptr, this, nullptr);
    disconnect(ZqLayoutManager::getInstance(), nullptr, this, nullptr);
}

void Layoutwidget::doAfterWidgetShow()
{
    // Rebuilding from the store also picks up changes made while the signals were disconnected.
    m_listWidget->clearItems();
    for (const ZqLayoutInfo &layout : loadLayouts()) {
        const bool isCurrent = layout.getLayoutId() == getCurrentLayoutId();
        const QVariant data = QVariant::fromValue(layout);
        // The current id can be known before its content, for example id 5 while
        // m_objCurrentLayout still has another id; then the layout is sent. With equal ids just
        // the stored copy is refreshed.
        if (isCurrent && m_objCurrentLayout.getLayoutId() != layout.getLayoutId()) {
            // A restored page starts playing its layout; one already sent
            // is not sent again by showing the list.
            m_objCurrentLayout = layout;
            slot_selectedLayout(data);
        } else if (isCurrent) {
            m_objCurrentLayout = layout;
        }
        m_listWidget->addLayoutItem(data, QString::fromUtf8(layout.getLayoutName()),
            ZqListWidget::layoutIcon(layout.getLayoutMode()), isCurrent);
    }
}

void Layoutwidget::slot_selectedLayout(const QVariant &data)
{
    if (!data.isValid() || !data.canConvert<ZqLayoutInfo>())
        return;
    const ZqLayoutInfo layout = data.value<ZqLayoutInfo>();
    if (m_objCurrentLayout != layout)
        m_objCurrentLayout = layout;
    m_nCurrentLayoutId = layout.getLayoutId();
    // Emitted even if the layout equals the current one; callers that want no repeat compare
    // beforehand.
    emit sendSelectedLayout(
        layout.getLayoutInfo(), layout.getLayoutMode(), pollingSeconds(layout.getPollingTime()));
}

void Layoutwidget::slot_addLayoutInfo(ZqLayoutInfo &layout, const int &functionId)
{
    // Saved from this live view: the grid already shows it.
    const bool isShown = functionId == Preview;
    // A layout saved by another function skips this block and leaves the current one as it is.
    if (isShown) {
        m_listWidget->clearItemSelection();
        m_nCurrentLayoutId = layout.getLayoutId();
    }
    m_listWidget->addLayoutItem(QVariant::fromValue(layout), QString::fromUtf8(layout.getLayoutName()),
        ZqListWidget::layoutIcon(layout.getLayoutMode()), isShown);
}

void Layoutwidget::slot_updateLayoutInfo(const ZqLayoutInfo &layout)
{
    m_listWidget->updateLayoutItem(layout);
    // An unchanged layout is not sent again, and a change to a layout not in use touches its list
    // entry alone.
    if (layout.getLayoutId() == m_nCurrentLayoutId && m_objCurrentLayout != layout) {
        m_objCurrentLayout = layout;
        slot_selectedLayout(QVariant::fromValue(layout));
    }
}

void Layoutwidget::slot_deleteLayoutInfo(const QVector<ZqLayoutInfo> &layouts)
{
    for (const ZqLayoutInfo &layout : layouts) {
        m_listWidget->removeLayoutItems(layout.getLayoutId());
        if (layout.getLayoutId() == m_nCurrentLayoutId) {
            m_listWidget->clearItemSelection();
            // From here on the rest of the batch no longer matches the deleted layout's id, so the
            // stop is not repeated for it.
            m_nCurrentLayoutId = -1;
            emit stopAllPlayer();
        }
    }
}

void Layoutwidget::slot_signalDeviceInfoChanged(OstrelDevice device, OstrelOperatorType type)
{
    if (type != OstrelOperatorDelete)
        return;
    // The cache may drop the channels with the device: read them now.
    std::vector<OstrelChannel> channels;
    KptClient::getInstance()->getChannelsOfDevice(device.get_id(), channels);
    QVector<int> channelIds;
    channelIds.reserve(int(channels.size()));
    for (const OstrelChannel &channel : channels)
        channelIds.append(channel.get_id());
    // The ids are captured by value, because the device argument is gone when the timer fires.
    // With this page as the context object, Qt drops the call if the page is destroyed first.
    const int deviceId = device.get_id();
    QTimer::singleShot(
        0, this, [this, deviceId, channelIds] { removeChannelsOfDeletedDevice(deviceId, channelIds); });
}

void Layoutwidget::removeChannelsOfDeletedDevice(int deviceId, const QVector<int> &channelIds)
{
    if (KptClient::getInstance()->getDevicesById(deviceId))
        return; // modified, not deleted
    // Has to come before the lookup below, so that the copy of the current layout read back from
    // the list already lacks the channels.
    m_listWidget->removeChannels(channelIds);
    // Serves as a search key, with just its id set.
    ZqLayoutInfo current;
    current.setLayoutId(m_nCurrentLayoutId);
    QVariant data;
    if (m_nCurrentLayoutId < 0 || !m_listWidget->findLayoutItem(current, data))
        return;
    // The grid closes the device's windows itself; its tour leaves the
    // channels out from now on. What the operator closed stays closed.
    m_objCurrentLayout = data.value<ZqLayoutInfo>();
    if (!channelIds.isEmpty())
        emit layoutChannelsRemoved(channelIds);
}

void Layoutwidget::slot_gridClosed()
{
    if (m_nCurrentLayoutId < 0)
        return;
    // With both id and content cleared, the next filling of the list finds no current layout to
    // mark or send.
    m_nCurrentLayoutId = -1;
    m_objCurrentLayout = ZqLayoutInfo();
    m_listWidget->clearItemSelection();
}

/*
 * Supplies a server's list tab with its headings and, page by page, with the online devices of the
 * server named by m_strServerUID. A refresh reads the page now shown again, through the same
 * slotGoToPage as paging.
 */
#include "DevInServWidget.h"

#include "KPTClientServerManager.h"
#include "ZqPageToolView.h"

#include <QCoreApplication>
#include <QTimer>

DevInServWidget::DevInServWidget(QWidget *parent)
    : ServerListTab("DevInServWidget", "widgetDeviceTable", "Widget", parent)
{
    initForm();
}

// readPage delivers five texts for these six columns, from the device name on; the row number is
// not among them.
QList<ZqTableColumn> DevInServWidget::columns() const
{
    return { { tr("TK_Id"), 0.1, SortInt }, { tr("TK_DevName"), 0.1, SortText }, { QStringLiteral("UID"), 0.2, SortText },
        { tr("TK_IpPort"), 0.2, SortText }, { tr("TK_LoginTime"), 0.2, SortDateTime }, { tr("TK_OnlineTime"), 0.2, SortInt } };
}

bool DevInServWidget::readPage(int page, int pageSize, QList<QStringList> &rows)
{
    OstrelGetCMUOnlineDevicesRequestMessage request;
    request.setUID(m_strServerUID.toStdString());
    request.page_num = page;
    request.page_size = pageSize;
    QList<OstrelOnlineDevice> records;
    // On failure rows stays as it was passed in.
    if (!KPTClientServerManager::getInstance()->getCMUOnlineDevices(request, records))
        return false;
    for (const OstrelOnlineDevice &r : records)
        rows.append({ QString::fromStdString(r.get_device_name()), QString::fromStdString(r.get_device_uid()),
                address(r.get_ip(), r.get_port()), QString::fromStdString(r.get_login_time()),
                QString::number(r.get_online_time()) });
    return true;
}

void DevInServWidget::refresh()
{
    // The request runs from the event loop 100 ms later, so refresh does not wait for the server.
    // With this as context, the call is dropped if the tab is deleted first.
    QTimer::singleShot(100, this, &DevInServWidget::slotReqDevData);
    QCoreApplication::processEvents();
}

void DevInServWidget::slotReqDevData()
{
    // The page bar counts from zero and the request from one: index 0 asks for page 1.
    slotGoToPage(m_pageTool->getCurrentPageIndex() + 1, m_pageTool->getPageSize());
}

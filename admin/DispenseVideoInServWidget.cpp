/*
 * Supplies a server's list tab with its headings and with the relayed streams of the server named
 * by m_strServerUID, one page per request. Each record becomes a row of plain texts in the order
 * of the headings.
 */
#include "DispenseVideoInServWidget.h"

#include "KPTClientServerManager.h"

DispenseVideoInServWidget::DispenseVideoInServWidget(QWidget *parent)
    : ServerListTab("DispenseVideoInServWidget", "widgetVideoTable", "Widget", parent)
{
    initForm();
}

// The row number has a heading here but no text in readPage, whose five texts begin at the channel
// UID.
QList<ZqTableColumn> DispenseVideoInServWidget::columns() const
{
    return { { tr("TK_Id"), 0.1, SortInt }, { tr("TK_ChannelUID"), 0.1, SortText }, { tr("TK_IpPort"), 0.2, SortText },
        { tr("TK_InputBitrate"), 0.2, SortInt }, { tr("TK_OutputBitrate"), 0.2, SortInt }, { tr("TK_RequestTime"), 0.2, SortText } };
}

// Page and size go into the request unchanged. A failed request returns false before anything is
// appended to rows.
bool DispenseVideoInServWidget::readPage(int page, int pageSize, QList<QStringList> &rows)
{
    OstrelGetMDURelayInfoRequestMessage request;
    request.setUID(m_strServerUID.toStdString());
    request.page_num = page;
    request.page_size = pageSize;
    QList<OstrelRelay> records;
    if (!KPTClientServerManager::getInstance()->getMDURelayInfo(request, records))
        return false;
    for (const OstrelRelay &r : records)
        rows.append({ QString::fromStdString(r.get_channel_uid()), address(r.get_ip(), r.get_port()),
                QString::number(r.get_input_bitrate()), QString::number(r.get_output_bitrate()),
                QString::fromStdString(r.get_request_time()) });
    return true;
}

/*
 * Fills a paged table with one server's records, on top of the list behaviour of ServerListTab.
 * Each readPage call asks KPTClientServerManager for a single page for m_strServerUID and turns
 * the records into strings in column order.
 */
#include "SnapInfoInServWidget.h"

#include "KPTClientServerManager.h"

SnapInfoInServWidget::SnapInfoInServWidget(QWidget *parent)
    : ServerListTab("SnapInfoInServWidget", "widgetSnapInfoTable", "Form", parent)
{
    // Called here because virtual calls made while the base constructor runs would not reach this
    // class's columns() and readPage().
    initForm();
}

QList<ZqTableColumn> SnapInfoInServWidget::columns() const
{
    return { { tr("TK_Id"), 0.1, SortInt }, { tr("TK_ChannelUid"), 0.15, SortText },
        { tr("TK_IpPort"), 0.15, SortText }, { tr("TK_LoginTime"), 0.15, SortDateTime },
        { tr("TK_FaceSnapCount"), 0.15, SortInt }, { tr("TK_FaceValidCount"), 0.1, SortInt },
        { tr("TK_BodySnapCount"), 0.1, SortInt }, { tr("TK_BodyValidCount"), 0.1, SortInt } };
}

bool SnapInfoInServWidget::readPage(int page, int pageSize, QList<QStringList> &rows)
{
    OstrelGetYXASnapInfoRequestMessage request;
    request.setUID(m_strServerUID.toStdString());
    request.page_num = page;
    request.page_size = pageSize;
    OstrelGetYXASnapInfoResponseMessage response;
    // On failure rows stays as the caller passed it.
    if (!KPTClientServerManager::getInstance()->getYXASnapInfo(request, response))
        return false;
    // Seven strings for eight columns: a row starts at TK_ChannelUid and carries nothing for
    // TK_Id.
    for (const OstrelSnap &r : response.getSnapList())
        rows.append({ QString::fromStdString(r.get_channel_uid()), address(r.get_ip(), r.get_port()),
            QString::fromStdString(r.get_login_time()), QString::number(r.get_face_count()),
            QString::number(r.get_valid_face_count()), QString::number(r.get_body_count()),
            QString::number(r.get_valid_body_count()) });
    return true;
}

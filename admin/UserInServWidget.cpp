/*
 * Lists the users online at one management server, the one m_strServerUID names: readPage requests
 * a page and turns each record into a row of texts.
 */
#include "UserInServWidget.h"

#include "KPTClientServerManager.h"

UserInServWidget::UserInServWidget(QWidget *parent)
    : ServerListTab("UserInServWidget", "widgetUserTable", "Widget", parent)
{
    initForm();
}

QList<ZqTableColumn> UserInServWidget::columns() const
{
    return { { tr("TK_Id"), 0.1, SortInt }, { tr("TK_UserName"), 0.1, SortText }, { tr("TK_IpPort"), 0.2, SortText },
        { tr("TK_LoginTime"), 0.3, SortDateTime }, { tr("TK_OnlineTime"), 0.3, SortInt } };
}

bool UserInServWidget::readPage(int page, int pageSize, QList<QStringList> &rows)
{
    OstrelGetCMUOnlineUsersRequestMessage request;
    request.setUID(m_strServerUID.toStdString());
    request.page_num = page;
    request.page_size = pageSize;
    QList<OstrelOnlineUser> records;
    // On failure rows is left as it was passed in.
    if (!KPTClientServerManager::getInstance()->getCMUOnlineUsers(request, records))
        return false;
    // Four texts for five columns: none is given for the first, TK_Id, and the others follow the
    // order of columns().
    for (const OstrelOnlineUser &r : records)
        rows.append({ QString::fromStdString(r.get_user_name()), address(r.get_ip(), r.get_port()),
                QString::fromStdString(r.get_login_time()), QString::number(r.get_online_time()) });
    return true;
}

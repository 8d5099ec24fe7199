/*
 * Fills the table of one organization's users a page at a time. Showing the widget requests page
 * 1; slotGoToPage fetches the users and the roles, stores them with the first row number in
 * members, and shownRows builds the table rows from those members. They have to be set before
 * shownRows is called.
 */
#include "UserInOrgaWidget.h"

#include "CuKPTClientUserManager.h"
#include "KptClient.h"
#include "PlatformValueTexts.h"
#include "ZizariSdk.h"
#include "ZqLoaddingWidget.h"
#include "ZqPageToolView.h"
#include "ZqTableView.h"

UserInOrgaWidget::UserInOrgaWidget(QWidget *parent)
    : OrgaMemberTab("widgetUserTable", parent)
{
    setObjectName(QStringLiteral("UserInOrgaWidget"));
    initForm();
}

void UserInOrgaWidget::initForm()
{
    // Paged like the device tab: the platform answers a page at a time,
    // and without the page bar the users past the first page were out of
    // reach.
    initHeaders();
}

QList<ZqTableColumn> UserInOrgaWidget::columns() const
{
    // The fractions add up to 1. shownRows adds its cells in this same order, so a column moved
    // here must be moved there too.
    return { { tr("TK_Id"), 0.1, SortInt }, { tr("TK_UserName"), 0.1, SortText },
        { tr("TK_RoleName"), 0.1, SortText }, { tr("TK_Group"), 0.3, SortText }, { tr("TK_note"), 0.4, SortText } };
}

void UserInOrgaWidget::doAfterWidgetShow()
{
    // Without an organization id above 0 nothing is requested.
    if (orgaId() > 0)
        slotGoToPage(1, kOrgaPageSize);
}

void UserInOrgaWidget::slotGoToPage(int page, int pageSize)
{
    std::vector<OstrelUser> users;
    CuKPTClientUserManager *manager = CuKPTClientUserManager::getInstance();
    {
        // The block ends the loading indicator's life before the roles are looked up and the table
        // is filled.
        ZqLoaddingWidget loading(this);
        loading.startLoadding(0);
        // The users arrive in a local vector, so a failed request leaves m_users, the roles and
        // the table as they were.
        if (!manager->listUsersOfOrga(orgaId(), page, pageSize, users)) {
            ZqMessageBoxFlowDownWidget::showMessage(
                manager->getLastErrorString(), this, ZqMessageBoxFlowDownWidget::Error);
            return;
        }
    }
    // Copied before listUserRoles runs on the same manager, so that the paging shown is that of
    // the user request.
    const PageInfo paging = manager->m_objPageInfo;
    // One look-up of the roles serves every row; a failed one leaves them
    // unknown.
    m_roles.clear();
    manager->listUserRoles(m_roles);
    m_users = std::move(users);
    // Page 3 with 20 users a page starts at (3 - 1) * 20 + 1 = 41.
    m_firstNumber = (page - 1) * pageSize + 1;
    table()->setTableData(shownRows());
    setPaging(paging);
}

QList<ZqTableDataList> UserInOrgaWidget::shownRows() const
{
    KptClient *client = KptClient::getInstance();
    QList<ZqTableDataList> rows;
    for (int i = 0; i < int(m_users.size()); ++i) {
        const OstrelUser &user = m_users.at(size_t(i));
        // Stays the shown text when no role in m_roles has the user's role id, as after a failed
        // look-up.
        QString roleName = QObject::tr("TK_Unknown");
        for (const OstrelRole &role : m_roles) {
            if (role.get_id() == user.get_role_id()) {
                roleName = PlatformValueTexts::translate(QString::fromStdString(role.get_role_name()));
                break;
            }
        }
        const OstrelGroup *orga = client->getOrgaInfoById(user.get_group_id());
        ZqTableDataList cells;
        ZqTableData first;
        // The text is the running number; the key carries the user's real id. User 1 cannot be
        // checked.
        first.text = QString::number(m_firstNumber + i);
        first.checkable = user.get_id() != 1;
        first.key = QString::number(user.get_id());
        cells << first;
        for (const QString &text : { QString::fromStdString(KPT_TransDecrypt(user.get_user_name())), roleName,
                 orga ? PlatformValueTexts::translate(QString::fromStdString(orga->get_group_name()))
                      : QObject::tr("TK_Unknown"),
                 QString::fromStdString(user.get_note()) }) {
            ZqTableData cell;
            cell.text = text;
            cells << cell;
        }
        rows << cells;
    }
    return rows;
}

/*
 * Shows the users page by page and runs their adding, editing and deletion. slotGoToPage loads
 * m_users, m_roles and m_firstNumber, and shownRows builds the rows from them, also when the
 * language changes. Both ways of deleting pass a confirmation and meet in deleteUsers. A deletion
 * or a finished edit comes back through reloadCurrentPage, so the table is refilled from the
 * platform and not patched in place.
 */
#include "UserWidget.h"

#include "CuKPTClientLogManager.h"
#include "CuKPTClientUserManager.h"
#include "KptClient.h"
#include "PlatformValueTexts.h"
#include "StyleType.h"
#include "UserEditWidget.h"
#include "ZizariSdk.h"
#include "ZqLoaddingWidget.h"
#include "ZqMessageDialog.h"
#include "ZqPageToolView.h"
#include "ZqTableView.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The operation code that addUserLog gets after a deletion.
constexpr int kLogDelUser = 6;
// A user id, not a role id: shownRows compares it with get_id().
constexpr int kAdministrator = 1;

} // namespace

UserWidget::UserWidget(QWidget *parent)
    : AdminTablePage(QStringLiteral("widgetUserTable"), parent)
{
    setObjectName(QStringLiteral("UserWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(256, 76);
    initForm();
    setTitle(tr("TK_UserManager"));
}

QList<ZqTableColumn> UserWidget::columns() const
{
    return { { tr("TK_Id"), 0.1, SortInt }, { tr("TK_UserName"), 0.1, SortText },
        { tr("TK_RoleName"), 0.1, SortText }, { tr("TK_Group"), 0.2, SortText }, { tr("TK_note"), 0.3, SortText },
        { tr("TK_Operator"), 0.2, SortText } };
}

void UserWidget::initForm()
{
    connect(m_table, &ZqTableView::signalOperatorButtonClicked, this, &UserWidget::slotOperatorButtonClicked);
    connect(m_pushButtonAdd, &QPushButton::clicked, this, &UserWidget::on_pushButtonAdd_clicked);
    connect(m_pushButtonDelete, &QPushButton::clicked, this, &UserWidget::on_pushButtonDelete_clicked);
    connect(m_pushButtonSearch, &QPushButton::clicked, this, &UserWidget::on_pushButtonSearch_clicked);
    m_table->initHeaders(columns(), true, OperatorEdit | OperatorDelete, true);
    // Created before initTranslation is called below, which does nothing while m_editor is null.
    // As a child of this widget it is deleted with it.
    m_editor = new UserEditWidget(this);
    connect(m_editor, &UserEditWidget::signalEditUserFinised, this, &UserWidget::slotEditUserFinised);
    // The page bar stays: it is the way to the users after the first page.
    m_pushButtonSearch->hide();
    connect(m_pageTool, &ZqPageToolView::signalGoToPage, this, &UserWidget::slotGoToPage);
    initTranslation();
}

void UserWidget::initTranslation()
{
    if (!m_editor)
        return;
    m_pushButtonAdd->setText(tr("TK_Add"));
    m_pushButtonDelete->setText(tr("TK_Delete"));
    m_pushButtonSearch->setText(QString());
    m_table->updateHeaders(columns());
    m_pageTool->initTranslation();
    setTitle(tr("TK_UserManager"));
    // The users shown stay, checks too, in the new language.
    m_table->updateTableData(shownRows());
}

void UserWidget::doAfterWidgetShow()
{
    // Each show starts again at page 1, whereas reloadCurrentPage stays on the page last loaded.
    slotGoToPage(1, m_pageTool->getPageSize());
}

void UserWidget::reloadCurrentPage()
{
    slotGoToPage(m_nPage, m_pageTool->getPageSize());
}

// The pointer leads into m_users and dangles once slotGoToPage clears that vector; don't keep it
// across a reload. Null means the id is not on the loaded page, not that no such user exists.
const OstrelUser *UserWidget::getUserById(int id) const
{
    for (const OstrelUser &user : m_users) {
        if (user.get_id() == id)
            return &user;
    }
    return nullptr;
}

void UserWidget::slotGoToPage(int page, int pageSize)
{
    // A page of 0 or less becomes 1, which keeps the row numbers from starting below 1.
    page = qMax(1, page);
    m_users.clear();
    ZqLoaddingWidget loading(this);
    loading.startLoadding(0);
    CuKPTClientUserManager *manager = CuKPTClientUserManager::getInstance();
    const bool isListed = manager->listUsers(page, pageSize, m_users);
    // Copied before listUserRoles runs on the same manager, so that the page bar gets the paging
    // of the user request.
    const PageInfo paging = manager->m_objPageInfo;
    QList<ZqTableDataList> rows;
    if (!isListed) {
        showRefusal(tr("TK_GetUserFailed"), manager->getLastErrorString());
    } else {
        // One look-up of the operator's roles serves every row.
        std::vector<OstrelRole> roles;
        if (!manager->listUserRoles(roles)) {
            showRefusal(tr("TK_GetUserFailed"), manager->getLastErrorString());
            return;
        }
        m_roles = std::move(roles);
        // Page 3 with 50 users a page starts at (3 - 1) * 50 + 1 = 101.
        m_firstNumber = (page - 1) * pageSize + 1;
        rows = shownRows();
        // Set after both look-ups succeeded: when the listing fails the table is emptied, but
        // reloadCurrentPage still asks for the last page that loaded.
        m_nPage = page;
    }
    m_table->setTableData(rows);
    qDebug() << "slotGoToPage resp: pageNum " << paging.pageNum << " pageSize " << paging.pageSize << " pageCount "
             << paging.pageCount;
    // Disconnected while the page bar is updated, so that a signalGoToPage sent by setPageInfo
    // cannot start slotGoToPage from within itself. The pair must stay balanced: a second
    // connection would load the page twice per signal.
    disconnect(m_pageTool, &ZqPageToolView::signalGoToPage, this, &UserWidget::slotGoToPage);
    m_pageTool->setPageInfo(paging.pageCount, paging.pageNum, paging.pageSize, paging.totalCount);
    connect(m_pageTool, &ZqPageToolView::signalGoToPage, this, &UserWidget::slotGoToPage);
}

QList<ZqTableDataList> UserWidget::shownRows() const
{
    QList<ZqTableDataList> rows;
    for (int i = 0; i < int(m_users.size()); ++i) {
        const OstrelUser &user = m_users.at(size_t(i));
        QString roleName = QObject::tr("TK_Unknown");
        for (const OstrelRole &role : m_roles) {
            if (role.get_id() == user.get_role_id())
                roleName = PlatformValueTexts::translate(QString::fromStdString(role.get_role_name()));
        }
        const OstrelGroup *orga = KptClient::getInstance()->getOrgaInfoById(user.get_group_id());
        ZqTableDataList cells;
        ZqTableData first;
        first.text = QString::number(m_firstNumber + i);
        // This key comes back in slotOperatorButtonClicked and getCheckedRowKeys, where it is
        // turned into the user id again; the text beside it is just the running number.
        first.key = QString::number(user.get_id());
        first.checkable = user.get_id() != kAdministrator;
        first.keepsButtons = true;
        cells << first;
        // These four cells follow the first in the order of columns(); the last column,
        // TK_Operator, gets no cell here.
        for (const QString &text : { QString::fromStdString(KPT_TransDecrypt(user.get_user_name())), roleName,
                 orga ? PlatformValueTexts::translate(QString::fromStdString(orga->get_group_name())) : QObject::tr("TK_Unknown"),
                 QString::fromStdString(user.get_note()) }) {
            ZqTableData cell;
            cell.text = text;
            cells << cell;
        }
        rows << cells;
    }
    return rows;
}

void UserWidget::slotOperatorButtonClicked(ZqOperatorType type, const QString &key)
{
    qDebug() << "slotOperatorButtonClicked: " << type << " dataId " << key;
    // Kept because the confirmation calls slotConfirmToDeleteUser later and without arguments;
    // that slot reads the id from here. Edit needs no such detour and opens the editor at once.
    m_currentKey = key;
    if (type == OperatorEdit)
        m_editor->showDialog(key.toInt());
    else if (type == OperatorDelete)
        askConfirmation(tr("TK_UserDeleteConfim"), &UserWidget::slotConfirmToDeleteUser);
    else if (type != OperatorConfig)
        qCritical() << "slotOperatorButtonClicked unknow operator type!";
}

void UserWidget::on_pushButtonAdd_clicked()
{
    m_editor->showDialog(-1);
}

void UserWidget::on_pushButtonDelete_clicked()
{
    if (m_table->getCheckedRowKeys().isEmpty()) {
        setTips(tr("TK_SeleteUserToDelete"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    askConfirmation(tr("TK_UserDeleteConfim"), &UserWidget::slotConfirmToDeleteUsers);
}

// Deletes all the ids in one request. If the operator's own id is among them nothing is sent:
// logged in as user 7, a deletion of 3 and 7 leaves both. The names serve the log entry alone.
void UserWidget::deleteUsers(const std::vector<int32_t> &ids, const QString &names)
{
    // Nobody deletes the user he is logged in as (the platform refuses it):
    // said before anything is sent.
    if (std::find(ids.begin(), ids.end(), int32_t(KptClient::getInstance()->m_nUserId)) != ids.end()) {
        showRefusal(tr("TK_UserDeleteFailed"), tr("TK_UserDeleteSelf"));
        return;
    }
    CuKPTClientUserManager *users = CuKPTClientUserManager::getInstance();
    if (!users->deleteUsers(ids)) {
        showRefusal(tr("TK_UserDeleteFailed"), users->getLastErrorString());
        return;
    }
    // Logged once the platform has accepted the deletion, so a refused one leaves no entry.
    CuKPTClientLogManager::getInstance()->addUserLog(kLogDelUser, names);
    reloadCurrentPage();
    setTips(tr("TK_DeleteSuccess"), ZqMessageBoxFlowDownWidget::Success);
}

void UserWidget::slotConfirmToDeleteUser()
{
    const int id = m_currentKey.toInt();
    const OstrelUser *user = getUserById(id);
    // Read while the user is still loaded, since the reload after the deletion clears m_users. If
    // the id is not on the loaded page the name is empty, and the deletion still goes ahead by id.
    const QString name = user ? QString::fromStdString(KPT_TransDecrypt(user->get_user_name())) : QString();
    deleteUsers({ id }, name);
}

void UserWidget::slotConfirmToDeleteUsers()
{
    std::vector<int32_t> ids;
    // Checked rows with the keys "4" and "9" give the ids 4 and 9.
    for (const QString &key : m_table->getCheckedRowKeys())
        ids.push_back(key.toInt());
    deleteUsers(ids, m_table->getCheckedColumnOneKeys().join(QLatin1Char(',')));
}

void UserWidget::slotEditUserFinised(bool added)
{
    // Reloads the page shown before, so a user just added appears at once only if he falls on that
    // page.
    reloadCurrentPage();
    setTips(added ? tr("TK_AddSuccess") : tr("TK_ModifySuccess"), ZqMessageBoxFlowDownWidget::Success);
}

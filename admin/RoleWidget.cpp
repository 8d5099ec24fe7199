/*
 * Loads the role list in one request into m_roles and builds the table from that copy, so lookups
 * by id and a language change need no new request. Adding and editing go to one shared editor,
 * whose finish signal reloads the list. Deletion runs in steps: count the users of each role, ask,
 * count them again once confirmed, then send one request, write the log and reload. Row keys carry
 * role ids as text through these steps, and m_currentKey holds the single role whose row button
 * was clicked until the answer comes.
 */
#include "RoleWidget.h"

#include "CuKPTClientLogManager.h"
#include "CuKPTClientUserManager.h"
#include "KptClient.h"
#include "PlatformValueTexts.h"
#include "RoleEditWidegt.h"
#include "StyleType.h"
#include "ZqLoaddingWidget.h"
#include "ZqMessageDialog.h"
#include "ZqPageToolView.h"
#include "ZqTableView.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kLogDelRole = 9;
// Since the whole list arrives at once, this size only enters the row numbering; with page 1 the
// first row is (1 - 1) * 20 + 1 = 1.
constexpr int kFirstPageSize = 20;

} // namespace

RoleWidget::RoleWidget(QWidget *parent)
    : AdminTablePage(QStringLiteral("widgetTable"), parent)
{
    setObjectName(QStringLiteral("RoleWidget"));
    initForm();
}

QList<ZqTableColumn> RoleWidget::columns() const
{
    // The first four columns must stay in the order in which shownRows appends its cells: number,
    // name, group, note. The last one gets no cell there.
    return { { tr("TK_Id"), 0.1, SortInt }, { tr("TK_RoleName"), 0.1, SortText }, { tr("TK_Group"), 0.2, SortText },
        { tr("TK_note"), 0.3, SortText }, { tr("TK_Operator"), 0.2, SortText } };
}

void RoleWidget::initForm()
{
    m_pushButtonSearch->hide();
    m_pageTool->hide(); // every role comes in one answer
    m_table->initHeaders(columns(), true, OperatorEdit | OperatorDelete, true);
    connect(m_table, &ZqTableView::signalOperatorButtonClicked, this, &RoleWidget::slotOperatorButtonClicked);
    connect(m_pushButtonAdd, &QPushButton::clicked, this, &RoleWidget::on_pushButtonAdd_clicked);
    connect(m_pushButtonDelete, &QPushButton::clicked, this, &RoleWidget::on_pushButtonDelete_clicked);
    connect(m_pushButtonSearch, &QPushButton::clicked, this, &RoleWidget::on_pushButtonSearch_clicked);
    m_editor = new RoleEditWidegt(this);
    connect(m_editor, &RoleEditWidegt::signalEditFinised, this, &RoleWidget::slotEditFinised);
    setTitle(tr("TK_RoleManage"));
    m_pushButtonAdd->setText(tr("TK_Add"));
    m_pushButtonDelete->setText(tr("TK_Delete"));
}

void RoleWidget::initTranslation()
{
    // The editor is created in initForm after the table headers are set up, so a null editor means
    // there are no headers to update yet.
    if (!m_editor)
        return;
    setTitle(tr("TK_RoleManage"));
    m_pushButtonAdd->setText(tr("TK_Add"));
    m_pushButtonDelete->setText(tr("TK_Delete"));
    m_table->updateHeaders(columns());
    // The roles shown stay, checks too, in the new language.
    m_table->updateTableData(shownRows());
}

void RoleWidget::doAfterWidgetShow()
{
    slotGoToPage(1, kFirstPageSize);
}

// The pointer leads into m_roles and dangles once slotGoToPage clears that vector, so use it
// before any reload. An id that is not in the loaded list gives null.
const OstrelRole *RoleWidget::getRoleById(int id) const
{
    for (const OstrelRole &role : m_roles) {
        if (role.get_id() == id)
            return &role;
    }
    return nullptr;
}

void RoleWidget::slotGoToPage(int page, int pageSize)
{
    ZqLoaddingWidget loading(this);
    loading.startLoadding(0);
    m_roles.clear();
    if (!CuKPTClientUserManager::getInstance()->listUserRoles(m_roles)) {
        showRefusal(tr("TK_GetRoleFailed"), CuKPTClientUserManager::getInstance()->getLastErrorString());
        // Drops whatever the failed call may have left behind, so that m_roles agrees with the
        // emptied table.
        m_roles.clear();
        m_table->setTableData({});
        return;
    }
    // Page and size do not limit what is loaded, they only shift the running number: page 3 with
    // size 20 would start at 41.
    m_firstNumber = (page - 1) * pageSize + 1;
    m_table->setTableData(shownRows());
}

QList<ZqTableDataList> RoleWidget::shownRows() const
{
    QList<ZqTableDataList> rows;
    for (int i = 0; i < int(m_roles.size()); ++i) {
        const OstrelRole &role = m_roles.at(size_t(i));
        // A null result, when the role's group cannot be found, shows as the unknown text instead
        // of stopping the row.
        const OstrelGroup *orga = KptClient::getInstance()->getOrgaInfoById(role.get_group_id());
        ZqTableDataList cells;
        ZqTableData first;
        first.text = QString::number(m_firstNumber + i);
        // The key is the role's id, not the running number shown beside it; the button and
        // deletion slots turn it back with toInt.
        first.key = QString::number(role.get_id());
        // A built-in role's row cannot be checked, which keeps it out of the keys that the
        // deletion of checked roles reads.
        first.checkable = !RoleEditWidegt::isBuiltInRole(role.get_id());
        first.keepsButtons = true;
        cells << first;
        for (const QString &text :
            { PlatformValueTexts::translate(QString::fromStdString(role.get_role_name())),
                orga ? PlatformValueTexts::translate(QString::fromStdString(orga->get_group_name()))
                     : QObject::tr("TK_Unknown"),
                PlatformValueTexts::translate(QString::fromStdString(role.get_role_note())) }) {
            ZqTableData cell;
            cell.text = text;
            cells << cell;
        }
        rows << cells;
    }
    return rows;
}

void RoleWidget::on_pushButtonAdd_clicked()
{
    // Any id of 0 or less makes the editor start an empty role, and -1 is such an id.
    m_editor->showDialog(-1);
}

void RoleWidget::slotOperatorButtonClicked(ZqOperatorType type, const QString &key)
{
    qDebug() << "slotOperatorButtonClicked: " << type << " dataId " << key;
    // Kept because the confirmation slot takes no arguments: slotConfirmToDeleteRole reads the
    // role to delete from here.
    m_currentKey = key;
    if (type == OperatorEdit)
        m_editor->showDialog(key.toInt());
    else if (type == OperatorDelete)
        askToDeleteRoles({ key }, &RoleWidget::slotConfirmToDeleteRole);
    else
        qCritical() << "slotOperatorButtonClicked unknow operator type!";
}

QString RoleWidget::roleName(int roleId) const
{
    const OstrelRole *role = getRoleById(roleId);
    return role ? PlatformValueTexts::translate(QString::fromStdString(role->get_role_name())) : QString();
}

// Whether a role is in use is looked at before the question, so that the
// question names what will go and says what stays.
void RoleWidget::askToDeleteRoles(const QStringList &keys, void (RoleWidget::*confirmed)())
{
    // An earlier question's answer must not act on this request.
    disconnect(m_dialog, nullptr, this, nullptr);
    // Each key costs one user look-up and lands in one list by its quoted name. With holders 0, 2
    // and 0 for three keys, the first and third are named for deletion and the second as kept.
    QStringList deleted;
    QStringList kept;
    for (const QString &key : keys) {
        const int holders = usersOfRole(key.toInt());
        if (holders < 0) {
            // Without the answer the role may be in use: nothing is asked.
            setTips(CuKPTClientUserManager::getInstance()->getLastErrorString(), ZqMessageBoxFlowDownWidget::Error);
            return;
        }
        (holders > 0 ? kept : deleted) << QStringLiteral("\"%1\"").arg(roleName(key.toInt()));
    }
    const QString separator = QStringLiteral(", ");
    if (deleted.isEmpty()) {
        setTips(tr("TK_RoleInUseNotDeleted").arg(kept.join(separator)), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    QString question = tr("TK_RoleDeleteNamedConfirm").arg(deleted.join(separator));
    if (!kept.isEmpty())
        question += QLatin1Char('\n') + tr("TK_RoleInUseKept").arg(kept.join(separator));
    askConfirmation(question, confirmed);
}

// Callers must test for a negative result before testing for more than zero: -1 is not above zero,
// so a failed look-up would otherwise pass as a role nobody holds.
int RoleWidget::usersOfRole(int roleId) const
{
    std::vector<OstrelUser> users;
    if (!CuKPTClientUserManager::getInstance()->listUsersById(roleId, users))
        return -1;
    return int(users.size());
}

// The ids go out in a single request, while the names serve the log alone and must match the ids.
// The log entry is written after the request succeeds, so a refused deletion leaves none.
void RoleWidget::deleteRoles(const std::vector<int32_t> &ids, const QStringList &names)
{
    if (!CuKPTClientUserManager::getInstance()->deleteRoles(ids)) {
        showRefusal(tr("TK_RoleDeleteFailed"), CuKPTClientUserManager::getInstance()->getLastErrorString());
        return;
    }
    CuKPTClientLogManager::getInstance()->addUserLog(kLogDelRole, names.join(QLatin1Char(',')));
    slotGoToPage(1, kFirstPageSize);
    setTips(tr("TK_DeleteSuccess"), ZqMessageBoxFlowDownWidget::Success);
}

void RoleWidget::slotConfirmToDeleteRole()
{
    const int roleId = m_currentKey.toInt();
    // Counted again because a user may have been given the role while the question was open.
    const int holders = usersOfRole(roleId);
    if (holders < 0) {
        // Without the answer the role may be in use: nothing is sent.
        setTips(CuKPTClientUserManager::getInstance()->getLastErrorString(), ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    if (holders > 0) {
        setTips(tr("TK_NoValidRoleDelete"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    const OstrelRole *role = getRoleById(roleId);
    // The log gets the stored name, not the translation the question showed. The name is copied
    // out before the call, as deleteRoles reloads m_roles and ends the life of the role pointed
    // to.
    deleteRoles({ roleId }, { role ? QString::fromStdString(role->get_role_name()) : QString() });
}

void RoleWidget::on_pushButtonDelete_clicked()
{
    if (m_table->getCheckedRowKeys().isEmpty()) {
        setTips(tr("TK_SeleteRoleToDelete"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    askToDeleteRoles(m_table->getCheckedRowKeys(), &RoleWidget::slotConfirmToDeleteRoles);
}

void RoleWidget::slotConfirmToDeleteRoles()
{
    std::vector<int32_t> ids;
    QStringList names;
    // The checks are read from the table at this point, and each role's users are counted again,
    // since both answers may have aged behind the question.
    for (const QString &key : m_table->getCheckedRowKeys()) {
        const int roleId = key.toInt();
        const int holders = usersOfRole(roleId);
        if (holders < 0) {
            setTips(CuKPTClientUserManager::getInstance()->getLastErrorString(), ZqMessageBoxFlowDownWidget::Error);
            // Nothing has been sent yet, as the request follows the loop, so one failed look-up
            // leaves all the checked roles in place.
            return;
        }
        if (holders > 0)
            continue; // in use: left out, and left out of the log
        ids.push_back(roleId);
        const OstrelRole *role = getRoleById(roleId);
        names << (role ? QString::fromStdString(role->get_role_name()) : QString());
    }
    // Reached when every checked role has gained a user since the question; an empty request is
    // not sent.
    if (ids.empty()) {
        setTips(tr("TK_NoValidRoleDelete"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    deleteRoles(ids, names);
}

void RoleWidget::slotEditFinised(bool added)
{
    // Loads the list anew so that the table and m_roles hold what the editor saved; an edit opened
    // next starts from the new rows.
    slotGoToPage(1, kFirstPageSize);
    setTips(added ? tr("TK_AddSuccess") : tr("TK_ModifySuccess"), ZqMessageBoxFlowDownWidget::Success);
}

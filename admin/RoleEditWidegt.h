#pragma once

#include "PrivilegeEditorBase.h"

#include <QJsonObject>

class QLineEdit;

// The role editor: a role's name, note and organization, its menu
// privileges, its channel privileges per channel and its masks on the face
// libraries, the temporary library and the plate libraries. It offers only
// what the operator holds: his menus, the channel privileges those carry,
// his devices and his libraries with his own masks. A new role starts
// with nothing granted.
//
// Created hidden by the role table and shown per role by showDialog; every
// show reloads the form 500 ms later. A save reports signalEditFinised.
class RoleEditWidegt : public PrivilegeEditorBase
{
    Q_OBJECT

public:
    explicit RoleEditWidegt(QWidget *parent = nullptr);

    // 0 or less adds a role.
    void showDialog(int roleId);
    int roleId() const { return m_nRoleId; }

    void initForm() override;
    void initTranslation() override;
    bool checkLineEdit(QLineEdit *lineEdit, QString &error) override;

    // Builds and sends the request; false with the error text on failure.
    // A change restating the role as loaded sends nothing.
    bool addOrUpdateRole(QString &error);
    // The Administrators and the Operators: never deleted, rights fixed.
    static bool isBuiltInRole(int roleId);

signals:
    void signalEditFinised(bool added);

protected:
    void doAfterWidgetShow() override;

    std::vector<OstrelMenuPrivilege> offeredMenus() const override;
    void offeredDevices(std::vector<OstrelDevice> &devices, ClientCache::ChannelVectors &channels) const override;
    bool isMenuGranted(int menuId) const override;
    void connectLists() override;
    void disconnectLists() override;
    QList<QLineEdit *> checkedFields() const override;
    bool sendSave(QString &error) override;
    bool isAdding() const override;
    void reportFinished(bool added) override;

private:
    bool getRoleInfo();
    // The request a save sends, from the form; false with the error text.
    bool buildRequest(OstrelAddRoleRequestMessage &request, QString &error) const;
    bool keepUnshownRights(OstrelAddRoleRequestMessage &request, QString &error);
    void organizeOrgaComboBox();
    void organizeLibraries();

    int m_nRoleId = -1;
    OstrelRole m_role;
    OstrelGetRoleResponseMessage m_roleAnswer;
    OstrelGetRoleChannelResponseMessage m_channelAnswer;
    QJsonObject m_loadedRequest; // the request restating the role as loaded
    QLineEdit *m_lineEditRoleName = nullptr;
    QLineEdit *m_lineEditNode = nullptr;
    QLabel *m_labelName = nullptr;
    QLabel *m_labelNote = nullptr;
};

#pragma once

#include "PrivilegeEditorBase.h"

class QAction;
class QLineEdit;
class ZqTreeViewComboBox;

// The user editor: a user's name, password, role, organization and note,
// and his own menu, channel, face library, temporary-library and plate
// library privileges, all within those of the chosen role (and of the
// operator). A new user starts without a role: the operator must choose
// one, and the role's privileges then start granted.
//
// Names and passwords travel as typed. The stored password is never shown:
// while modifying the field starts empty and a save without a typed
// password keeps the old one. A change keeps what the form does not show:
// real name, phone, e-mail and lock, and, while the user keeps his role,
// the libraries he holds beyond it (offered beside the role's). His channel
// privileges are what he holds at the save with the operator's changes on
// it, on every channel whatever organization the tree shows, as far as his
// role holds them; a channel privilege the role does not hold is greyed,
// not offered. A change that leaves his rights as the form showed them
// sends his record alone, so that they stay as the platform keeps them
// (grants of his own, or his role's) however the form would have written
// them. Created hidden by the user table and shown per user by showDialog;
// every show reloads the form 500 ms later.
class UserEditWidget : public PrivilegeEditorBase
{
    Q_OBJECT

public:
    explicit UserEditWidget(QWidget *parent = nullptr);

    // 0 or less adds a user.
    void showDialog(int userId);
    int userId() const { return m_nUserId; }

    void initForm() override;
    void initTranslation() override;
    bool checkLineEdit(QLineEdit *lineEdit, QString &error) override;

    bool addOrUpdateUserInfo(QString &error);
    // The operator's temporary library (code "003"), or kNoTempLibrary.
    int getTempLibraryId() const;

signals:
    void signalEditUserFinised(bool added);

public slots:
    void slotRoleChanged(int index);
    void viewPassword(bool);

protected:
    void doAfterWidgetShow() override;

    std::vector<OstrelMenuPrivilege> offeredMenus() const override;
    void offeredDevices(std::vector<OstrelDevice> &devices, ClientCache::ChannelVectors &channels) const override;
    bool isMenuGranted(int menuId) const override;
    // Beyond the operator's own bound: a user of a role other than the
    // administrators' holds only what his role holds.
    QString whyNotGrantable(int channelId, int privilegeId) const override;
    void connectLists() override;
    void disconnectLists() override;
    QList<QLineEdit *> checkedFields() const override;
    bool sendSave(QString &error) override;
    bool isAdding() const override;
    void reportFinished(bool added) override;

private:
    // The rights a save sends: menus, channel lists and library masks, in
    // the order sent.
    struct Rights {
        std::vector<int32_t> menus;
        PrivilegeRules::ChannelLists channels;
        std::vector<ST_MSGPersonGroupIDInfo> masks;
        bool operator==(const Rights &other) const;
    };
    // What the form would send now for the selected role, keeping of what
    // it does not show what is held (the user's rights) as far as offered
    // (the role's).
    Rights shownRights(const PrivilegeRules::PrivilegeMap &held, const PrivilegeRules::PrivilegeMap &offered) const;
    // The same with what the user and his role hold read again: what they
    // gained since the form was loaded is kept too.
    bool rightsToSend(Rights &rights);

    bool getUserInfoToEdit();
    void organizeRoleComboBox();
    bool organizeOrgaComboBox();
    void organizeLibraries();
    void rebuildForRole();
    const OstrelRole *selectedRole() const;
    void setPasswordShown(bool isShown);

    int m_nUserId = -1;
    OstrelUser m_user;
    OstrelGetUserResponseMessage m_userAnswer;
    OstrelGetUserChannelResponseMessage m_userChannels;
    std::vector<OstrelMenuPrivilege> m_userMenus;
    std::vector<OstrelRole> m_roles;
    OstrelGetRoleResponseMessage m_roleAnswer;
    OstrelGetRoleChannelResponseMessage m_roleChannels;
    // The rights the form showed once loaded for a change; a save that
    // would send the same keeps the user's rights untouched.
    Rights m_loadedRights;
    bool m_hasLoadedRights = false;
    bool m_isPasswordShown = false;

    QLineEdit *m_lineEditUserName = nullptr;
    QLineEdit *m_lineEditPassword = nullptr;
    QLineEdit *m_lineEditNote = nullptr;
    QComboBox *m_comboBoxRole = nullptr;
    QLabel *m_labelName = nullptr;
    QLabel *m_labelPassword = nullptr;
    QLabel *m_labelRole = nullptr;
    QLabel *m_labelNote = nullptr;
    QAction *m_eye = nullptr;
};

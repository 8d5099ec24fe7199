#pragma once

#include "BaseWidget.h"
#include "Node.h"

#include <OstrelMessages.h>

#include <QHash>

class DeviceInOrgaWidget;
class OrganizationAddWidget;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class UserInOrgaWidget;
class ZqMessageDialog;
class ZqTreeView;

// The organizations page (function 9): the organization tree, the current
// organization's details edited in place, the add dialog, deletion after
// the checks for sub-organizations, users, roles and devices, and the users
// and devices of the current organization below the details.
//
// The page keeps the current organization's id and looks the cached record
// up when it needs it, so a record removed from the cache is never used.
// GUI thread; requests are synchronous.
class OrganizationWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit OrganizationWidget(QWidget *parent = nullptr);

    // The code a new child of the parent gets: the parent's code and the
    // first number no code below it ends in; empty when none is free.
    static QString getNewOrgaCode(int parentId);

    OrganizationAddWidget *addDialog() const { return m_addDialog; }
    ZqMessageDialog *confirmDialog() const { return m_confirm; }
    ZqTreeView *tree() const { return m_treeViewOrga; }
    UserInOrgaWidget *userTab() const { return m_userTab; }
    DeviceInOrgaWidget *deviceTab() const { return m_deviceTab; }
    int currentOrgaId() const { return m_nCurrentId; }
    bool isEditing() const;

signals:
    void signalCurOrgaChanged(int orgaId);

public slots:
    void on_pushButtonAdd_clicked();
    void on_pushButtonEdit_clicked();
    void on_pushButtonSave_clicked();
    void on_pushButtonCancel_clicked();
    void on_pushButtonDelete_clicked();
    void slotOrgaTreeItemClicked(Node node);
    void slotOrgaInfoChanged(OstrelOrga orga, OstrelOperatorType type);
    // False, with the record untouched on the platform, when a sibling has
    // the name, no code is free or the request failed.
    bool slotAddOrUpdateOrg(OstrelOrga &orga);
    void slotConfirmDeleteOrg();

protected:
    void initForm() override;
    void initTranslation() override;
    bool checkLineEdit(QLineEdit *lineEdit, QString &error) override;
    void doAfterWidgetShow() override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void buildForm();
    void showOrgaInfo(const OstrelGroup &orga);
    void selectRootOrga();
    void initParentOrgaCombo();
    bool checkOrgaInput();
    void setEditMode(bool isEditing);
    bool refuseDeletion(bool isRefused, const QString &text);

    int m_nCurrentId = 0;
    OstrelGroup m_working;
    OrganizationAddWidget *m_addDialog = nullptr;
    ZqMessageDialog *m_confirm = nullptr;
    QAction *m_actionAdd = nullptr;
    QAction *m_actionDelete = nullptr;
    QAction *m_actionEdit = nullptr;
    QLabel *m_label7 = nullptr;
    QLabel *m_label = nullptr;
    QLabel *m_labelName = nullptr;
    QLabel *m_labelContact = nullptr;
    QLabel *m_labelAddress = nullptr;
    QLabel *m_labelParentOrg = nullptr;
    QLabel *m_labelPhone = nullptr;
    QPushButton *m_pushButtonAdd = nullptr;
    QPushButton *m_pushButtonEdit = nullptr;
    QPushButton *m_pushButtonSave = nullptr;
    QPushButton *m_pushButtonCancel = nullptr;
    QPushButton *m_pushButtonDelete = nullptr;
    QLineEdit *m_lineEditName = nullptr;
    QLineEdit *m_lineEditContact = nullptr;
    QLineEdit *m_lineEditAddress = nullptr;
    QLineEdit *m_lineEditPhone = nullptr;
    QHash<QLineEdit *, QLabel *> m_fieldErrors; // each field's error label
    QComboBox *m_comboBoxOrag = nullptr;
    ZqTreeView *m_treeViewOrga = nullptr;
    QTabWidget *m_tabWidget = nullptr;
    UserInOrgaWidget *m_userTab = nullptr;
    DeviceInOrgaWidget *m_deviceTab = nullptr;
};

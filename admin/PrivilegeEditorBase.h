#pragma once

#include "ClientCache.h"
#include "PrivilegeRules.h"
#include "ZqDialog.h"

#include <OstrelMessages.h>

#include <QMap>
#include <QVector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class ZqTreeView;
class ZqTreeViewExt;

// What the role editor and the user editor share: the menu privilege list
// with its parent/child rule and select-all box, the channel privileges the
// checked menus carry, the organization/device/channel tree whose check
// marks show the current channel privilege, the person-group tree, and the
// channel lists a save sends.
//
// Each subclass names where the menus and devices come from (the operator's
// own for a role, the chosen role's for a user) and builds its requests.
// The lists are rebuilt with their connections dropped, so filling them
// never re-enters the slots. A load that failed leaves both save buttons
// disabled until a load succeeds, so a partial form is never saved.
//
// GUI thread only; requests are synchronous and serve events while trees
// are built.
class PrivilegeEditorBase : public ZqDialog
{
    Q_OBJECT

public:
    // Library kinds as the platform numbers them.
    static constexpr int kFaceLibraryKind = 1;
    static constexpr int kPlateLibraryKind = 2;
    static constexpr int kTemporaryLibraryKind = 3;
    // No temporary library to send.
    static constexpr int kNoTempLibrary = -99999;

    explicit PrivilegeEditorBase(QWidget *parent = nullptr);

    // For tests and the subclasses' saves.
    const PrivilegeRules::PrivilegeMap &workingMap() const { return m_working; }
    bool isSaveEnabled() const;

public slots:
    // Save closes the dialog, Save and new keeps it open on an empty form;
    // both only after a save that succeeded.
    void on_pushButtonAdd_clicked();
    void on_pushButtonContinue_clicked();
    void on_pushButtonClose_clicked();
    void on_pushButtonCancel_clicked();
    void slotOrgaChanged(int index);
    void slotMenuPrivalegeChanged(QListWidgetItem *item);
    void slotChannelPrivilegeChanged(QListWidgetItem *current, QListWidgetItem *previous);
    void stateChangedItems(QVector<Node> nodes);
    void checkBoxChanged(int state);

protected:
    // Builds the common form; fieldsGrid receives the subclass's fields,
    // personTab the person tab's content above the person tree.
    void buildForm(const QString &personTreeName, QSize size);
    QGridLayout *fieldsGrid() const { return m_fields; }
    QVBoxLayout *personTabLayout() const { return m_personLayout; }

    // The menus to offer, in the order to show.
    virtual std::vector<OstrelMenuPrivilege> offeredMenus() const = 0;
    // The devices and their channels the tree may show.
    virtual void offeredDevices(std::vector<OstrelDevice> &devices, ClientCache::ChannelVectors &channels) const = 0;
    // Whether a menu starts checked.
    virtual bool isMenuGranted(int menuId) const = 0;
    virtual void connectLists() = 0;
    virtual void disconnectLists() = 0;
    // The text fields a save checks first, the save's request (false with
    // the error text), whether the form adds, and the editor's own
    // finished signal.
    virtual QList<QLineEdit *> checkedFields() const = 0;
    virtual bool sendSave(QString &error) = 0;
    virtual bool isAdding() const = 0;
    virtual void reportFinished(bool added) = 0;

    void doAfterWidgetHide() override;
    // Never after a failed load; the checked fields, then the request, whose
    // failure shows as an error toast.
    bool save();

    void organizeMenuPrivileges();
    void organizeChannelPrivileges();
    bool organizeDeviceTree(bool update);
    OstrelGroup *selectedOrga() const;
    int currentPrivilegeId() const;
    std::vector<int32_t> checkedMenuIds() const;
    PrivilegeRules::ChannelLists channelLists(PrivilegeRules::SaveOptions options) const;
    // The library masks a save sends, each with its library's kind: the
    // checked face libraries, then the temporary library when tempLibraryId
    // names one, then every plate library with the operator's own mask.
    std::vector<ST_MSGPersonGroupIDInfo> libraryMasks(int tempLibraryId = kNoTempLibrary, int tempMask = 0) const;
    void setLoadOk(bool isOk);
    void showLoadFailed();

    QLabel *m_labelTitle = nullptr;
    QPushButton *m_pushButtonClose = nullptr;
    QComboBox *m_comboBoxOrga = nullptr;
    QLabel *m_labelOrga = nullptr;
    QLabel *m_groupTitle = nullptr;
    QCheckBox *m_checkBoxSelectAll = nullptr;
    QListWidget *m_listWidgetMenuPrivilege = nullptr;
    QTabWidget *m_tabWidget = nullptr;
    QListWidget *m_listWidgetChannelPrivilege = nullptr;
    ZqTreeView *m_treeView = nullptr;
    ZqTreeViewExt *m_personTree = nullptr;
    QPushButton *m_pushButtonContinue = nullptr;
    QPushButton *m_pushButtonAdd = nullptr;
    QPushButton *m_pushButtonCancel = nullptr;

    PrivilegeRules::PrivilegeMap m_working;
    QMap<int, OstrelChannelPrivilege> m_lookup;
    std::vector<int32_t> m_shownChannels;

private:
    void connectBase();

    QGridLayout *m_fields = nullptr;
    QVBoxLayout *m_personLayout = nullptr;
    bool m_isLoadOk = true;
};

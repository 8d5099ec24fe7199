#pragma once

#include "ClientCache.h"
#include "PrivilegeRules.h"
#include "ZqDialog.h"

#include <OstrelMessages.h>

#include <QHash>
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
// marks show the current channel privilege, the face library tree with the
// temporary-library boxes, the plate library tree, and the channel lists
// and library masks a save sends.
//
// Every kind of right the platform keeps is shown as it will be stored: a
// library row is ticked exactly when it goes with the query bit, its
// operations as they go, and what the editor may not grant is shown greyed
// (a channel on which the current channel privilege cannot be granted, with
// the reason in its tip). A save stores the changes the operator made since
// the load on what is held then, on every channel, whatever organization
// the tree shows.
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
    // The administrators' role: its users grant every right, and hold any.
    static constexpr int kAdministratorsRole = 1;

    explicit PrivilegeEditorBase(QWidget *parent = nullptr);

    // For tests and the subclasses' saves.
    const PrivilegeRules::PrivilegeMap &workingMap() const { return m_working; }
    const PrivilegeRules::PrivilegeMap &loadedMap() const { return m_loaded; }
    bool isSaveEnabled() const;
    // Library masks by library id.
    using Masks = QMap<int, int>;
    // The library masks the trees and boxes show, as a save sends them:
    // kind -> library -> mask (the temporary library under kTempLibraryKey).
    QMap<int, Masks> shownMasks() const;
    static constexpr int kTempLibraryKey = 0;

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
    // The temporary library's Edit needs its query right: it follows the
    // "Temporary library" box.
    void slotTempLibQueryChanged(int state);

protected:
    // Builds the common form; fieldsGrid receives the subclass's fields.
    void buildForm(const QString &personTreeName, QSize size);
    QGridLayout *fieldsGrid() const { return m_fields; }
    // A hidden error label for a checked field, for the subclass to place
    // below it: the field's checks (on leaving it and on saving) keep what
    // was typed and say there why it is refused.
    QLabel *makeFieldError(QLineEdit *field);
    // Hides every field's error label and its tip (a form loaded afresh).
    void hideFieldErrors();
    // Shows a field's rule as its placeholder, the field at least as wide
    // as the rule needs (in either language).
    static void showRule(QLineEdit *field, const QString &rule);
    // The texts of the library tabs and boxes, and the privilege lists'
    // names.
    void initLibraryTexts();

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
    // The ids of the channel privilege list, in its order.
    QVector<int> listedPrivilegeIds() const;
    std::vector<int32_t> checkedMenuIds() const;
    // Marks the form as loaded: the rights the working map starts from and
    // the menus ticked. A save stores the changes made since, on every
    // channel, whatever organization the tree shows then.
    void markLoaded();
    // The channel privileges of the menus ticked at the load that no menu
    // ticked now lists: a save takes them from every channel.
    QVector<int> droppedPrivilegeIds() const;
    // The channel lists a save sends over base (what is held now, read
    // again at the save; the rights loaded when adding): base with the
    // operator's changes (PrivilegeRules::changedRights).
    PrivilegeRules::ChannelLists channelLists(const PrivilegeRules::PrivilegeMap &base) const;
    // Why a channel privilege cannot be granted on a channel, empty when it
    // can. The tree offers only what can be granted: a channel where the
    // current privilege cannot be is greyed with this reason. The operator
    // grants what he holds himself (an administrator everything); the user
    // editor adds the role's bound.
    virtual QString whyNotGrantable(int channelId, int privilegeId) const;
    QString whyMenuNotGrantable(int menuId) const;
    // The first right the operator granted since the load (a menu of menus,
    // a channel privilege of the working map) that cannot be granted, as
    // the text of a save refused for it; empty when every one can.
    QString refusedChange(const std::vector<int32_t> &menus) const;
    // The text of a save the platform refused: a refusal of rights says so.
    static QString refusalText(int code, const QString &platformError);
    bool isOperatorAdministrator() const;
    static QString channelText(int channelId);
    QString privilegeText(int privilegeId) const;
    // "<privilege> on <channel>", as the reasons name a right.
    QString rightOnChannel(int channelId, int privilegeId) const;
    // The library masks a save sends, each with its library's kind: the
    // checked face libraries, the temporary library (when the operator has
    // one) with the mask its boxes show, the checked plate libraries.
    std::vector<ST_MSGPersonGroupIDInfo> libraryMasks() const;

    // Fills a library tree. Each offered node carries in its privilege the
    // mask the editor may grant there; held is what is stored, shown as far
    // as it may be granted: a row ticked for the query bit, partly ticked
    // for operations without it.
    void fillLibraryTree(ZqTreeViewExt *tree, QVector<Node> offered, const Masks &held);
    // What a change sends beside the masks the trees show: the masks held
    // now (read again: a library added meanwhile counts) on face and plate
    // libraries the trees never showed, and the bits of a shown one the
    // editor could not grant. False, adding nothing, when they could not be
    // read.
    bool keepUnshownMasks(int roleId, int userId, std::vector<ST_MSGPersonGroupIDInfo> &masks) const;
    // The temporary-library boxes: the mask that may be granted, the one held.
    void setTempLibrary(int offered, int held);
    // The operator's own masks of a kind (1 face, 2 plate) by library id, and
    // his temporary library (kNoTempLibrary when none) with his mask on it.
    static Masks ownMasks(int kind);
    static int ownTempLibrary(int *mask);
    // The stored masks of a role (roleId above 0) or else of a user, of one
    // kind; the temporary library's as one mask under kTempLibraryKey.
    static bool readMasks(int roleId, int userId, int kind, Masks &held);
    void setLoadOk(bool isOk);
    void showLoadFailed();
    // For a subclass's sendSave: the form restates what is stored, so
    // nothing was sent (nor logged); Save just closes the dialog.
    void markUnchanged() { m_isUnchanged = true; }
    // A record whose rights the platform keeps as they are (a built-in
    // role): every privilege list, tree and box shows what is held, read
    // only, and the reason stands above them. An empty reason makes them
    // editable again.
    void setPrivilegesReadOnly(const QString &reason);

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
    ZqTreeViewExt *m_plateTree = nullptr;
    QCheckBox *m_checkBoxTempLibQuery = nullptr;
    QCheckBox *m_checkBoxEdit = nullptr;
    // The operator's temporary library, as the platform names it to him.
    int m_tempLibraryId = kNoTempLibrary;
    int m_tempOffered = 0;
    QPushButton *m_pushButtonContinue = nullptr;
    QPushButton *m_pushButtonAdd = nullptr;
    QPushButton *m_pushButtonCancel = nullptr;

    PrivilegeRules::PrivilegeMap m_working;
    // The rights and menus the form was loaded with (markLoaded).
    PrivilegeRules::PrivilegeMap m_loaded;
    std::vector<int32_t> m_loadedMenus;
    // Per library kind, the mask the trees may grant on each library shown.
    QMap<int, Masks> m_grantable;
    QMap<int, OstrelChannelPrivilege> m_lookup;

private:
    static QString menuName(const OstrelMenuPrivilege &menu);
    void retranslatePrivilegeLists();
    void connectBase();

    QGridLayout *m_fields = nullptr;
    // Whether the operator is an administrator, once known for this
    // build, save or showing.
    mutable bool m_isAdministrator = false;
    mutable bool m_isAdministratorKnown = false;
    QHash<QLineEdit *, QLabel *> m_fieldErrors;
    bool m_isLoadOk = true;
    bool m_isUnchanged = false;
    QLabel *m_readOnlyReason = nullptr;
};

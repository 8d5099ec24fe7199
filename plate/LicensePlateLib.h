#pragma once

#include "BaseWidget.h"
#include "Node.h"
#include "ZqTableRecords.h"

#include <OstrelArchive.h>
#include <OstrelArchiveGroup.h>

#include <QList>
#include <QPointer>

#include "AddLicensePlateInfo.h"
#include "PlateWorkbookTransfer.h"
class AddLicensePlateLib;
class ExportLicensePlateInfo;
class LicensePlateLibTrreView;
class QLabel;
class QPushButton;
class ZqLoaddingWidget;
class ZqMessageDialog;
class ZqPageToolView;
class ZqTableView;

// The plate library page: the library tree on the left; on the right the
// current library's name, its library buttons, the plate buttons, the table
// of its plate records and the paging bar. Libraries are added and edited
// through AddLicensePlateLib, records through AddLicensePlateInfo; deletes
// happen here after a confirmation. Every button follows the current
// library's mask (1 add, 2 delete, 4 edit), which the platform enforces as
// well.
//
// A library delete is refused for the root, a library with sub-libraries,
// one that a plate strategy compares against and one that holds plates (a
// fresh one-record query of that library, never the listing shown). After a
// library add, every plate strategy channel whose libraries included all
// libraries known before the add is extended to all of them; a failed
// extension names its channels. Refusals are warnings (kind 2), failed
// requests errors (kind 3).
//
// A load asked while one runs is dropped. GUI thread only; every request is
// synchronous.
class LicensePlateLib : public BaseWidget
{
    Q_OBJECT

public:
    explicit LicensePlateLib(QWidget *parent = nullptr);

    LicensePlateLibTrreView *libTree() const { return m_tree; }
    ZqTableView *table() const { return m_table; }
    ExportLicensePlateInfo *exportDialog() const { return m_exportDialog; }
    ZqPageToolView *pageTool() const { return m_pageTool; }
    ZqMessageDialog *confirmDialog() const { return m_confirm; }
    AddLicensePlateLib *libDialog() const { return m_libDialog; }
    AddLicensePlateInfo *plateDialog() const { return m_plateDialog; }
    int currentLibId() const { return m_curLibId; }
    // The ids of the libraries the page knows, in node order.
    QList<int> knownLibraryIds() const { return m_libraryIds; }
    // The table's columns (for the header texts and sort kinds).
    static QList<ZqTableColumn> columns();

    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override;

signals:
    void signalAddLib();
    void signalModifyLib();
    void signalDeleteLib();

public slots:
    void slot_RefreshWidget();
    void updateUI();
    void slotGoToPage(int pageNum, int pageSize);
    void slotGetLicensePlate(const QList<int> &libIds, int pageNum = 1, int pageSize = 10);
    void slotTreeSelect(int libId);
    void slotRefreshList();

    void on_enterPushButton_clicked();
    void slotOperatorButtonClicked(ZqOperatorType type, const QString &key);
    void slotAddPerson();
    void slotModifyPerson();
    void createAddLicensePlateInfoWidget();
    void slot_closeLicensePlateDlg();

    void on_deletePushButton_clicked();
    void slotConfirmToDeletePerson(const QList<int> &ids);
    void slotConfirmToDeletePersons();
    void slotDeletePersonAndFace(const QList<int> &ids);

    void on_addlibPushButton_clicked();
    void on_pushButtonAddLib_clicked();
    void slotAddLib(int libId, int parentId, const QString &code);
    void on_pushButtonEditLib_clicked();
    void slotEditLib(int libId, int parentId, const QString &code, OstrelArchiveGroup *group);
    void createLibWidget();
    void slotShowAddLib();
    void slotModifyLib();

    void on_pushButtonDeleteLib_clicked();
    void slotDeletePersonGroup();
    void slotDeleteLib(int libId, int parentId, const QString &code);
    void slotShowDeleteLib();
    void slotShowDeleteRootLib();
    void slotDelDefaultRoot();

    // Workbooks: import into the current library, the export dialog, the
    // export of the listed page.
    void on_importPushButton_clicked();
    void slotImportFileSelected(const QString &path);
    void on_exportPushButton_clicked();
    void slot_StartExportLicensePlate(const QString &path);
    void slotExportSuccess();

protected:
    // Plain widget handling: the page itself has no Enter or Escape action.
    bool event(QEvent *event) override;

private:
    void buildForm();
    void updatePageTool();
    void applyMask(int mask);
    int pageSize() const;
    // The listed plates' rows in the current language.
    QList<ZqTableDataList> plateRows() const;
    // Extends the plate strategies that covered every library in before.
    void addNewLibToStrategies(const QList<int> &before);

    LicensePlateLibTrreView *m_tree = nullptr;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_addlibPushButton = nullptr;
    QLabel *m_libName = nullptr;
    QPushButton *m_pushButtonAddLib = nullptr;
    QPushButton *m_pushButtonDeleteLib = nullptr;
    QPushButton *m_pushButtonEditLib = nullptr;
    QPushButton *m_enterPushButton = nullptr;
    QPushButton *m_deletePushButton = nullptr;
    QPushButton *m_importPushButton = nullptr;
    QPushButton *m_exportPushButton = nullptr;
    ZqTableView *m_table = nullptr;
    ZqPageToolView *m_pageTool = nullptr;
    ZqMessageDialog *m_confirm = nullptr;
    AddLicensePlateLib *m_libDialog = nullptr;
    QPointer<AddLicensePlateInfo> m_plateDialog;
    ExportLicensePlateInfo *m_exportDialog = nullptr;
    PlateWorkbookTransfer m_transfer { this };

    int m_curLibId = 2;
    Node m_curNode;
    QList<OstrelArchive> m_listed;
    int m_firstListedNumber = 1; // the row number of m_listed's first plate
    QList<int> m_libraryIds;
    QList<int> m_idlist;
    QString m_lastOperatorKey;
    bool m_isLoading = false;
    // A reload after an import: its "search finished" would replace the
    // import's closing counts on screen.
    bool m_isReloadQuiet = false;
};

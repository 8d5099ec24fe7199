#pragma once

#include "BaseWidget.h"
#include "Node.h"
#include "ZqTableRecords.h"

#include "OstrelMessages.h"

#include <QMap>
#include <QPointer>
#include <QVector>

#include <map>
#include <string>
#include <vector>

class AddLibWidget;
#include "DevProgressDialog.h"
class EnterPerson;
class LibTreeView;
class Piclab;
class PersonSearchDlg;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class ZqFlowView;
class ZqMessageDialog;
class ZqPageToolView;
class ZqTableView;

// What a card download carries: the person, his library and the face's
// remote path (ids -99999 until set).
struct PersonFaceInfo {
    int personId = -99999;
    int groupId = -99999;
    std::string faceUrl;
};

// The face library page (function 13): the library tree on the left; on the
// right the chosen library's persons, one page at a time, as table rows or
// as picture cards, with the library's add, edit and delete, the person
// tool row (add, delete, import, export, filter, list and card mode) and the
// paging bar; or the temporary library page when the tree's temporary entry
// is chosen. Every button that changes something is shown only for the bits
// of the library's operation mask (1 add, 2 delete, 4 edit, 8 view), and the
// slots behind them check the same bits.
//
// The temporary library page, the import menu and task and the export
// dialog are neighbours made through the NeighbourRegistry; while one is
// not registered, what depends on it is hidden. Requests are synchronous on
// the GUI thread; face pictures come from the transfer service as posted
// events.
class AIPersonManage : public BaseWidget
{
    Q_OBJECT

public:
    static constexpr int kDefaultPageSize = 50;

    explicit AIPersonManage(QWidget *parent = nullptr);
    ~AIPersonManage() override;

    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override;

    // The parts, for the tests and the plate library page that hosts this.
    LibTreeView *libTree() const { return m_libTree; }
    ZqTableView *personTable() const { return m_table; }
    ZqFlowView *cardView() const { return m_flowView; }
    ZqPageToolView *pageTool() const { return m_pageTool; }
    ZqMessageDialog *confirmDialog() const { return m_confirm; }
    QStackedWidget *libStack() const { return m_stackedLib; }
    QStackedWidget *modeStack() const { return m_stackedMode; }
    QWidget *tempLibPage() const { return m_tempLibPage; }
    PersonSearchDlg *filterDialog() const { return m_filter; }
    EnterPerson *personEditor() const { return m_personEditor; }
    AddLibWidget *libEditor() const { return m_libEditor; }
    DevProgressDialog *importProgress() const { return m_importProgress; }
    QList<Piclab *> cards() const { return m_cardMap.keys(); }
    const OstrelGetPersonRequestMessage &personQuery() const { return m_personQuery; }
    int operatorSet() const { return m_operatorSet; }
    int currentLibId() const { return m_currentLibId; }
    QPushButton *button(const char *objectName) const;
    // Shows the buttons the library's operation mask allows (1 add, 2
    // delete, 4 edit, 8 view) and sets the rows' operations; a mask outside
    // 0..15 allows nothing.
    void updateOperatorButtons(int mask);

    // The rows of one page, first running number first.
    static QList<ZqTableDataList> organizeTableData(
        const std::vector<OstrelPerson> &persons, int first, const LibTreeView *tree);
    static void organizeHeaders(QList<ZqTableColumn> &columns);

signals:
    void signalAddLib();
    void signalModifyLib();
    void signalDeleteLib();

public slots:
    void slot_refreshWidget();
    void updateUI();
    void slotTreeSelect(int libId);
    void slotNoGroup();
    void slotGoToPage(int pageNum, int pageSize);
    void slotGetPerson(const std::vector<int> &ids, int pageNum = 1, int pageSize = 10);
    void slotRefreshTable();
    void on_listPushButton_clicked();
    void on_marginPushButton_clicked();
    void on_enterPushButton_clicked();
    void on_deletePushButton_clicked();
    void on_copyPushButton_clicked() { }
    void on_pushButtonSearch_clicked();
    void on_importPushButton_clicked();
    void on_exportPushButton_clicked();
    void slotStartFilterSearch(OstrelGetPersonRequestMessage request);
    void slotOperatorButtonClicked(ZqOperatorType type, const QString &personId);
    void slotEditPerson();
    void slotDeletePerson();
    void slotConfirmToDeletePerson(const std::vector<int> &ids);
    void slotConfirmToDeletePersons();
    void slotDeletePersonAndFace(const std::vector<int> &ids);
    void slotAddPerson();
    void slotModifyPerson();
    // A person's face has been downloaded: his card shows it.
    void slotAddWidget(const PersonFaceInfo &info);

    // Libraries.
    void on_addlibPushButton_clicked();
    void on_pushButtonAddLib_clicked();
    void on_pushButtonEditLib_clicked();
    void on_pushButtonDeleteLib_clicked();
    void slotAddLib(int libId, int parentId, const QString &code);
    void slotEditLib(int libId, int parentId, const QString &code, OstrelPersonGroup *group);
    void slotConfirmDelLib();
    void slotDeletePersonGroup();
    void slotDeleteLib(int libId, int parentId, const QString &code);
    void slotShowAddLib();
    void slotModifyLib();
    void slotShowDeleteLib();
    void slotShowDeleteRootLib();
    void slotDelDefaultRoot();
    void slotRefreshList();

    // Import and export.
    void slotImportFile(QString path);
    void slotImportProgress(int total, int failed, int succeeded);
    void slotImportSteps(int done, int steps);
    void slotImportSummary(int added, int refused, QString refusal);
    // An import created libraries or added persons: the tree and the first
    // page of the list again.
    void slotImportChangedLibraries();
    void slotImportResult(QString resultPath);
    void slotShowExport();

protected:
    bool event(QEvent *event) override;

private:
    // One page of the library's persons into the table or the cards; false
    // (after its toast) when the query failed. paging gets the answer's own.
    bool loadPersons(const std::vector<int> &ids, int pageNum, int size, OstrelPaging *paging);
    void buildForm();
    void createPersonWidget();
    void createLibWidget();
    void clearFlowLayout();
    // The person's card (made when missing, without a picture); null for a
    // person not on the page.
    Piclab *addPersonCard(const PersonFaceInfo &info);
    void downloadPic(const QString &path, const PersonFaceInfo &info);
    const OstrelPerson *getPersonById(int id) const;
    void editPerson(int id);
    void toast(const QString &text, int kind);
    int pageSize() const;
    bool isListMode() const;
    // Comparison and stranger strategies that listed every library known
    // before an addition are given the new full list, one channel a request.
    void extendCompareStrategies(const QVector<Node> &known);
    // Writes the import result over the confirmed file through a temporary
    // file beside it; false (and the old file kept) when that fails.
    static bool replaceFile(const QString &source, const QString &target);
    // Where an import result is proposed: the folder chosen last, else the
    // program's folder when writable, else the documents folder.
    static QString importResultFolder();

    LibTreeView *m_libTree = nullptr;
    QLabel *m_faceLabel = nullptr;
    QPushButton *m_addLibTopButton = nullptr;
    QStackedWidget *m_stackedLib = nullptr;
    QWidget *m_tempLibPage = nullptr; // the neighbour, or an empty page
    QWidget *m_personPage = nullptr;
    QLabel *m_libName = nullptr;
    QPushButton *m_addLibButton = nullptr;
    QPushButton *m_deleteLibButton = nullptr;
    QPushButton *m_editLibButton = nullptr;
    QFrame *m_line = nullptr;
    QPushButton *m_enterButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QPushButton *m_importButton = nullptr;
    QPushButton *m_exportButton = nullptr;
    QPushButton *m_copyButton = nullptr;
    QPushButton *m_searchButton = nullptr;
    QPushButton *m_listButton = nullptr;
    QPushButton *m_cardButton = nullptr;
    QStackedWidget *m_stackedMode = nullptr;
    ZqFlowView *m_flowView = nullptr;
    ZqTableView *m_table = nullptr;
    ZqPageToolView *m_pageTool = nullptr;

    EnterPerson *m_personEditor = nullptr;
    AddLibWidget *m_libEditor = nullptr;
    ZqMessageDialog *m_confirm = nullptr;
    QString m_rowKey;
    std::vector<OstrelPerson> m_persons;
    std::map<int, std::vector<std::string>> m_faces;
    QMap<Piclab *, PersonFaceInfo> m_cardMap;
    QMap<int, PersonFaceInfo *> m_downloads; // task id -> user data
    // Faces already on their way, by remote path: persons sharing a face
    // wait for its one download instead of writing the same file at once.
    QMap<std::string, QList<PersonFaceInfo>> m_sameFace;
    bool m_isLoading = false;
    int m_currentLibId = 1;
    QPointer<DevProgressDialog> m_importProgress;
    QPointer<QObject> m_importTask;
    // The closing message of the import under way and its kind.
    QString m_importSummary;
    int m_importTotal = 0; // the persons of the import under way
    int m_importSummaryKind = ZqMessageBoxFlowDownWidget::Success;
    QWidget *m_exportDialog = nullptr;
    QWidget *m_importMenu = nullptr;
    Node m_currentNode;
    std::vector<int> m_idlist;
    PersonSearchDlg *m_filter = nullptr;
    OstrelGetPersonRequestMessage m_personQuery;
    int m_operatorSet = OperatorEdit | OperatorDelete;
    QVector<Node> m_libNodes;
};

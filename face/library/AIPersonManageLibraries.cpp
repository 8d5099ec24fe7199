// The library operations of the face library page: add, edit and delete,
// the tree reloads, the strategy upkeep after an addition, and the import
// and export triggers.
#include "AIPersonManage.h"

#include "AddLibWidget.h"
#include "DevProgressDialog.h"
#include "FaceFileChooser.h"
#include "ImportPersonTask.h"
#include "KPTClientAIManager.h"
#include "KPTClientDeviceParamManager.h"
#include "KptClient.h"
#include "LibTreeView.h"
#include "NeighbourRegistry.h"
#include "ZqMessageDialog.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QVariantMap>

#include <map>

namespace {

// slotImportResult stores the folder of the last saved result under this key and
// importResultFolder reads it back, so both must use the same text; changing it forgets the
// remembered folder.
const char kImportFolderKey[] = "AIPersonManage/importResultFolder";

} // namespace

void AIPersonManage::on_addlibPushButton_clicked()
{
    m_libTree->slotAddLib();
}

void AIPersonManage::on_pushButtonAddLib_clicked()
{
    // The selected library becomes the parent of the new one, so nothing happens while no library
    // is selected. The new library's own id goes in as -1, a value slotEditLib would refuse.
    if (m_currentNode.id <= 0)
        return;
    const QString code = m_libTree->organizeLibCode(m_currentNode.id);
    createLibWidget();
    m_libEditor->setLibInfo(-1, m_currentNode.id, code);
}

void AIPersonManage::on_pushButtonEditLib_clicked()
{
    if (m_currentNode.id <= 0)
        return;
    slotEditLib(m_currentNode.id, m_libTree->getParentId(m_currentNode.id), m_currentNode.key,
        m_libTree->getCurPersonGroup());
}

void AIPersonManage::on_pushButtonDeleteLib_clicked()
{
    m_libTree->slotDelteLib();
}

// Creates the one editor on first use; adding and editing share it. The early return also keeps
// the two connections single: a second pair would forward each addition or change twice.
void AIPersonManage::createLibWidget()
{
    if (m_libEditor)
        return;
    m_libEditor = new AddLibWidget(this);
    connect(m_libEditor, &AddLibWidget::signalAddLib, this, &AIPersonManage::signalAddLib);
    connect(m_libEditor, &AddLibWidget::signalModifyLib, this, &AIPersonManage::signalModifyLib);
}

void AIPersonManage::slotAddLib(int libId, int parentId, const QString &code)
{
    createLibWidget();
    m_libEditor->setLibInfo(libId, parentId, code);
}

void AIPersonManage::slotEditLib(int libId, int parentId, const QString &code, OstrelPersonGroup *group)
{
    // A bad id is told to the user, while a missing group just ends the call. The editor is filled
    // only after both checks, so a refused call leaves its former content alone.
    if (libId < 1) {
        toast(tr("TK_SenderInvalid"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    if (!group)
        return;
    createLibWidget();
    m_libEditor->setData(group);
    m_libEditor->setLibInfo(libId, parentId, code);
}

void AIPersonManage::slotConfirmDelLib()
{
    // Drops every receiver of the shared dialog, not just this one. Otherwise each request would
    // add another connection and one confirmation would delete several times, or run the action of
    // an earlier question. Other users of the dialog must therefore connect again before they show
    // it.
    disconnect(m_confirm, nullptr, nullptr, nullptr);
    connect(m_confirm, &ZqMessageDialog::signalConfirmed, this, &AIPersonManage::slotDeletePersonGroup);
    m_confirm->showMessage(getTitle(), tr("TK_PersonGroupDeleteConfirm"), ZqMessageDialog::Question);
}

void AIPersonManage::slotDeletePersonGroup()
{
    if (m_currentNode.id >= 1)
        slotDeleteLib(m_currentNode.id, m_libTree->getParentId(m_currentNode.id), m_currentNode.key);
}

// Deletes a library only after two questions to the server: whether a compare strategy still uses
// it and whether it still holds persons. A failed question ends the deletion as well, because no
// answer does not mean unused. The parent id and the code are not needed. Success is only
// announced through signalDeleteLib.
void AIPersonManage::slotDeleteLib(int libId, int, const QString &)
{
    if (libId <= 0) {
        toast(tr("TK_SenderInvalid"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    OstrelGetFaceCompareParamRequestMessage check;
    check.setServerUID(std::string());
    check.setUpdateTime(std::string());
    check.user_id = KptClient::getInstance()->m_nUserId;
    check.person_group_id = libId;
    check.param_type = 1;
    OstrelGetFaceCompareParamResponseMessage used;
    if (!manager->getFaceCompareParam(check, used)) {
        toast(manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    if (!used.getFaceCompareParam().empty()) {
        toast(tr("TK_GroupBusy"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    // The library's own total, whatever the page's filter shows.
    OstrelGetPersonRequestMessage count;
    count.setPersonGroupIDList({ libId });
    count.page_num = 1;
    // One record per page is enough, since the total comes with the paging: for 250 persons the
    // answer carries a total of 250.
    count.page_size = 1;
    OstrelGetPersonResponseMessage counted;
    // The count runs through the same manager whose paging record this page may rely on. The
    // record is saved before the query and put back even when the query failed, so that the
    // one-record request leaves no trace in it.
    const PageInfo pageInfo = manager->m_objPageInfo;
    const bool isCounted = manager->getPerson(count, counted);
    const int total = counted.paging.total_count;
    manager->m_objPageInfo = pageInfo;
    if (!isCounted) {
        toast(manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    // Either sign blocks the deletion: a total above zero, or a person in the list although the
    // total says zero.
    if (total > 0 || !counted.getPersonList().empty()) {
        toast(tr("TK_PersonBusy"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    OstrelDelPersonGroupRequestMessage request;
    request.setListID({ libId });
    OstrelDelPersonGroupResponseMessage response;
    if (manager->delPersonGroup(request, response))
        emit signalDeleteLib();
    else
        toast(tr("TK_DeleteFailed") + manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Error);
}

void AIPersonManage::slotShowAddLib()
{
    // The copy must be taken before slotRefreshList overwrites m_libNodes. With libraries 3 and 5
    // known and 8 added, a channel listing 3 and 5 is recognised as complete; compared against the
    // reloaded list it would lack 8 and be passed over.
    const QVector<Node> known = m_libNodes;
    slotRefreshList();
    toast(tr("TK_AddSuccess"), ZqMessageBoxFlowDownWidget::Success);
    extendCompareStrategies(known);
}

void AIPersonManage::slotImportChangedLibraries()
{
    // An import says nothing here: its own closing message counts what it
    // added and refused.
    const QVector<Node> known = m_libNodes;
    // The old list is copied above and the reload comes before the upkeep, because
    // extendCompareStrategies takes the old ids from its argument and the new ones from
    // m_libNodes.
    slotRefreshList();
    extendCompareStrategies(known);
    slotGoToPage(1, pageSize());
}

void AIPersonManage::slotModifyLib()
{
    slotRefreshList();
    toast(tr("TK_ModifySuccess"), ZqMessageBoxFlowDownWidget::Success);
}

void AIPersonManage::slotShowDeleteLib()
{
    slotRefreshList();
    toast(tr("TK_DeleteSuccess"), ZqMessageBoxFlowDownWidget::Success);
}

void AIPersonManage::slotShowDeleteRootLib()
{
    toast(tr("TK_Notleaf"), ZqMessageBoxFlowDownWidget::Warning);
}

void AIPersonManage::slotDelDefaultRoot()
{
    toast(tr("TK_DeleteRootFail"), ZqMessageBoxFlowDownWidget::Warning);
}

void AIPersonManage::slotRefreshList()
{
    QElapsedTimer timer;
    timer.start();
    m_libTree->ClearNotes();
    m_libTree->initLibTree();
    // The known libraries follow every reload, so that the upkeep compares
    // against what the operator last saw.
    m_libNodes = KPTClientAIManager::getInstance()->getPersonGroupNodes();
    qDebug() << "AIPersonManage::slotRefreshList load time " << timer.elapsed();
}

// Gives newly added libraries to the channels whose strategies covered all libraries before. It
// reads the stored strategies, picks at most one per channel and recognition type, and sends each
// back with the complete current id list. m_libNodes must already be reloaded, and known must hold
// the state before that. Without an answer or without strategies nothing is changed.
void AIPersonManage::extendCompareStrategies(const QVector<Node> &known)
{
    OstrelGetFaceCompareParamRequestMessage request;
    request.setServerUID(std::string());
    request.setUpdateTime(std::string());
    request.user_id = KptClient::getInstance()->m_nUserId;
    request.param_type = 1;
    OstrelGetFaceCompareParamResponseMessage response;
    KPTClientDeviceParamManager *manager = KPTClientDeviceParamManager::getInstance();
    if (!manager->getFaceCompareParam(request, response) || response.getFaceCompareParam().empty())
        return;
    QSet<int> knownIds;
    for (const Node &node : known)
        knownIds.insert(node.id);
    // A channel whose list holds every library known before the addition
    // covered them all; a list of as many other ids did not.
    std::map<std::string, OstrelArchiveCompareParam> comparisons;
    std::map<std::string, OstrelArchiveCompareParam> strangers;
    for (const OstrelArchiveCompareParam &param : response.getFaceCompareParam()) {
        const int recognition = param.strategy.get_recognition_type();
        if (recognition != 1 && recognition != 2)
            continue;
        // The two recognition types are collected apart, so a channel can have one strategy of
        // each type extended.
        auto &set = recognition == 1 ? comparisons : strangers;
        for (const auto &entry : param.channel_groups) {
            const QSet<int> listed(entry.second.begin(), entry.second.end());
            // The test asks whether the list holds all known ids. With 1, 2 and 3 known, the list
            // 1, 2, 3, 9 passes and 1, 2, 7 does not. An empty known set is ruled out first,
            // because every list contains it and every strategy would be extended.
            if (knownIds.isEmpty() || !listed.contains(knownIds))
                continue;
            set.emplace(entry.first, param); // the first one of a channel stays
        }
    }
    std::vector<int> ids;
    for (const Node &node : qAsConst(m_libNodes))
        ids.push_back(node.id);
    for (auto *set : { &comparisons, &strangers }) {
        for (auto &entry : *set) {
            OstrelArchiveCompareParam param = entry.second;
            // A strategy may name several channels, so the copy is cut down to the one that
            // qualified. If channel A lists 1 and 2, channel B lists only 1, and 3 was added to
            // the known 1 and 2, only A is sent, with 1, 2 and 3.
            param.channel_groups = { { entry.first, ids } };
            OstrelSetFaceCompareParamRequestMessage set;
            set.setFaceCompareParam(param);
            manager->setFaceCompareParam(set);
        }
    }
}

void AIPersonManage::on_importPushButton_clicked()
{
    if (m_importMenu)
        m_importMenu->show();
}

void AIPersonManage::slotImportFile(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QWidget *task = NeighbourRegistry::createNeighbour(
        QLatin1String(NeighbourRegistry::PersonImportTask), this, { path });
    if (!task)
        return;
    task->hide();
    m_importTask = task;
    // The task is known here only as a QWidget, so signals and slots are joined by their text. The
    // compiler does not check these signatures; a mismatch shows up only at run time, as a
    // connection that is not made.
    connect(task, SIGNAL(progress(int, int, int)), this, SLOT(slotImportProgress(int, int, int)));
    connect(task, SIGNAL(importProgress(int, int)), this, SLOT(slotImportSteps(int, int)));
    connect(task, SIGNAL(importSummary(int, int, QString)), this, SLOT(slotImportSummary(int, int, QString)));
    connect(task, SIGNAL(importResult(QString)), this, SLOT(slotImportResult(QString)));
    connect(task, SIGNAL(refreshTree()), this, SLOT(slotImportChangedLibraries()));
    // Started last, so that no signal of the run is emitted before its slot is connected.
    QMetaObject::invokeMethod(task, "start");
}

void AIPersonManage::slotImportProgress(int total, int failed, int succeeded)
{
    // The dialog appears with the first progress report, so a run that ends before reporting shows
    // none. slotImportResult removes it, and the next run builds its own.
    if (!m_importProgress) {
        m_importProgress = new DevProgressDialog(this, true);
        m_importProgress->setTipText(tr("TK_Import"));
        m_importProgress->startProgress(0, total);
        // Cancel, Escape or closing stops the run between two steps; the
        // dialog stays until the run says what it did.
        m_importProgress->setCancellable(true);
        connect(m_importProgress, &DevProgressDialog::cancelRequested, this, [this] {
            if (m_importTask)
                QMetaObject::invokeMethod(m_importTask, "cancel");
        });
    }
    m_importTotal = total;
    m_importProgress->updateProgress(total, failed, succeeded);
}

void AIPersonManage::slotImportSteps(int done, int steps)
{
    if (m_importProgress)
        m_importProgress->setStepProgress(done, steps);
}

// Proposes the last used folder if it still exists, then the program's folder if it can be written
// to, and otherwise the documents folder.
QString AIPersonManage::importResultFolder()
{
    const QString last = QSettings().value(QLatin1String(kImportFolderKey)).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString program = QCoreApplication::applicationDirPath();
    if (QFileInfo(program).isWritable())
        return program;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

bool AIPersonManage::replaceFile(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // QSaveFile writes to a temporary file and puts it in the target's place only on commit, so a
    // failed write leaves an existing target as it was. The source is opened first, so a missing
    // one never touches the target.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const QByteArray data = in.readAll();
    if (out.write(data) != data.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

void AIPersonManage::slotImportSummary(int added, int refused, QString refusal)
{
    // Only a cancelled run has rows not tried: of 100 rows with 30 added and 5 refused, 65 remain.
    // This needs the dialog and m_importTotal, both of which slotImportResult clears, so the
    // summary has to arrive before the result.
    const int notTried = m_importProgress && m_importProgress->isCancelRequested()
        ? qMax(0, m_importTotal - added - refused)
        : 0;
    m_importSummary = ImportPersonTask::summaryText(added, refused, refusal, m_importSummaryKind, notTried);
}

void AIPersonManage::slotImportResult(QString resultPath)
{
    delete m_importProgress.data();
    m_importProgress = nullptr;
    m_importTotal = 0;
    // A workbook refused as a whole leaves a result without a row: nothing
    // worth offering.
    if (!resultPath.isEmpty() && m_importSummaryKind != ZqMessageBoxFlowDownWidget::Error) {
        // Only the last suffix is dropped, so staff.result.xlsx is proposed as staff.result.
        const QString proposed = importResultFolder() + QLatin1Char('/') + QFileInfo(resultPath).completeBaseName();
        const QString target = FaceFileChooser::saveFile(
            this, tr("TK_Save"), proposed, QStringLiteral("Excel (*.xlsx)"));
        if (!target.isEmpty()) {
            QSettings().setValue(QLatin1String(kImportFolderKey), QFileInfo(target).absolutePath());
            if (!replaceFile(resultPath, target))
                ZqMessageBoxFlowDownWidget::showMessage(
                    tr("TK_SaveFailed") + QStringLiteral(" ") + target, this, ZqMessageBoxFlowDownWidget::Warning);
        }
    }
    // The new persons show from the first page on; the closing counts go
    // over the reload's own tip.
    slotGoToPage(1, pageSize());
    toast(m_importSummary.isEmpty() ? tr("TK_ImportCompleted") : m_importSummary, m_importSummaryKind);
    // Both values are reset for the next import. A run that sends no summary then closes with the
    // plain completion text instead of these counts.
    m_importSummary.clear();
    m_importSummaryKind = ZqMessageBoxFlowDownWidget::Success;
}

void AIPersonManage::on_exportPushButton_clicked()
{
    if (!m_exportDialog)
        return;
    // The chosen library and every library below it that the user may read,
    // each with its path: the export holds exactly what could be read.
    QVariantMap libraries;
    const int id = m_currentNode.id > 0 ? m_currentNode.id : m_currentLibId;
    libraries.insert(QString::number(id), m_libTree->getLibPath(id, 1));
    for (const int child : m_libTree->getChildLibIds(id)) {
        if (m_libTree->mayView(child))
            libraries.insert(QString::number(child), m_libTree->getLibPath(child, 1));
    }
    // The method is called by name, so the argument type must match the slot's exactly. The
    // libraries are handed over before the dialog is shown.
    QMetaObject::invokeMethod(m_exportDialog, "setLibraries", Q_ARG(QVariantMap, libraries));
    m_exportDialog->show();
}

void AIPersonManage::slotShowExport()
{
    toast(tr("TK_Exportcompleted"), ZqMessageBoxFlowDownWidget::Success);
}

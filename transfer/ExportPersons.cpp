/*
 * Exports the persons of the chosen libraries as a workbook with a folder of face pictures beside
 * it, or just an empty template with the header row. An export first reads the persons page by
 * page, then starts one download for each face and returns; transfer events, the watchdog or the
 * operator's cancel bring it to its end. Everything is collected in a temporary folder next to the
 * target and moved into place only when the workbook is written. Three counters for done, failed
 * and left out persons are held against the total to decide when that is. setLibraries() has to be
 * called before an export, as it sets which libraries are read.
 */
#include "ExportPersons.h"

#include "AppTranslationHelper.h"
#include "FaceFileChooser.h"
#include "ExcelHelper.h"
#include "FileReplace.h"
#include "FileTransStateChangedEvent.h"
#include "KPTClientAIManager.h"
#include "KPTClientFileTranser.h"
#include "KptClient.h"
#include "LocalFileNames.h"
#include "PersonWorkbook.h"
#include "StyleType.h"
#include "TransTaskInfo.h"
#include "WorkbookTarget.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Shared by all dialogs of the process, not kept for each one. A new value counts from the next
// start of the watchdog or the next page requested.
int g_watchdogMs = ExportPersons::kWatchdogMs;
int g_pageSize = ExportPersons::kPageSize;

// Proposes the program's own folder if it can be written to and the user's documents folder
// otherwise. This is only the file chooser's starting point; the path finally picked is checked
// again.
QString proposedFolder()
{
    const QString program = QCoreApplication::applicationDirPath();
    if (QFileInfo(program).isWritable())
        return program;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}
} // namespace

// The widgets must exist before initForm() styles them and initTranslation() sets their texts. The
// modality is set here because Qt ignores a change to it while the window is visible.
ExportPersons::ExportPersons(QWidget *parent)
    : ZqDialog(parent, Qt::Dialog)
{
    buildForm();
    initForm();
    setWindowModality(Qt::WindowModal);
    initTranslation();
}

// The transfer tasks were given this dialog as their receiver, so open ones are cancelled before
// it goes. The temporary folder is removed after that, when its downloads have been told to stop.
ExportPersons::~ExportPersons()
{
    if (!m_downloads.isEmpty())
        KPTClientFileTranser::getInstance()->cancelTransTask(m_downloads.keys());
    removePart();
}

void ExportPersons::setWatchdogInterval(int ms)
{
    g_watchdogMs = ms;
}

void ExportPersons::setPageSize(int size)
{
    g_pageSize = size;
}

void ExportPersons::buildForm()
{
    setObjectName(QStringLiteral("ExportPersons"));
    resize(355, 324);
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(10);
    auto *title = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("label_3"));
    icon->setPixmap(QPixmap(QStringLiteral(":/images/default/ai/export_16.png")));
    m_labelTitle = new QLabel(this);
    m_labelTitle->setObjectName(QStringLiteral("labeltitle"));
    m_pushButtonClose = new QPushButton(this);
    m_pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    m_pushButtonClose->setFocusPolicy(Qt::NoFocus);
    m_pushButtonClose->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/delete_16.png")));
    title->addWidget(icon);
    title->addWidget(m_labelTitle);
    title->addStretch();
    title->addWidget(m_pushButtonClose);
    outer->addLayout(title);
    outer->addStretch();
    auto *column = new QVBoxLayout;
    column->setSpacing(16);
    m_pushButtonTemplet = new QPushButton(this);
    m_pushButtonTemplet->setObjectName(QStringLiteral("pushButtonExportPersonsTemplet"));
    m_pushButtonExport = new QPushButton(this);
    m_pushButtonExport->setObjectName(QStringLiteral("pushButtonExportPersons"));
    for (QPushButton *b : { m_pushButtonTemplet, m_pushButtonExport }) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(200, 35);
        b->setMaximumWidth(200);
        column->addWidget(b);
    }
    auto *centre = new QHBoxLayout;
    centre->addStretch();
    centre->addLayout(column);
    centre->addStretch();
    outer->addLayout(centre);
    outer->addStretch();
    m_line = new QFrame(this);
    m_line->setObjectName(QStringLiteral("line"));
    m_line->setFrameShape(QFrame::HLine);
    m_line->setFrameShadow(QFrame::Sunken);
    m_line->setFixedHeight(1);
    outer->addWidget(m_line);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    m_pushButtoncancel = new QPushButton(this);
    m_pushButtoncancel->setObjectName(QStringLiteral("pushButtoncancel"));
    m_pushButtoncancel->setMinimumSize(80, 28);
    bottom->addWidget(m_pushButtoncancel);
    outer->addLayout(bottom);

    // These connections are what make the buttons work. The object names of the buttons also fit
    // Qt's on_name_clicked pattern, so adding connectSlotsByName() could run a slot twice for one
    // click.
    connect(m_pushButtonTemplet, &QPushButton::clicked, this, &ExportPersons::on_pushButtonExportPersonsTemplet_clicked);
    connect(m_pushButtonExport, &QPushButton::clicked, this, &ExportPersons::on_pushButtonExportPersons_clicked);
    connect(m_pushButtonClose, &QPushButton::clicked, this, &ExportPersons::on_pushButtonClose_clicked);
    connect(m_pushButtoncancel, &QPushButton::clicked, this, &ExportPersons::on_pushButtoncancel_clicked);
}

void ExportPersons::initForm()
{
    // Single shot: it fires once after a span of silence and is started again by each download
    // event, so it limits the wait between events and not the length of the whole export.
    m_watchdog = new QTimer(this);
    m_watchdog->setSingleShot(true);
    connect(m_watchdog, &QTimer::timeout, this, &ExportPersons::importTimeout);
    setWidgetStyle(m_labelTitle, LabelTitleLevel2);
    for (QPushButton *b : { m_pushButtonTemplet, m_pushButtonExport, m_pushButtoncancel })
        setWidgetStyle(b, ButtonDefault);
    setWidgetStyle(m_line, FrameCutLine);
}

void ExportPersons::initTranslation()
{
    m_pushButtoncancel->setText(tr("TK_Cancel"));
    m_labelTitle->setText(tr("TK_ExportPersons"));
    m_pushButtonTemplet->setText(tr("TK_ExportTemplet"));
    m_pushButtonExport->setText(tr("TK_ExportPersons"));
}

void ExportPersons::showDialog()
{
    showInCenter();
}

// Only the keys count, as library ids; the values are not read. A key that is not a number becomes
// 0. The earlier selection is replaced, not extended.
void ExportPersons::setLibraries(const QVariantMap &libraries)
{
    m_libraryIds.clear();
    for (auto it = libraries.cbegin(); it != libraries.cend(); ++it)
        m_libraryIds.append(it.key().toInt());
}

// Asks the client for the person types on each call, so the header reflects the types known at
// that moment.
QVariantList ExportPersons::getHeaderRow()
{
    QVector<Node> nodes;
    KptClient::getInstance()->getPersonTypeList(nodes);
    QList<PersonWorkbook::Type> types;
    for (const Node &node : qAsConst(nodes))
        types.append({ node.id, node.name });
    return PersonWorkbook::header(types, false);
}

void ExportPersons::on_pushButtonExportPersonsTemplet_clicked()
{
    const QString path = FaceFileChooser::saveFile(this, tr("TK_SaveExportResult"),
        proposedFolder() + QStringLiteral("/templetPersons.xlsx"), QStringLiteral("*.xlsx  *xls"));
    if (path.isEmpty())
        return;
    // The check of the path comes first, so nothing is written to a target that cannot take it.
    // The template is a workbook with the header as its only row. After a failure the dialog stays
    // open for another try.
    if (!WorkbookTarget::isWritable(path) || !ExcelHelper::getInstance()->setExcel(path, { getHeaderRow() })) {
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_ExportFailed"), this, ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    emit exportSuccess();
    closeDialog();
}

// Gives the folder of a library below "pic", for example "Head office/Staff" for a library Staff
// whose parent Head office is exported too. If only Staff is exported, the path is just "Staff".
QString ExportPersons::exportPath(int libraryId) const
{
    // The names from the export's top library down to this one, each made
    // a safe folder name (the library id where a name cannot be one).
    const QList<OstrelPersonGroup> groups = KPTClientAIManager::getInstance()->getPersonGroups();
    QHash<int, OstrelPersonGroup> byId;
    for (const OstrelPersonGroup &group : groups)
        byId.insert(group.get_id(), group);
    QStringList names;
    int id = libraryId;
    // Climbs from the library to its parents and puts each name in front. It ends at a library
    // that is its own parent, at one whose parent is not exported, or at an unknown id. The limit
    // of 64 steps stops groups that name each other as parents from looping forever.
    for (int guard = 0; guard < 64 && byId.contains(id); ++guard) {
        const OstrelPersonGroup &group = byId.value(id);
        names.prepend(LocalFileNames::safeComponent(
            AppTranslationHelper::getInstance()->translate(QString::fromStdString(group.get_group_name())),
            QString::number(id)));
        const int parent = group.get_parent_id();
        if (parent == id || !m_libraryIds.contains(parent))
            break;
        id = parent;
    }
    return names.join(QLatin1Char('/'));
}

void ExportPersons::on_pushButtonExportPersons_clicked()
{
    if (m_isRunning)
        return;
    const QString proposed = QStringLiteral("%1/FaceExport_%2.xlsx")
                                 .arg(proposedFolder(),
                                     QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss")));
    const QString path
        = FaceFileChooser::saveFile(this, tr("TK_SaveExportResult"), proposed, QStringLiteral("*.xlsx *.xls"));
    if (path.isEmpty())
        return;
    if (!WorkbookTarget::isWritable(path)) {
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_ExportFailed"), this, ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    m_targetPath = path;
    // Has to run before the new temporary folder is made, as that one has the same prefix and
    // would be removed too.
    removeLeftParts(QFileInfo(path).absolutePath());
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    // Every person, page after page.
    QList<OstrelPerson> persons;
    std::map<int, std::vector<std::string>> faces;
    // Pages count from 1. With a page count of 3 the requests are 1, 2 and 3; an empty page ends
    // the loop early, so a wrong page count cannot keep it going. A failed request gives up the
    // whole export before a folder or a download exists, so there is nothing to undo.
    for (int page = 1;; ++page) {
        OstrelGetPersonRequestMessage request;
        request.setPersonGroupIDList(std::vector<int>(m_libraryIds.cbegin(), m_libraryIds.cend()));
        request.page_num = page;
        request.page_size = g_pageSize;
        OstrelGetPersonResponseMessage response;
        if (!manager->getPerson(request, response)) {
            qWarning() << "getPersons fail";
            ZqMessageBoxFlowDownWidget::showMessage(
                tr("TK_ExportFailed") + manager->getLastErrorString(), this, ZqMessageBoxFlowDownWidget::Error);
            return;
        }
        for (const OstrelPerson &person : response.getPersonList())
            persons.append(person);
        // Faces are kept by person id. If an id comes up again on a later page, the later list
        // replaces the earlier one.
        for (const auto &entry : response.person_faces)
            faces[entry.first] = entry.second;
        qInfo() << "ExportPersons  pages" << response.paging.page_count << " tatal" << response.paging.total_count;
        if (response.getPersonList().empty() || page >= response.paging.page_count)
            break;
    }
    // Clears what the last export left behind. Its rows, pictures or counters would otherwise end
    // up in this one.
    m_rows.clear();
    m_pictures.clear();
    m_persons.clear();
    m_downloads.clear();
    m_nTotal = persons.size();
    m_nDone = m_nFailed = m_nLeftOut = 0;
    if (persons.isEmpty()) {
        qInfo() << "Person is empty";
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_PersonsEmpty"), this, ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    // Hidden beside the workbook, on its file system, so that placing the
    // export is a rename.
    QTemporaryDir part(QFileInfo(path).absolutePath() + QLatin1Char('/') + QLatin1String(kPartPrefix)
        + QStringLiteral("XXXXXX"));
    // The QTemporaryDir object ends with this function while the downloads still write into the
    // folder. Without this call it would delete the folder on return; removePart() does it
    // instead.
    part.setAutoRemove(false);
    if (!part.isValid()) {
        qWarning() << "ExportPersons: no folder for the export beside" << path << part.errorString();
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_ExportFailed"), this, ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    m_partFolder = part.path();
    // Set before the first download is queued, because event() drops transfer events while no
    // export is running.
    m_isRunning = true;
    if (!m_progress) {
        m_progress = new DevProgressDialog(this, false);
        // Cancel, Escape or closing stops the export: the persons whose
        // faces came are written, the others are counted as left out.
        m_progress->setCancellable(true);
        connect(m_progress, &DevProgressDialog::cancelRequested, this, [this] {
            qInfo() << "ExportPersons stopped by the operator";
            stopDownloads();
        });
    }
    m_progress->setTipText(tr("TK_ExportPersons"));
    m_progress->startProgress(0, m_nTotal);
    for (const OstrelPerson &person : qAsConst(persons)) {
        // A person listed twice is exported once.
        if (m_persons.contains(person.get_id())) {
            // The total was taken from the full list, so a duplicate must come off it. Otherwise
            // the counters could never reach the total and the export would end only through the
            // watchdog.
            --m_nTotal;
            continue;
        }
        m_persons.insert(person.get_id(), person);
        const auto face = faces.find(person.get_id());
        if (face == faces.end() || face->second.empty()) {
            // A row without a picture, settled at once: the import adds him
            // without a face again.
            ++m_nDone;
            addExportRow(person.get_id(), QString());
            continue;
        }
        // Only the first face of a person is exported, even if the platform has several.
        downloadPic(QString::fromStdString(face->second.front()), person);
    }
    m_progress->updateProgress(m_nTotal, m_nFailed, m_nDone);
    // If nobody needs a download, all persons are settled by now and no event will come to finish
    // the export, so it is finished here. The watchdog is started only if something is still open.
    settleIfDone();
    if (m_isRunning)
        m_watchdog->start(g_watchdogMs);
}

// Queues the download of one face. The person's row is added when the transfer ends, except for an
// empty picture name, which counts as failed at once and gets its row here.
void ExportPersons::downloadPic(const QString &picture, const OstrelPerson &person)
{
    const int personId = person.get_id();
    if (picture.isEmpty()) {
        ++m_nFailed;
        addExportRow(personId, tr("TK_DownloadFailed"));
        return;
    }
    // The path is kept relative to the workbook because it goes into the picture column, so the
    // workbook and its "pic" folder can be moved together. Person 42 in library Staff with picture
    // "a/b/x.jpg" gets "pic/Staff/42_x.jpg" when the names need no change.
    const QString relativeFolder = QStringLiteral("pic/") + exportPath(person.get_person_group_id());
    const QString folder = m_partFolder + QLatin1Char('/') + relativeFolder;
    const bool isMade = QDir().mkpath(folder);
    qInfo() << "ExportPersons mkpath" << isMade;
    // The person id keeps two faces of one platform name apart.
    const QString fileName = QString::number(personId) + QLatin1Char('_')
        + LocalFileNames::safeComponent(picture.section(QLatin1Char('/'), -1), QStringLiteral("face.jpg"));
    const QString local = folder + QLatin1Char('/') + fileName;
    TransTaskInfo task;
    task.init(KptClient::getInstance()->getLoginHandle(), { qMakePair(local, picture) }, 0, this, nullptr);
    // Entered before the task is handed over, since event() finds the person by task id and
    // ignores ids that are not in the map.
    m_downloads.insert(task.taskId, { personId, relativeFolder + QLatin1Char('/') + fileName });
    KPTClientFileTranser::getInstance()->addTransTask(task);
    qInfo() << "download pic" << local;
}

// Receives the progress of the downloads and settles one person for each finished task. Events of
// other types go on to the base class. Transfer events are taken even when they are of no use
// here, such as late ones after a stop.
bool ExportPersons::event(QEvent *event)
{
    if (event->type() != FileTransStateChangedEvent::EventType)
        return ZqDialog::event(event);
    auto *state = static_cast<FileTransStateChangedEvent *>(event);
    if (state->m_nTransType != 0 || !m_isRunning)
        return true;
    m_watchdog->start(g_watchdogMs);
    const auto it = m_downloads.find(state->m_nTaskId);
    if (it == m_downloads.end())
        return true;
    // A copy, because the entry is erased from the map before the row is written.
    Download download = it.value();
    // A progress of -1 means failure: the person keeps his row, with a message in place of the
    // picture path. Success needs 100 together with the last file of the task, and any other
    // progress leaves the person open. Only successful pictures are noted for the move to the
    // target.
    if (state->m_nProgress == -1) {
        qWarning() << "download fail" << download.personId << download.column;
        download.column = tr("TK_DownloadFailed");
        ++m_nFailed;
    } else if (state->m_nProgress == 100 && state->m_nFileIndex == state->m_nFileCount) {
        ++m_nDone;
        m_pictures.append(download.column);
    } else {
        return true;
    }
    m_downloads.erase(it);
    m_progress->updateProgress(m_nTotal, m_nFailed, m_nDone);
    addExportRow(download.personId, download.column);
    settleIfDone();
    return true;
}

// The first row brings the header along. Rows come in the order in which persons are settled:
// those without a face first, then the others as their downloads end, so not in the order of the
// list.
void ExportPersons::addExportRow(int personId, const QString &column)
{
    if (m_rows.isEmpty())
        m_rows.append(getHeaderRow());
    const OstrelPerson person = m_persons.value(personId);
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    QString rootName;
    int rootId = -1;
    KPTClientAIManager::getRootPersonGroup(manager->getPersonGroups(), rootName, rootId);
    // The gender as stored, "unknown" (0 or 3) included: the import takes it.
    m_rows.append({ QString::fromStdString(person.get_name()), QString::number(person.get_sex()),
        QString::fromStdString(person.get_birthday()).left(10), QString::fromStdString(person.get_certificate_number()),
        QString::number(person.get_person_type_id()), manager->getPersonGroupPath(person.get_person_group_id(), rootId),
        column, QString::fromStdString(person.get_address()) });
}

// Finishes the export once everyone is accounted for. Of 10 listed persons with one duplicate the
// total is 9; 3 without a face, 5 downloaded and 1 failed make 8 + 1 = 9, and the workbook is
// written.
void ExportPersons::settleIfDone()
{
    if (m_isRunning && m_nTotal <= m_nFailed + m_nDone + m_nLeftOut)
        wirteExcel();
}

void ExportPersons::importTimeout()
{
    qInfo() << "ExportPersons Timeout";
    stopDownloads();
}

// Ends the export early, for the watchdog as well as for the operator. Open downloads are counted
// as left out before the map is cleared, since its size is that count. These persons get no row,
// and the workbook is written from the rest.
void ExportPersons::stopDownloads()
{
    if (!m_isRunning)
        return;
    if (!m_downloads.isEmpty()) {
        KPTClientFileTranser::getInstance()->cancelTransTask(m_downloads.keys());
        m_nLeftOut += m_downloads.size();
        m_downloads.clear();
    }
    wirteExcel();
}

// The end of every export that got as far as its downloads, whether complete or stopped. The
// running flag is cleared at once, so a second call returns without writing again.
void ExportPersons::wirteExcel()
{
    m_watchdog->stop();
    if (!m_isRunning)
        return;
    m_isRunning = false;
    // No row exists if the export was stopped before anyone was settled. The workbook then holds
    // just the header.
    if (m_rows.isEmpty())
        m_rows.append(getHeaderRow());
    // Written under its final name but in the temporary folder, so a failed write leaves the
    // target untouched. The file is also looked for on disk before it counts as written.
    const QString workbook = m_partFolder + QLatin1Char('/') + QFileInfo(m_targetPath).fileName();
    const bool isWritten
        = ExcelHelper::getInstance()->setExcel(workbook, m_rows) && QFileInfo(workbook).isFile() && placeExport(workbook);
    removePart();
    if (m_progress) {
        qInfo() << "export completed";
        delete m_progress.data();
    }
    // The dialog closes below, so the message about an incomplete export is shown on the parent if
    // there is one.
    QWidget *host = parentWidget() ? parentWidget() : this;
    if (!isWritten) {
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_ExportFailed"), this, ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    // The header is not a person. With 7 persons settled and 2 left out there are 8 rows, so 7 are
    // reported as written.
    const int written = m_rows.size() - 1;
    // One failed picture is enough to make the export incomplete, even if nobody was left out; the
    // failed person is still among the rows written.
    if (m_nFailed == 0 && m_nLeftOut == 0) {
        emit exportSuccess();
    } else {
        emit exportIncomplete(written, m_nLeftOut);
        ZqMessageBoxFlowDownWidget::showMessage(
            tr("TK_ExportIncomplete")
                .arg(tr("TK_ExportRowsWritten", nullptr, written), tr("TK_ExportPersonsLeftOut", nullptr, m_nLeftOut)),
            host, ZqMessageBoxFlowDownWidget::Warning);
    }
    closeDialog();
}

// Moves the pictures and then the workbook from the temporary folder to the target. The relative
// paths stay the same, so the picture column fits without any change.
bool ExportPersons::placeExport(const QString &workbook)
{
    const QString folder = QFileInfo(m_targetPath).absolutePath();
    // The pictures first: a workbook in place always finds its pictures.
    // When one cannot be moved, the ones moved before it go out again.
    QStringList placed;
    // Returns false so that a failing step can log, undo and leave in a single statement.
    const auto undo = [&placed](const QString &what, const QString &why) {
        qWarning() << "ExportPersons: cannot place" << what << why;
        for (const QString &done : qAsConst(placed))
            QFile::remove(done);
        return false;
    };
    QString why;
    for (const QString &picture : qAsConst(m_pictures)) {
        const QString target = folder + QLatin1Char('/') + picture;
        if (!QDir().mkpath(QFileInfo(target).absolutePath())
            || !FileReplace::commit(m_partFolder + QLatin1Char('/') + picture, target, &why))
            return undo(picture, why);
        placed.append(target);
    }
    // The last step of all. If the workbook cannot be placed, the pictures moved for it are taken
    // out again as well.
    if (!FileReplace::commit(workbook, m_targetPath, &why))
        return undo(m_targetPath, why);
    return true;
}

// Clearing the path makes a second call do nothing. This matters because both the end of an export
// and the destructor call it.
void ExportPersons::removePart()
{
    if (m_partFolder.isEmpty())
        return;
    QDir(m_partFolder).removeRecursively();
    m_partFolder.clear();
}

// Removes temporary folders that an export cut short left in the chosen folder, found by their
// name prefix. Hidden ones have to be asked for explicitly, or the listing would pass them over.
// Symbolic links are left out, so a link with a fitting name does not lead to its target being
// emptied.
void ExportPersons::removeLeftParts(const QString &folder)
{
    const QFileInfoList left = QDir(folder).entryInfoList({ QLatin1String(kPartPrefix) + QLatin1Char('*') },
        QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &part : left) {
        qInfo() << "ExportPersons: removing an unfinished export" << part.absoluteFilePath();
        QDir(part.absoluteFilePath()).removeRecursively();
    }
}

void ExportPersons::on_pushButtonClose_clicked()
{
    closeDialog();
}

void ExportPersons::on_pushButtoncancel_clicked()
{
    closeDialog();
}

// Centres the dialog on the window that contains its parent. With that window's centre at (960,
// 540) and a size of 355 by 324, whose own centre is (177, 161), the top left corner goes to (783,
// 379). Without a parent the position is left alone.
void ExportPersons::showEvent(QShowEvent *event)
{
    if (QWidget *host = parentWidget() ? parentWidget()->window() : nullptr)
        move(host->geometry().center() - rect().center());
    ZqDialog::showEvent(event);
}

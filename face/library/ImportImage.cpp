/*
 * Takes a folder of pictures from the operator, hands it to a task made by the registered factory
 * and reports how the run ended. The task's signals drive the rest: counts open and feed the
 * progress dialog, the summary is kept in members, and the export path ends the run by offering
 * the workbook and showing that summary. The summary therefore has to arrive before the path. The
 * task and the progress dialog are held by QPointers, whose null state decides whether a click may
 * start a run and whether a new progress dialog is built.
 */
#include "ImportImage.h"

#include "DevProgressDialog.h"
#include "FileReplace.h"
#include "StyleType.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
// Settings key of the folder the operator last chose for a result workbook.
const char kLastFolderKey[] = "ImportImage/resultFolder";

// The one factory shared by all these dialogs. As a function-local static it is built on first
// use, so registering is possible even during static initialisation of another source file.
ImportPersonTaskFactory &taskFactory()
{
    static ImportPersonTaskFactory factory;
    return factory;
}
} // namespace

ImportImage::ImportImage(QWidget *parent)
    : ZqDialog(parent, Qt::Dialog)
{
    // Qt applies a modality change only to a window that is not yet visible, so it is set here,
    // before the first show.
    setWindowModality(Qt::WindowModal);
    // The widgets must exist before initForm() styles them and fills in their texts.
    buildForm();
    initForm();
}

// Takes effect at the next click on Import, also in dialogs already open. An empty factory turns
// importing off again.
void ImportImage::setTaskFactory(ImportPersonTaskFactory factory)
{
    taskFactory() = std::move(factory);
}

bool ImportImage::hasTaskFactory()
{
    return bool(taskFactory());
}

// Creates the widgets, layouts and connections; fixed texts are left to initTranslation(). The
// slots are connected by hand although their names follow Qt's on_object_signal pattern, so
// calling connectSlotsByName() as well would run each click twice.
void ImportImage::buildForm()
{
    setObjectName(QStringLiteral("ImportImage"));
    resize(539, 290);
    auto *outer = new QVBoxLayout(this);
    auto *title = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("labelIcon"));
    icon->setPixmap(QPixmap(QStringLiteral(":/images/default/ai/import_16.png")));
    m_labelTitle = new QLabel(this);
    m_labelTitle->setObjectName(QStringLiteral("labelTitle"));
    m_pushButtonClose = new QPushButton(this);
    m_pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    m_pushButtonClose->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/delete_16.png")));
    title->addWidget(icon);
    title->addWidget(m_labelTitle);
    title->addStretch();
    title->addWidget(m_pushButtonClose);
    outer->addLayout(title);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(30, 20, 30, 10);
    auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto *row1 = new QHBoxLayout;
    m_labelFolder = label("labelFolder");
    m_lineEditFolder = new QLineEdit(this);
    m_lineEditFolder->setObjectName(QStringLiteral("lineEditFolder"));
    m_lineEditFolder->setMinimumHeight(30);
    m_pushButtonFolder = new QPushButton(QStringLiteral("..."), this);
    m_pushButtonFolder->setObjectName(QStringLiteral("pushButtonFolder"));
    m_pushButtonFolder->setFixedSize(30, 30);
    row1->addWidget(m_labelFolder);
    row1->addWidget(m_lineEditFolder, 1);
    row1->addWidget(m_pushButtonFolder);
    auto *row2 = new QHBoxLayout;
    m_labelNameTips = label("labelNameTips");
    m_labelNameFormat = label("labelNameFormat");
    m_pushButtonTips = new QPushButton(this);
    m_pushButtonTips->setObjectName(QStringLiteral("pushButtonTips"));
    m_pushButtonTips->setFixedSize(25, 25);
    m_pushButtonTips->setIcon(QIcon(QStringLiteral(":/images/default/sys/drop_help.png")));
    row2->addWidget(m_labelNameTips);
    row2->addWidget(m_labelNameFormat, 1);
    row2->addWidget(m_pushButtonTips);
    auto *row3 = new QHBoxLayout;
    m_labelExampleTips = label("labelExampleTips");
    m_labelExampleFormat = label("labelExampleFormat");
    row3->addWidget(m_labelExampleTips);
    row3->addWidget(m_labelExampleFormat, 1);
    auto *row4 = new QHBoxLayout;
    m_labelImageContains = label("labelImageContains");
    m_labelContains = label("labelContains");
    m_pushButtonImportImage = new QPushButton(this);
    m_pushButtonImportImage->setObjectName(QStringLiteral("pushButtonImportImage"));
    m_pushButtonCancel = new QPushButton(this);
    m_pushButtonCancel->setObjectName(QStringLiteral("pushButtonCancel"));
    for (QPushButton *b : { m_pushButtonImportImage, m_pushButtonCancel })
        b->setMinimumSize(70, 30);
    row4->addWidget(m_labelImageContains);
    row4->addWidget(m_labelContains);
    row4->addStretch();
    row4->addWidget(m_pushButtonImportImage);
    row4->addWidget(m_pushButtonCancel);
    for (QHBoxLayout *row : { row1, row2, row3, row4 })
        body->addLayout(row);
    outer->addLayout(body);

    connect(m_pushButtonFolder, &QPushButton::clicked, this, &ImportImage::on_pushButtonFolder_clicked);
    connect(m_pushButtonImportImage, &QPushButton::clicked, this, &ImportImage::on_pushButtonImportImage_clicked);
    connect(m_pushButtonCancel, &QPushButton::clicked, this, &ImportImage::on_pushButtonCancel_clicked);
    connect(m_pushButtonClose, &QPushButton::clicked, this, &ImportImage::on_pushButtonClose_clicked);
}

void ImportImage::initForm()
{
    setWidgetStyle(m_labelTitle, LabelTitleLevel2);
    for (QPushButton *b : { m_pushButtonFolder, m_pushButtonImportImage, m_pushButtonCancel })
        setWidgetStyle(b, ButtonDefault);
    setWidgetStyle(m_pushButtonTips, ButtonLight);
    // The path can then only come from the folder button, which sets the path and the picture
    // count together.
    m_lineEditFolder->setReadOnly(true);
    m_labelNameFormat->setWordWrap(true);
    m_labelExampleFormat->setWordWrap(true);
    m_pushButtonTips->installEventFilter(this);
    initTranslation();
}

// Leaves the count label alone, so calling this again does not wipe a number already shown.
void ImportImage::initTranslation()
{
    m_labelTitle->setText(tr("TK_ImportImage"));
    m_labelFolder->setText(tr("TK_Folder"));
    m_labelNameTips->setText(tr("TK_ImageNameTips"));
    m_labelNameFormat->setText(tr("TK_ImageNameFormat"));
    m_labelExampleTips->setText(tr("TK_ExampleTips"));
    m_labelExampleFormat->setText(tr("TK_ExampleFormat"));
    m_labelImageContains->setText(tr("TK_ImageContains"));
    m_pushButtonImportImage->setText(tr("TK_Import"));
    m_pushButtonCancel->setText(tr("TK_Cancel"));
}

// Shows the help as soon as the mouse moves over the tips button. The base class filter runs first
// and its result is returned, so the hover is only observed and not swallowed.
bool ImportImage::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = ZqDialog::eventFilter(watched, event);
    if (watched == m_pushButtonTips && event->type() == QEvent::HoverMove) {
        // The button is 25 px square, so x = 70 puts the anchor 45 px beyond its right edge and y
        // = 25 - 10 = 15 px below its top.
        const QPoint at = m_pushButtonTips->mapToGlobal(QPoint(70, m_pushButtonTips->height() - 10));
        // The tip is rich text, so the translations are escaped to keep a "<" or "&" in them from
        // being read as markup.
        QToolTip::showText(at,
            QStringLiteral("<style>p{line-height:10px;}</style><p style=\"font-size:14px\">%1</p>"
                           "<p style=\"font-size:12px\">%2</p>")
                .arg(tr("TK_ImportImageHelp").toHtmlEscaped(), tr("TK_ImportImageHelp2").toHtmlEscaped()),
            m_pushButtonTips);
    }
    return result;
}

// Subfolders are not searched and unreadable files are left out. "A.JPG" counts, "a.jpeg" does
// not.
int ImportImage::countPictures(const QString &folder)
{
    QDir dir(folder);
    dir.setNameFilters({ QStringLiteral("*.bmp"), QStringLiteral("*.png"), QStringLiteral("*.jpg") });
    dir.setFilter(QDir::Files | QDir::Readable);
    // Name filters are case-insensitive unless the dir is told otherwise.
    return dir.entryList().size();
}

void ImportImage::on_pushButtonFolder_clicked()
{
    const QString folder = m_folderChooser ? m_folderChooser()
                                           : QFileDialog::getExistingDirectory(this, tr("Open Directory"),
                                               QStringLiteral(" "),
                                               QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks
                                                   | QFileDialog::DontUseNativeDialog);
    // An empty result means the choice was cancelled; the earlier folder and its count stay.
    if (folder.isEmpty()) {
        qDebug() << " ImportImage::on_pushButtonFolder_clicked  dir is empty";
        return;
    }
    m_lineEditFolder->setText(folder);
    // The count is a snapshot for the operator and is not passed to the task.
    m_labelContains->setText(QString::number(countPictures(folder)));
}

void ImportImage::on_pushButtonImportImage_clicked()
{
    QString folder = m_lineEditFolder->text().trimmed();
    if (folder.isEmpty()) {
        setTips(tr("TK_PathEmpty"), ZqMessageBoxFlowDownWidget::Warning);
        qDebug() << "ImportImage::on_pushButtonImport_clicked  file is empty";
        return;
    }
    // One import at a time: a second click would import the folder again.
    if (m_task || !taskFactory())
        return;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    qDebug() << "ImportImage::on_pushButtonImportImage_clicked" << folder;
    ImportPersonTask *task = taskFactory()(this);
    if (!task)
        return;
    // This pointer is the guard against a second run: it turns null only when the task object is
    // deleted after its thread has finished.
    m_task = task;
    task->setImportImage(true);
    task->setFilePath(folder);
    // All connections are made before start(), so no early signal is lost. Signals emitted on the
    // task's thread are queued to this dialog's thread, where the slots and lambdas may touch
    // widgets.
    connect(task, &ImportPersonTask::refreshTree, this, &ImportImage::refreshTree);
    connect(task, &ImportPersonTask::transResult, this, &ImportImage::slotUpdatetransResult);
    connect(task, &ImportPersonTask::importProgress, this, [this](int done, int steps) {
        // The progress dialog appears with the first counts; steps reported before that are
        // dropped.
        if (m_progress)
            m_progress->setStepProgress(done, steps);
    });
    connect(task, &ImportPersonTask::importSummary, this, [this](int added, int refused, const QString &refusal) {
        // Only a cancelled run has persons not tried: of 100 with 40 added and 5 refused, 55
        // remain. The maximum keeps the figure from going negative. This reads the progress
        // dialog, so it must run before slotChoicePath() deletes it.
        const int notTried
            = m_progress && m_progress->isCancelRequested() ? qMax(0, m_total - added - refused) : 0;
        m_summary = ImportPersonTask::summaryText(added, refused, refusal, m_summaryKind, notTried);
    });
    connect(task, &ImportPersonTask::exportPath, this, &ImportImage::slotChoicePath);
    // Tied to the end of the thread and not to the summary, so the button comes back even when a
    // run reports nothing. A click before the task is deleted is still turned away by m_task.
    connect(task, &QThread::finished, this, [this] { m_pushButtonImportImage->setEnabled(true); });
    connect(task, &QThread::finished, task, &QObject::deleteLater);
    m_pushButtonImportImage->setEnabled(false);
    task->start(QThread::InheritPriority);
}

void ImportImage::slotUpdatetransResult(int total, int failed, int succeeded)
{
    // The first counts of a run build the dialog; later ones only update it.
    if (!m_progress) {
        m_progress = new DevProgressDialog(this, false);
        m_progress->startProgress(0, total);
        // Cancel, Escape or closing stops the run between two steps; the
        // dialog stays until the run says what it did.
        m_progress->setCancellable(true);
        connect(m_progress, &DevProgressDialog::cancelRequested, this, [this] {
            if (m_task)
                m_task->cancel();
        });
    }
    // Kept for working out the persons not tried when the summary arrives.
    m_total = total;
    m_progress->updateProgress(total, failed, succeeded);
}

// The remembered folder may have been removed since, so it is used only while it still exists.
// Next comes the program's folder, which may be write-protected, and then the user's documents.
QString ImportImage::proposedFolder() const
{
    const QString last = QSettings().value(QLatin1String(kLastFolderKey)).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString program = QCoreApplication::applicationDirPath();
    if (QFileInfo(program).isWritable())
        return program;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// Ends the run. An empty path means there is no workbook to offer, and only the summary is shown.
void ImportImage::slotChoicePath(const QString &path)
{
    qDebug() << "ImportImage::slotChoicePath " << path;
    if (m_progress) {
        m_progress->hide();
        // Deleting clears the QPointer, so the next run's first counts build a new dialog.
        delete m_progress;
    }
    const QString summary = m_summary.isEmpty() ? tr("TK_ImportCompleted") : m_summary;
    // The kind set by summaryText() (1, 2 or 3) is cast straight to the toast's enum, so the two
    // numberings must stay in step.
    const auto kind = ZqMessageBoxFlowDownWidget::MessageType(m_summaryKind);
    // The summary and its kind are in locals by now; the members go back to their defaults so that
    // the next run cannot show this run's message.
    m_summary.clear();
    m_summaryKind = 1;
    // A folder refused as a whole leaves nothing worth offering.
    if (path.isEmpty() || kind == ZqMessageBoxFlowDownWidget::Error) {
        setTips(summary, kind);
        return;
    }
    // Only the last extension is dropped: "result.2.xlsx" is proposed as "result.2" in the chosen
    // folder.
    const QString proposed = QStringLiteral("%1/%2").arg(proposedFolder(), QFileInfo(path).completeBaseName());
    const QString target = m_saveNameChooser
        ? m_saveNameChooser(proposed)
        : QFileDialog::getSaveFileName(this, tr("TK_SaveExportResult"), proposed, QStringLiteral("*.xlsx  *.xls"),
            nullptr, QFileDialog::DontUseNativeDialog);
    // Cancelling the save skips the copy, but the summary is still shown below.
    if (!target.isEmpty()) {
        // Stored before the copy, so the folder is proposed again even if the copy fails.
        QSettings().setValue(QLatin1String(kLastFolderKey), QFileInfo(target).absolutePath());
        // The save dialog confirmed replacing an existing file: it goes only
        // once the copy is whole, so a failed save keeps it.
        QString why;
        if (!FileReplace::copy(path, target, &why)) {
            qDebug() << "save import result fail" << why;
            // This message takes the place of the summary.
            setTips(tr("TK_Fail"), ZqMessageBoxFlowDownWidget::Warning);
            return;
        }
        qDebug() << "save import result success";
    }
    setTips(summary, kind);
}

// Empties the form so that no old folder or count is left in it. It does not itself cancel a
// running task; that request comes from the progress dialog.
void ImportImage::on_pushButtonCancel_clicked()
{
    m_lineEditFolder->clear();
    m_labelContains->clear();
    closeDialog();
}

void ImportImage::on_pushButtonClose_clicked()
{
    on_pushButtonCancel_clicked();
}

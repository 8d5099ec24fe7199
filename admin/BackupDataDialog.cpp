/*
 * Runs a backup as two steps: the server manager accepts the request and reports progress by
 * signal, and at 100 the file transfer fetches the archive and reports by events sent to this
 * dialog. Two flags, m_isOwnBackupRunning and m_isDownloading, tell which step is live, and a
 * report that arrives outside its step is dropped. Each failure ends in fail(), which clears both
 * flags and enables the buttons for another try.
 */
#include "BackupDataDialog.h"

#include "AppConfigHelper.h"
#include "DialogColumn.h"
#include "FileTransStateChangedEvent.h"
#include "KPTClientFileTranser.h"
#include "KPTClientServerManager.h"
#include "KptClient.h"
#include "LocalFileNames.h"
#include "TransTaskInfo.h"

#include <QAction>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

constexpr int kTransferTimeoutS = 3600;

} // namespace

// The texts come last, because initTranslation writes into the labels, buttons and type box
// created above it.
BackupDataDialog::BackupDataDialog(QWidget *parent)
    : ZqDialog(parent)
{
    setObjectName(QStringLiteral("BackupDataDialog"));
    // Wide enough to show a folder path of some 60 characters whole.
    resize(520, 452);
    DialogColumn column(this);
    const DialogColumn::TitleRow header
        = column.addTitleRow(QStringLiteral(":/images/default/servermanager/backups_16.png"), "label", "label_2");
    m_title = header.title;
    m_pushButtonClose = header.close;
    m_labelType = column.addLabel("label_3");
    m_comboBoxBackupType = column.add<QComboBox>("comboBoxBackupType");
    m_labelPath = column.addLabel("label_4");
    QAction *choose = nullptr;
    m_lineEditBackupPath = column.addPathEdit(
        "lineEditBackupPath", QStringLiteral(":/images/default/servermanager/file_16.png"), &choose);
    m_labelBackupProgress = column.addLabel("label_5");
    m_progressBarBackup = column.add<QProgressBar>("progressBarBackup");
    m_labelDownloadProgress = column.addLabel("label_6");
    m_progressBarDownload = column.add<QProgressBar>("progressBarDownload");
    m_labelTip = column.addLabel("labelTip");
    m_labelTip->setTextFormat(Qt::PlainText);
    m_labelTip->setWordWrap(true);
    column.addCutLine("line");
    column.addButtonRow({ { &m_pushButtonBackup, "pushButtonBackup" }, { &m_pushButtonCancel, "pushButtonCancel" } });
    // Both bars count in percent, the same scale on which the progress slot and the transfer
    // events treat 100 as the end.
    for (QProgressBar *bar : { m_progressBarBackup, m_progressBarDownload }) {
        bar->setRange(0, 100);
        bar->setValue(0);
    }
    // Only the starting folder: showDialog does not reset this field, so a folder the operator
    // chose stays for the next backup.
    m_lineEditBackupPath->setText(AppConfigHelper::getInstance()->getConfigDir());
    connect(choose, &QAction::triggered, this, &BackupDataDialog::showFileSelectDlg);
    connect(m_pushButtonBackup, &QPushButton::clicked, this, &BackupDataDialog::on_pushButtonBackup_clicked);
    connect(m_pushButtonCancel, &QPushButton::clicked, this, &BackupDataDialog::on_pushButtonCancel_clicked);
    connect(m_pushButtonClose, &QPushButton::clicked, this, &BackupDataDialog::on_pushButtonClose_clicked);
    // The manager is shared and this connection stays while the dialog lives, so signals also
    // arrive when no backup was started here; the slot sorts them out by its flag.
    connect(KPTClientServerManager::getInstance(), &KPTClientServerManager::signalBackupProcessChanged, this,
        &BackupDataDialog::slotBackupProcessChanged);
    initTranslation();
}

// Refilling the type box selects its first kind again, and the tip is emptied until showDialog or
// a button sets it.
void BackupDataDialog::initTranslation()
{
    m_title->setText(tr("TK_BackupData"));
    m_labelType->setText(tr("TK_BackupType"));
    m_labelPath->setText(tr("TK_FilePath"));
    m_labelBackupProgress->setText(tr("TK_BackupProgress"));
    m_labelDownloadProgress->setText(tr("TK_DownloadProgress"));
    m_pushButtonBackup->setText(tr("TK_BeginBackup"));
    m_pushButtonCancel->setText(tr("TK_Cancel"));
    m_labelTip->clear();
    m_comboBoxBackupType->clear();
    // The number travels as item data and is what the request sends as backup_type, so neither the
    // order nor the language of the texts affects it. QT_TR_NOOP only marks the keys for
    // translation; tr below does the lookup.
    const struct {
        const char *key;
        int kind;
    } kinds[] = { { QT_TR_NOOP("TK_All"), 1 }, { QT_TR_NOOP("TK_DataBase"), 2 }, { QT_TR_NOOP("TK_Log"), 3 },
        { QT_TR_NOOP("TK_Alarm"), 4 } };
    for (const auto &kind : kinds)
        m_comboBoxBackupType->addItem(tr(kind.key), kind.kind);
}

// Shows the backup and cancel buttons again because a finished download hides them.
void BackupDataDialog::showDialog()
{
    m_progressBarBackup->setValue(0);
    m_progressBarDownload->setValue(0);
    m_labelTip->setText(tr("TK_BackupNeedTimeNotClose"));
    setButtonsEnabled(true);
    m_pushButtonBackup->show();
    m_pushButtonCancel->show();
    showInCenter();
}

void BackupDataDialog::setButtonsEnabled(bool isEnabled)
{
    m_pushButtonBackup->setEnabled(isEnabled);
    m_pushButtonCancel->setEnabled(isEnabled);
    // Close always works: closing cancels nothing on the platform.
    m_pushButtonClose->setEnabled(true);
}

// Clearing both flags makes later reports of the failed run harmless: the progress slot and
// event() return early on them. The bars keep their last value, which shows how far the run got.
void BackupDataDialog::fail(const QString &text)
{
    m_labelTip->setText(text);
    m_isOwnBackupRunning = false;
    m_isDownloading = false;
    setButtonsEnabled(true);
}

void BackupDataDialog::showFileSelectDlg(bool)
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, tr("TK_SavePath"), AppConfigHelper::getInstance()->getConfigDir(), QFileDialog::ShowDirsOnly);
    // An empty result means the folder choice was cancelled; the earlier path then stays.
    if (!folder.isEmpty())
        m_lineEditBackupPath->setText(folder);
}

void BackupDataDialog::on_pushButtonBackup_clicked()
{
    m_progressBarBackup->setValue(0);
    m_progressBarDownload->setValue(0);
    m_labelTip->setText(tr("TK_BackupNeedTimeNotClose"));
    // Disabled before the request, so a second click cannot start another backup. fail() and
    // showDialog() enable them again.
    setButtonsEnabled(false);
    OstrelBackupDatabaseRequestMessage request;
    request.backup_type = m_comboBoxBackupType->currentData().toInt();
    OstrelBackupDatabaseResponseMessage response;
    KPTClientServerManager *manager = KPTClientServerManager::getInstance();
    if (!manager->backupDataBase(request, response)) {
        qDebug() << "BackupDataDialog::on_pushButtonBackup_clicked backupDataBase error";
        fail(tr("TK_BackupFailed") + QStringLiteral(" : ") + manager->getLastErrorString());
        return;
    }
    m_remotePath = QString::fromStdString(response.file_path);
    // Set only once the request was accepted and the remote path is stored, because a progress of
    // 100 starts the download from that path.
    m_isOwnBackupRunning = true;
}

void BackupDataDialog::slotBackupProcessChanged(int progress)
{
    if (!m_isOwnBackupRunning)
        return; // another client's backup
    // A negative progress reports a failed backup, so no download follows.
    if (progress < 0) {
        fail(tr("TK_BackupFailed"));
        return;
    }
    m_progressBarBackup->setValue(qMin(progress, 100));
    // The flag drops before the download starts, so a repeated report of 100 cannot start a second
    // one.
    if (progress == 100) {
        m_isOwnBackupRunning = false;
        startDownload(m_remotePath);
    }
}

// Keeps only the last segment of the remote path, whichever slash it uses: folder "D:/bak" and
// remote "C:\data\b1.zip" give the name "b1.zip" and the result "D:/bak/b1.zip".
QString BackupDataDialog::localFileFor(const QString &folder, const QString &remotePath)
{
    QString name = remotePath;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1);
    const QString base = folder.trimmed();
    // A remote path that ends in a slash leaves an empty name, and the dot names would mean a
    // folder instead of a file. A blank folder is refused because QDir would take it as the
    // current directory.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || base.isEmpty())
        return QString();
    const QString path = QDir(base).filePath(name);
    // The joined path is tested against the folder once more, and an empty result tells the caller
    // to refuse the download.
    return LocalFileNames::isInside(base, path) ? QDir::cleanPath(path) : QString();
}

void BackupDataDialog::startDownload(const QString &remotePath)
{
    // The folder field is read now, not when the backup began, so its text at this moment decides
    // where the archive goes.
    m_localFile = localFileFor(m_lineEditBackupPath->text(), remotePath);
    if (m_localFile.isEmpty()) {
        qDebug() << "BackupDataDialog::startDownload refused the name of" << remotePath;
        fail(tr("TK_BackupFailed") + QStringLiteral(" : ") + tr("TK_DownError"));
        return;
    }
    // The archive arrives beside the chosen name and replaces an earlier
    // backup of that name only once it is whole. It holds the platform's
    // whole database, device passwords included: the transfer creates its
    // part file as the user's alone, before a byte arrives.
    TransTaskInfo task;
    task.init(
        KptClient::getInstance()->m_nLoginHandle, { qMakePair(m_localFile, remotePath) }, 0, this, nullptr);
    task.localPermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    task.isReplacing = true;
    task.retryTimes = 1;
    task.timeout = kTransferTimeoutS;
    // Set before the task is handed over; otherwise event() would drop a report that arrives at
    // once.
    m_isDownloading = true;
    KPTClientFileTranser::getInstance()->addTransTask(task);
    m_progressBarDownload->setValue(1);
}

// Handles the transfer's state events and passes all others to the base class. A progress of -1 is
// a failure, other values below the end move the bar, and 100 finishes the run only when the file
// index equals the file count.
bool BackupDataDialog::event(QEvent *event)
{
    if (event->type() != FileTransStateChangedEvent::EventType)
        return ZqDialog::event(event);
    const auto *state = static_cast<FileTransStateChangedEvent *>(event);
    event->accept();
    // A late report of a run that already ended is accepted but changes nothing.
    if (!m_isDownloading)
        return true;
    if (state->m_nProgress == -1) {
        // The transfer removed its part file: no partial copy stays behind.
        fail(tr("TK_BackupFailed") + QStringLiteral(" : ") + tr("TK_DownError"));
    } else if (state->m_nProgress != 100) {
        m_progressBarDownload->setValue(state->m_nProgress);
    } else if (state->m_nFileIndex == state->m_nFileCount) {
        m_isDownloading = false;
        // The transfer put the whole archive in place, the user's alone.
        const QFileInfo stored(m_localFile);
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // QFileInfo gives size 0 for a file that does not exist, so one test covers both missing
        // and empty. Any bit for group or others fails the run: owner read and write alone gives
        // zero against the mask, while an added ReadGroup does not.
        if (stored.size() <= 0 || (stored.permissions() & others)) {
            qWarning() << "BackupDataDialog: the download did not leave a whole, private" << m_localFile;
            fail(tr("TK_BackupFailed") + QStringLiteral(" : ") + tr("TK_DownError"));
            return true;
        }
        m_progressBarDownload->setValue(100);
        // Where the archive went: the folder field shows only the folder.
        m_labelTip->setText(
            tr("TK_BackupFinish") + QLatin1Char('\n') + tr("TK_BackupSavedAs") + QLatin1Char(' ')
            + QDir::toNativeSeparators(m_localFile));
        // Only close is left to press after a success; the next showDialog brings both buttons
        // back.
        m_pushButtonBackup->hide();
        m_pushButtonCancel->hide();
        m_pushButtonClose->setEnabled(true);
    }
    return true;
}

// Does the same as the close button. Neither flag changes, so a running backup is not stopped by
// this, and its progress is still followed while the dialog object exists.
void BackupDataDialog::on_pushButtonCancel_clicked()
{
    close();
    emit stopAutoRefresh();
}

void BackupDataDialog::on_pushButtonClose_clicked()
{
    close();
    emit stopAutoRefresh();
}

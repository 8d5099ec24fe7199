/*
 * Runs a restore in two phases. The upload reports through custom events handled in event(), and
 * its completion sends the restore request; the restore then reports through a signal of the
 * server manager. m_isUploading and m_isOwnRestoreRunning tell which phase is on, and reports
 * outside their phase are ignored. A failure in either phase goes through fail(), which clears
 * both flags; completion starts the countdown that ends in a quit request.
 */
#include "RecoveryBackupDialog.h"

#include "AppConfigHelper.h"
#include "DialogColumn.h"
#include "FileTransStateChangedEvent.h"
#include "KPTClientFileTranser.h"
#include "KPTClientServerManager.h"
#include "KitServices.h"
#include "KptClient.h"
#include "TransTaskInfo.h"

#include <QAction>
#include <QDebug>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int kTransferTimeoutS = 3600;
constexpr int kCountDownS = 5;

} // namespace

RecoveryBackupDialog::RecoveryBackupDialog(QWidget *parent)
    : ZqDialog(parent)
{
    setObjectName(QStringLiteral("RecoveryBackupDialog"));
    // Wide enough to show a file path of some 60 characters whole.
    resize(520, 377);
    DialogColumn column(this);
    const DialogColumn::TitleRow header
        = column.addTitleRow(QStringLiteral(":/images/default/servermanager/recover_16.png"), "label", "label_2");
    m_title = header.title;
    m_pushButtonClose = header.close;
    m_labelFile = column.addLabel("label_3");
    // Receives the action of the path field from addPathEdit, so it can be connected only after
    // that call.
    QAction *choose = nullptr;
    m_lineEditFilePath = column.addPathEdit(
        "lineEditFilePath", QStringLiteral(":/images/default/servermanager/file_16.png"), &choose);
    m_labelUpload = column.addLabel("label_4");
    m_progressBarUpload = column.add<QProgressBar>("progressBarUpload");
    m_labelRecovery = column.addLabel("label_5");
    m_progressBarRecovery = column.add<QProgressBar>("progressBarRecovery");
    m_labelTip = column.addLabel("labelTip");
    // The tip may show the manager's error text, which must appear literally and not be read as
    // rich text.
    m_labelTip->setTextFormat(Qt::PlainText);
    m_labelTip->setWordWrap(true);
    column.addCutLine("line");
    column.addButtonRow(
        { { &m_pushButtonBeginRecovery, "pushButtonBeginRecovery" }, { &m_pushButtonCancel, "pushButtonCancel" } });
    // Both reports are percentages and are set on the bars without scaling.
    for (QProgressBar *bar : { m_progressBarUpload, m_progressBarRecovery }) {
        bar->setRange(0, 100);
        bar->setValue(0);
    }
    m_countDownTimer = new QTimer(this);
    m_countDownTimer->setInterval(1000);
    connect(m_countDownTimer, &QTimer::timeout, this, &RecoveryBackupDialog::slotCountDown);
    connect(choose, &QAction::triggered, this, &RecoveryBackupDialog::showFileSelectDlg);
    connect(m_pushButtonBeginRecovery, &QPushButton::clicked, this,
        &RecoveryBackupDialog::on_pushButtonBeginRecovery_clicked);
    connect(m_pushButtonCancel, &QPushButton::clicked, this, &RecoveryBackupDialog::on_pushButtonCancel_clicked);
    connect(m_pushButtonClose, &QPushButton::clicked, this, &RecoveryBackupDialog::on_pushButtonClose_clicked);
    // Connected for the dialog's whole life and to a shared manager, so the slot also runs for
    // restores not begun here and has to filter by m_isOwnRestoreRunning.
    connect(KPTClientServerManager::getInstance(), &KPTClientServerManager::signalRestoreProcessChanged, this,
        &RecoveryBackupDialog::slotRestoreProcessChanged);
    initTranslation();
}

void RecoveryBackupDialog::initTranslation()
{
    m_title->setText(tr("TK_RecoveryBackup"));
    m_labelFile->setText(tr("TK_SelectFile"));
    m_labelUpload->setText(tr("TK_UploadProgress"));
    m_labelRecovery->setText(tr("TK_RecoveryProgress"));
    m_pushButtonBeginRecovery->setText(tr("TK_BeginRecovery"));
    m_pushButtonCancel->setText(tr("TK_Cancel"));
    m_labelTip->clear();
}

// Resets only what is shown. The phase flags, the countdown and the enabled state of the buttons
// stay as they are, so progress of a restore already requested still counts.
void RecoveryBackupDialog::showDialog()
{
    m_progressBarUpload->setValue(0);
    m_progressBarRecovery->setValue(0);
    m_lineEditFilePath->clear();
    m_labelTip->setText(tr("TK_RecoveryNeedTimeNotClose"));
    m_pushButtonCancel->hide();
    showInCenter();
}

void RecoveryBackupDialog::setFilePath(const QString &path)
{
    m_lineEditFilePath->setText(path);
}

// Both separators are accepted: "C:\bak\a.zip" and "/bak/a.zip" each give "OstrelDatabase\a.zip".
// A name without a separator is used whole. Upload and restore request both build the remote name
// here, so the rule must stay common to them.
QString RecoveryBackupDialog::remoteFileFor(const QString &path)
{
    QString name = path;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QStringLiteral("OstrelDatabase\\") + name.section(QLatin1Char('/'), -1);
}

void RecoveryBackupDialog::showFileSelectDlg(bool)
{
    const QString path = QFileDialog::getOpenFileName(
        this, tr("TK_SelectBakFile"), AppConfigHelper::getInstance()->getConfigDir(), QStringLiteral("*.zip"));
    // A cancelled file dialog returns an empty path; the earlier choice is then kept.
    if (!path.isEmpty())
        m_lineEditFilePath->setText(path);
}

// Common end of a failed upload or restore. With both flags cleared, late reports no longer change
// the form, and Begin is enabled again for another try.
void RecoveryBackupDialog::fail(const QString &text)
{
    m_labelTip->setText(text);
    m_isUploading = false;
    m_isOwnRestoreRunning = false;
    m_pushButtonBeginRecovery->setEnabled(true);
    m_pushButtonClose->setEnabled(true);
}

void RecoveryBackupDialog::on_pushButtonBeginRecovery_clicked()
{
    m_progressBarUpload->setValue(0);
    m_progressBarRecovery->setValue(0);
    const QString path = m_lineEditFilePath->text();
    // Checked before the button is disabled, so the operator can choose a file and press again.
    // The placeholder is visible because the field is empty.
    if (path.isEmpty()) {
        m_lineEditFilePath->setPlaceholderText(tr("TK_FileEmptyTip"));
        return;
    }
    m_labelTip->setText(tr("TK_RecoveryNeedTimeNotClose"));
    // Blocks a second start during upload and restore. Only fail() enables it again; after a
    // success it stays disabled until the program quits.
    m_pushButtonBeginRecovery->setEnabled(false);
    const QString remote = remoteFileFor(path);
    qCritical().noquote() << "strPath=" + path << "strFileName=" + remote;
    TransTaskInfo task;
    task.init(KptClient::getInstance()->m_nLoginHandle, { qMakePair(path, remote) }, 1, this, nullptr);
    task.retryTimes = 1;
    task.timeout = kTransferTimeoutS;
    // Set before the task is queued, since event() drops transfer reports while it is false.
    m_isUploading = true;
    KPTClientFileTranser::getInstance()->addTransTask(task);
    m_progressBarUpload->setValue(1);
}

bool RecoveryBackupDialog::event(QEvent *event)
{
    // The type check is what makes the cast below valid. All other events must reach the base
    // class, or the dialog would no longer paint or react to input.
    if (event->type() != FileTransStateChangedEvent::EventType)
        return ZqDialog::event(event);
    const auto *state = static_cast<FileTransStateChangedEvent *>(event);
    event->accept();
    // A report arriving after a failure or after completion is consumed without effect.
    if (!m_isUploading)
        return true;
    // -1 marks a failed transfer and must be caught before the value reaches the bar.
    if (state->m_nProgress == -1) {
        fail(tr("TK_RecoveryFailed") + QStringLiteral(" : ") + tr("TK_UploadError"));
        return true;
    }
    m_progressBarUpload->setValue(state->m_nProgress);
    // 100 by itself only ends one file; the index must have reached the count as well. The flag is
    // cleared first, so a repeated final report cannot request a second restore.
    if (state->m_nFileIndex == state->m_nFileCount && state->m_nProgress == 100) {
        m_isUploading = false;
        reqRecovery();
    }
    return true;
}

void RecoveryBackupDialog::reqRecovery()
{
    OstrelRestoreBackupDatabaseRequestMessage request;
    request.setURL(remoteFileFor(m_lineEditFilePath->text()).toUtf8().toStdString());
    OstrelRestoreBackupDatabaseResponseMessage response;
    KPTClientServerManager *manager = KPTClientServerManager::getInstance();
    if (!manager->restoreBackup(request, response)) {
        qDebug() << "RecoveryBackupDialog::reqRecovery restoreBackup error";
        fail(tr("TK_RecoveryFailed") + QStringLiteral(" : ") + manager->getLastErrorString());
        return;
    }
    // Success here means only that the request was accepted. From now on progress signals are
    // taken as this dialog's own, until completion or failure.
    m_isOwnRestoreRunning = true;
}

void RecoveryBackupDialog::slotRestoreProcessChanged(int progress)
{
    if (!m_isOwnRestoreRunning)
        return; // another client's restore
    if (progress < 0) {
        fail(tr("TK_RecoveryFailed"));
        return;
    }
    // Values above 100 are capped, because QProgressBar ignores a value outside its range: 120
    // shows as 100.
    m_progressBarRecovery->setValue(qMin(progress, 100));
    if (progress >= 100 && !m_countDownTimer->isActive()) {
        // Cleared at completion, so further reports neither restart the countdown nor turn the
        // finished restore into a failure.
        m_isOwnRestoreRunning = false;
        m_countDown = kCountDownS;
        m_countDownTimer->start();
    }
}

void RecoveryBackupDialog::slotCountDown()
{
    // Decremented before the test: starting from 5, the first tick shows 4, the fifth shows 0, and
    // the sixth reaches -1 and quits.
    --m_countDown;
    if (m_countDown < 0) {
        // Stopped before closing, so no later tick can request the quit again.
        m_countDownTimer->stop();
        close();
        KitServices::requestQuit();
        return;
    }
    m_labelTip->setText(tr("TK_RecoveryFinish") + QStringLiteral("(%1s)").arg(m_countDown));
}

void RecoveryBackupDialog::on_pushButtonCancel_clicked()
{
    // The flags and the countdown are left alone, so leaving the dialog does not cancel work under
    // way.
    close();
    emit stopAutoRefresh();
}

void RecoveryBackupDialog::on_pushButtonClose_clicked()
{
    close();
    emit stopAutoRefresh();
}

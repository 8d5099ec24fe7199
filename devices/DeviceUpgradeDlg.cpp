/*
 * Drives a firmware upgrade in two stages, each with its own progress bar. Confirming first asks
 * the platform whether the device is already upgrading, then queues the upload of the package.
 * Transfer events come in through event(), and the completed upload calls startUpgrade(), which
 * names the uploaded file by m_remotePath. From then on the second bar follows the platform's
 * notifications for m_deviceUid. setDevice() has to run before the operator confirms, because
 * without a device nothing is uploaded or started.
 */
#include "DeviceUpgradeDlg.h"

#include "DeviceFileChooser.h"
#include "FileTransStateChangedEvent.h"
#include "KPTClientDeviceParamManager.h"
#include "KPTClientFileTranser.h"
#include "KPTClientServerManager.h"
#include "KptClient.h"
#include "StyleType.h"
#include "TransTaskInfo.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kUploadTimeoutSeconds = 600;

// Describes what one reported upgrade state changes in the dialog; the bar and the tip can each be
// left as they are.
struct ProgressEntry {
    int state;
    int bar; // -1: unchanged
    const char *tip; // null: unchanged
};

// State 0 is success and fills the bar. States 2 and 4 move it to 33 and 66 and leave the tip
// alone, and the states from 100 up show an error while the bar stays where it was. A state not
// listed here changes nothing.
const ProgressEntry kProgressStates[] = {
    { 0, 100, QT_TRANSLATE_NOOP("DeviceUpgradeDlg", "TK_UpgradeSuccess") },
    { 2, 33, nullptr },
    { 4, 66, nullptr },
    { 100, -1, QT_TRANSLATE_NOOP("DeviceUpgradeDlg", "TK_NetworkError") },
    { 101, -1, QT_TRANSLATE_NOOP("DeviceUpgradeDlg", "TK_DownUpgradePkgError") },
    { 102, -1, QT_TRANSLATE_NOOP("DeviceUpgradeDlg", "TK_UpgradePkgError") },
    { 103, -1, QT_TRANSLATE_NOOP("DeviceUpgradeDlg", "TK_AuthorizationFailure") },
    { 104, -1, QT_TRANSLATE_NOOP("DeviceUpgradeDlg", "TK_UpgradeProcessFailed") },
    { 105, -1, QT_TRANSLATE_NOOP("DeviceUpgradeDlg", "TK_CmuCapabilityInsufficient") },
    { 106, -1, QT_TRANSLATE_NOOP("DeviceUpgradeDlg", "TK_ProtocolError") },
    { 107, -1, QT_TRANSLATE_NOOP("DeviceUpgradeDlg", "TK_UpgradeTimeout") },
    { 108, -1, QT_TRANSLATE_NOOP("DeviceUpgradeDlg", "TK_OtherUpgrading") },
};

KPTClientDeviceParamManager *params()
{
    return KPTClientDeviceParamManager::getInstance();
}

} // namespace

// Builds the widgets in code and gives them object names before calling initForm(), because
// initForm() and initTranslation() find several of them by name. Renaming one here without
// changing the matching findChild() call would yield a null pointer there.
DeviceUpgradeDlg::DeviceUpgradeDlg(QWidget *parent)
    : ZqDialog(parent)
{
    setObjectName(QStringLiteral("DeviceUpgradeDlg"));
    resize(392, 398);
    auto *layout = new QVBoxLayout(this);
    auto *titleRow = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("title_2"));
    icon->setPixmap(QPixmap(QStringLiteral(":/images/default/devconfig/sheet_update_16.png")));
    auto *title = new QLabel(this);
    title->setObjectName(QStringLiteral("title"));
    auto *close = new QPushButton(this);
    close->setObjectName(QStringLiteral("pushButtonClose"));
    close->setIcon(QIcon(QStringLiteral(":/images/default/servermanager/delete_16.png")));
    titleRow->addWidget(icon);
    titleRow->addWidget(title);
    titleRow->addStretch();
    titleRow->addWidget(close);
    layout->addLayout(titleRow);
    // Adds an empty label to the main layout; its text is set later in initTranslation(). The
    // calls have to stay in visual order, since each one appends to the layout.
    auto addLabel = [&](const char *name) {
        auto *label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        layout->addWidget(label);
        return label;
    };
    addLabel("filePathTitle");
    m_upgradePath = new QLineEdit(this);
    m_upgradePath->setObjectName(QStringLiteral("upgradePath"));
    layout->addWidget(m_upgradePath);
    addLabel("uploadTitle");
    m_progressBarUpload = new QProgressBar(this);
    m_progressBarUpload->setObjectName(QStringLiteral("progressBarUpload"));
    layout->addWidget(m_progressBarUpload);
    addLabel("upgradeTitle");
    m_progressBarUpgrade = new QProgressBar(this);
    m_progressBarUpgrade->setObjectName(QStringLiteral("progressBarUpgrade"));
    layout->addWidget(m_progressBarUpgrade);
    m_labelTip = addLabel("labelTip");
    m_labelTip->setAlignment(Qt::AlignCenter);
    m_labelTip->setMaximumHeight(30);
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    layout->addWidget(line);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_pushButtonUpgrade = new QPushButton(this);
    m_pushButtonUpgrade->setObjectName(QStringLiteral("pushButtonUpgrade"));
    m_pushButtonCancel = new QPushButton(this);
    m_pushButtonCancel->setObjectName(QStringLiteral("pushButtonCancel"));
    for (QPushButton *button : { m_pushButtonUpgrade, m_pushButtonCancel }) {
        button->setMinimumWidth(80);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    // Blocks input to the program's other windows while the dialog is shown.
    setWindowModality(Qt::ApplicationModal);
    initForm();
    hide();
}

// Styles the widgets and wires the signals. It is meant to run once per dialog: a second run would
// add another file icon to the path field and connect every slot twice, so one click would act
// twice.
void DeviceUpgradeDlg::initForm()
{
    setWidgetStyle(m_pushButtonUpgrade, ButtonDefault);
    setWidgetStyle(m_pushButtonCancel, ButtonDefault);
    setWidgetStyle(findChild<QFrame *>(QStringLiteral("line")), FrameCutLine);
    setWidgetStyle(findChild<QLabel *>(QStringLiteral("title")), LabelTitleLevel2);
    initTranslation();
    m_labelTip->setWordWrap(true);
    // The button stays disabled until slot_ShowFileSelectDlg() has a path, and the field is
    // read-only so that the operator can't type one instead.
    m_pushButtonUpgrade->setEnabled(false);
    m_upgradePath->setReadOnly(true);
    m_upgradePath->setPlaceholderText(tr("TK_SelectUpgradeFile"));
    for (QProgressBar *bar : { m_progressBarUpload, m_progressBarUpgrade }) {
        bar->setRange(0, 100);
        bar->setValue(0);
    }
    m_fileAction = m_upgradePath->addAction(
        QIcon(QStringLiteral(":/images/default/servermanager/file_16.png")), QLineEdit::TrailingPosition);
    connect(m_fileAction, &QAction::triggered, this, &DeviceUpgradeDlg::slot_ShowFileSelectDlg);
    connect(findChild<QPushButton *>(QStringLiteral("pushButtonClose")), &QPushButton::clicked, this,
        &DeviceUpgradeDlg::slot_CloseDlg);
    connect(m_pushButtonUpgrade, &QPushButton::clicked, this, &DeviceUpgradeDlg::slot_ConfirmUpgrade);
    connect(m_pushButtonCancel, &QPushButton::clicked, this, &DeviceUpgradeDlg::slot_CancelUpgrade);
    // The manager is shared, so its reports can concern other devices; the slot filters them by
    // UID.
    connect(KPTClientServerManager::getInstance(), &KPTClientServerManager::signalDeviceUpgradeProcessChanged, this,
        &DeviceUpgradeDlg::slot_DeviceUpgradeProcessChanged);
}

void DeviceUpgradeDlg::initTranslation()
{
    findChild<QLabel *>(QStringLiteral("title"))->setText(tr("TK_DeviceUpgrade"));
    findChild<QLabel *>(QStringLiteral("filePathTitle"))->setText(tr("TK_UpgradePackage"));
    findChild<QLabel *>(QStringLiteral("uploadTitle"))->setText(tr("TK_UploadProgress"));
    findChild<QLabel *>(QStringLiteral("upgradeTitle"))->setText(tr("TK_UpgradeProgress"));
    m_pushButtonCancel->setText(tr("TK_Cancel"));
    m_pushButtonUpgrade->setText(tr("TK_Upgrade"));
    m_labelTip->setText(tr("TK_UpgradeNeedTimeNotClose"));
}

// Copies the values, so the caller's object need not outlive the call. The requests to the
// platform identify the device by the UID.
void DeviceUpgradeDlg::setDevice(const OstrelDevice &device)
{
    m_hasDevice = true;
    m_deviceId = device.get_id();
    m_deviceUid = device.get_device_uid();
    m_deviceName = QString::fromStdString(device.get_device_name());
}

void DeviceUpgradeDlg::slot_ShowFileSelectDlg(bool)
{
    const QString path = DeviceFileChooser::openFile(this, tr("TK_FileSaveSetting"), QDir::currentPath(), QString());
    // A cancelled chooser returns an empty path; an earlier choice and the button's state are
    // kept.
    if (path.isEmpty())
        return;
    // The path stays as this system writes it: it names the local file.
    m_upgradePath->setText(QDir::toNativeSeparators(path));
    m_pushButtonUpgrade->setEnabled(true);
}

// Resets both bars, checks the device's state on the platform and then hands the package over to
// uploadPackage(). If the query fails or the device is already upgrading, the button stays enabled
// so that the operator can try again.
void DeviceUpgradeDlg::slot_ConfirmUpgrade(bool)
{
    m_progressBarUpload->setValue(0);
    m_progressBarUpgrade->setValue(0);
    if (!m_hasDevice)
        return;
    OstrelGetDeviceRequestMessage request;
    ST_MSGDeviceUID uid;
    uid.device_uid = m_deviceUid;
    request.setDeviceUIDList({ uid });
    OstrelGetDeviceResponseMessage response;
    if (!params()->getDeviceUpgradeState(request, response)) {
        m_labelTip->setText(params()->getLastErrorString());
        return;
    }
    const std::vector<OstrelDevice> &list = response.getDeviceList();
    // An empty answer is replaced by a default device, because front() on an empty vector is
    // undefined.
    const OstrelDevice first = list.empty() ? OstrelDevice() : list.front();
    if (first.get_updating() == 1) {
        m_labelTip->setText(tr("TK_IsUpgrading"));
        return;
    }
    // Prevents a second upload while this one runs. The failure branches of the upload and of the
    // start enable the button again.
    m_pushButtonUpgrade->setEnabled(false);
    uploadPackage(m_upgradePath->text());
}

// Queues the transfer and returns; the outcome arrives later in event(). On Windows "C:\fw\a.bin"
// becomes "C:/fw/a.bin" and is stored as "DeviceUpgrade\a.bin". On Linux a file named "a\b.bin"
// keeps that local name but is stored as "DeviceUpgrade\a_b.bin".
void DeviceUpgradeDlg::uploadPackage(const QString &localPath)
{
    // The platform names its folders with back-slashes; a back-slash in the
    // local name would split it there.
    QString name = QFileInfo(QDir::fromNativeSeparators(localPath)).fileName();
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    // Kept as a member because startUpgrade() needs the same path after the upload has ended.
    m_remotePath = QStringLiteral("DeviceUpgrade\\") + name;
    TransTaskInfo task;
    task.init(KptClient::getInstance()->m_nLoginHandle, { { QDir::fromNativeSeparators(localPath), m_remotePath } }, 1,
        this, nullptr);
    task.retryTimes = 0;
    task.timeout = kUploadTimeoutSeconds;
    KPTClientFileTranser::getInstance()->addTransTask(task);
}

// Qt delivers posted events on the thread that owns the dialog, so the handler may touch widgets
// directly. The type is compared first, which is what makes the static_cast valid. Everything else
// has to go on to the base class, or painting, keys and closing would stop working.
bool DeviceUpgradeDlg::event(QEvent *event)
{
    if (event->type() == FileTransStateChangedEvent::EventType) {
        const auto *state = static_cast<FileTransStateChangedEvent *>(event);
        onTransStateChanged(state->m_nFileCount, state->m_nFileIndex, state->m_nProgress);
        event->accept();
        return true;
    }
    return ZqDialog::event(event);
}

// A progress of -1 means failure and gives the button back. For file 1 of 1, a progress of 40
// moves the bar to 40, and 100 fills it and starts the upgrade. A 100 for a file before the last
// changes nothing, so the bar is not shown full too early.
void DeviceUpgradeDlg::onTransStateChanged(int fileCount, int fileIndex, int progress)
{
    if (progress == -1) {
        m_labelTip->setText(tr("TK_BackupFailed") + QStringLiteral(" : ") + tr("TK_DownError"));
        m_pushButtonUpgrade->setEnabled(true);
        return;
    }
    if (progress != 100)
        m_progressBarUpload->setValue(progress);
    if (fileIndex == fileCount && progress == 100) {
        m_progressBarUpload->setValue(100);
        startUpgrade();
    }
}

// Shows why the start request failed, with own texts for -6020 and -1 and the manager's text for
// other codes, and lets the operator try again.
void DeviceUpgradeDlg::applyStartFailure(int code, const QString &errorText)
{
    if (code == -6020)
        m_labelTip->setText(tr("TK_UpgradePackageNotExist"));
    else if (code == -1)
        m_labelTip->setText(tr("TK_ParamError"));
    else
        m_labelTip->setText(errorText);
    m_pushButtonUpgrade->setEnabled(true);
}

// Asks the platform to upgrade the device from the uploaded file. The request can fail as a whole,
// which applyStartFailure() handles, or succeed and carry a result code per device UID, which is
// judged below.
void DeviceUpgradeDlg::startUpgrade()
{
    if (!m_hasDevice)
        return;
    OstrelStartDeviceUpdateRequestMessage request;
    request.setUpdateFilePath(m_remotePath.toStdString());
    ST_MSGDeviceUID uid;
    uid.device_uid = m_deviceUid;
    request.setDeviceUIDList({ uid });
    OstrelStartDeviceUpdateResponseMessage response;
    if (!params()->startDeviceUpgrade(request, response)) {
        applyStartFailure(params()->getLastResult(), params()->getLastErrorString());
        return;
    }
    if (response.results.empty())
        return;
    const auto own = response.results.find(m_deviceUid);
    // If the device's UID is not among the results, the first entry is used instead; begin() may
    // be read because an empty map has already returned.
    const int result = own != response.results.end() ? own->second : response.results.begin()->second;
    // These two codes have to be tested before the general negative case, which would otherwise
    // show them as a parameter error. Zero or above counts as started: the button stays disabled
    // and further news comes by notification.
    if (result == -6021 || result == -19) {
        m_labelTip->setText(tr("TK_CmuCapabilityInsufficient"));
        m_pushButtonUpgrade->setEnabled(true);
    } else if (result < 0) {
        m_labelTip->setText(tr("TK_ParamError"));
        m_pushButtonUpgrade->setEnabled(true);
    } else {
        m_labelTip->setText(tr("TK_IsUpgrading"));
    }
}

// Looks up the reported state in kProgressStates and applies its bar value and tip. The return
// after the first entry with this UID means that a later entry for the same device in the same
// list is ignored.
void DeviceUpgradeDlg::slot_DeviceUpgradeProcessChanged(ST_MSGDevUpdateProgressList progressList)
{
    // Only the entry of this dialog's device counts.
    for (const ST_MSGDevUpdateProgress &entry : progressList) {
        if (!m_hasDevice || entry.device_uid != m_deviceUid)
            continue;
        for (const ProgressEntry &known : kProgressStates) {
            if (known.state != entry.state)
                continue;
            if (known.bar >= 0)
                m_progressBarUpgrade->setValue(known.bar);
            // The tips are marked in the DeviceUpgradeDlg context, the one this class's tr()
            // searches.
            if (known.tip)
                m_labelTip->setText(tr(known.tip));
            // After success both buttons disappear and the operator leaves by the close button or
            // Escape. From state 2 on, Cancel is disabled.
            if (entry.state == 0) {
                m_pushButtonUpgrade->hide();
                m_pushButtonCancel->hide();
            } else if (entry.state == 2) {
                m_pushButtonCancel->setEnabled(false);
            }
        }
        return;
    }
}

// Asks the platform to stop the upgrade of this device. The bars keep their values after a
// successful stop; the next confirmation sets them to 0. On failure just the tip changes.
void DeviceUpgradeDlg::slot_CancelUpgrade(bool)
{
    OstrelStopDeviceUpdateRequestMessage request;
    ST_MSGDeviceUID uid;
    uid.device_uid = m_deviceUid;
    request.setDeviceUIDList({ uid });
    OstrelStopDeviceUpdateResponseMessage response;
    if (params()->stopDeviceUpgrade(request, response)) {
        m_labelTip->setText(tr("TK_UpgradeCancelled"));
        m_pushButtonUpgrade->setEnabled(true);
    } else {
        m_labelTip->setText(tr("TK_UpgradeCancellationFailed"));
    }
}

// Clears what the operator saw but keeps the device copy and m_remotePath.
void DeviceUpgradeDlg::resetAndHide()
{
    m_upgradePath->clear();
    m_labelTip->clear();
    m_progressBarUpload->setValue(0);
    m_progressBarUpgrade->setValue(0);
    hide();
}

// The signal comes last, so the dialog is already reset and hidden when the opener reacts.
void DeviceUpgradeDlg::slot_CloseDlg()
{
    resetAndHide();
    emit signalCloseDlg();
}

void DeviceUpgradeDlg::doEscKeyPress()
{
    slot_CloseDlg();
}

void DeviceUpgradeDlg::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps Qt from closing the window itself. The visibility test then avoids
    // a second signalCloseDlg() when a close request reaches a dialog that is already hidden.
    event->ignore();
    if (isVisible())
        slot_CloseDlg();
}

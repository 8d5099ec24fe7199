/*
 * Runs the local settings dialog: five pages in one scrolled column with a navigation list. Each
 * show reads the stored config into the widgets; Save checks the capture interval and folders,
 * copies the widgets back into the config records, stores them and emits a signal for each record
 * that changed. A language choice and the restore button store at once, without Save. Shortcut
 * edits take their keys through an event filter, with a map holding each edit's accepted key while
 * a tip covers it. Log export zips on a worker thread, restarted for each export.
 */
#include "SystemWidget.h"

#include "ui_SystemWidget.h"

#include "AppConfigHelper.h"
#include "AppGlobalCache.h"
#include "InputValidators.h"
#include "KptClient.h"
#include "StyleType.h"
#include "ZipAndUnzip.h"

#include <QAction>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QScrollBar>
#include <QThread>
#include <QTimer>

namespace {

constexpr int kTipDurationMs = 1000;
// The zip worker's target buffer holds this many bytes of the path's UTF-8
// form, closing zero excluded.
constexpr int kZipTargetMaxBytes = 299;
constexpr int kCaptureIntervalMin = 1;
constexpr int kCaptureIntervalMax = 60;
constexpr int kDefaultCaptureInterval = 10;
constexpr int kDefaultCaptureCycle = 60;
constexpr int kDefaultInitialPage = 1; // the preview page
const QSize kListRowSize(36, 36);
const QSize kListIconSize(30, 30);

// The shortcut page's rows, in page order: the [ShortcutSettings] key (also
// the suffix of the row's object names), the label text and the default.
struct ShortcutRow {
    const char *name;
    const char *labelKey;
    // Pointer to the member of AppConfigShortcut that stores this key, so loading and saving run
    // as one loop over the table instead of code per shortcut.
    QString AppConfigShortcut::*field;
    const char *defaultKey;
};
// A row's index is also the index of its edit in m_listShortcutEdits, which is built from this
// table in order. The default keys must differ from one another: captureShortcutKey refuses a key
// that another edit holds, but defaults are filled in without that test.
const ShortcutRow kShortcutRows[] = {
    { "HelpDocumentation", QT_TRANSLATE_NOOP("SystemWidget", "TK_HelpDocumentation"),
        &AppConfigShortcut::HelpDocumentation, "F1" },
    { "PreviewFullScreen", QT_TRANSLATE_NOOP("SystemWidget", "TK_PreviewFullScreen"),
        &AppConfigShortcut::PreviewFullScreen, "F2" },
    { "Preview", QT_TRANSLATE_NOOP("SystemWidget", "TK_Preview"), &AppConfigShortcut::Preview, "F3" },
    { "Playback", QT_TRANSLATE_NOOP("SystemWidget", "TK_Playback"), &AppConfigShortcut::Playback, "F4" },
    { "RealtimeAlarm", QT_TRANSLATE_NOOP("SystemWidget", "TK_RealtimeAlarm"),
        &AppConfigShortcut::RealtimeAlarm, "F5" },
    { "SystemConfiguration", QT_TRANSLATE_NOOP("SystemWidget", "TK_SystemConfiguration"),
        &AppConfigShortcut::SystemConfiguration, "F6" },
    { "UserManagement", QT_TRANSLATE_NOOP("SystemWidget", "TK_UserManagement"),
        &AppConfigShortcut::UserManagement, "F7" },
    { "DeviceManagement", QT_TRANSLATE_NOOP("SystemWidget", "TK_DeviceManagement"),
        &AppConfigShortcut::DeviceManagement, "F8" },
    { "Capture", QT_TRANSLATE_NOOP("SystemWidget", "TK_Capture"), &AppConfigShortcut::Capture, "F9" },
    { "LockScreen", QT_TRANSLATE_NOOP("SystemWidget", "TK_LockScreen"), &AppConfigShortcut::LockScreen,
        "F10" },
    { "SwitchUsers", QT_TRANSLATE_NOOP("SystemWidget", "TK_SwitchUsers"), &AppConfigShortcut::SwitchUsers,
        "F11" },
    { "AlarmSound", QT_TRANSLATE_NOOP("SystemWidget", "TK_On/Off AlarmSound"), &AppConfigShortcut::AlarmSound,
        "F12" },
    { "Recording", QT_TRANSLATE_NOOP("SystemWidget", "TK_Start/Stop Recording"),
        &AppConfigShortcut::Recording, "Ctrl+R" },
};
constexpr int kShortcutCount = int(sizeof kShortcutRows / sizeof kShortcutRows[0]);

// The navigation rows; row i shows page i of the column.
struct NavigationRow {
    const char *text;
    const char *icon;
};
// Must stay in step with m_listPages, filled in initScrollArea: slot_itemClicked and
// slot_valueChanged turn a row into a page, and back, by index alone.
const NavigationRow kNavigationRows[] = {
    { QT_TRANSLATE_NOOP("SystemWidget", "TK_BaseSetting"), ":/images/default/ai/setting.svg" },
    { QT_TRANSLATE_NOOP("SystemWidget", "TK_FileSaveSetting"), ":/images/default/ai/file.svg" },
    { QT_TRANSLATE_NOOP("SystemWidget", "TK_HotKeySetting"), ":/images/default/ai/key.svg" },
    { QT_TRANSLATE_NOOP("SystemWidget", "TK_CaptureSetting"), ":/images/default/ai/svg_about.svg" },
    { QT_TRANSLATE_NOOP("SystemWidget", "TK_LogExport"), ":/images/default/ai/export.svg" },
};

// The position in this table and the next two is what the config stores (AlarmType, InitialPageID,
// DefaultStream), so a new entry belongs at the end: inserting one earlier would change what saved
// numbers select.
const char *const kAlarmMessageItems[] = {
    QT_TRANSLATE_NOOP("SystemWidget", "TK_AlarmMessage"),
    QT_TRANSLATE_NOOP("SystemWidget", "TK_AlarmQuantity"),
    QT_TRANSLATE_NOOP("SystemWidget", "TK_Ignore"),
};
const char *const kInitialPageItems[] = {
    QT_TRANSLATE_NOOP("SystemWidget", "TK_NewFuncPage"),
    QT_TRANSLATE_NOOP("SystemWidget", "TK_PreviewPage"),
};
const char *const kStreamItems[] = {
    QT_TRANSLATE_NOOP("SystemWidget", "TK_Adaptive"),
    QT_TRANSLATE_NOOP("SystemWidget", "TK_Mainstream"),
    QT_TRANSLATE_NOOP("SystemWidget", "TK_Secondarystream"),
};

// Refills a code-filled box with its translated items and puts back the
// index it had (an empty box counts as index 0).
template <size_t N> void refillComboBox(QComboBox *box, const char *const (&items)[N])
{
    // Read before clear(), which drops the index to -1. With 2 saved, the box goes to -1, to 0 at
    // the first addItem and back to 2 at the end, so slots that follow the index end on the right
    // one.
    const int index = qMax(0, box->currentIndex());
    box->clear();
    for (const char *item : items)
        box->addItem(QCoreApplication::translate("SystemWidget", item));
    box->setCurrentIndex(index);
}

// Takes a widget's value into a record field; true when it differed.
template <typename T> bool takeValue(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// Pressing Ctrl+R sends a press of Ctrl before the one of R. The first must not be taken as the
// shortcut or raise a tip, so it is told apart here.
bool isBareModifierKey(int key)
{
    return key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt;
}

QString configDir()
{
    return AppConfigHelper::getInstance()->getConfigDir();
}

} // namespace

SystemWidget::SystemWidget(QWidget *parent)
    : ZqDialog(parent, Qt::Dialog)
    , ui(new Ui::SystemWidget)
    , m_translation(AppTranslationHelper::getInstance())
    , m_pTipsTimer(new QTimer(this))
{
    m_pTipsTimer->setObjectName(QStringLiteral("tipsTimer"));
    m_pTipsTimer->setSingleShot(true);
    m_pTipsTimer->setInterval(kTipDurationMs);
    ui->setupUi(this);
    // After setupUi, which creates the grid the rows go into, and before initForm, which
    // retranslates their labels and walks their edits.
    buildShortcutRows();
    initForm();
}

SystemWidget::~SystemWidget()
{
    // A QThread destroyed while running aborts the process, so a running
    // export is finished first. Its queued result dies with the dialog, so
    // the dump copies are removed here.
    if (m_pZipThread && m_pZipThread->isRunning()) {
        // quit() only ends the event loop, so a zip in progress runs to its end and wait() blocks
        // the GUI thread until then.
        m_pZipThread->quit();
        m_pZipThread->wait();
    }
    removeDumpCopies();
    // Deleted from this thread although it was moved to the other one: that is allowed because the
    // other thread has stopped by now.
    delete m_pZipAndUnzip;
    delete ui;
}

// Swaps the source of languages and refills the texts and boxes from it. The helper is not owned:
// the destructor leaves it alone, so it must outlive the dialog.
void SystemWidget::setTranslationHelper(AppTranslationHelper *translation)
{
    m_translation = translation;
    initTranslation();
}

// Creates one label and one edit per table row. The object names serve as keys later:
// retranslateShortcutRows finds the label by its name, so the prefix must match there, and the
// edit's name is its key in m_mapShortcutKeys.
void SystemWidget::buildShortcutRows()
{
    for (int i = 0; i < kShortcutCount; ++i) {
        const QString name = QString::fromLatin1(kShortcutRows[i].name);
        auto *label = new QLabel(ui->widgetHotKey);
        label->setObjectName(QStringLiteral("label") + name);
        label->setMinimumHeight(30);
        auto *edit = new QLineEdit(ui->widgetHotKey);
        edit->setObjectName(QStringLiteral("lineEdit") + name);
        edit->setMinimumSize(i == 0 ? 200 : 0, 30);
        ui->gridLayout_3->addWidget(label, i + 1, 0);
        ui->gridLayout_3->addWidget(edit, i + 1, 1);
        m_listShortcutEdits.append(edit);
    }
}

void SystemWidget::retranslateShortcutRows()
{
    for (const ShortcutRow &row : kShortcutRows) {
        if (auto *label = ui->widgetHotKey->findChild<QLabel *>(QStringLiteral("label") + row.name))
            label->setText(QCoreApplication::translate("SystemWidget", row.labelKey));
    }
}

void SystemWidget::initForm()
{
    for (QWidget *hidden : std::initializer_list<QWidget *> { ui->pushButtonApply, ui->pushButtonDefault,
             ui->checkBoxAlarmPlaySound, ui->labelCaptureCycle, ui->lineEditCaptureCycle, ui->label_2 })
        hidden->hide();
    initStyle();
    initTranslation();
    initScrollArea();
    connect(ui->pushButtonPictureSave, &QPushButton::clicked, this, &SystemWidget::slot_setPicturePath,
        Qt::UniqueConnection);
    connect(ui->pushButtonVideoSave, &QPushButton::clicked, this, &SystemWidget::slot_setVideoPath,
        Qt::UniqueConnection);
    connect(ui->pushButtonDefault, &QPushButton::clicked, this, &SystemWidget::slot_setDefaulHotKey,
        Qt::UniqueConnection);

    // The filter shows eventFilter the mouse and key events of each edit before the edit gets
    // them. The map starts with the defaults, so a tip can be undone even before loadShortcuts has
    // put in the stored keys.
    for (int i = 0; i < m_listShortcutEdits.size(); ++i) {
        m_listShortcutEdits[i]->installEventFilter(this);
        m_mapShortcutKeys.insert(
            m_listShortcutEdits[i]->objectName(), QString::fromLatin1(kShortcutRows[i].defaultKey));
    }

    ui->lineEditExportPath->setReadOnly(true);
    ui->lineEditExportPath->setText(defaultExportPath());
    QAction *chooseFile = ui->lineEditExportPath->addAction(
        QIcon(QStringLiteral(":/images/default/servermanager/file_16.png")), QLineEdit::TrailingPosition);
    connect(chooseFile, &QAction::triggered, this, &SystemWidget::showFileSelectDlg);

    connect(ui->pushButton_default, &QPushButton::clicked, this, &SystemWidget::slot_RestoreDefault);
    connect(m_pTipsTimer, &QTimer::timeout, this, &SystemWidget::slot_closeShortCutTips);
    connect(ui->pushButtonApply, &QPushButton::clicked, this, &SystemWidget::slot_applyConfig);
    connect(ui->pushButtonSave, &QPushButton::clicked, this, &SystemWidget::slot_saveConfig);
    connect(ui->pushButtonCancel, &QPushButton::clicked, this, &SystemWidget::on_pushButtonClose_clicked);
    // clicked is emitted for the user's clicks but not for setChecked, so loading or restoring the
    // boxes does not set off the coupling between these two.
    connect(ui->checkBoxAutomaticLogin, &QCheckBox::clicked, this, &SystemWidget::slotAutoLogin);
    connect(ui->checkBoxRememberPassword, &QCheckBox::clicked, this, &SystemWidget::slotRemember);
    connect(ui->pushButtonLogExport, &QPushButton::clicked, this, &SystemWidget::slot_logExport);

    // The worker has no parent so that it can live in its thread; the
    // destructor frees it once the thread has stopped.
    m_pZipThread = new QThread(this);
    m_pZipAndUnzip = new ZipAndUnzip;
    // Once the worker is moved, a signal it emits in its own thread is queued, so
    // logExportFinished runs in the GUI thread. Each start() of the thread emits started, which
    // runs the zip once.
    connect(m_pZipAndUnzip, &ZipAndUnzip::signalFinished, this, &SystemWidget::logExportFinished);
    connect(m_pZipThread, &QThread::started, m_pZipAndUnzip, &ZipAndUnzip::zipFileToDirectory);
    m_pZipAndUnzip->moveToThread(m_pZipThread);
}

void SystemWidget::initTranslation()
{
    // Refilling the language box must not switch the language.
    disconnect(ui->comboBoxLanguage, &QComboBox::currentTextChanged, this, &SystemWidget::slotSetlanguage);
    ui->retranslateUi(this);
    retranslateShortcutRows();
    initListWidget();
    initComboBoxes();
    connect(ui->comboBoxLanguage, &QComboBox::currentTextChanged, this, &SystemWidget::slotSetlanguage,
        Qt::UniqueConnection);
}

void SystemWidget::initStyle()
{
    for (QLabel *title : { ui->label_6, ui->label_10, ui->labelBaseSetting, ui->labelFileSaveSetting,
             ui->labelHotKeySetting, ui->labelCaptureSettings, ui->labelLogExport })
        setWidgetStyle(title, LabelTitleLevel2);
    for (QPushButton *button : { ui->pushButton_default, ui->pushButtonApply, ui->pushButtonSave,
             ui->pushButtonCancel, ui->pushButtonDefault, ui->pushButtonLogExport })
        setWidgetStyle(button, ButtonDefault);
    for (QFrame *line : { ui->line_2, ui->line_3, ui->line_4, ui->line_5, ui->line_6, ui->line_7, ui->line_8,
             ui->line_10, ui->line_11 })
        setWidgetStyle(line, FrameCutLine);
}

void SystemWidget::initListWidget()
{
    QListWidget *list = ui->systemListWidget;
    list->setFocusPolicy(Qt::NoFocus);
    list->setMovement(QListView::Static);
    list->setSpacing(10);
    list->setObjectName(QStringLiteral("listWidget_SystemWidget"));
    list->clear();
    for (const NavigationRow &row : kNavigationRows) {
        auto *item = new QListWidgetItem(QIcon(QString::fromLatin1(row.icon)), tr(row.text), list);
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        item->setSizeHint(kListRowSize);
    }
    list->setCurrentRow(0);
    list->setIconSize(kListIconSize);
    connect(list, &QListWidget::itemClicked, this, &SystemWidget::slot_itemClicked, Qt::UniqueConnection);
}

void SystemWidget::initScrollArea()
{
    QScrollArea *area = ui->scrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(false);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->installEventFilter(this);
    // The form made the page column the area's widget; it keeps the size its
    // pages ask for, so that the bar scrolls over all five.
    ui->widget->layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &SystemWidget::slot_valueChanged,
        Qt::UniqueConnection);
    // Must be in the order of kNavigationRows and of the column from top to bottom:
    // slot_valueChanged takes the last entry for the lowest page.
    m_listPages
        = { ui->widgetBase, ui->widgetFileSave, ui->widgetHotKey, ui->widgetCapture, ui->widgetLogExport };
}

void SystemWidget::clearListSelection()
{
    ui->systemListWidget->clearSelection();
}

// Scrolls to the clicked page and selects its row. setValue is clamped to the bar's range and
// calls slot_valueChanged before it returns; near the bottom that slot alone would pick the last
// row, so a click on row 3 could end on row 4. The flag makes it leave the row alone.
void SystemWidget::slot_itemClicked(QListWidgetItem *item)
{
    m_bItemClicked = true;
    clearListSelection();
    const int row = ui->systemListWidget->row(item);
    if (row >= 0 && row < m_listPages.size() && m_listPages[row]) {
        ui->scrollArea->verticalScrollBar()->setValue(m_listPages[row]->y());
        ui->systemListWidget->setCurrentItem(item);
        item->setSelected(true);
    }
    // A click on the page already in place moves no bar; the flag must not
    // outlive the click.
    m_bItemClicked = false;
}

// Selects the row for a scroll position. The ends are fixed cases, as several pages can be visible
// there: the minimum gives row 0 and the maximum the last row. In between, the search runs from
// the bottom, so with pages 1 and 2 both in sight row 2 is selected.
void SystemWidget::slot_valueChanged(int value)
{
    clearListSelection();
    if (!m_bItemClicked) {
        const QScrollBar *bar = ui->scrollArea->verticalScrollBar();
        int row = -1;
        if (value == bar->minimum()) {
            row = 0;
        } else if (value == bar->maximum()) {
            row = m_listPages.size() - 1;
        } else {
            for (int i = m_listPages.size() - 1; i >= 0 && row < 0; --i) {
                if (!m_listPages[i]->visibleRegion().isEmpty())
                    row = i;
            }
        }
        if (row >= 0)
            ui->systemListWidget->setCurrentRow(row);
    }
    m_bItemClicked = false;
}

void SystemWidget::doAfterWidgetShow()
{
    loadConfig();
    connect(ui->comboBoxLanguage, &QComboBox::currentTextChanged, this, &SystemWidget::slotSetlanguage,
        Qt::UniqueConnection);
}

void SystemWidget::doAfterWidgetHide()
{
    // Every show reloads the pages.
    setFirstShowFlag(true);
}

void SystemWidget::on_pushButtonClose_clicked()
{
    closeDialog();
}

// Guards saving against a bad interval. The reason appears as placeholder text, which shows only
// in an empty edit, hence the clear() for a number out of range. Text that is no number converts
// to 0, below the minimum of 1, and is refused the same way.
bool SystemWidget::isCaptureIntervalValid()
{
    QLineEdit *edit = ui->lineEditCaptureInterval;
    if (edit->text().isEmpty()) {
        edit->setPlaceholderText(tr("TK_CaptureEmpty"));
        return false;
    }
    QString error;
    if (!checkIntRange(kCaptureIntervalMin, kCaptureIntervalMax, edit->text().toInt(), error)) {
        edit->clear();
        edit->setPlaceholderText(error);
        return false;
    }
    return true;
}

// Closes only when the data went in: saveAllConfig reports a bad folder through m_bSaveOk, and the
// dialog then stays open with the input. signalSaved comes after the store, so a listener that
// reads the config gets the new values.
void SystemWidget::slot_saveConfig()
{
    if (!isCaptureIntervalValid())
        return;
    saveAllConfig();
    if (!m_bSaveOk)
        return;
    emit signalSaved();
    closeDialog();
}

void SystemWidget::slot_applyConfig()
{
    if (isCaptureIntervalValid())
        saveAllConfig();
}

// --- Loading ---------------------------------------------------------------

void SystemWidget::initComboBoxes()
{
    refillComboBox(ui->comboBoxAlarmMessage, kAlarmMessageItems);

    QComboBox *languages = ui->comboBoxLanguage;
    languages->clear();
    m_listLanguages = m_translation->getLanguages();
    const int languageId = AppConfigHelper::getInstance()->getLoginConfig().LanguageID;
    int selected = -1;
    for (int i = 0; i < m_listLanguages.size(); ++i) {
        languages->addItem(m_listLanguages[i].languageName, m_listLanguages[i].languageId);
        if (m_listLanguages[i].languageId == languageId)
            selected = i;
    }
    // A stored language that is not installed (the start-up then applied the
    // fallback) shows the language in use, so that Save keeps it.
    if (selected < 0)
        selected = languages->findData(m_translation->getLanguageId());
    // With neither language in the list, findData gives -1 and the first entry is taken; an empty
    // box ignores the 0 and stays at -1, which saveLoginConfig tests for.
    languages->setCurrentIndex(qMax(0, selected));

    refillComboBox(ui->comboBoxInitialPage, kInitialPageItems);
    refillComboBox(ui->comboBoxStreamSet, kStreamItems);
}

// Copies the stored records into the widgets. The language box is left out, since initComboBoxes
// selects its entry and changing it here would switch the language. The three helpers at the end
// also write to the config when they had to replace a missing or invalid value.
void SystemWidget::loadConfig()
{
    AppConfigHelper *config = AppConfigHelper::getInstance();
    const AppConfigLogin login = config->getLoginConfig();
    const AppConfigAlarm alarm = config->getAlarmConfig();
    const AppConfigLiveStream stream = config->getLiveStreamConfig();
    AppConfigFilePath filePath = config->getFilePathConfig();

    ui->checkBoxRememberPassword->setChecked(login.loginRememberPass);
    ui->checkBoxAutomaticLogin->setChecked(login.loginAuto);
    ui->checkBoxAutomaticStartUp->setChecked(login.AutomaticStartUp);
    ui->checkBoxHardwareAcceleration->setChecked(login.HardwareAcceleration);
    ui->checkBoxRestoreLayout->setChecked(login.RestoreLayout);
    ui->comboBoxInitialPage->setCurrentIndex(login.InitialPageID);
    ui->comboBoxStreamSet->setCurrentIndex(login.DefaultStream);
    ui->checkBoxFlickerWidget->setChecked(alarm.FlickerWidget);
    ui->checkBoxMaxWidget->setChecked(alarm.MaxWidget);
    ui->checkBoxDelayWidget->setChecked(alarm.DelayWidget);
    ui->checkBoxAlarmOpenDialog->setChecked(alarm.OpenDialog);
    ui->comboBoxAlarmMessage->setCurrentIndex(alarm.AlarmType);
    ui->comboBoxAlarmSound->setCurrentIndex(alarm.PlaySound);
    ui->radioButtonOriginalProportion->setChecked(stream.OriginalProportion);
    ui->radioButtonFullScreenProportion->setChecked(stream.FullScreenProportion);

    loadFolders(filePath);
    loadShortcuts();
    loadCaptureValues();
}

// Shows both save folders and repairs them: a path that is empty or no longer a folder becomes the
// default below the config folder, is created and, after the loop, stored once for both. With
// config folder /cfg, a deleted picture folder becomes /cfg/snap while a valid video folder stays.
void SystemWidget::loadFolders(AppConfigFilePath &filePath)
{
    const struct {
        QString AppConfigFilePath::*path;
        const char *defaultFolder;
        QLineEdit *edit;
    } folders[] = {
        { &AppConfigFilePath::PictureSavePath, "/snap", ui->lineEditPictureSave },
        { &AppConfigFilePath::VideoSavePath, "/record", ui->lineEditVideoSave },
    };
    bool isReplaced = false;
    for (const auto &folder : folders) {
        QString &path = filePath.*folder.path;
        if (path.isEmpty() || !QFileInfo(path).isDir()) {
            path = configDir() + QLatin1String(folder.defaultFolder);
            QDir().mkpath(path);
            isReplaced = true;
        }
        folder.edit->setText(path);
    }
    AppGlobalCache::getInstance()->setVideoSavePath(ui->lineEditVideoSave->text());
    if (isReplaced)
        AppConfigHelper::getInstance()->setFilePathConfig(filePath);
}

// Fills the edits and the map with the stored keys. An empty stored key, say for Capture, becomes
// its default F9 and is written back, so code reading the config later finds a key in each field.
void SystemWidget::loadShortcuts()
{
    AppConfigShortcut shortcuts = AppConfigHelper::getInstance()->getShortcutConfig();
    bool isFilled = false;
    for (int i = 0; i < kShortcutCount; ++i) {
        QString &key = shortcuts.*kShortcutRows[i].field;
        if (key.isEmpty()) {
            key = QString::fromLatin1(kShortcutRows[i].defaultKey);
            isFilled = true;
        }
        m_listShortcutEdits[i]->setText(key);
        m_mapShortcutKeys.insert(m_listShortcutEdits[i]->objectName(), key);
    }
    if (isFilled)
        AppConfigHelper::getInstance()->setShortcutConfig(shortcuts);
}

// Replaces stored values below 1: an interval of 0 becomes 10 and a cycle of 0 becomes 60, stored
// at once. The cycle edit is hidden, but saveAllConfig reads it back, so it must be filled too.
void SystemWidget::loadCaptureValues()
{
    AppConfigLiveStream stream = AppConfigHelper::getInstance()->getLiveStreamConfig();
    bool isReplaced = false;
    if (stream.CaptureInterval < 1) {
        stream.CaptureInterval = kDefaultCaptureInterval;
        isReplaced = true;
    }
    if (stream.CaptureCycle < 1) {
        stream.CaptureCycle = kDefaultCaptureCycle;
        isReplaced = true;
    }
    ui->lineEditCaptureInterval->setText(QString::number(stream.CaptureInterval));
    ui->lineEditCaptureCycle->setText(QString::number(stream.CaptureCycle));
    if (isReplaced)
        AppConfigHelper::getInstance()->setLiveStreamConfig(stream);
}

// --- Saving ----------------------------------------------------------------

void SystemWidget::saveAllConfig()
{
    AppConfigHelper *config = AppConfigHelper::getInstance();
    AppConfigAlarm alarm = config->getAlarmConfig();
    AppConfigLiveStream stream = config->getLiveStreamConfig();
    AppConfigFilePath filePath = config->getFilePathConfig();

    // The results are joined with |= because a short-circuiting || would stop at the first change
    // and leave the later widgets untaken.
    bool isAlarmChanged = takeValue(alarm.FlickerWidget, ui->checkBoxFlickerWidget->isChecked());
    isAlarmChanged |= takeValue(alarm.MaxWidget, ui->checkBoxMaxWidget->isChecked());
    isAlarmChanged |= takeValue(alarm.DelayWidget, ui->checkBoxDelayWidget->isChecked());
    isAlarmChanged |= takeValue(alarm.OpenDialog, ui->checkBoxAlarmOpenDialog->isChecked());
    isAlarmChanged |= takeValue(alarm.PlaySound, ui->comboBoxAlarmSound->currentIndex());
    isAlarmChanged |= takeValue(alarm.AlarmType, ui->comboBoxAlarmMessage->currentIndex());

    bool isStreamChanged
        = takeValue(stream.OriginalProportion, ui->radioButtonOriginalProportion->isChecked());
    isStreamChanged
        |= takeValue(stream.FullScreenProportion, ui->radioButtonFullScreenProportion->isChecked());
    isStreamChanged |= takeValue(stream.CaptureInterval, ui->lineEditCaptureInterval->text().toInt());
    isStreamChanged |= takeValue(stream.CaptureCycle, ui->lineEditCaptureCycle->text().toInt());

    // The folders are checked before anything is stored: on a bad one no record is written,
    // m_bSaveOk turns false, and the login and shortcut settings stay as they were too. mkpath
    // creates missing levels and succeeds for a folder that exists.
    const QString picturePath = ui->lineEditPictureSave->text().trimmed();
    const QString videoPath = ui->lineEditVideoSave->text().trimmed();
    if (picturePath.isEmpty() || !QDir().mkpath(picturePath) || videoPath.isEmpty()
        || !QDir().mkpath(videoPath)) {
        setTips(tr("TK_PathInvalid"), ZqMessageBoxFlowDownWidget::Warning);
        m_bSaveOk = false;
        return;
    }
    m_bSaveOk = true;
    bool isFilePathChanged = takeValue(filePath.PictureSavePath, picturePath);
    if (takeValue(filePath.VideoSavePath, videoPath)) {
        isFilePathChanged = true;
        AppGlobalCache::getInstance()->setVideoSavePath(videoPath);
    }

    // All three records are stored before the first signal, so a slot that reads the config finds
    // the new values in each of them.
    config->setAlarmConfig(alarm);
    config->setLiveStreamConfig(stream);
    config->setFilePathConfig(filePath);
    if (isFilePathChanged)
        emit FilePathconfigChanged(filePath);
    if (isStreamChanged)
        emit LiveStreamconfigChanged(stream);
    if (isAlarmChanged)
        emit AlarmconfigChanged(alarm);
    saveLoginConfig();
    saveShortcutConfig();
}

// Stores the login record in any case and emits the change signal only for a changed setting; a
// new user name alone is stored silently.
void SystemWidget::saveLoginConfig()
{
    AppConfigHelper *config = AppConfigHelper::getInstance();
    AppConfigLogin login = config->getLoginConfig();
    if (ui->checkBoxRememberPassword->isChecked()) {
        // The platform gives the user name in plain text.
        OstrelUser user;
        if (KptClient::getInstance()->getCurUserInfo(user))
            login.username = QString::fromStdString(user.get_user_name());
    }
    bool isChanged = takeValue(login.loginRememberPass, ui->checkBoxRememberPassword->isChecked());
    isChanged |= takeValue(login.loginAuto, ui->checkBoxAutomaticLogin->isChecked());
    const bool isAutoStart = ui->checkBoxAutomaticStartUp->isChecked();
    if (login.AutomaticStartUp != isAutoStart) {
        config->setAutoStartUp(isAutoStart);
        login.AutomaticStartUp = isAutoStart;
        isChanged = true;
    }
    isChanged |= takeValue(login.RestoreLayout, ui->checkBoxRestoreLayout->isChecked());
    // Without an installed language the box is empty and the stored one stays.
    if (ui->comboBoxLanguage->currentIndex() >= 0)
        isChanged |= takeValue(login.LanguageID, ui->comboBoxLanguage->currentData().toInt());
    isChanged |= takeValue(login.InitialPageID, ui->comboBoxInitialPage->currentIndex());
    isChanged |= takeValue(login.HardwareAcceleration, ui->checkBoxHardwareAcceleration->isChecked());
    isChanged |= takeValue(login.DefaultStream, ui->comboBoxStreamSet->currentIndex());
    // Keeps the stored password only while it is remembered.
    config->setLoginConfig(login);
    if (isChanged)
        emit loginconfigChanged(login);
}

// --- Base page and save folders ----------------------------------------------

void SystemWidget::slotSetlanguage()
{
    const int languageId = ui->comboBoxLanguage->currentData().toInt();
    qDebug() << "slotSetlanguage" << languageId;
    // Every widget, this dialog included, re-translates on the language
    // change event that follows.
    m_translation->setAppFont(languageId);
    m_translation->changeAppTranslation(languageId);
    // initComboBoxes selects by the stored id, so the new one has to be stored for the box to keep
    // the choice when the retranslation refills it.
    AppConfigHelper *config = AppConfigHelper::getInstance();
    AppConfigLogin login = config->getLoginConfig();
    login.LanguageID = languageId;
    config->setLoginConfig(login);
}

// Automatic login needs a remembered password, so ticking it ticks the other box too; slotRemember
// is the reverse and clears automatic login when the password is no longer kept.
void SystemWidget::slotAutoLogin()
{
    if (ui->checkBoxAutomaticLogin->isChecked())
        ui->checkBoxRememberPassword->setChecked(true);
}

void SystemWidget::slotRemember()
{
    if (!ui->checkBoxRememberPassword->isChecked())
        ui->checkBoxAutomaticLogin->setChecked(false);
}

// Bound by its name: setupUi connects slots named on_object_signal, and initForm has no connect
// for it, so renaming the box or the method would cut the link without a build error. Restoring
// the layout is offered only for the preview page, index 1.
void SystemWidget::on_comboBoxInitialPage_currentIndexChanged(int index)
{
    ui->checkBoxRestoreLayout->setVisible(index == kDefaultInitialPage);
}

void SystemWidget::slot_setPicturePath()
{
    chooseFolder(
        ui->lineEditPictureSave, AppConfigHelper::getInstance()->getFilePathConfig().PictureSavePath);
}

void SystemWidget::slot_setVideoPath()
{
    chooseFolder(ui->lineEditVideoSave, AppConfigHelper::getInstance()->getFilePathConfig().VideoSavePath);
}

// Starts the dialog in the stored folder, not in the one shown in the edit. mkdir creates just the
// last level, so with the parent missing too the method returns without a dialog. A pick only
// fills the edit; saveAllConfig stores it.
void SystemWidget::chooseFolder(QLineEdit *edit, const QString &storedPath)
{
    if (!QFileInfo(storedPath).isDir() && !QDir().mkdir(storedPath))
        return;
    QString folder = QFileDialog::getExistingDirectory(
        this, tr("Open Directory"), storedPath, QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (folder.isEmpty())
        return;
    if (!AppConfigHelper::isDirWritable(folder)) {
        setTips(tr("TK_WriteWithoutpermission"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    edit->setText(folder);
}

// Puts the defaults into the widgets and saves them from there, so each assignment has to come
// before saveAllConfig. The capture interval needs no check first, being a valid 10.
void SystemWidget::slot_RestoreDefault()
{
    ui->checkBoxRememberPassword->setChecked(true);
    ui->checkBoxAutomaticLogin->setChecked(false);
    ui->checkBoxAutomaticStartUp->setChecked(false);
    ui->checkBoxRestoreLayout->setChecked(true);
    ui->comboBoxInitialPage->setCurrentIndex(kDefaultInitialPage);

    // Selecting the entry switches the language at once when it differs.
    const int systemLanguage = AppTranslationHelper::getSystemLanguage();
    qDebug() << "SystemWidget::slot_RestoreDefault languageid " << systemLanguage;
    const int languageIndex = ui->comboBoxLanguage->findData(systemLanguage);
    if (languageIndex >= 0)
        ui->comboBoxLanguage->setCurrentIndex(languageIndex);

    ui->comboBoxStreamSet->setCurrentIndex(0);
    ui->checkBoxFlickerWidget->setChecked(true);
    ui->checkBoxMaxWidget->setChecked(false);
    ui->checkBoxDelayWidget->setChecked(false);
    ui->comboBoxAlarmMessage->setCurrentIndex(0);
    ui->checkBoxAlarmOpenDialog->setChecked(false);
    ui->comboBoxAlarmSound->setCurrentIndex(0);
    ui->radioButtonOriginalProportion->setChecked(true);
    ui->radioButtonFullScreenProportion->setChecked(false);

    ui->lineEditPictureSave->setText(configDir() + QStringLiteral("/snap"));
    ui->lineEditVideoSave->setText(configDir() + QStringLiteral("/record"));
    ui->lineEditCaptureInterval->setText(QString::number(kDefaultCaptureInterval));
    ui->lineEditCaptureCycle->setText(QString::number(kDefaultCaptureCycle));
    ui->lineEditExportPath->setText(defaultExportPath());

    slot_setDefaulHotKey();
    saveAllConfig();
    // Replaces the shortcut page's tip: the toast shows the last text asked.
    setTips(tr("TK_RestoreDefault"));
}

// --- Shortcut page -----------------------------------------------------------

bool SystemWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Picks the capture target and feeds it keys. The tip ends first, because it is undone on the
    // current target, which the lines below may change. A press on one of the shortcut edits makes
    // that edit the target; a press that reaches the scroll area leaves none.
    if (event->type() == QEvent::MouseButtonPress) {
        endShortcutTip();
        auto *edit = qobject_cast<QLineEdit *>(watched);
        if (edit && m_listShortcutEdits.contains(edit))
            m_pCurShortcutEdit = edit;
        else if (watched != m_pCurShortcutEdit)
            m_pCurShortcutEdit = nullptr;
    } else if (event->type() == QEvent::KeyPress && m_pCurShortcutEdit) {
        // The capture target takes the keys even after the focus moved.
        if (captureShortcutKey(static_cast<QKeyEvent *>(event)))
            return true;
    }
    return ZqDialog::eventFilter(watched, event);
}

// Takes one key press for the target edit. True keeps the event from the edit, which would
// otherwise type the character as well; false lets bare modifiers and unsupported keys pass on.
bool SystemWidget::captureShortcutKey(QKeyEvent *event)
{
    endShortcutTip();
    if (isBareModifierKey(event->key()))
        return false;
    // The navigation windows read their key presses by the same rules; a key
    // without a text there (Tab, CapsLock, keypad Enter ...) is refused.
    const QString text = AppGlobalCache::keyEventToString(event);
    if (text.isEmpty()) {
        showShortcutTip(tr("TK_HotKeyNoSupport"));
        return false;
    }
    // The target itself is skipped, so pressing the key it already has is no conflict. The shown
    // texts are compared, not the stored keys, so unsaved changes count: once Capture moves from
    // F9 to another key, F9 is free for Playback before any Save.
    for (const QLineEdit *other : qAsConst(m_listShortcutEdits)) {
        if (other != m_pCurShortcutEdit && other->text() == text) {
            showShortcutTip(tr("TK_HotKeyConflicted"));
            return true;
        }
    }
    // Edit and map change together: the map is what a later tip restores, the edit is what saving
    // reads.
    m_pCurShortcutEdit->setText(text);
    m_mapShortcutKeys.insert(m_pCurShortcutEdit->objectName(), text);
    return true;
}

// Shows the message inside the edit, over its key, which stays in m_mapShortcutKeys until the
// timer brings it back. There must be a target: the pointer is not tested here, and eventFilter
// captures keys only while it is set.
void SystemWidget::showShortcutTip(const QString &tip)
{
    m_pCurShortcutEdit->setText(tip);
    m_pTipsTimer->start(kTipDurationMs);
}

// Ends a tip before its time is up. The active timer is the sign that the edit shows a tip and not
// a key; without it nothing is rewritten.
void SystemWidget::endShortcutTip()
{
    if (!m_pTipsTimer->isActive())
        return;
    slot_closeShortCutTips();
    m_pTipsTimer->stop();
}

void SystemWidget::slot_closeShortCutTips()
{
    if (!m_pCurShortcutEdit)
        return;
    m_pCurShortcutEdit->setText(QKeySequence(m_mapShortcutKeys.value(m_pCurShortcutEdit->objectName()))
                                    .toString(QKeySequence::NativeText));
}

// Restores all shortcuts at once and stores them without waiting for Save. The map takes the
// defaults too, so that the endShortcutTip inside saveShortcutConfig brings back the default and
// not the earlier key.
void SystemWidget::slot_setDefaulHotKey()
{
    for (int i = 0; i < kShortcutCount; ++i) {
        const QString key = QString::fromLatin1(kShortcutRows[i].defaultKey);
        m_mapShortcutKeys.insert(m_listShortcutEdits[i]->objectName(), key);
        m_listShortcutEdits[i]->setText(key);
    }
    saveShortcutConfig();
    setTips(tr("TK_RestoreShortcut"));
}

void SystemWidget::saveShortcutConfig()
{
    // A tip still shown inside an edit is no key: the edit's key comes back
    // before the texts are read.
    endShortcutTip();
    AppConfigHelper *config = AppConfigHelper::getInstance();
    AppConfigShortcut shortcuts = config->getShortcutConfig();
    bool isChanged = false;
    for (int i = 0; i < kShortcutCount; ++i) {
        const QString text = m_listShortcutEdits[i]->text().trimmed();
        QString &stored = shortcuts.*kShortcutRows[i].field;
        if (text != stored) {
            stored = text.isEmpty() ? QString::fromLatin1(kShortcutRows[i].defaultKey) : text;
            isChanged = true;
        }
    }
    config->setShortcutConfig(shortcuts);
    if (isChanged)
        emit ShortcutconfigChanged(shortcuts);
}

// Lets the alarm sound shortcut work while this dialog is active. Other keys with a text go
// straight to QWidget's handler; ZqDialog's own gets a key from here only while the dialog is
// inactive or hidden.
void SystemWidget::keyPressEvent(QKeyEvent *event)
{
    if (!isActiveWindow() || !isVisible()) {
        ZqDialog::keyPressEvent(event);
        return;
    }
    const QString text = AppGlobalCache::keyEventToString(event);
    if (text.trimmed().isEmpty())
        return;
    AppGlobalCache *cache = AppGlobalCache::getInstance();
    cache->refreshShortcuts();
    if (text != cache->getAlarmSoundShortcut()) {
        QWidget::keyPressEvent(event);
        return;
    }
    // The same switch as the navigation window's, shown in the box at once.
    event->accept();
    AppConfigHelper *config = AppConfigHelper::getInstance();
    AppConfigAlarm alarm = config->getAlarmConfig();
    // A stored value of 0 or less selects entry 1, and a positive one entry 0. The number to store
    // is then read back from the box, so that config and box agree.
    ui->comboBoxAlarmSound->setCurrentIndex(alarm.PlaySound <= 0 ? 1 : 0);
    alarm.PlaySound = ui->comboBoxAlarmSound->currentIndex();
    config->setAlarmConfig(alarm);
}

// --- Log export --------------------------------------------------------------

QString SystemWidget::exportFileName()
{
    // The time has dashes where a clock has colons, which Windows does not allow in file names.
    return QStringLiteral("CU_")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh-mm-ss"))
        + QStringLiteral(".zip");
}

QString SystemWidget::defaultExportPath()
{
    return configDir() + QLatin1Char('/') + exportFileName();
}

void SystemWidget::showFileSelectDlg(bool)
{
    const QString chosen = QFileDialog::getSaveFileName(this, tr("TK_SavePath"), defaultExportPath(),
        QStringLiteral("*.zip"), nullptr, QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    // Native separators: on this system a back slash would be part of a name.
    if (!chosen.isEmpty())
        ui->lineEditExportPath->setText(QDir::toNativeSeparators(chosen));
}

// Refuses a target that the worker's buffer cannot hold or that lies in the log folder, where the
// archive would sit among the files being packed. The limit counts UTF-8 bytes, not characters: a
// path of 100 Chinese characters takes 300 bytes, one too many.
bool SystemWidget::isExportTargetUsable(const QString &target, const QString &logDir)
{
    if (target.isEmpty() || QDir::toNativeSeparators(target).toUtf8().size() > kZipTargetMaxBytes)
        return false;
    // The slash added to both sides makes whole folder names compare: /cfg/log2/a.zip is not
    // inside /cfg/log, while /cfg/log/a.zip is. An empty path, which canonicalFilePath gives for
    // something that does not exist, is inside nothing.
    const auto isInside = [](const QString &path, const QString &folder) {
        return !path.isEmpty() && !folder.isEmpty()
            && (path + QLatin1Char('/')).startsWith(folder + QLatin1Char('/'));
    };
    const QFileInfo targetInfo(target);
    if (isInside(QDir::cleanPath(targetInfo.absoluteFilePath()),
            QDir::cleanPath(QFileInfo(logDir).absoluteFilePath())))
        return false;
    // The same through symbolic links, for folders that exist.
    return !isInside(
        QFileInfo(targetInfo.absolutePath()).canonicalFilePath(), QFileInfo(logDir).canonicalFilePath());
}

void SystemWidget::slot_logExport()
{
    // Disabled before any work so that a second click cannot reach the worker while it runs. Each
    // early return has to enable the button again, since logExportFinished, which does it
    // otherwise, runs only after a started export.
    ui->pushButtonLogExport->setEnabled(false);
    const QString config = configDir();
    const QString logDir = config + QStringLiteral("/log");
    const QString target = ui->lineEditExportPath->text();
    if (!QFileInfo(config).isDir()) {
        ui->pushButtonLogExport->setEnabled(true);
        setTips(tr("TK_ExportError"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    if (!isExportTargetUsable(target, logDir)) {
        ui->pushButtonLogExport->setEnabled(true);
        setTips(tr("TK_PathInvalid"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    // Before the thread starts, so that the copies are in the log folder when it is packed.
    copyDumps(config, logDir);
    qDebug() << "main thread id = " << QThread::currentThreadId();
    // The worker thread is idle: the button stays disabled until the result.
    m_pZipAndUnzip->setParam(logDir, target);
    m_pZipThread->start(QThread::InheritPriority);
}

// Puts the .dmp files beside the logs for the time of the export; the list tells removeDumpCopies
// which files to take away again. A failed copy is passed over and the export goes on without it.
void SystemWidget::copyDumps(const QString &configFolder, const QString &logDir)
{
    m_listDumpCopies.clear();
    const QFileInfoList dumps
        = QDir(configFolder).entryInfoList({ QStringLiteral("*.dmp") }, QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo &dump : dumps) {
        // A file of that name already in the log folder is not ours to
        // remove: only copies that were made are listed.
        const QString copy = logDir + QLatin1Char('/') + dump.completeBaseName() + QStringLiteral(".dmp");
        if (QFile::copy(dump.absoluteFilePath(), copy))
            m_listDumpCopies.append(copy);
    }
}

// Clears the list as well, so that a second call, as from the destructor after a finished export,
// removes nothing more.
void SystemWidget::removeDumpCopies()
{
    for (const QString &copy : qAsConst(m_listDumpCopies))
        QFile::remove(copy);
    m_listDumpCopies.clear();
}

void SystemWidget::logExportFinished(bool isZipped)
{
    ui->pushButtonLogExport->setEnabled(true);
    if (isZipped)
        setTips(tr("TK_ExportSuccess"), ZqMessageBoxFlowDownWidget::Success);
    else
        setTips(tr("TK_ExportError"), ZqMessageBoxFlowDownWidget::Warning);
    // Ready for the next start of the same thread.
    m_pZipThread->quit();
    // start() does nothing on a thread that still runs, so the wait makes sure that the next
    // export really starts. The zip has reported its result by now, so little more than the end of
    // the event loop is waited for.
    m_pZipThread->wait();
    removeDumpCopies();
}

/*
 * Builds and runs the dialog that adds, edits or shows one licence-plate record: plate, library,
 * validity and remark. The owner picks a library with setCurrentLibId, hands over an existing
 * record with setData, and opens the dialog with showDialog, whose id decides between adding and
 * editing. Both save buttons check the plate and then go through save, which sends an add, a
 * modify, or an add followed by a delete when the library changes. The custom time line holds the
 * validity range as "begin~end" text, which the calendar and save split again. Signals tell the
 * owner about a stored change and about closing.
 */
#include "AddLicensePlateInfo.h"

#include "DialogColumn.h"
#include "InputValidators.h"
#include "KPTClientAIManager.h"
#include "LibraryPrivilege.h"
#include "PlateValidity.h"
#include "StyleType.h"
#include "TreeComboPopup.h"
#include "ZqCalendarWidget.h"

#include <AppTranslationHelper.h>
#include <OstrelMessages.h>

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>

namespace {
// Add requests carry this id; the id the record really gets comes back in the response.
constexpr int kNewRecordId = -99999;
constexpr int kPlateCertificateType = 4;
constexpr int kPlateArchiveTypeCode = 2;
// slot_ShowZqCalendarWidget parses text written in this format with PlateValidity::timeFormat(),
// so the two must agree, or the calendar is opened with invalid times.
const char kShownTimeFormat[] = "yyyy-MM-dd HH:mm:ss";
} // namespace

// The order matters: the read-only library and validity lines are hidden first because applyFlags
// shows them again in view mode, and initForm needs the widgets from buildForm.
AddLicensePlateInfo::AddLicensePlateInfo(QWidget *parent, int flags, bool isCustomRowShown)
    : ZqDialog(parent)
    , m_flags(flags)
    , m_isCustomRowShown(isCustomRowShown)
{
    buildForm();
    m_label->hide();
    m_lineEdit->hide();
    m_label2->hide();
    m_lineEdit2->hide();
    applyFlags();
    initForm();
}

// Creates the widgets and their layout and connects the three bottom buttons. The title bar's
// close button is connected later, in initForm.
void AddLicensePlateInfo::buildForm()
{
    setObjectName(QStringLiteral("AddLicensePlateInfo"));
    resize(513, 338);
    DialogColumn column(this);
    const DialogColumn::TitleRow title
        = column.addTitleRow(QStringLiteral(":/images/default/devmanage/add_16.png"), "logoLabel", "titleLabel",
            QStringLiteral(":/images/default/devmanage/delete_16.png"));
    title.layout->setSpacing(1);
    title.layout->setContentsMargins(-1, 5, -1, 1);
    m_logoLabel = title.icon;
    m_logoLabel->setMinimumSize(30, 30);
    m_titleLabel = title.title;
    m_titleLabel->setMaximumHeight(40);
    m_pushButtonClose = title.close;
    column.layout()->addItem(new QSpacerItem(20, 18));

    m_grid = new QGridLayout;
    m_grid->setObjectName(QStringLiteral("gridLayout"));
    m_grid->setContentsMargins(30, 0, 30, 0);
    auto label = [&column](const char *name) { return column.make<QLabel>(name); };
    auto edit = [&column](const char *name) {
        auto *e = column.make<QLineEdit>(name);
        e->setMinimumHeight(30);
        return e;
    };
    m_libNameLabel = label("libNameLabel");
    m_lineEditLibName = edit("lineEditLibName");
    m_labelPlateLib = label("labelPlateLib");
    m_comboBoxPlateLib = column.make<QComboBox>("comboBoxPlateLib");
    m_comboBoxPlateLib->setMinimumHeight(30);
    m_label = label("label");
    m_lineEdit = edit("lineEdit");
    m_lineEdit->setEnabled(false);
    m_labelValidTime = label("labelValidTime");
    m_comboBox = column.make<QComboBox>("comboBox");
    m_comboBox->setMinimumHeight(30);
    m_label2 = label("label_2");
    m_lineEdit2 = edit("lineEdit_2");
    m_lineEdit2->setEnabled(false);
    m_customTimeLabel = label("customTimeLabel");
    m_lineEditCustomTime = edit("lineEditCustomTime");
    m_labelValidState = label("labelValidState");
    m_labelValidStateText = label("labelValidStateText");
    m_labelValidStateText->setText(QStringLiteral("TextLabel"));
    m_labelLibId = label("labelLibId");
    m_lineEditNote = edit("lineEditNote");
    // The position in this list is the grid row. Library and validity have two rows each, a
    // chooser and a disabled line (rows 1 and 2, rows 3 and 4); a hidden row takes no height, so
    // the form looks continuous whichever one is shown.
    const QList<QPair<QWidget *, QWidget *>> rows { { m_libNameLabel, m_lineEditLibName },
        { m_labelPlateLib, m_comboBoxPlateLib }, { m_label, m_lineEdit }, { m_labelValidTime, m_comboBox },
        { m_label2, m_lineEdit2 }, { m_customTimeLabel, m_lineEditCustomTime },
        { m_labelValidState, m_labelValidStateText }, { m_labelLibId, m_lineEditNote } };
    for (int row = 0; row < rows.size(); ++row) {
        m_grid->addWidget(rows[row].first, row, 0);
        m_grid->addWidget(rows[row].second, row, 1);
    }
    column.layout()->addLayout(m_grid);
    m_displayLabel = label("displayLabel");
    column.layout()->addWidget(m_displayLabel);
    column.layout()->addItem(new QSpacerItem(20, 18));
    auto button = [&column](const char *name) {
        auto *b = column.make<QPushButton>(name);
        b->setMinimumSize(80, 28);
        return b;
    };
    m_saveNewPushButton = button("saveNewPushButton");
    m_savePushButton = button("savePushButton");
    m_cancelPushButton = button("cancelPushButton");
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttons->addStretch();
    buttons->addWidget(m_saveNewPushButton);
    buttons->addWidget(m_savePushButton);
    buttons->addWidget(m_cancelPushButton);
    buttons->addStretch();
    column.layout()->addLayout(buttons);
    connect(m_saveNewPushButton, &QPushButton::clicked, this, &AddLicensePlateInfo::on_saveNewPushButton_clicked);
    connect(m_savePushButton, &QPushButton::clicked, this, &AddLicensePlateInfo::on_savePushButton_clicked);
    connect(m_cancelPushButton, &QPushButton::clicked, this, &AddLicensePlateInfo::on_cancelPushButton_clicked);
}

// The flags are bits and combine: NoSave and NoCancel work with or without ViewMode. View mode
// disables the inputs and swaps the two choosers for the read-only lines that setLibNameText and
// setData fill.
void AddLicensePlateInfo::applyFlags()
{
    if (m_flags & ViewMode) {
        m_saveNewPushButton->hide();
        // The casts give the list one element type; a braced list of different widget pointer
        // types would not compile in this loop.
        for (QWidget *w : { static_cast<QWidget *>(m_lineEditLibName), static_cast<QWidget *>(m_comboBox),
                 static_cast<QWidget *>(m_lineEditCustomTime), static_cast<QWidget *>(m_lineEditNote) })
            w->setEnabled(false);
        m_comboBoxPlateLib->hide();
        m_labelPlateLib->hide();
        m_label->show();
        m_lineEdit->show();
        m_label2->show();
        m_lineEdit2->show();
        m_labelValidTime->hide();
        m_comboBox->hide();
    }
    if (m_flags & NoSave)
        m_savePushButton->hide();
    if (m_flags & NoCancel)
        m_cancelPushButton->hide();
}

// Sets the state of a fresh add form, connects the title bar and calendar, and fills the combos
// last. The custom time row hidden here may come back in reloadCombos, which applies the
// constructor's isCustomRowShown.
void AddLicensePlateInfo::initForm()
{
    setWidgetStyle(m_titleLabel, LabelTitleLevel2);
    for (QPushButton *b : { m_saveNewPushButton, m_savePushButton, m_cancelPushButton })
        setWidgetStyle(b, ButtonDefault);
    // Below 1 means adding, so save adds a record until showDialog passes a real id.
    m_recordId = -1;
    m_titleLabel->setText(tr("TK_AddLicensePlate"));
    for (QWidget *w : { static_cast<QWidget *>(m_labelValidState), static_cast<QWidget *>(m_labelValidStateText),
             static_cast<QWidget *>(m_displayLabel), static_cast<QWidget *>(m_customTimeLabel),
             static_cast<QWidget *>(m_lineEditCustomTime) })
        w->hide();
    connect(m_pushButtonClose, &QPushButton::clicked, this, &AddLicensePlateInfo::on_cancelPushButton_clicked);
    initTranslation();
    // The range is changed through the calendar rather than typed, which keeps the "begin~end"
    // form that the split on '~' relies on.
    m_lineEditCustomTime->setReadOnly(true);
    QAction *pick = m_lineEditCustomTime->addAction(
        QIcon(QStringLiteral(":/images/default/charts/calendar.svg")), QLineEdit::TrailingPosition);
    connect(pick, &QAction::triggered, this, &AddLicensePlateInfo::slot_ShowZqCalendarWidget);
    m_calendar = new ZqCalendarWidget(this);
    m_calendar->setMaximumDate(QDate::currentDate().addYears(100));
    connect(m_calendar, &ZqCalendarWidget::signalDataTimeChanged, this, &AddLicensePlateInfo::slot_CalendarChanged);
    // Starts the custom range at the last 24 hours, so the calendar and save find two parts even
    // if the user never picks a range.
    slot_CalendarChanged(now().addDays(-1), now());
    reloadCombos();
}

void AddLicensePlateInfo::initTranslation()
{
    m_cancelPushButton->setText(tr("TK_Cancel"));
    m_savePushButton->setText(tr("TK_Save"));
    m_saveNewPushButton->setText(tr("TK_Save&New"));
    setWindowTitle(QStringLiteral("Form"));
    m_titleLabel->setText(tr("TK_AddLicensePlateLib"));
    m_libNameLabel->setText(tr("TK_LicensePlate"));
    m_labelPlateLib->setText(tr("TK_LicensePlateLib"));
    m_label->setText(tr("TK_LicensePlateLib"));
    m_labelValidTime->setText(tr("TK_ValidTime"));
    m_label2->setText(tr("TK_ValidTime"));
    m_customTimeLabel->setText(tr("TK_CustomTime"));
    m_labelValidState->setText(tr("TK_ValidState"));
    m_labelLibId->setText(tr("TK_remark"));
    m_logoLabel->setText(QString());
    m_pushButtonClose->setText(QString());
    m_displayLabel->clear();
    // On the first call, from initForm, the combo is still empty and reloadCombos adds the texts.
    // Later calls rename the two entries in place, which keeps the selection.
    if (m_comboBox->count() == 2) {
        m_comboBox->setItemText(0, tr("TK_PermanentValidity"));
        m_comboBox->setItemText(1, tr("TK_Custom"));
    }
}

void AddLicensePlateInfo::setCustomRowVisible(bool isVisible)
{
    m_customTimeLabel->setVisible(isVisible);
    m_lineEditCustomTime->setVisible(isVisible);
}

// Refills both choosers and drops what was selected in them: validity returns to permanent and the
// library to m_libId. Callers that want another validity must set it afterwards, as setData does.
void AddLicensePlateInfo::reloadCombos()
{
    // Clearing and refilling moves the index to -1 and then to 0; left connected, the slot would
    // show and hide the custom row on the way.
    disconnect(m_comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &AddLicensePlateInfo::slot_ValidTimeIndexChanged);
    m_comboBox->clear();
    m_comboBox->addItem(tr("TK_PermanentValidity"));
    m_comboBox->addItem(tr("TK_Custom"));
    setCustomRowVisible(m_isCustomRowShown);
    connect(m_comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &AddLicensePlateInfo::slot_ValidTimeIndexChanged);

    m_comboBoxPlateLib->clear();
    const QVector<Node> nodes = KPTClientAIManager::getInstance()->getLicensePlateGroupNodes();
    if (nodes.isEmpty()) {
        m_comboBoxPlateLib->hide();
        m_labelPlateLib->hide();
        return;
    }
    // A plate goes only into a library the operator may add to (a move adds
    // it there); a stored plate may stay where it is. The others show for
    // their place in the tree.
    const int storedLibId = m_recordLibId;
    // The stored library's id is captured by value, so the tree keeps the id of this load. That is
    // why m_recordLibId has to be set before reloadCombos runs.
    m_popupTree = TreeComboPopup::install(m_comboBoxPlateLib, nodes, [storedLibId](const Node &node) {
        return node.id == storedLibId || grantsOperations(node.privilege, LibraryAdd);
    });
    // The popup selects by node key, so the id is turned into its key first. The key stays empty
    // if m_libId is not among the nodes.
    QString key;
    for (const Node &node : nodes) {
        if (node.id == m_libId)
            key = node.key;
    }
    // A library id of 0 means no target was given, so chooseFirst picks one. If the choice fails,
    // the combo is left without a selection instead of showing a library that was not chosen.
    if (m_libId == 0 ? !TreeComboPopup::chooseFirst(m_comboBoxPlateLib, m_popupTree)
                     : !TreeComboPopup::choose(m_comboBoxPlateLib, m_popupTree, key))
        m_comboBoxPlateLib->setCurrentIndex(-1);
    m_comboBoxPlateLib->setEditable(false);
}

// The fallback depends on the chooser: hidden gives 1, shown without a choice gives kNoLibrary,
// which save refuses. isHidden asks about the chooser itself, so it stays false while merely the
// dialog is not shown yet.
int AddLicensePlateInfo::chosenLibraryId() const
{
    // Without a library listed the chooser is hidden: the root.
    return TreeComboPopup::chosenId(
        m_comboBoxPlateLib, m_popupTree, m_comboBoxPlateLib->isHidden() ? 1 : kNoLibrary);
}

// An id of 0 or less opens the form for adding, 1 or more for editing. The other two arguments are
// ignored.
void AddLicensePlateInfo::showDialog(int recordId, int, const QString &)
{
    m_recordId = recordId;
    const bool isAdd = recordId <= 0;
    setTitle(isAdd ? tr("TK_AddLicensePlateInfo") : tr("TK_EditLicensePlateInfo"));
    m_logoLabel->setPixmap(QPixmap(isAdd ? QStringLiteral(":/images/default/devmanage/add_16.png")
                                         : QStringLiteral(":/images/default/devmanage/edit_16.png")));
    m_titleLabel->setText(getTitle());
    // View mode is tested again because setVisible(true) would undo the hiding done by applyFlags.
    m_saveNewPushButton->setVisible(isAdd && !(m_flags & ViewMode));
    showInCenter();
}

// Call this before setData: it forgets the record's library, and the chooser preselects m_libId,
// not the library of the record.
void AddLicensePlateInfo::setCurrentLibId(int libId)
{
    m_libId = libId;
    // A new target: the record of an edit comes after, with setData.
    m_recordLibId = -1;
    reloadCombos();
}

// Keeps a copy of the record, against which save later compares the form, and fills the fields.
// The steps around reloadCombos are ordered: the record's library must be known before it, and the
// validity set after it, since it resets the combo to permanent.
void AddLicensePlateInfo::setData(const OstrelArchive &record)
{
    m_storedRecord = record;
    m_hasStoredRecord = true;
    m_archiveId = record.get_id();
    m_recordLibId = record.get_archive_group_id();
    m_lineEditLibName->setText(AppTranslationHelper::translate(QString::fromStdString(record.get_name())));
    m_lineEditNote->setText(QString::fromStdString(record.get_address()));
    const QString begin = QString::fromStdString(record.get_valid_time_begin());
    const QString end = QString::fromStdString(record.get_valid_time_end());
    m_lineEditCustomTime->setText(begin + QLatin1Char('~') + end);
    reloadCombos();
    if (PlateValidity::isPermanent(begin, end)) {
        m_lineEdit2->setText(tr("TK_PermanentValidity"));
        m_comboBox->setCurrentIndex(0);
        // The index is already 0 after reloadCombos, so no change signal hides the row; it has to
        // be done here.
        setCustomRowVisible(false);
        // Replaces the permanent texts in the custom line with a real range, so that switching to
        // custom starts from usable times.
        slot_CalendarChanged(now().addDays(-1), now());
    } else {
        m_lineEdit2->setText(begin + QLatin1Char('~') + end);
        m_comboBox->setCurrentIndex(1);
        setCustomRowVisible(true);
    }
}

// Fills the disabled library line of view mode, not the plate input, which is m_lineEditLibName.
void AddLicensePlateInfo::setLibNameText(const QString &text)
{
    m_lineEdit->setText(text);
}

// showDialog writes the title label too, so a text set before it is replaced.
void AddLicensePlateInfo::setTitleText(const QString &text)
{
    m_titleLabel->setText(text);
}

void AddLicensePlateInfo::slot_ValidTimeIndexChanged(int index)
{
    setCustomRowVisible(index != 0);
}

// Writes the range into the custom time line, which is its only store in the form: save reads it
// back from there.
void AddLicensePlateInfo::slot_CalendarChanged(const QDateTime &start, const QDateTime &end)
{
    m_lineEditCustomTime->setText(start.toString(QLatin1String(kShownTimeFormat)) + QLatin1Char('~')
        + end.toString(QLatin1String(kShownTimeFormat)));
}

void AddLicensePlateInfo::slot_ShowZqCalendarWidget(bool)
{
    // Without exactly two parts there is no range to start from, and the calendar stays closed.
    const QStringList parts = m_lineEditCustomTime->text().split(QLatin1Char('~'));
    if (parts.size() != 2)
        return;
    m_calendar->showCalendar(QDateTime::fromString(parts[0], PlateValidity::timeFormat()),
        QDateTime::fromString(parts[1], PlateValidity::timeFormat()), m_lineEditCustomTime);
}

// Checks the plate input and accepts other inputs as they are. The text is trimmed just as save
// trims it, so the value checked is the value sent; an empty plate gets its own message before the
// number check.
bool AddLicensePlateInfo::checkLineEdit(QLineEdit *lineEdit, QString &error)
{
    if (lineEdit != m_lineEditLibName)
        return true;
    const QString plate = lineEdit->text().trimmed();
    if (plate.isEmpty()) {
        error = tr("TK_LibNameEmpty");
        return false;
    }
    return checkPlateNumber(plate, error);
}

// Also serves the close button in the title bar.
void AddLicensePlateInfo::on_cancelPushButton_clicked()
{
    m_lineEditLibName->clear();
    m_displayLabel->clear();
    closeDialog();
}

void AddLicensePlateInfo::on_savePushButton_clicked()
{
    if (!verifyLineEdit(m_lineEditLibName))
        return;
    // Must be set before save, because afterSave reads it to decide whether to close.
    m_isCloseAfterSave = true;
    save();
}

void AddLicensePlateInfo::on_saveNewPushButton_clicked()
{
    if (!verifyLineEdit(m_lineEditLibName))
        return;
    m_isCloseAfterSave = false;
    save();
    // The dialog stays open for the next plate, so validity and library go back to their defaults.
    reloadCombos();
}

// Builds the record from the form and takes one of four ways: add for an id below 1, nothing for
// an unchanged edit, modify when the library stays, and add plus delete for a move. With the
// record in library 7, choosing 7 modifies it and choosing 9 moves it. A failure shows a tip and
// leaves the dialog open with its input.
void AddLicensePlateInfo::save()
{
    QString plate = m_lineEditLibName->text().trimmed();
    if (chosenLibraryId() == kNoLibrary) {
        setTips(tr("TK_ChooseAllowedLibrary"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    const bool isEdit = m_recordId >= 1 && m_hasStoredRecord;
    // A stored name shown translated goes back as stored while its shown
    // text is kept.
    if (isEdit) {
        // Without this, saving an untouched form would look like a rename to isUnchanged and
        // overwrite the stored name with its translation.
        const QString storedName = QString::fromStdString(m_storedRecord.get_name());
        if (plate == AppTranslationHelper::translate(storedName))
            plate = storedName;
    }
    // An edit keeps what the form does not show.
    OstrelArchive record = isEdit ? m_storedRecord : OstrelArchive();
    record.set_name(plate.toStdString());
    record.set_archive_group_id(chosenLibraryId());
    record.set_certificate_type(kPlateCertificateType);
    // The plate serves as both name and certificate number, so the two must be set together.
    record.set_certificate_no(plate.toStdString());
    record.set_address(m_lineEditNote->text().toStdString());
    // Every plate record carries the plate type code, as the import sets it.
    record.set_archive_type_code(kPlateArchiveTypeCode);
    if (m_comboBox->currentIndex() == 0) {
        record.set_valid_time_begin(PlateValidity::permanentText().toStdString());
        record.set_valid_time_end(PlateValidity::permanentText().toStdString());
    } else {
        const QStringList parts = m_lineEditCustomTime->text().split(QLatin1Char('~'));
        // If the text does not split, the record keeps the validity it came with: the stored one
        // for an edit, the default for a new record.
        if (parts.size() >= 2) {
            record.set_valid_time_begin(parts[0].toStdString());
            record.set_valid_time_end(parts[1].toStdString());
        }
    }
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    // Shared by the plain add and the move. It returns the new id, or -1 on failure, and
    // overwrites the id in record; the move therefore deletes by m_archiveId, which still holds
    // the old one.
    const auto add = [&]() {
        record.set_id(kNewRecordId);
        OstrelAddArchiveRequestMessage request;
        request.setArchive(record);
        OstrelAddArchiveResponseMessage response;
        if (!manager->addArchive(request, response))
            return -1;
        return response.id;
    };
    if (m_recordId < 1) {
        if (add() < 0) {
            setTips(tr("TK_AddFailed") + manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Error);
            return;
        }
        // Set before the signal, so the text is ready for whoever handles it.
        m_addedText = tr("TK_PlateAddedToLibrary").arg(plate, m_comboBoxPlateLib->isHidden()
                ? QString() : m_comboBoxPlateLib->currentText());
        emit signalAddLicensePlateInfo();
        afterSave();
        return;
    }
    if (isEdit && isUnchanged(record)) {
        // Nothing changed: nothing is sent, and nothing logged.
        afterSave();
        return;
    }
    // Falls back to the library set by setCurrentLibId when the record's own is not known.
    const int storedLibId = m_recordLibId > 0 ? m_recordLibId : m_libId;
    if (record.get_archive_group_id() == storedLibId) {
        record.set_id(m_archiveId);
        OstrelModifyArchiveRequestMessage request;
        request.setArchive(record);
        if (!manager->modifyArchive(request)) {
            setTips(tr("TK_ModifyFailed") + manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Error);
            return;
        }
        emit signalModifyLicensePlateInfo();
        afterSave();
        return;
    }
    // A move: the record goes into the new library first; the old one is
    // deleted only once the new one is stored, so that no failure loses it.
    const int newId = add();
    if (newId < 0) {
        setTips(tr("TK_ModifyFailed") + manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    OstrelDelArchiveRequestMessage remove;
    remove.setListID({ m_archiveId });
    const bool isRemoved = manager->deleteArchive(remove);
    // Read before the signal below, since a connected slot may use the manager and change its last
    // error.
    const QString deleteError = manager->getLastErrorString();
    // The dialog now edits the record in its new library.
    m_archiveId = newId;
    m_recordLibId = record.get_archive_group_id();
    m_recordId = newId;
    // Sent even if the delete failed, because the new library has already changed.
    emit signalModifyLicensePlateInfo();
    if (!isRemoved) {
        // The record is in both libraries: the dialog stays open to say so.
        setTips(tr("TK_ModifyFailed") + deleteError, ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    afterSave();
}

// Compares what the user can edit: name, library, remark and validity. The certificate number
// follows the name and needs no test of its own.
bool AddLicensePlateInfo::isUnchanged(const OstrelArchive &record) const
{
    const OstrelArchive &stored = m_storedRecord;
    const auto validity = [](const OstrelArchive &of) {
        const QString begin = QString::fromStdString(of.get_valid_time_begin());
        const QString end = QString::fromStdString(of.get_valid_time_end());
        // Permanent validity becomes an empty list, so two permanent records match even if their
        // texts differ, while custom ranges are compared as text.
        return PlateValidity::isPermanent(begin, end) ? QStringList() : QStringList { begin, end };
    };
    return record.get_name() == stored.get_name() && record.get_archive_group_id() == stored.get_archive_group_id()
        && record.get_address() == stored.get_address() && validity(record) == validity(stored);
}

// Runs after success and after an unchanged edit. The plate is cleared in both cases, but the
// dialog closes only if the plain save button was used.
void AddLicensePlateInfo::afterSave()
{
    m_lineEditLibName->clear();
    m_displayLabel->clear();
    if (m_isCloseAfterSave)
        closeDialog();
}

void AddLicensePlateInfo::closeEvent(QCloseEvent *event)
{
    // The owner hears of the closing before the base class handles the event.
    emit signal_closeDlg();
    ZqDialog::closeEvent(event);
}

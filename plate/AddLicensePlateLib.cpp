/*
 * Builds the plate library dialog in code and carries one library from the form to the platform,
 * either as a new child of the chosen parent or as a change to an existing one. Whether m_libId is
 * positive decides between the two, so it has to be set before the form is shown or saved. Once
 * the dialog is shown, reloadParentCombo fetches the libraries, which fill the parent chooser and
 * also supply the list a new library's code is built from. Both Save buttons check the name and
 * then share save, differing there only in m_isCloseAfterSave.
 */
#include "AddLicensePlateLib.h"

#include "DialogColumn.h"
#include "InputValidators.h"
#include "KPTClientAIManager.h"
#include "LibraryPrivilege.h"
#include "StyleType.h"
#include "TreeComboPopup.h"
#include "ZqLoaddingWidget.h"

#include <AppTranslationHelper.h>
#include <OstrelMessages.h>

#include <QCloseEvent>
#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>

namespace {
constexpr int kMaxNameLength = 20;
constexpr int kPlateLibraryType = 2;
} // namespace

// buildForm comes first because initForm styles and connects the widgets it creates. initForm is
// virtual, but called from the constructor it runs this class's version.
AddLicensePlateLib::AddLicensePlateLib(QWidget *parent)
    : ZqDialog(parent)
{
    buildForm();
    initForm();
}

void AddLicensePlateLib::buildForm()
{
    setObjectName(QStringLiteral("AddLicensePlateLib"));
    resize(457, 205);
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

    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto label = [&column](const char *name) { return column.make<QLabel>(name); };
    auto edit = [&column](const char *name) {
        auto *e = column.make<QLineEdit>(name);
        e->setMinimumHeight(30);
        return e;
    };
    m_libNameLabel = label("libNameLabel");
    m_lineEditLibName = edit("lineEditLibName");
    m_tagLabel = label("tagLabel");
    m_comboBox = column.make<QComboBox>("comboBox");
    m_comboBox->setMinimumHeight(30);
    m_displayLabel = label("displayLabel");
    m_labelNote = label("labelNote");
    m_labelNote->setMaximumHeight(20);
    m_lineEditNote = edit("lineEditNote");
    grid->addWidget(m_libNameLabel, 0, 0);
    grid->addWidget(m_lineEditLibName, 0, 1, 1, 3);
    grid->addWidget(m_tagLabel, 1, 0);
    grid->addWidget(m_comboBox, 1, 1, 1, 3);
    grid->addWidget(m_displayLabel, 1, 4);
    grid->addWidget(m_labelNote, 2, 0);
    // The note field spans rows 2 and 3. The expanding spacer in row 3 takes up spare height,
    // which keeps the buttons in row 4 at the bottom when the dialog grows.
    grid->addWidget(m_lineEditNote, 2, 1, 2, 3);
    grid->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0);
    auto button = [&column](const char *name) {
        auto *b = column.make<QPushButton>(name);
        b->setMinimumSize(80, 28);
        return b;
    };
    m_saveNewPushButton = button("saveNewPushButton");
    m_savePushButton = button("savePushButton");
    m_cancelPushButton = button("cancelPushButton");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_saveNewPushButton);
    buttons->addWidget(m_savePushButton);
    buttons->addWidget(m_cancelPushButton);
    grid->addLayout(buttons, 4, 1, 1, 3);
    column.layout()->addLayout(grid);
    connect(m_saveNewPushButton, &QPushButton::clicked, this, &AddLicensePlateLib::on_saveNewPushButton_clicked);
    connect(m_savePushButton, &QPushButton::clicked, this, &AddLicensePlateLib::on_savePushButton_clicked);
    connect(m_cancelPushButton, &QPushButton::clicked, this, &AddLicensePlateLib::on_cancelPushButton_clicked);
}

void AddLicensePlateLib::initForm()
{
    // Add mode, until showDialog or setData gives an id.
    m_libId = -1;
    setWidgetStyle(m_titleLabel, LabelTitleLevel2);
    for (QPushButton *b : { m_saveNewPushButton, m_savePushButton, m_cancelPushButton })
        setWidgetStyle(b, ButtonDefault);
    m_displayLabel->hide();
    // Connected without Qt::UniqueConnection, so initForm may run only once per dialog: after a
    // second run one click would call the cancel slot twice.
    connect(m_pushButtonClose, &QPushButton::clicked, this, &AddLicensePlateLib::on_cancelPushButton_clicked);
    initTranslation();
}

void AddLicensePlateLib::initTranslation()
{
    m_cancelPushButton->setText(tr("TK_Cancel"));
    m_savePushButton->setText(tr("TK_Save"));
    m_saveNewPushButton->setText(tr("TK_Save&New"));
    setWindowTitle(QStringLiteral("Form"));
    m_titleLabel->setText(tr("TK_AddLicensePlateLib"));
    m_libNameLabel->setText(tr("TK_libName"));
    m_tagLabel->setText(tr("TK_LicensePlateLib"));
    m_labelNote->setText(tr("TK_remark"));
    m_pushButtonClose->setText(QString());
    m_displayLabel->clear();
}

// For an edit, setData comes before this call: it fills the fields, which are cleared here only
// when adding. The ids and the code given here replace those from setData, but save prefers the
// parent and code of the copied record.
void AddLicensePlateLib::showDialog(int libId, int parentId, const QString &code)
{
    m_libId = libId;
    m_parentId = parentId;
    m_code = code;
    // Read only after m_libId is set, since isAddMode looks at it: 0 or -1 adds, 7 edits library
    // 7.
    const bool isAdd = isAddMode();
    if (isAdd) {
        // A new library starts empty, whatever the previous one was given.
        m_hasEditedRecord = false;
        m_lineEditLibName->clear();
        m_lineEditNote->clear();
    }
    setTitle(isAdd ? tr("TK_AddLicensePlateLib") : tr("TK_EditLicensePlateLib"));
    m_logoLabel->setPixmap(QPixmap(isAdd ? QStringLiteral(":/images/default/devmanage/add_16.png")
                                         : QStringLiteral(":/images/default/devmanage/edit_16.png")));
    m_titleLabel->setText(getTitle());
    m_saveNewPushButton->setVisible(isAdd);
    m_comboBox->setVisible(isAdd);
    m_tagLabel->setVisible(isAdd);
    showInCenter();
}

// A null group changes nothing, so the fields and the former copy stay as they were. The field
// shows the translated name while m_editedRecord keeps the stored text, which save needs to tell
// an untouched name from an edited one.
void AddLicensePlateLib::setData(const OstrelArchiveGroup *group)
{
    if (!group) {
        qDebug() << "AddLicensePlateLib::setData fail personGroup is null";
        return;
    }
    m_editedRecord = *group;
    m_hasEditedRecord = true;
    m_lineEditLibName->setText(AppTranslationHelper::translate(QString::fromStdString(group->get_group_name())));
    m_libId = group->get_id();
    m_parentId = group->get_parent_id();
    m_code = QString::fromStdString(group->get_code());
    m_lineEditNote->setText(QString::fromStdString(group->get_note()));
}

// The chooser and m_libraries are refreshed together because save takes the parent from the one
// and builds the new code from the other. They have to describe the same set of libraries.
void AddLicensePlateLib::reloadParentCombo()
{
    m_comboBox->clear();
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    const QVector<Node> nodes = manager->getLicensePlateGroupNodes();
    if (nodes.isEmpty()) {
        m_comboBox->hide();
        m_tagLabel->hide();
        return;
    }
    m_libraries = manager->getLicensePlateGroups();
    // A library goes only below one the operator may add to; the others
    // show for their place in the tree. While editing the chooser shows the
    // library itself.
    const bool isAdd = isAddMode();
    m_popupTree = TreeComboPopup::install(m_comboBox, nodes,
        isAdd ? [](const Node &node) { return grantsOperations(node.privilege, LibraryAdd); }
              : std::function<bool(const Node &)>());
    // The wanted library is known by its id, but the tree chooses by key, so the nodes are
    // searched for the id. If no node has it, the loop chooses nothing.
    const int target = isAdd ? m_parentId : m_libId;
    for (const Node &node : nodes) {
        if (node.id == target) {
            TreeComboPopup::choose(m_comboBox, m_popupTree, node.key);
            break;
        }
    }
    m_comboBox->setEnabled(isAdd);
    m_comboBox->setEditable(false);
}

int AddLicensePlateLib::chosenParentId() const
{
    // Without a library listed the chooser is hidden: the root.
    return TreeComboPopup::chosenId(m_comboBox, m_popupTree, m_comboBox->isHidden() ? 1 : kNoParent);
}

// Only the name is checked; any other field passes. Blanks around it do not count: three spaces
// are refused as empty, and the limits of 1 and kMaxNameLength apply to the trimmed text, which is
// also what save sends.
bool AddLicensePlateLib::checkLineEdit(QLineEdit *lineEdit, QString &error)
{
    if (lineEdit != m_lineEditLibName)
        return true;
    const QString name = lineEdit->text().trimmed();
    if (name.isEmpty()) {
        error = tr("TK_LicensePlateLibNoEmpty");
        return false;
    }
    if (hasSpecialChar(name, error))
        return false;
    return checkStringLength(name, error, 1, kMaxNameLength);
}

void AddLicensePlateLib::doAfterWidgetShow()
{
    reloadParentCombo();
}

void AddLicensePlateLib::on_cancelPushButton_clicked()
{
    m_lineEditLibName->clear();
    m_lineEditNote->clear();
    m_displayLabel->clear();
    closeDialog();
}

void AddLicensePlateLib::on_savePushButton_clicked()
{
    if (!verifyLineEdit(m_lineEditLibName))
        return;
    m_isCloseAfterSave = true;
    save();
}

void AddLicensePlateLib::on_saveNewPushButton_clicked()
{
    if (!verifyLineEdit(m_lineEditLibName))
        return;
    // save then empties the fields on success but leaves the dialog open. The reload after it
    // brings the new library into the chooser and into m_libraries, so the next code is built with
    // it counted.
    m_isCloseAfterSave = false;
    save();
    reloadParentCombo();
}

// findChildren searches all levels, so the close button of the title row is switched as well. save
// turns the buttons off at its start, and each way out of it has to turn them on again.
void AddLicensePlateLib::setButtonEnable(bool isEnabled)
{
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setEnabled(isEnabled);
}

void AddLicensePlateLib::save()
{
    setButtonEnable(false);
    ZqLoaddingWidget loading(this, false);
    loading.startLoadding(0);
    QString name = m_lineEditLibName->text().trimmed();
    QString error;
    // Checked here as well as in the button slots, so a call that comes another way sends no
    // unchecked name.
    if (!checkLineEdit(m_lineEditLibName, error)) {
        setButtonEnable(true);
        return;
    }
    // A library named by a key keeps it while its translation is unchanged.
    if (m_hasEditedRecord && !isAddMode()) {
        const QString storedName = QString::fromStdString(m_editedRecord.get_group_name());
        // Example: a stored key TK_X shown as Default and left alone goes back as TK_X; changed to
        // Gate it is sent as Gate. Without this the comparison below would see a change and the
        // key would be replaced by the text of one language.
        if (name == AppTranslationHelper::translate(storedName))
            name = storedName;
    }
    OstrelArchiveGroup library;
    library.set_group_name(name.toStdString());
    library.set_note(m_lineEditNote->text().toStdString());
    library.set_archive_group_type(kPlateLibraryType);
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    bool isDone = false;
    if (isAddMode()) {
        const int parentId = chosenParentId();
        // Libraries are listed but none is chosen. Nothing is sent, and the typed name and note
        // stay for another try.
        if (parentId == kNoParent) {
            setTips(tr("TK_ChooseAllowedLibrary"), ZqMessageBoxFlowDownWidget::Warning);
            setButtonEnable(true);
            return;
        }
        library.set_parent_id(parentId);
        library.set_code(KPTClientAIManager::buildArchiveGroupCode(parentId, m_libraries).toStdString());
        OstrelAddArchiveGroupRequestMessage request;
        request.setArchiveGroup(library);
        OstrelAddArchiveGroupResponseMessage response;
        isDone = manager->addLicensePlateLibrary(request, response);
        if (isDone)
            emit signalAddLib();
        else
            setTips(tr("TK_AddFailed") + manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Error);
    } else {
        library.set_id(m_libId);
        library.set_parent_id(m_parentId);
        library.set_code(m_code.toStdString());
        // The copied record outranks the arguments of showDialog, so a change of name or note
        // leaves the library at the parent and code it was loaded with.
        if (m_hasEditedRecord) {
            library.set_parent_id(m_editedRecord.get_parent_id());
            library.set_code(m_editedRecord.get_code());
        }
        // A library whose name and note stay as loaded is not sent again
        // (nor logged): the dialog just closes.
        isDone = m_hasEditedRecord && library.get_group_name() == m_editedRecord.get_group_name()
            && library.get_note() == m_editedRecord.get_note();
        // An unchanged library arrives here with isDone already true. It skips the request and
        // signalModifyLib but still takes the common ending below.
        if (!isDone) {
            OstrelModifyArchiveGroupRequestMessage request;
            request.setArchiveGroup(library);
            isDone = manager->modifyLicensePlateLibrary(request);
            if (isDone) {
                // The copy follows what was just stored, so a later save of the same record is
                // compared with the new name and note.
                m_editedRecord.set_group_name(library.get_group_name());
                m_editedRecord.set_note(library.get_note());
                emit signalModifyLib();
            } else {
                setTips(tr("TK_ModifyFailed") + manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Error);
            }
        }
    }
    setButtonEnable(true);
    loading.stopLoadding();
    // A failed request ends here, ahead of the clearing, so the operator's input is kept.
    if (!isDone)
        return;
    m_lineEditLibName->clear();
    m_lineEditNote->clear();
    m_displayLabel->clear();
    if (m_isCloseAfterSave)
        closeDialog();
}

void AddLicensePlateLib::closeEvent(QCloseEvent *event)
{
    // Sent before the base class handles the event, so listeners hear of the closing first.
    emit signal_closeDlg();
    ZqDialog::closeEvent(event);
}

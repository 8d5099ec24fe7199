/*
 * Builds and runs the dialog that adds a face library or edits the name and remark of one. The
 * mode hangs on m_libId: 0 or below adds, anything above edits, and setLibInfo shows or hides
 * fields to match. For an edit, setData comes first and copies the record; setLibInfo then shows
 * the dialog, and the parent chooser is filled after the show. Both save buttons lead to save,
 * which sends the add or modify request, emits the matching signal on success and leaves the
 * clearing and closing to finish.
 */
#include "AddLibWidget.h"

#include "DialogColumn.h"
#include "InputValidators.h"
#include "KPTClientAIManager.h"
#include "LibraryPrivilege.h"
#include "StyleType.h"
#include "TreeComboPopup.h"
#include "ZqLoaddingWidget.h"

#include <AppTranslationHelper.h>
#include <OstrelMessages.h>

#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Upper limit for the trimmed library name in checkLineEdit; the remark is not limited here.
constexpr int kMaxNameLength = 20;
} // namespace

// buildForm creates the widgets that initForm styles, so the order is fixed. initForm sets the
// texts itself through initTranslation.
AddLibWidget::AddLibWidget(QWidget *parent)
    : ZqDialog(parent)
{
    buildForm();
    initForm();
}

void AddLibWidget::buildForm()
{
    setObjectName(QStringLiteral("AddLibWidget"));
    resize(452, 289);
    DialogColumn column(this);
    const DialogColumn::TitleRow title = column.addTitleRow(
        QString(), "logoLabel", "titleLabel", QStringLiteral(":/images/default/devmanage/delete_16.png"));
    m_logoLabel = title.icon;
    m_logoLabel->setMinimumSize(30, 30);
    m_titleLabel = title.title;
    m_pushButtonClose = title.close;

    auto *grid = new QGridLayout;
    grid->setSpacing(15);
    grid->setContentsMargins(30, 20, 30, 10);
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
    m_remarkLabel = label("remarkLabel");
    m_lineEditRemark = edit("lineEditRemark");
    m_labelLibId = label("labelLibId");
    m_lineEditLibId = edit("lineEditLibId");
    // For display: save takes the id from m_libId, not from this field.
    m_lineEditLibId->setReadOnly(true);
    // Labels stand in column 0 and fields span columns 1 to 3, so the button row below has to span
    // four columns.
    grid->addWidget(m_libNameLabel, 1, 0);
    grid->addWidget(m_lineEditLibName, 1, 1, 1, 3);
    grid->addWidget(m_tagLabel, 2, 0);
    grid->addWidget(m_comboBox, 2, 1, 1, 3);
    grid->addWidget(m_remarkLabel, 3, 0);
    grid->addWidget(m_lineEditRemark, 3, 1, 1, 3);
    grid->addWidget(m_labelLibId, 4, 0);
    grid->addWidget(m_lineEditLibId, 4, 1, 1, 3);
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
    grid->addLayout(buttons, 5, 0, 1, 4);
    column.layout()->addLayout(grid);
    connect(m_saveNewPushButton, &QPushButton::clicked, this, &AddLibWidget::on_saveNewPushButton_clicked);
    connect(m_savePushButton, &QPushButton::clicked, this, &AddLibWidget::on_savePushButton_clicked);
    connect(m_cancelPushButton, &QPushButton::clicked, this, &AddLibWidget::on_cancelPushButton_clicked);
}

void AddLibWidget::initForm()
{
    // An id of -1 means add mode, the state until setLibInfo or setData names a library.
    m_libId = -1;
    m_parentId = -1;
    m_isCloseAfterSave = true;
    m_libCode.clear();
    setWidgetStyle(m_titleLabel, LabelTitleLevel2);
    for (QPushButton *b : { m_saveNewPushButton, m_savePushButton, m_cancelPushButton })
        setWidgetStyle(b, ButtonDefault);
    m_titleLabel->setText(tr("TK_addLib"));
    // Connected here and not in buildForm, so a second call of initForm would make one click run
    // the slot twice.
    connect(m_pushButtonClose, &QPushButton::clicked, this, &AddLibWidget::on_cancelPushButton_clicked);
    initTranslation();
}

void AddLibWidget::initTranslation()
{
    m_cancelPushButton->setText(tr("TK_Cancel"));
    m_savePushButton->setText(tr("TK_Save"));
    m_saveNewPushButton->setText(tr("TK_Save&New"));
    m_libNameLabel->setText(tr("TK_libName"));
    m_tagLabel->setText(tr("TK_OrgTag"));
    m_remarkLabel->setText(tr("TK_remark"));
    m_labelLibId->setText(tr("TK_LibId"));
}

// Sets the mode, fits the form to it and shows the dialog. The three values replace those setData
// took from the record, so both calls must name the same library. Id 7, for example, shows the id
// field and hides Save & New and the parent chooser; id 0 or -1 does the reverse.
void AddLibWidget::setLibInfo(int id, int parentId, const QString &code)
{
    m_libId = id;
    m_parentId = parentId;
    m_libCode = code;
    const bool isAdd = isAddMode();
    const QString title = isAdd ? tr("TK_addLib") : tr("TK_libEdit");
    setWindowTitle(title);
    m_titleLabel->setText(title);
    m_logoLabel->setPixmap(QPixmap(isAdd ? QStringLiteral(":/images/default/devmanage/add_16.png")
                                         : QStringLiteral(":/images/default/devmanage/edit_16.png")));
    m_saveNewPushButton->setVisible(isAdd);
    m_tagLabel->setVisible(isAdd);
    m_comboBox->setVisible(isAdd);
    m_labelLibId->setVisible(!isAdd);
    m_lineEditLibId->setVisible(!isAdd);
    m_lineEditLibId->setEnabled(isAdd);
    // A record left from an earlier edit must not take part in an add.
    if (isAdd)
        m_hasStoredGroup = false;
    // Shown last, because the chooser filled after the show depends on the mode set above.
    showInCenter();
}

// A null group leaves the fields, the ids and any earlier copy as they were.
void AddLibWidget::setData(const OstrelPersonGroup *group)
{
    if (!group) {
        qDebug() << "AddLibWidget::setData fail personGroup is null";
        return;
    }
    m_storedGroup = *group;
    m_hasStoredGroup = true;
    m_lineEditLibName->setText(AppTranslationHelper::translate(QString::fromStdString(group->get_group_name())));
    m_libId = group->get_id();
    m_parentId = group->get_parent_id();
    m_libCode = QString::fromStdString(group->get_code());
    m_lineEditRemark->setText(QString::fromStdString(group->get_note()));
    m_lineEditLibId->setText(QString::number(group->get_id()));
}

void AddLibWidget::fillParentChooser()
{
    m_comboBox->clear();
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    const QVector<Node> nodes = manager->getPersonGroupNodes();
    if (nodes.isEmpty()) {
        // The hidden box is also what makes chosenParentId answer 1.
        m_comboBox->hide();
        m_tagLabel->hide();
        return;
    }
    // Kept for save, which builds the code of a new library from this list.
    m_personGroups = manager->getPersonGroups();
    // A library goes only below one the operator may add to; the others
    // show for their place in the tree. While editing the chooser shows the
    // library itself.
    const bool isAdd = isAddMode();
    // The empty std::function is spelled out so that both branches of the conditional have one
    // type.
    m_chooserTree = TreeComboPopup::install(m_comboBox, nodes,
        isAdd ? [](const Node &node) { return grantsOperations(node.privilege, LibraryAdd); }
              : std::function<bool(const Node &)>());
    // Nodes are matched by id but chosen by key. If no node has the wanted id, this loop chooses
    // nothing.
    const int wanted = isAdd ? m_parentId : m_libId;
    for (const Node &node : nodes) {
        if (node.id == wanted) {
            TreeComboPopup::choose(m_comboBox, m_chooserTree, node.key);
            break;
        }
    }
    m_comboBox->setEnabled(isAdd);
    m_comboBox->setEditable(false);
}

int AddLibWidget::chosenParentId() const
{
    // Without a library listed the chooser is hidden: the root.
    return TreeComboPopup::chosenId(m_comboBox, m_chooserTree, m_comboBox->isHidden() ? 1 : kNoParent);
}

// The tests run from empty to special characters to length, and the first failure sets the error
// text. Blanks at the ends do not count: 20 letters with a blank on each side are measured as 20
// and stay within the limit.
bool AddLibWidget::checkLineEdit(QLineEdit *lineEdit, QString &error)
{
    if (lineEdit != m_lineEditLibName)
        return true;
    const QString name = lineEdit->text().trimmed();
    if (name.isEmpty()) {
        error = tr("TK_LibNameEmpty");
        return false;
    }
    if (hasSpecialChar(name, error))
        return false;
    return checkStringLength(name, error, 1, kMaxNameLength);
}

void AddLibWidget::doAfterWidgetShow()
{
    fillParentChooser();
}

// The dialog is reused and setLibInfo does not clear these two fields, so text left here would
// show up in the next add.
void AddLibWidget::on_cancelPushButton_clicked()
{
    m_lineEditLibName->clear();
    m_lineEditRemark->clear();
    closeDialog();
}

void AddLibWidget::on_savePushButton_clicked()
{
    if (!verifyLineEdit(m_lineEditLibName))
        return;
    m_isCloseAfterSave = true;
    save();
}

void AddLibWidget::on_saveNewPushButton_clicked()
{
    if (!verifyLineEdit(m_lineEditLibName))
        return;
    // Makes finish keep the dialog open with empty fields for the next library.
    m_isCloseAfterSave = false;
    save();
    // Loads the libraries again, so that one just added can serve as a parent and is known when
    // the next code is built. The choice returns to the parent given to setLibInfo.
    fillParentChooser();
}

void AddLibWidget::setButtonEnable(bool isEnabled)
{
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setEnabled(isEnabled);
}

// Compares the two values the form can edit. Without a stored record there is nothing to compare
// with, so the library counts as changed and the request is sent.
bool AddLibWidget::isPersonGroupChanged(OstrelPersonGroup &group)
{
    if (!m_hasStoredGroup)
        return true;
    return group.get_group_name() != m_storedGroup.get_group_name()
        || group.get_note() != m_storedGroup.get_note();
}

void AddLibWidget::save()
{
    // Every way out of save must enable the buttons again and get rid of the loading widget.
    setButtonEnable(false);
    auto *loading = new ZqLoaddingWidget(this, false);
    loading->startLoadding(0);
    QString name = m_lineEditLibName->text().trimmed();
    const QString remark = m_lineEditRemark->text().trimmed();
    QString error;
    if (!checkLineEdit(m_lineEditLibName, error)) {
        setButtonEnable(true);
        delete loading;
        return;
    }
    // A built-in library keeps its key while its translation is unchanged.
    if (m_hasStoredGroup && !isAddMode()) {
        const QString storedName = QString::fromStdString(m_storedGroup.get_group_name());
        // If the stored name is a key K shown as T, an untouched field gives T and is turned back
        // into K here. The comparison in isPersonGroupChanged then finds no change.
        if (name == AppTranslationHelper::translate(storedName))
            name = storedName;
    }
    OstrelPersonGroup group;
    group.set_group_name(name.toStdString());
    group.set_note(remark.toStdString());
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    bool isDone = true;
    if (isAddMode()) {
        const int parentId = chosenParentId();
        // A chooser is shown but nothing in it is chosen: nothing is sent and the typed text
        // stays.
        if (parentId == kNoParent) {
            setTips(tr("TK_ChooseAllowedLibrary"), ZqMessageBoxFlowDownWidget::Warning);
            setButtonEnable(true);
            delete loading;
            return;
        }
        group.set_parent_id(parentId);
        group.set_code(KPTClientAIManager::buildPersonGroupCode(parentId, m_personGroups).toStdString());
        OstrelAddPersonGroupRequestMessage request;
        request.setPersonGroup(group);
        OstrelAddPersonGroupResponseMessage response;
        if (manager->addPersonGroup(request, response)) {
            emit signalAddLib();
        } else {
            isDone = false;
            setTips(tr("TK_AddFailed") + manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Warning);
        }
    } else {
        group.set_id(m_libId);
        group.set_parent_id(m_parentId);
        group.set_code(m_libCode.toStdString());
        // The stored record, when there is one, wins over the parent and code passed to
        // setLibInfo.
        if (m_hasStoredGroup) {
            group.set_parent_id(m_storedGroup.get_parent_id());
            group.set_code(m_storedGroup.get_code());
        }
        // Without a change no request and no signal go out, yet isDone stays true and the dialog
        // finishes as after a save.
        if (isPersonGroupChanged(group)) {
            OstrelModifyPersonGroupRequestMessage request;
            request.setPersonGroup(group);
            OstrelModifyPersonGroupResponseMessage response;
            if (manager->modifyPersonGroup(request, response)) {
                // The copy follows the accepted name and remark, so later comparisons start from
                // them.
                m_storedGroup = group;
                emit signalModifyLib();
            } else {
                isDone = false;
                setTips(tr("TK_ModifyFailed") + manager->getLastErrorString(),
                    ZqMessageBoxFlowDownWidget::Warning);
            }
        }
    }
    // After a failure the fields keep their text, so the operator can correct it and try again.
    if (isDone)
        finish();
    setButtonEnable(true);
    loading->stopLoadding();
    loading->deleteLater();
}

void AddLibWidget::finish()
{
    m_lineEditLibName->clear();
    m_lineEditRemark->clear();
    if (m_isCloseAfterSave)
        closeDialog();
}

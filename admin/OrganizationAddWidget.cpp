/*
 * Builds the form in code and gathers the input in one working record, m_orga: openForAdd seeds it
 * with the parent id, the parent combo changes that id, and the line edits are copied in at
 * saving. Both save buttons go through handOver, which validates, fills the record and emits
 * orgEditFinished. The answer comes back through a reference argument, so the handler has to run
 * before the emit returns. Cancel and close drop the typed text without emitting.
 */
#include "OrganizationAddWidget.h"

#include "KptClient.h"
#include "OrgaInputRules.h"
#include "StyleType.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

OrganizationAddWidget::OrganizationAddWidget(QWidget *parent)
    : ZqDialog(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("OrganizationAddWidget"));
    setWindowTitle(QStringLiteral("Dialog"));
    resize(417, 365);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    auto *title = new QHBoxLayout;
    title->setObjectName(QStringLiteral("horizontalLayout"));
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("label_6"));
    icon->setPixmap(QPixmap(QStringLiteral(":/images/default/devmanage/add_16.png")));
    m_labelTitle = new QLabel(this);
    m_labelTitle->setObjectName(QStringLiteral("labelTitle"));
    m_pushButtonClose = new QPushButton(this);
    m_pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    m_pushButtonClose->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/delete_16.png")));
    title->addWidget(icon);
    title->addWidget(m_labelTitle);
    title->addStretch(1);
    title->addWidget(m_pushButtonClose);
    outer->addLayout(title);
    auto *formRow = new QHBoxLayout;
    formRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    auto *form = new QFormLayout;
    form->setObjectName(QStringLiteral("formLayout"));
    form->setHorizontalSpacing(40);
    form->setVerticalSpacing(10);
    // Takes the label pointer by reference, so the member passed in is set here. The field must
    // already have its object name, because the error label's name is built from it: lineEditName
    // gives lineEditNameError. The parent combo is not a QLineEdit and gets a plain row.
    const auto row = [this, form](const char *labelName, QLabel *&label, QWidget *field) {
        label = new QLabel(this);
        label->setObjectName(QLatin1String(labelName));
        auto *edit = qobject_cast<QLineEdit *>(field);
        if (!edit) {
            form->addRow(label, field);
            return;
        }
        // A line edit gets its error label beside it, hidden while it passes.
        auto *error = new QLabel(this);
        error->setObjectName(edit->objectName() + QStringLiteral("Error"));
        error->setStyleSheet(QStringLiteral("color: #FF5A5A;"));
        error->hide();
        auto *pair = new QHBoxLayout;
        pair->addWidget(edit);
        pair->addWidget(error);
        form->addRow(label, pair);
        // clearInput uses the label it looks up here without a null test, so each line edit of the
        // form needs an entry.
        m_fieldErrors.insert(edit, error);
        setFieldErrorLabel(edit, error);
    };
    const auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setFixedWidth(200);
        e->installEventFilter(this);
        return e;
    };
    // Qt's default tab order follows creation order, which for these fields matches the rows
    // below: name, parent, phone, contact, address.
    m_lineEditName = edit("lineEditName");
    m_comboBoxOrag = new QComboBox(this);
    m_comboBoxOrag->setObjectName(QStringLiteral("comboBoxOrag"));
    m_comboBoxOrag->setFixedWidth(200);
    m_lineEditPhone = edit("lineEditPhone");
    m_lineEditContact = edit("lineEditContact");
    m_lineEditAddress = edit("lineEditAddress");
    row("labelName", m_labelName, m_lineEditName);
    row("labelParentOrg", m_labelParentOrg, m_comboBoxOrag);
    row("labelPhone", m_labelPhone, m_lineEditPhone);
    row("labelContact", m_labelContact, m_lineEditContact);
    row("labelAddress", m_labelAddress, m_lineEditAddress);
    formRow->addStretch(1);
    formRow->addLayout(form);
    formRow->addStretch(1);
    outer->addLayout(formRow, 1);
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedHeight(1);
    setWidgetStyle(line, FrameCutLine);
    outer->addWidget(line);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_3"));
    buttons->setSpacing(9);
    buttons->addStretch(1);
    m_pushButtonSaveAndNew = new QPushButton(this);
    m_pushButtonSaveAndNew->setObjectName(QStringLiteral("pushButtonSaveAndNew"));
    m_pushButtonSave = new QPushButton(this);
    m_pushButtonSave->setObjectName(QStringLiteral("pushButtonSave"));
    m_pushButtonCancel = new QPushButton(this);
    m_pushButtonCancel->setObjectName(QStringLiteral("pushButtonCancel"));
    for (QPushButton *b : { m_pushButtonSaveAndNew, m_pushButtonSave, m_pushButtonCancel }) {
        b->setMinimumSize(80, 28);
        setWidgetStyle(b, ButtonDefault);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);
    setWidgetStyle(m_labelTitle, LabelTitleLevel2);
    // These slots are connected by hand. Their names also fit Qt's connectSlotsByName, and using
    // both would run a slot twice per click.
    connect(m_pushButtonSave, &QPushButton::clicked, this, &OrganizationAddWidget::on_pushButtonSave_clicked);
    connect(m_pushButtonSaveAndNew, &QPushButton::clicked, this,
        &OrganizationAddWidget::on_pushButtonSaveAndNew_clicked);
    connect(m_pushButtonCancel, &QPushButton::clicked, this, &OrganizationAddWidget::on_pushButtonCancel_clicked);
    connect(m_pushButtonClose, &QPushButton::clicked, this, &OrganizationAddWidget::on_pushButtonClose_clicked);
    // Runs last because initTranslation writes to the labels and buttons created above.
    initForm();
}

void OrganizationAddWidget::initForm()
{
    hide();
    initTranslation();
}

// Sets the fixed texts and leaves the field contents and the parent list as they are.
void OrganizationAddWidget::initTranslation()
{
    m_labelTitle->setText(tr("TK_AddOrganization"));
    m_labelName->setText(tr("TK_OrgaName"));
    m_labelParentOrg->setText(tr("TK_ParaentOrga"));
    m_labelPhone->setText(tr("TK_Phone"));
    m_labelContact->setText(tr("TK_Contact"));
    m_labelAddress->setText(tr("TK_Address"));
    m_pushButtonSaveAndNew->setText(tr("TK_Save&New"));
    m_pushButtonSave->setText(tr("TK_Save"));
    m_pushButtonCancel->setText(tr("TK_Cancel"));
}

void OrganizationAddWidget::openForAdd(const OstrelGroup &orga)
{
    m_orga = orga;
    clearInput();
    showInCenter();
    // Filling the combo changes its current index: Qt selects the first item added to an empty
    // combo. Still connected, slotParentChanged would then overwrite the wanted parent. With
    // parent 7 asked for and organization 1 first in the list, m_orga would hold 1 before the
    // search for 7 began.
    if (m_isParentConnected)
        disconnect(m_comboBoxOrag, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &OrganizationAddWidget::slotParentChanged);
    initParentOrgaCombo();
    // Connected again after the list is filled, so from here on a change of index comes from a new
    // choice and updates m_orga.
    connect(m_comboBoxOrag, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &OrganizationAddWidget::slotParentChanged, Qt::UniqueConnection);
    m_isParentConnected = true;
}

void OrganizationAddWidget::initParentOrgaCombo()
{
    m_comboBoxOrag->clear();
    QVector<Node> items;
    KptClient::getInstance()->getOrgaItemList(items);
    int current = -1;
    for (const Node &item : items) {
        // The item keeps the Node with its raw object pointer, which slotParentChanged reads
        // later, so the record behind it must outlive the list.
        m_comboBoxOrag->addItem(QIcon(), item.name, QVariant::fromValue(item));
        const auto *orga = static_cast<const OstrelGroup *>(item.object);
        if (current < 0 && orga && orga->get_id() == m_orga.get_parent_id())
            current = m_comboBoxOrag->count() - 1;
    }
    if (current >= 0)
        m_comboBoxOrag->setCurrentIndex(current);
}

// Reads the current data instead of the index argument. An empty combo gives an invalid QVariant,
// which fails the conversion test and leaves the parent id unchanged.
void OrganizationAddWidget::slotParentChanged(int)
{
    const QVariant data = m_comboBoxOrag->currentData();
    if (!data.canConvert<Node>())
        return;
    if (const auto *orga = static_cast<const OstrelGroup *>(data.value<Node>().object))
        m_orga.set_parent_id(orga->get_id());
}

// Leaves the parent combo and m_orga alone, so after "Save and new" the chosen parent stays
// selected for the next organization.
void OrganizationAddWidget::clearInput()
{
    for (QLineEdit *edit : { m_lineEditAddress, m_lineEditContact, m_lineEditPhone, m_lineEditName }) {
        edit->clear();
        edit->setPlaceholderText(QString());
        edit->setToolTip(QString());
        m_fieldErrors.value(edit)->hide();
    }
}

// Maps a widget to its field rule. A line edit that is none of the four passes, with the error
// left untouched.
bool OrganizationAddWidget::checkLineEdit(QLineEdit *lineEdit, QString &error)
{
    using OrgaInputRules::Field;
    if (lineEdit == m_lineEditName)
        return OrgaInputRules::check(Field::Name, lineEdit->text(), error);
    if (lineEdit == m_lineEditContact)
        return OrgaInputRules::check(Field::Contact, lineEdit->text(), error);
    if (lineEdit == m_lineEditPhone)
        return OrgaInputRules::check(Field::Phone, lineEdit->text(), error);
    if (lineEdit == m_lineEditAddress)
        return OrgaInputRules::check(Field::Address, lineEdit->text(), error);
    return true;
}

bool OrganizationAddWidget::checkInput()
{
    // The loop calls verifyLineEdit on the left of &&, so it runs for each field even after one
    // has failed. With the operands swapped, the fields after the first failure would go
    // unchecked.
    bool isOk = true;
    // A refused field keeps what was typed and shows why beside it.
    for (QLineEdit *edit : { m_lineEditName, m_lineEditContact, m_lineEditPhone, m_lineEditAddress })
        isOk = verifyLineEdit(edit, m_fieldErrors.value(edit)) && isOk;
    return isOk;
}

// The parent id is not copied here because slotParentChanged already keeps it current.
void OrganizationAddWidget::fillOrga()
{
    m_orga.set_group_address(m_lineEditAddress->text().toStdString());
    m_orga.set_group_contact_name(m_lineEditContact->text().toStdString());
    m_orga.set_group_contact_phone(m_lineEditPhone->text().toStdString());
    m_orga.set_group_name(m_lineEditName->text().toStdString());
}

bool OrganizationAddWidget::handOver()
{
    if (!checkInput())
        return false;
    // Set on each attempt because the handler gets m_orga by non-const reference and may have
    // changed it. The page reads any id below 1 as an organization to add, so -9999 takes that
    // path.
    m_orga.set_id(kNewOrgaId);
    fillOrga();
    // Starts as false, so an emit that no handler answers counts as a refusal and the dialog stays
    // open.
    bool isAccepted = false;
    emit orgEditFinished(m_orga, isAccepted);
    return isAccepted;
}

void OrganizationAddWidget::on_pushButtonSave_clicked()
{
    if (handOver())
        closeDialog();
}

void OrganizationAddWidget::on_pushButtonSaveAndNew_clicked()
{
    if (handOver())
        clearInput();
}

void OrganizationAddWidget::on_pushButtonCancel_clicked()
{
    clearInput();
    closeDialog();
}

void OrganizationAddWidget::on_pushButtonClose_clicked()
{
    clearInput();
    closeDialog();
}

/*
 * Asks the user for a map name and an image file and hands both on through
 * signalMapSelectFinished(). The form is built once in the constructor, and showDialog() clears it
 * for each new use, so one instance can serve many times. Choosing a file fills the path and, if
 * no name was typed, the name too. Confirm checks the name, then the path, and emits only if both
 * pass; closing or cancelling emits nothing.
 */
#include "AddNewMapDialog.h"

#include "InputValidators.h"
#include "StyleType.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Upper limit handed to checkStringLength() for the map name; the lower limit is 0 because an
// empty name is caught before.
constexpr int kMaxNameLength = 20;
} // namespace

AddNewMapDialog::AddNewMapDialog(QWidget *parent)
    : ZqDialog(parent, Qt::Dialog)
{
    initForm();
}

void AddNewMapDialog::initForm()
{
    setObjectName(QStringLiteral("AddNewMapDialog"));
    resize(416, 294);
    setWindowTitle(QStringLiteral("Form"));
    auto *root = new QVBoxLayout(this);
    root->setObjectName(QStringLiteral("verticalLayout"));
    auto *titleRow = new QHBoxLayout;
    titleRow->setObjectName(QStringLiteral("horizontalLayout"));
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("label_6"));
    icon->setPixmap(QPixmap(QStringLiteral(":/images/default/devmanage/add_16.png")));
    m_pTitle = new QLabel(this);
    m_pTitle->setObjectName(QStringLiteral("labelTitle"));
    m_pClose = new QPushButton(this);
    m_pClose->setObjectName(QStringLiteral("pushButtonClose"));
    m_pClose->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/delete_16.png")));
    // Keeps the close button out of the Tab order and keeps a click on it from taking the focus
    // out of a field.
    m_pClose->setFocusPolicy(Qt::NoFocus);
    titleRow->addWidget(icon);
    titleRow->addWidget(m_pTitle);
    titleRow->addStretch();
    titleRow->addWidget(m_pClose);
    root->addLayout(titleRow);

    auto *nameRow = new QHBoxLayout;
    nameRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_pNameLabel = new QLabel(this);
    m_pNameLabel->setObjectName(QStringLiteral("label"));
    m_pName = new QLineEdit(this);
    m_pName->setObjectName(QStringLiteral("lineEditMapName"));
    m_pName->setFixedWidth(300);
    nameRow->addWidget(m_pNameLabel);
    nameRow->addWidget(m_pName);
    root->addLayout(nameRow);

    auto *pathRow = new QHBoxLayout;
    pathRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    m_pPathLabel = new QLabel(this);
    m_pPathLabel->setObjectName(QStringLiteral("label_2"));
    m_pPath = new QLineEdit(this);
    m_pPath->setObjectName(QStringLiteral("lineEditMapPath"));
    m_pPath->setFixedWidth(300);
    // The path cannot be typed: it is set by applyChosenPath() and cleared by showDialog().
    m_pPath->setReadOnly(true);
    m_pSelect = new QPushButton(this);
    m_pSelect->setObjectName(QStringLiteral("pushButtonSelectMap"));
    m_pSelect->setText(QStringLiteral("..."));
    pathRow->addWidget(m_pPathLabel);
    pathRow->addWidget(m_pPath);
    pathRow->addWidget(m_pSelect);
    root->addLayout(pathRow);

    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    root->addWidget(line);

    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_4"));
    m_pConfirm = new QPushButton(this);
    m_pConfirm->setObjectName(QStringLiteral("pushButtonConfirm"));
    m_pConfirm->setMinimumSize(80, 28);
    m_pCancel = new QPushButton(this);
    m_pCancel->setObjectName(QStringLiteral("pushButtonCancel"));
    m_pCancel->setMinimumSize(80, 28);
    buttons->addStretch();
    buttons->addWidget(m_pConfirm);
    buttons->addWidget(m_pCancel);
    root->addLayout(buttons);

    setWidgetStyle(m_pConfirm, ButtonDefault);
    setWidgetStyle(m_pCancel, ButtonDefault);
    setWidgetStyle(m_pSelect, ButtonDefault);
    setWidgetStyle(line, FrameCutLine);
    // The slots are connected by hand. Their names also fit the on_object_signal pattern, so
    // calling connectSlotsByName() as well would run each of them twice per click.
    connect(m_pConfirm, &QPushButton::clicked, this, &AddNewMapDialog::on_pushButtonConfirm_clicked);
    connect(m_pCancel, &QPushButton::clicked, this, &AddNewMapDialog::on_pushButtonCancel_clicked);
    connect(m_pClose, &QPushButton::clicked, this, &AddNewMapDialog::on_pushButtonClose_clicked);
    connect(m_pSelect, &QPushButton::clicked, this, &AddNewMapDialog::on_pushButtonSelectMap_clicked);
    // Has to come last, since it sets text on widgets created above.
    initTranslation();
}

void AddNewMapDialog::initTranslation()
{
    m_pTitle->setText(tr("TK_AddMap"));
    m_pNameLabel->setText(tr("TK_MapName"));
    m_pPathLabel->setText(tr("TK_MapPath"));
    m_pConfirm->setText(tr("TK_Confirm"));
    m_pCancel->setText(tr("TK_Cancel"));
}

void AddNewMapDialog::showDialog()
{
    // Input stays in the fields when the dialog closes, so it is cleared here, together with the
    // placeholders, before the next showing.
    m_pName->clear();
    m_pPath->clear();
    m_pName->setPlaceholderText(QString());
    m_pPath->setPlaceholderText(QString());
    showInCenter();
}

// Returns whether the field's text is acceptable and appends the reason to error if not. The path
// only has to be non-empty; whether the file exists is not checked. A field that is neither of the
// two passes.
bool AddNewMapDialog::checkLineEdit(QLineEdit *lineEdit, QString &error)
{
    const QString text = lineEdit->text();
    if (lineEdit == m_pPath) {
        if (text.isEmpty()) {
            error += tr("TK_MapPathEmpty");
            return false;
        }
        return true;
    }
    if (lineEdit != m_pName)
        return true;
    if (text.isEmpty()) {
        error += tr("TK_MapNameEmpty");
        return false;
    }
    // From here on the checks don't stop at the first failure: a name that breaks several rules
    // collects the text of each, one after another.
    bool isValid = true;
    if (text.contains(QLatin1Char(' '))) {
        error += tr("TK_IllegalCharacters");
        isValid = false;
    }
    QString special;
    if (hasSpecialChar(text, special)) {
        error += special;
        isValid = false;
    }
    QString length;
    if (!checkStringLength(text, length, 0, kMaxNameLength)) {
        error += length;
        isValid = false;
    }
    return isValid;
}

bool AddNewMapDialog::checkInputs()
{
    // Stops at the first failure, so the path is not checked while the name is wrong.
    return verifyLineEdit(m_pName) && verifyLineEdit(m_pPath);
}

void AddNewMapDialog::applyChosenPath(const QString &path)
{
    // An empty path means the file dialog was cancelled; an earlier choice then stays.
    if (path.isEmpty())
        return;
    m_pPath->setText(path);
    // Suggests a name only if none was typed. baseName() ends at the first dot, so hall.v2.png
    // gives hall. The suggestion gets no check here; it must pass the name rules on confirm like a
    // typed one.
    if (m_pName->text().isEmpty())
        m_pName->setText(QFileInfo(path).baseName());
}

void AddNewMapDialog::on_pushButtonSelectMap_clicked()
{
    // Non-native, so that a test can answer it like any other dialog.
    applyChosenPath(QFileDialog::getOpenFileName(this, tr("Open File"), QString(),
        QStringLiteral("*.png *.xpm *.jpg *jpeg"), nullptr, QFileDialog::DontUseNativeDialog));
}

void AddNewMapDialog::on_pushButtonConfirm_clicked()
{
    // The name comes first, as in checkInputs(), and a failed check leaves the dialog open with
    // its input for correction.
    if (!verifyLineEdit(m_pName))
        return;
    if (!verifyLineEdit(m_pPath))
        return;
    // Emitted before closing, so directly connected receivers run while the dialog is still open.
    emit signalMapSelectFinished(m_pName->text(), m_pPath->text());
    closeDialog();
}

void AddNewMapDialog::on_pushButtonClose_clicked()
{
    closeDialog();
}

// Closes without the signal, so receivers hear nothing of a cancelled entry.
void AddNewMapDialog::on_pushButtonCancel_clicked()
{
    closeDialog();
}

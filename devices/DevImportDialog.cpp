/*
 * Takes the path of a workbook from a file chooser and hands it on by signal when the user
 * confirms. The path is kept in the read-only line edit alone: the select button fills it,
 * clearPath empties it, and the confirm button reads it once verifyLineEdit has passed it. The
 * workbook is neither opened nor parsed here.
 */
#include "DevImportDialog.h"

#include "DeviceFileChooser.h"
#include "StyleType.h"

#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

DevImportDialog::DevImportDialog(QWidget *parent)
    : ZqDialog(parent)
{
    setObjectName(QStringLiteral("DevImportDialog"));
    auto *layout = new QVBoxLayout(this);
    auto *titleRow = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("label"));
    icon->setPixmap(QPixmap(QStringLiteral(":/images/default/ai/import_16.png")));
    auto *title = new QLabel(this);
    title->setObjectName(QStringLiteral("labelTitle"));
    auto *close = new QPushButton(this);
    close->setObjectName(QStringLiteral("pushButtonClose"));
    close->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/delete_16.png")));
    titleRow->addWidget(icon);
    titleRow->addWidget(title);
    titleRow->addStretch();
    titleRow->addWidget(close);
    layout->addLayout(titleRow);
    auto *pathRow = new QHBoxLayout;
    auto *label = new QLabel(this);
    label->setObjectName(QStringLiteral("label_4"));
    m_lineEditMapPath = new QLineEdit(this);
    m_lineEditMapPath->setObjectName(QStringLiteral("lineEditMapPath"));
    m_lineEditMapPath->setReadOnly(true);
    m_lineEditMapPath->setFixedWidth(260);
    auto *select = new QPushButton(this);
    select->setObjectName(QStringLiteral("pushButtonSelectImportFile"));
    pathRow->addWidget(label);
    pathRow->addWidget(m_lineEditMapPath);
    pathRow->addWidget(select);
    layout->addLayout(pathRow);
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    layout->addWidget(line);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (const char *name : { "pushButtonConfirm", "pushButtonCancel" }) {
        auto *button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setMinimumSize(80, 28);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    // The clicked slots are matched to the buttons by object name, which works only for children
    // already created and named. initForm comes after because it looks up the same names.
    QMetaObject::connectSlotsByName(this);
    initForm();
    hide();
}

void DevImportDialog::initForm()
{
    setWidgetStyle(findChild<QLabel *>(QStringLiteral("label")), LabelTitleLevel2);
    setWidgetStyle(findChild<QLabel *>(QStringLiteral("labelTitle")), LabelTitleLevel2);
    setWidgetStyle(findChild<QFrame *>(QStringLiteral("line")), FrameCutLine);
    for (const char *name : { "pushButtonConfirm", "pushButtonCancel", "pushButtonSelectImportFile" })
        setWidgetStyle(findChild<QPushButton *>(QString::fromLatin1(name)), ButtonDefault);
    initTranslation();
}

void DevImportDialog::initTranslation()
{
    findChild<QLabel *>(QStringLiteral("labelTitle"))->setText(tr("TK_ImportDev"));
    findChild<QLabel *>(QStringLiteral("label_4"))->setText(tr("TK_FilePath"));
    findChild<QPushButton *>(QStringLiteral("pushButtonConfirm"))->setText(tr("TK_Confirm"));
    findChild<QPushButton *>(QStringLiteral("pushButtonCancel"))->setText(tr("TK_Cancel"));
}

// An empty field is refused with a translated message in error; other text passes and leaves error
// untouched. As the field can't be typed into, empty means that no file has been chosen since the
// last clearPath.
bool DevImportDialog::checkLineEdit(QLineEdit *lineEdit, QString &error)
{
    if (!lineEdit->text().isEmpty())
        return true;
    error = tr("TK_FilePathEmpty");
    return false;
}

// The device page calls this before it shows the dialog, so the path of an earlier import is not
// offered again.
void DevImportDialog::clearPath()
{
    m_lineEditMapPath->clear();
}

void DevImportDialog::on_pushButtonSelectImportFile_clicked()
{
    const QString path
        = DeviceFileChooser::openFile(this, tr("Open File"), QString(), QStringLiteral("*.xls *.xlsx"));
    // A cancelled chooser gives an empty path and the earlier choice stays. Otherwise the
    // separators become forward slashes: on Windows C:\lists\a.xlsx is shown as C:/lists/a.xlsx.
    if (!path.isEmpty())
        m_lineEditMapPath->setText(QDir::fromNativeSeparators(path));
}

void DevImportDialog::on_pushButtonConfirm_clicked()
{
    if (!verifyLineEdit(m_lineEditMapPath))
        return;
    // The text is copied and the dialog closed before the signal goes out. A directly connected
    // slot runs inside the emit, so the import starts with this dialog already closed and no
    // longer depends on the field.
    const QString path = m_lineEditMapPath->text();
    closeDialog();
    emit signalFileSelected(path);
}

void DevImportDialog::on_pushButtonClose_clicked()
{
    closeDialog();
}

void DevImportDialog::on_pushButtonCancel_clicked()
{
    closeDialog();
}

/*
 * Lets the user save the device list or an empty template as an .xlsx workbook. Both buttons ask
 * for a path first and do nothing more when the user cancels. For the device list the chosen path
 * is only sent on by signal and the dialog closes; the template is written at once and its outcome
 * is reported by signal or message. The constructor creates and names the widgets, connects them
 * by those names, then styles and labels them, in that order.
 */
#include "DevExportDialog.h"

#include "DeviceFileChooser.h"
#include "DeviceSheet.h"
#include "StyleType.h"
#include "ZqMessageBoxFlowDownWidget.h"

#include <QDateTime>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DevExportDialog::DevExportDialog(QWidget *parent)
    : ZqDialog(parent)
{
    setObjectName(QStringLiteral("DevExportDialog"));
    auto *layout = new QVBoxLayout(this);
    auto *titleRow = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("label"));
    icon->setPixmap(QPixmap(QStringLiteral(":/images/default/ai/export_16.png")));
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
    for (const char *name : { "pushButtonExportTemplet", "pushButtonExportDev" }) {
        auto *button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(name));
        layout->addWidget(button);
    }
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    layout->addWidget(line);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(this);
    cancel->setObjectName(QStringLiteral("pushButtonCancel"));
    cancel->setMinimumSize(80, 28);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Matches children to slots by object name, as pushButtonExportDev to
    // on_pushButtonExportDev_clicked, so it has to run after the buttons exist and are named.
    QMetaObject::connectSlotsByName(this);
    initForm();
    hide();
}

// The names looked up must match those set in the constructor, because the pointers are used as
// findChild returns them.
void DevExportDialog::initForm()
{
    setWidgetStyle(findChild<QLabel *>(QStringLiteral("labelTitle")), LabelTitleLevel2);
    setWidgetStyle(findChild<QFrame *>(QStringLiteral("line")), FrameCutLine);
    for (const char *name : { "pushButtonExportTemplet", "pushButtonExportDev", "pushButtonCancel" })
        setWidgetStyle(findChild<QPushButton *>(QString::fromLatin1(name)), ButtonDefault);
    initTranslation();
}

void DevExportDialog::initTranslation()
{
    findChild<QLabel *>(QStringLiteral("labelTitle"))->setText(tr("TK_ExportDev"));
    findChild<QPushButton *>(QStringLiteral("pushButtonExportTemplet"))->setText(tr("TK_ExportTemplet"));
    findChild<QPushButton *>(QStringLiteral("pushButtonExportDev"))->setText(tr("TK_ExportDev"));
    findChild<QPushButton *>(QStringLiteral("pushButtonCancel"))->setText(tr("TK_Cancel"));
}

void DevExportDialog::on_pushButtonExportDev_clicked()
{
    // The time down to the second keeps the suggested names of successive exports apart: a save at
    // 14:07:09 ends in _140709.xlsx.
    const QString defaultPath = QStringLiteral("%1/DeviceExport_%2.xlsx")
                                    .arg(DeviceFileChooser::saveFolder(),
                                        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss")));
    const QString path
        = DeviceFileChooser::saveFile(this, tr("TK_SaveExportResult"), defaultPath, QStringLiteral("*.xlsx"));
    if (path.isEmpty())
        return;
    emit signalStartExportDevices(path);
    closeDialog();
}

void DevExportDialog::on_pushButtonExportTemplet_clicked()
{
    const QString defaultPath = QStringLiteral("%1/Device_Templet.xlsx").arg(DeviceFileChooser::saveFolder());
    const QString path
        = DeviceFileChooser::saveFile(this, tr("TK_SaveExportResult"), defaultPath, QStringLiteral("*.xlsx"));
    if (path.isEmpty())
        return;
    // Truncate creates the file or empties an existing one, which shows whether the path can be
    // written before the sheet is made. The handle is closed again before writeOwnerOnly gets the
    // same path.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        ZqMessageBoxFlowDownWidget::showMessage(
            tr("TK_ExportTempletFaile"), this, ZqMessageBoxFlowDownWidget::Warning, 0);
        return;
    }
    file.close();
    // The template is a sheet with the header row alone. Unlike the device export, this path
    // leaves the dialog open.
    if (DeviceSheet::writeOwnerOnly(path, { DeviceSheet::headerRow(true) }))
        emit signalExportTmpSuccess();
    else
        emit signalExportFailed();
}

void DevExportDialog::on_pushButtonClose_clicked()
{
    closeDialog();
}

void DevExportDialog::on_pushButtonCancel_clicked()
{
    closeDialog();
}

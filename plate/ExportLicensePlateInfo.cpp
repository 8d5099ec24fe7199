/*
 * Puts up two export choices and sends both through a save-file prompt. The constructor builds the
 * widgets, styles them and then sets their texts, after which the buttons drive everything through
 * their clicked slots. The template branch finishes its work here and reports with exportSuccess,
 * while the plate branch ends with a signal carrying the chosen path, so the listener does the
 * writing. A cancelled prompt leaves the dialog open in both branches.
 */
#include "ExportLicensePlateInfo.h"

#include "DevProgressDialog.h"
#include "FaceFileChooser.h"
#include "PlateWorkbook.h"
#include "PlateWorkbookTransfer.h"
#include "StyleType.h"
#include "WorkbookTarget.h"
#include "ZqMessageBoxFlowDownWidget.h"

#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// buildForm has to run first, since initForm and initTranslation dereference the widgets it
// creates. Window modality blocks the parent window chain, not the whole application.
ExportLicensePlateInfo::ExportLicensePlateInfo(QWidget *parent)
    : ZqDialog(parent, Qt::Dialog)
{
    buildForm();
    initForm();
    setWindowModality(Qt::WindowModal);
    initTranslation();
}

void ExportLicensePlateInfo::buildForm()
{
    // Keeps a name that the base class constructor may already have given.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ExportLicensePlateInfo"));
    resize(400, 300);
    auto *outer = new QVBoxLayout(this);
    auto *title = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("label_5"));
    icon->setPixmap(QPixmap(QStringLiteral(":/images/default/ai/export_16.png")));
    m_labelTitle = new QLabel(this);
    m_labelTitle->setObjectName(QStringLiteral("labeltitle"));
    m_pushButtonClose = new QPushButton(this);
    m_pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    m_pushButtonClose->setFocusPolicy(Qt::NoFocus);
    m_pushButtonClose->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/delete_16.png")));
    title->addWidget(icon);
    title->addWidget(m_labelTitle);
    title->addStretch();
    title->addWidget(m_pushButtonClose);
    outer->addLayout(title);
    outer->addStretch();
    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(16);
    m_pushButtonTemplet = new QPushButton(this);
    m_pushButtonTemplet->setObjectName(QStringLiteral("pushButtonExportLicensePlateInfoTemplet"));
    m_pushButtonExport = new QPushButton(this);
    m_pushButtonExport->setObjectName(QStringLiteral("pushButtonExportLicensePlateInfo"));
    // Minimum and maximum width are both 200, so the two buttons stay equally wide whatever the
    // length of their translated texts; the height may grow from 35.
    for (QPushButton *b : { m_pushButtonTemplet, m_pushButtonExport }) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(200, 35);
        b->setMaximumWidth(200);
        buttons->addWidget(b);
    }
    auto *centre = new QHBoxLayout;
    centre->addStretch();
    centre->addLayout(buttons);
    centre->addStretch();
    outer->addLayout(centre);
    outer->addStretch();
    m_line = new QFrame(this);
    m_line->setObjectName(QStringLiteral("line"));
    m_line->setFrameShape(QFrame::HLine);
    m_line->setFrameShadow(QFrame::Sunken);
    m_line->setFixedHeight(1);
    outer->addWidget(m_line);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    m_pushButtonCancel = new QPushButton(this);
    m_pushButtonCancel->setObjectName(QStringLiteral("pushButtoncancel"));
    m_pushButtonCancel->setMinimumSize(80, 28);
    bottom->addWidget(m_pushButtonCancel);
    outer->addLayout(bottom);

    // The slots are connected by hand. Their names also fit Qt's on_object_signal pattern with the
    // object names set above, so adding connectSlotsByName would run each of them twice per click.
    connect(m_pushButtonTemplet, &QPushButton::clicked, this,
        &ExportLicensePlateInfo::on_pushButtonExportLicensePlateInfoTemplet_clicked);
    connect(m_pushButtonExport, &QPushButton::clicked, this,
        &ExportLicensePlateInfo::on_pushButtonExportLicensePlateInfo_clicked);
    connect(m_pushButtonClose, &QPushButton::clicked, this, &ExportLicensePlateInfo::on_pushButtonClose_clicked);
    connect(m_pushButtonCancel, &QPushButton::clicked, this, &ExportLicensePlateInfo::on_pushButtoncancel_clicked);
}

void ExportLicensePlateInfo::initForm()
{
    setWidgetStyle(m_labelTitle, LabelTitleLevel2);
    for (QPushButton *b : { m_pushButtonCancel, m_pushButtonExport, m_pushButtonTemplet })
        setWidgetStyle(b, ButtonDefault);
    setWidgetStyle(m_line, FrameCutLine);
}

void ExportLicensePlateInfo::initTranslation()
{
    m_pushButtonCancel->setText(tr("TK_Cancel"));
    m_labelTitle->setText(tr("TK_ExportLicensePlate"));
    m_pushButtonTemplet->setText(tr("TK_ExportTemplet"));
    m_pushButtonExport->setText(tr("TK_ExportLicensePlate"));
}

void ExportLicensePlateInfo::showDialog()
{
    showInCenter();
}

void ExportLicensePlateInfo::on_pushButtonExportLicensePlateInfoTemplet_clicked()
{
    const QString proposed = PlateWorkbookTransfer::proposedFolder() + QStringLiteral("/templetLicensePlate.xlsx");
    const QString path
        = FaceFileChooser::saveFile(this, tr("TK_SaveExportResult"), proposed, QStringLiteral("*.xlsx  *xls"));
    // An empty path means that no file was chosen; the dialog stays open for another try.
    if (path.isEmpty())
        return;
    // The target is tested before the workbook is built, and a failed test skips the write. The
    // workbook gets a single row, the column header.
    if (!WorkbookTarget::isWritable(path)
        || !PlateWorkbookTransfer::writeWorkbook(path, { PlateWorkbook::header() })) {
        // A failure keeps the dialog open, so the user can pick another file.
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_ExportFailed"), this, ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    emit exportSuccess();
    closeDialog();
}

void ExportLicensePlateInfo::on_pushButtonExportLicensePlateInfo_clicked()
{
    // The time stamp goes down to the second, so later exports are proposed under new names. Both
    // values go into one arg call, which keeps a "%2" inside the folder name from being replaced.
    const QString proposed = QStringLiteral("%1/LicensePlateExport_%2.xlsx")
                                 .arg(PlateWorkbookTransfer::proposedFolder(),
                                     QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss")));
    const QString path
        = FaceFileChooser::saveFile(this, tr("TK_SaveExportResult"), proposed, QStringLiteral("*.xlsx"));
    if (path.isEmpty())
        return;
    // Directly connected receivers run before the dialog closes. Whether the export then succeeds
    // is not reported back here.
    emit signalStartExportLicensePlate(path);
    closeDialog();
}

void ExportLicensePlateInfo::on_pushButtonClose_clicked()
{
    closeDialog();
}

void ExportLicensePlateInfo::on_pushButtoncancel_clicked()
{
    closeDialog();
}

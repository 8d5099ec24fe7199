/*
 * Builds the menu dialog and turns its three actions into either a signal or a child dialog.
 * Picking a workbook emits ImportFile and closes the menu, while the two picture actions leave it
 * open. What their dialogs report comes back here: refreshTree is passed on, and the shrinking
 * results become tips on this menu. buildForm() has to run before initForm(), which styles the
 * widgets it made and then sets their texts through initTranslation().
 */
#include "ImportWidget.h"

#include "FaceFileChooser.h"
#include "ImagesScaleView.h"
#include "ImportImage.h"
#include "StyleType.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ImportWidget::ImportWidget(QWidget *parent)
    : ZqDialog(parent, Qt::Dialog)
{
    // Must come first, because initForm() uses the pointers set here. A virtual call from a
    // constructor reaches this class's version, so a subclass's initForm() would not run.
    buildForm();
    setWindowModality(Qt::WindowModal);
    initForm();
}

void ImportWidget::buildForm()
{
    setObjectName(QStringLiteral("ImportWidget"));
    resize(390, 366);
    auto *outer = new QVBoxLayout(this);
    auto *title = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("label_3"));
    icon->setPixmap(QPixmap(QStringLiteral(":/images/default/ai/import_16.png")));
    m_labelTitle = new QLabel(this);
    m_labelTitle->setObjectName(QStringLiteral("labeltitle"));
    m_pushButtonClose = new QPushButton(this);
    m_pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    // Without this the close button, created before the other buttons, would come first in the tab
    // order.
    m_pushButtonClose->setFocusPolicy(Qt::NoFocus);
    m_pushButtonClose->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/delete_16.png")));
    title->addWidget(icon);
    title->addWidget(m_labelTitle);
    title->addStretch();
    title->addWidget(m_pushButtonClose);
    outer->addLayout(title);
    // Shares the spare height 58 : 107 with the stretch below the buttons, so 165 spare pixels
    // split into 58 above and 107 below.
    outer->addStretch(58);
    auto *column = new QVBoxLayout;
    column->setSpacing(16);
    m_pushButtonImagesScale = new QPushButton(this);
    m_pushButtonImagesScale->setObjectName(QStringLiteral("pushButtonImagesScale"));
    m_pushButtonImageImport = new QPushButton(this);
    m_pushButtonImageImport->setObjectName(QStringLiteral("pushButtonImageImport"));
    m_pushButtonImportPersons = new QPushButton(this);
    m_pushButtonImportPersons->setObjectName(QStringLiteral("pushButtonImportPersons"));
    for (QPushButton *b : { m_pushButtonImagesScale, m_pushButtonImageImport, m_pushButtonImportPersons }) {
        b->setMinimumSize(200, 35);
        column->addWidget(b);
    }
    auto *centre = new QHBoxLayout;
    centre->addStretch();
    centre->addLayout(column);
    centre->addStretch();
    outer->addLayout(centre);
    outer->addStretch(107);
    m_line = new QFrame(this);
    m_line->setObjectName(QStringLiteral("line"));
    m_line->setFrameShape(QFrame::HLine);
    m_line->setFrameShadow(QFrame::Sunken);
    m_line->setFixedHeight(1);
    outer->addWidget(m_line);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    m_pushButtoncancel = new QPushButton(this);
    m_pushButtoncancel->setObjectName(QStringLiteral("pushButtoncancel"));
    m_pushButtoncancel->setMinimumSize(80, 28);
    bottom->addWidget(m_pushButtoncancel);
    outer->addLayout(bottom);

    // The slot names follow Qt's on_object_signal pattern and match the object names set above.
    // Calling connectSlotsByName() on this dialog as well would run each slot twice per click.
    connect(m_pushButtonImportPersons, &QPushButton::clicked, this,
        &ImportWidget::on_pushButtonImportPersons_clicked);
    connect(m_pushButtonImageImport, &QPushButton::clicked, this, &ImportWidget::on_pushButtonImageImport_clicked);
    connect(m_pushButtonImagesScale, &QPushButton::clicked, this, &ImportWidget::on_pushButtonImagesScale_clicked);
    connect(m_pushButtonClose, &QPushButton::clicked, this, &ImportWidget::on_pushButtonClose_clicked);
    connect(m_pushButtoncancel, &QPushButton::clicked, this, &ImportWidget::on_pushButtoncancel_clicked);
}

void ImportWidget::initForm()
{
    setWidgetStyle(m_labelTitle, LabelTitleLevel2);
    for (QPushButton *b :
        { m_pushButtonImagesScale, m_pushButtonImageImport, m_pushButtonImportPersons, m_pushButtoncancel })
        setWidgetStyle(b, ButtonDefault);
    setWidgetStyle(m_line, FrameCutLine);
    initTranslation();
}

void ImportWidget::initTranslation()
{
    m_labelTitle->setText(tr("TK_ImportPersons"));
    m_pushButtonImagesScale->setText(tr("TK_ImagesScale"));
    m_pushButtonImageImport->setText(tr("TK_ImageImport"));
    m_pushButtonImportPersons->setText(tr("TK_FormImport"));
    m_pushButtoncancel->setText(tr("TK_Cancel"));
}

void ImportWidget::showDialog()
{
    showInCenter();
}

void ImportWidget::on_pushButtonImportPersons_clicked()
{
    const QString path
        = FaceFileChooser::openFile(this, tr("Open File"), QString(), QStringLiteral("*.xls *.xlsx"));
    // An empty path emits nothing and leaves the menu open for another try.
    if (path.isEmpty())
        return;
    emit ImportFile(path);
    closeDialog();
}

void ImportWidget::on_pushButtonImageImport_clicked()
{
    // The QPointer turns null if the dialog is destroyed, so the next click makes a new one.
    // Connecting inside this branch gives one relay per report; connecting on each click would add
    // another.
    if (!m_pImportImage) {
        m_pImportImage = new ImportImage(this);
        connect(m_pImportImage, &ImportImage::refreshTree, this, &ImportWidget::refreshTree);
    }
    m_pImportImage->showInCenter();
}

void ImportWidget::on_pushButtonImagesScale_clicked()
{
    if (!m_pImagesScaleView) {
        m_pImagesScaleView = new ImagesScaleView(this);
        connect(m_pImagesScaleView, &ImagesScaleView::imageScaleFinished, this,
            &ImportWidget::slotImageScaleFinished);
        connect(m_pImagesScaleView, &ImagesScaleView::imageScaleFail, this, &ImportWidget::slotImageScaleFail);
    }
    m_pImagesScaleView->showDialog();
}

void ImportWidget::on_pushButtonClose_clicked()
{
    closeDialog();
}

void ImportWidget::on_pushButtoncancel_clicked()
{
    closeDialog();
}

void ImportWidget::slotImageScaleFinished()
{
    setTips(tr("TK_ImageScaleFinished"), ZqMessageBoxFlowDownWidget::Success);
}

void ImportWidget::slotImageScaleFail()
{
    setTips(tr("TK_ImageScaleFail"), ZqMessageBoxFlowDownWidget::Warning);
}

void ImportWidget::showEvent(QShowEvent *event)
{
    // The host is the top-level window, so its geometry is in screen coordinates, as move() needs
    // here. A host at (100, 100) of 1600 x 1000 has its centre at (899, 599); less (194, 182) for
    // a 390 x 366 menu, that gives (705, 417). Without a parent no move is made here.
    if (QWidget *host = parentWidget() ? parentWidget()->window() : nullptr)
        move(host->geometry().center() - rect().center());
    ZqDialog::showEvent(event);
}

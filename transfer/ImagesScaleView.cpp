/*
 * Previews one picture at an adjustable percentage, then feeds a whole folder to a thread pool,
 * one job per file. Choosing a picture stores its path and a starting percentage; each later spin
 * box change reloads that file and redraws the preview. Starting the batch resets the counters and
 * fills a map from path to job. Job reports return through a queued connection, so map and
 * counters are touched on the GUI thread alone and need no lock. The last report announces the
 * result, then closes through the same handler as the close button, which first withdraws whatever
 * is still queued.
 */
#include "ImagesScaleView.h"

#include "BoundedImageReader.h"
#include "ImageScaleThread.h"
#include "StyleType.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QThreadPool>
#include <QVBoxLayout>

namespace {
// Set on the pool as a batch starts; jobs beyond this number wait in its queue, where
// withdrawQueued can still take them back.
constexpr int kMaxThreads = 10;
constexpr int kJobLimit = 10000;

// Both sides are truncated to whole pixels, and the picture is then fitted inside that box with
// its shape kept. For example, 301x201 at 0.5 gives a box of 150x100 and a result of 149x100.
QImage scaled(const QImage &image, float factor)
{
    // A null image passes through unchanged, so the preview shows an empty picture with zero
    // figures.
    if (image.isNull())
        return image;
    return image.scaled(int(image.width() * factor), int(image.height() * factor), Qt::KeepAspectRatio,
        Qt::SmoothTransformation);
}
} // namespace

ImagesScaleView::ImagesScaleView(QWidget *parent)
    : ZqDialog(parent, Qt::Dialog)
{
    // initForm styles and translates the widgets, so buildForm must have made them first. It also
    // creates the pool, so a second call would replace m_pool with another one.
    buildForm();
    setWindowModality(Qt::WindowModal);
    initForm();
}

void ImagesScaleView::buildForm()
{
    setObjectName(QStringLiteral("ImagesScaleView"));
    auto *outer = new QVBoxLayout(this);
    auto *title = new QHBoxLayout;
    m_labelTitle = new QLabel(this);
    m_labelTitle->setObjectName(QStringLiteral("labeltitle"));
    m_pushButtonClose = new QPushButton(this);
    m_pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    m_pushButtonClose->setFocusPolicy(Qt::NoFocus);
    m_pushButtonClose->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/delete_16.png")));
    title->addWidget(m_labelTitle);
    title->addStretch();
    title->addWidget(m_pushButtonClose);
    outer->addLayout(title);

    auto *select = new QHBoxLayout;
    m_pushButtonSelect = new QPushButton(this);
    m_pushButtonSelect->setObjectName(QStringLiteral("pushButtonSelect"));
    m_pushButtonSelect->setMinimumSize(80, 28);
    select->addWidget(m_pushButtonSelect);
    select->addStretch();
    outer->addLayout(select);
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setMinimumHeight(30);
    m_progressBar->setRange(0, 100);
    outer->addWidget(m_progressBar);

    auto *preview = new QHBoxLayout;
    m_labelDest = new QLabel(this);
    m_labelDest->setObjectName(QStringLiteral("labelDest"));
    m_labelDest->setMinimumSize(100, 150);
    m_labelDest->setAlignment(Qt::AlignCenter);
    auto *figures = new QVBoxLayout;
    m_labelW = new QLabel(this);
    m_labelW->setObjectName(QStringLiteral("labelW"));
    m_labelH = new QLabel(this);
    m_labelH->setObjectName(QStringLiteral("labelH"));
    m_labelS = new QLabel(this);
    m_labelS->setObjectName(QStringLiteral("labelS"));
    for (QLabel *l : { m_labelW, m_labelH, m_labelS })
        figures->addWidget(l);
    figures->addStretch();
    preview->addWidget(m_labelDest, 5);
    preview->addLayout(figures, 1);
    outer->addLayout(preview, 1);

    auto *proportion = new QHBoxLayout;
    m_labelProportion = new QLabel(this);
    m_labelProportion->setObjectName(QStringLiteral("label_4"));
    m_spinBox = new QSpinBox(this);
    m_spinBox->setObjectName(QStringLiteral("spinBox"));
    m_spinBox->setMinimumSize(60, 30);
    // Raises the spin box from its default 0 to 1, which agrees with the initial
    // m_fImageProportion of 0.01. The slot is connected further down, so this change does not
    // reach it.
    m_spinBox->setRange(1, 99);
    m_spinBox->setSuffix(QStringLiteral(" %"));
    proportion->addStretch();
    proportion->addWidget(m_labelProportion);
    proportion->addWidget(m_spinBox);
    proportion->addStretch();
    outer->addLayout(proportion);

    auto *buttons = new QHBoxLayout;
    m_pushButtonBat = new QPushButton(this);
    m_pushButtonBat->setObjectName(QStringLiteral("pushButtonBat"));
    m_pushButtonCancle = new QPushButton(this);
    m_pushButtonCancle->setObjectName(QStringLiteral("pushButtonCancle"));
    for (QPushButton *b : { m_pushButtonBat, m_pushButtonCancle })
        b->setMinimumSize(80, 28);
    buttons->addStretch();
    buttons->addWidget(m_pushButtonBat);
    buttons->addWidget(m_pushButtonCancle);
    outer->addLayout(buttons);

    // The slots follow Qt's on_<object>_<signal> naming but are connected by hand. Calling
    // connectSlotsByName as well would make each of them run twice per signal.
    connect(m_pushButtonSelect, &QPushButton::clicked, this, &ImagesScaleView::on_pushButtonSelect_clicked);
    connect(m_spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &ImagesScaleView::on_spinBox_valueChanged);
    connect(m_pushButtonBat, &QPushButton::clicked, this, &ImagesScaleView::on_pushButtonBat_clicked);
    connect(m_pushButtonCancle, &QPushButton::clicked, this, &ImagesScaleView::on_pushButtonCancle_clicked);
    connect(m_pushButtonClose, &QPushButton::clicked, this, &ImagesScaleView::on_pushButtonClose_clicked);
}

void ImagesScaleView::initForm()
{
    setFixedSize(450, 600);
    m_progressBar->hide();
    m_pool = new QThreadPool(this);
    setWidgetStyle(m_labelTitle, LabelTitleLevel2);
    for (QPushButton *b : { m_pushButtonSelect, m_pushButtonBat, m_pushButtonCancle })
        setWidgetStyle(b, ButtonDefault);
    initTranslation();
}

void ImagesScaleView::initTranslation()
{
    m_labelTitle->setText(tr("TK_ImagesScale"));
    m_pushButtonSelect->setText(tr("TK_SelectImage"));
    m_labelProportion->setText(tr("TK_Proportion"));
    m_pushButtonBat->setText(tr("TK_Batch"));
    m_pushButtonCancle->setText(tr("TK_Cancel"));
}

void ImagesScaleView::showDialog()
{
    m_progressBar->setValue(0);
    slotClear();
    showInCenter();
}

void ImagesScaleView::on_pushButtonSelect_clicked()
{
    const QStringList chosen = m_chooser
        ? m_chooser()
        : QFileDialog::getOpenFileNames(this, tr("TK_SelectImage"), QString(), QStringLiteral("*.jpg *.png"));
    if (chosen.isEmpty()) {
        qInfo() << " No choice image file";
        return;
    }
    // Emptied before anything is read and filled again after a picture has loaded. If no chosen
    // file loads, Batch then finds no names and does nothing, even if an earlier choice left its
    // button enabled.
    m_fileNames.clear();
    QImage image;
    for (const QString &path : chosen) {
        image = BoundedImageReader::read(path);
        if (!image.isNull()) {
            m_strImagePath = path;
            break;
        }
    }
    if (image.isNull()) {
        qInfo() << " image file load fail";
        return;
    }
    // Proposes the percentage that brings the shorter side down to kShorterSide: a side twice that
    // long gives 50. A smaller picture is treated as exactly that long, which gives 100 rather
    // than an enlargement.
    const double shorter = qMax(qMin(image.width(), image.height()), ImageScaleThread::kShorterSide);
    m_fImageProportion = float(ImageScaleThread::kShorterSide / shorter);
    const int percent = int(m_fImageProportion * 100);
    qInfo() << " ImageProportion " << m_fImageProportion << " tmpValue " << percent;
    m_fileNames = chosen;
    // With its signals blocked, the spin box does not make on_spinBox_valueChanged read and draw
    // the same picture again. The proportion is then read back from the box because its range
    // clamps the value: a proposed 100 becomes 99, so the preview uses 0.99.
    const QSignalBlocker blocker(m_spinBox);
    m_spinBox->setValue(percent);
    m_fImageProportion = m_spinBox->value() / 100.0f;
    slotShowImage(scaled(image, m_fImageProportion));
    m_pushButtonBat->setEnabled(true);
}

// Scales from the file each time, not from the preview shown, so repeated changes do not add up
// their losses.
void ImagesScaleView::on_spinBox_valueChanged(int percent)
{
    if (m_strImagePath.isEmpty())
        qInfo() << "No iamge file";
    const QImage image = m_strImagePath.isEmpty() ? QImage() : BoundedImageReader::read(m_strImagePath);
    m_fImageProportion = percent / 100.0f;
    qInfo() << "on_spinBox_valueChanged Proportion" << m_fImageProportion << "value" << percent;
    slotShowImage(scaled(image, m_fImageProportion));
}

void ImagesScaleView::slotShowImage(const QImage &image)
{
    m_labelDest->setPixmap(QPixmap::fromImage(image));
    m_labelW->setText(tr("width: ") + QString::number(image.width()));
    m_labelH->setText(tr("high: ") + QString::number(image.height()));
    // This is the memory taken by the decoded preview, not a file size: 200x150 at 32 bits per
    // pixel is 120000 bytes, shown as 117.188KB.
    m_labelS->setText(tr("size: ") + QString::number(image.sizeInBytes() / 1024.0, 'g', 6) + QStringLiteral("KB"));
}

// Looks in the folder itself and not below it. QDir matches name filters without regard to case
// unless told otherwise, so "A.JPG" is found too.
QStringList ImagesScaleView::getFileNames(const QString &dirPath)
{
    QDir dir(dirPath);
    QStringList paths;
    for (const QString &name : dir.entryList({ QStringLiteral("*.jpg"), QStringLiteral("*.png") },
             QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase))
        paths.append(dirPath + QLatin1Char('/') + name);
    return paths;
}

void ImagesScaleView::on_pushButtonBat_clicked()
{
    if (m_fileNames.isEmpty())
        return;
    // processEvents in the loop below can deliver clicks, so the button is disabled first; a
    // second Batch would reset the counters and the map in mid-run.
    m_pushButtonBat->setEnabled(false);
    m_spinBox->setReadOnly(true);
    m_progressBar->show();
    const QString dirPath = QFileInfo(m_strImagePath).absolutePath();
    // Replaces the operator's choice with the folder's full listing: choosing 2 of 30 pictures
    // still queues 30 jobs.
    m_fileNames = getFileNames(dirPath);
    // The total is fixed before the first job starts, since reports can arrive during the loop and
    // their percentage must refer to the whole batch.
    m_nTotal = m_fileNames.size();
    m_nFinished = 0;
    m_hasFailure = false;
    m_mapTasks.clear();
    qInfo() << "dirpath" << dirPath << " fileNames size" << m_nTotal;
    m_pool->setMaxThreadCount(kMaxThreads);
    for (int i = 0; i < m_fileNames.size(); ++i) {
        if (i % 10 == 0)
            QCoreApplication::processEvents();
        // A job is given its path and kJobLimit, not the spin box percentage, which shapes the
        // preview.
        auto *job = new ImageScaleThread(m_fileNames.at(i), kJobLimit);
        job->setAutoDelete(true);
        // The pool deletes the job after it has run. The queued report still arrives, because it
        // is an event posted to the dialog with its own copies of the arguments.
        connect(job, &ImageScaleThread::finished, this, &ImagesScaleView::finished, Qt::QueuedConnection);
        m_mapTasks.insert(m_fileNames.at(i), job);
        m_pool->start(job);
    }
    qInfo() << "ImagesScaleView::on_pushButtonBat_clicked() add finished";
}

void ImagesScaleView::finished(bool ok, const QString &path)
{
    qInfo() << "ImagesScaleView::finished() Start nTotal:" << m_nTotal;
    m_mapTasks.remove(path);
    ++m_nFinished;
    m_hasFailure = m_hasFailure || !ok;
    // Without this check a report with no batch behind it would count as 100 percent and announce
    // a result.
    if (m_nTotal < 1)
        return;
    // Integer division rounds down, so 100 is reached with the last report and not before: three
    // jobs give 33, 66 and 100.
    const int percent = m_nFinished >= m_nTotal ? 100 : m_nFinished * 100 / m_nTotal;
    m_progressBar->setValue(percent);
    if (percent < 100)
        return;
    qInfo() << "ImagesScaleView::finished() All finished";
    m_mapTasks.clear();
    // Any failed picture makes the whole batch a failure for the operator.
    m_hasFailure ? emit imageScaleFail() : emit imageScaleFinished();
    on_pushButtonClose_clicked();
}

// A withdrawn job does not report, so m_nFinished stays below m_nTotal and neither result signal
// is sent for that batch.
void ImagesScaleView::withdrawQueued()
{
    // A job still in the map has not reported: either it waits in the
    // queue, where tryTake withdraws it (and hands it back to be deleted),
    // or it runs and will still report.
    for (auto it = m_mapTasks.begin(); it != m_mapTasks.end(); ++it) {
        if (m_pool->tryTake(it.value()))
            delete it.value();
    }
    m_mapTasks.clear();
}

void ImagesScaleView::on_pushButtonCancle_clicked()
{
    withdrawQueued();
    closeDialog();
}

void ImagesScaleView::on_pushButtonClose_clicked()
{
    withdrawQueued();
    closeDialog();
}

// Returns the form to its state before a choice: Batch stays disabled until a picture loads, and
// the spin box, made read-only by a batch, can be edited again. The counters are left alone, as
// the next batch resets them.
void ImagesScaleView::slotClear()
{
    qInfo() << "ImagesScaleView::slotClear";
    m_progressBar->hide();
    m_pushButtonBat->setEnabled(false);
    m_spinBox->setReadOnly(false);
    m_labelDest->clear();
    m_labelW->clear();
    m_labelH->clear();
    m_labelS->clear();
    m_fileNames.clear();
    m_strImagePath.clear();
}

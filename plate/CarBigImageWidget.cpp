/*
 * Shows one plate snapshot in a frameless, application-modal window: the big picture with the
 * plate framed, beside a panel with the plate picture, its texts and a button for adding it to a
 * library. The constructor builds the widgets, then sizes, styles and translates them; setSnapInfo
 * later fills them from a record. The record is kept as a copy, because a language change and the
 * add dialog read it again. The plate's frame comes from a synchronous server query and stays in
 * picture pixels until the paint filter scales it to the label.
 */
#include "CarBigImageWidget.h"

#include "AddLicensePlateInfo.h"
#include "BoundedImageReader.h"
#include "KPTClientAIManager.h"
#include "PlateValidity.h"
#include "StyleType.h"
#include "ZqMessageBoxFlowDownWidget.h"

#include <OstrelArchive.h>

#include <QDateTime>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <limits>

namespace {
// These are positions in the record's texts list. They are read through recordText, which turns a
// position past the end into an empty string.
constexpr int kPlatePicture = 1;
constexpr int kBigPicture = 2;
constexpr int kCamera = 3;
constexpr int kPlateLibrary = 5;
constexpr int kSnapTime = 6;
constexpr int kValidFrom = 7;
constexpr int kValidUntil = 8;
// Pixel size that setImagePath stretches to; the paint filter uses the label's real size instead.
constexpr int kShownWidth = 1080;
constexpr int kShownHeight = 750;

} // namespace

CarBigImageWidget::CarBigImageWidget(QWidget *parent)
    : ZqDialog(parent, Qt::WindowFlags(3))
{
    // Replaces the flags handed to the base class. The widgets must exist before initForm, which
    // connects, sizes and translates them.
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
    buildForm();
    setWindowModality(Qt::ApplicationModal);
    initForm();
}

void CarBigImageWidget::buildForm()
{
    setObjectName(QStringLiteral("CarBigImageWidget"));
    resize(856, 466);
    auto *outer = new QVBoxLayout(this);
    auto *title = new QHBoxLayout;
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setPixmap(QPixmap(QStringLiteral(":/images/default/licenseplate/image_16.png")));
    m_label2 = new QLabel(this);
    m_label2->setObjectName(QStringLiteral("label_2"));
    m_pushButtonClose = new QPushButton(this);
    m_pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    m_pushButtonClose->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/delete_16.png")));
    title->addWidget(m_label);
    title->addWidget(m_label2);
    title->addStretch();
    title->addWidget(m_pushButtonClose);
    outer->addLayout(title);

    auto *body = new QHBoxLayout;
    m_bigImage = new QLabel(this);
    m_bigImage->setObjectName(QStringLiteral("bigImage"));
    m_bigImage->setAlignment(Qt::AlignCenter);
    m_widget = new QWidget(this);
    m_widget->setObjectName(QStringLiteral("widget"));
    body->addWidget(m_bigImage, 3);
    body->addWidget(m_widget, 1);
    outer->addLayout(body);

    auto *panel = new QVBoxLayout(m_widget);
    panel->setSpacing(10);
    panel->setContentsMargins(10, 0, 0, 0);
    m_label4 = new QLabel(m_widget);
    m_label4->setObjectName(QStringLiteral("label_4"));
    panel->addWidget(m_label4);
    m_minImage = new QLabel(m_widget);
    m_minImage->setObjectName(QStringLiteral("minImage"));
    m_minImage->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    panel->addWidget(m_minImage);

    // Each row carries the address of the member that will hold its value label, so one loop can
    // build the rows and fill the members.
    struct Row { const char *caption; const char *value; const char *line; QLabel **target; };
    const Row rows[] = {
        { "label_6", "labelCamera", "line", &m_labelCamera },
        { "label_13", "labelTime", "line_3", &m_labelTime },
        { "label_17", "labelLicensePlate", "line_4", &m_labelLicensePlate },
        { "label_16", "labelLicensePlateLib", "line_5", &m_labelLicensePlateLib },
        { "label_18", "labelValidTime", "line_6", &m_labelValidTime },
    };
    for (const Row &row : rows) {
        auto *line = new QHBoxLayout;
        auto *caption = new QLabel(m_widget);
        caption->setObjectName(QLatin1String(row.caption));
        auto *value = new QLabel(m_widget);
        value->setObjectName(QLatin1String(row.value));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Record texts are shown literally, so a value containing markup characters is not
        // rendered as rich text.
        value->setTextFormat(Qt::PlainText);
        line->addWidget(caption);
        line->addStretch();
        line->addWidget(value);
        panel->addLayout(line);
        auto *cut = new QFrame(m_widget);
        cut->setObjectName(QLatin1String(row.line));
        cut->setFrameShape(QFrame::HLine);
        cut->setFrameShadow(QFrame::Sunken);
        cut->setFixedHeight(1);
        panel->addWidget(cut);
        // The order of appending matters: initTranslation addresses the captions by index, so a
        // row that is moved or inserted above needs the same change there.
        m_captions.append(caption);
        m_lines.append(cut);
        *row.target = value;
    }
    panel->addSpacerItem(new QSpacerItem(20, 78, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *buttonRow = new QHBoxLayout;
    m_pushButtonAddToLib = new QPushButton(m_widget);
    m_pushButtonAddToLib->setObjectName(QStringLiteral("pushButtonAddToLib"));
    m_pushButtonAddToLib->setMinimumSize(80, 28);
    buttonRow->addSpacerItem(new QSpacerItem(51, 20, QSizePolicy::Expanding));
    buttonRow->addWidget(m_pushButtonAddToLib);
    buttonRow->addSpacerItem(new QSpacerItem(51, 20, QSizePolicy::Expanding));
    panel->addLayout(buttonRow);
}

void CarBigImageWidget::initForm()
{
    m_plateRect = QRect(0, 0, 0, 0);
    // The label's paint events reach eventFilter only through this registration; without it
    // neither the picture of a record nor the plate frame is drawn.
    m_bigImage->installEventFilter(this);
    connect(m_pushButtonClose, &QPushButton::clicked, this, &QWidget::close);
    connect(m_pushButtonAddToLib, &QPushButton::clicked, this, &CarBigImageWidget::slot_AddToLib);

    QScreen *shown = screen();
    const QRect area = shown ? shown->geometry() : QRect(0, 0, 1920, 1080);
    // The window takes three quarters of the screen, and the picture three quarters of the window.
    // On 1920 x 1080 that gives 1440 x 810, with 1080 for the picture and 360 for the panel.
    // Dividing first drops remainders: a width of 1366 gives 341 * 3 = 1023.
    const int width = area.width() / 4 * 3;
    const int height = area.height() / 4 * 3;
    setFixedSize(width, height);
    m_bigImage->setFixedWidth(width / 4 * 3);
    m_widget->setFixedWidth(width / 4);

    initStyle();
    initTranslation();
}

void CarBigImageWidget::initStyle()
{
    for (QFrame *line : qAsConst(m_lines))
        setWidgetStyle(line, FrameCutLine);
    setWidgetStyle(m_label2, LabelTitleLevel1);
    setWidgetStyle(m_label4, LabelTitleLevel2);
    setWidgetStyle(m_pushButtonAddToLib, ButtonDefault);
}

void CarBigImageWidget::initTranslation()
{
    setWindowTitle(tr("Form"));
    m_label2->setText(tr("TK_ViewBigImage"));
    m_label4->setText(tr("TK_AssociatedLicensePlate"));
    m_captions.at(0)->setText(tr("TK_VideoCamera"));
    m_captions.at(1)->setText(tr("TK_Time"));
    m_captions.at(2)->setText(tr("TK_LicensePlate"));
    m_captions.at(3)->setText(tr("TK_LicensePlateLib"));
    m_captions.at(4)->setText(tr("TK_ValidTime"));
    m_pushButtonAddToLib->setText(tr("TK_AddToPlateLib"));
    // The snapshot shown stays, its words in the new language.
    if (m_hasRecord)
        showRecordTexts();
}

QString CarBigImageWidget::recordText(int index) const
{
    // A record may carry fewer texts than the positions used here, so a short list yields empty
    // strings rather than an out-of-range access.
    return index < int(m_record.texts.size()) ? QString::fromStdString(m_record.texts.at(size_t(index)))
                                               : QString();
}

// Fills the panel from the stored record alone, with no query, so it can be repeated after a
// language change. An empty library text means the plate is in no library: the validity shows
// "---" and the add button appears. Otherwise the validity is worked out and the button is hidden.
void CarBigImageWidget::showRecordTexts()
{
    m_labelCamera->setText(recordText(kCamera));
    m_labelTime->setText(recordText(kSnapTime));
    m_labelLicensePlate->setText(QString::fromStdString(m_record.vehicle.plate_number));

    const QString library = recordText(kPlateLibrary);
    if (library.isEmpty()) {
        m_labelValidTime->setText(QStringLiteral("---"));
    } else {
        // The one rule of every plate page.
        m_labelValidTime->setText(PlateValidity::text(recordText(kValidFrom), recordText(kValidUntil)));
    }
    // The library name is used as a translation key; a name without a translation comes back from
    // tr unchanged.
    m_labelLicensePlateLib->setText(library.isEmpty() ? QString() : tr(library.toUtf8().constData()));
    m_pushButtonAddToLib->setVisible(library.isEmpty());
}

// Shows the local pictures and texts first and asks the server for the plate's position last, so a
// failed query costs only the frame. A handle of -1 skips the query.
void CarBigImageWidget::setSnapInfo(const OstrelSnapRetrieval &record, int handle,
    const QString &remoteBigPicture)
{
    m_record = record;
    // Cleared before anything is drawn, so the previous record's frame cannot appear on the new
    // picture.
    m_plateRect = QRect(0, 0, 0, 0);
    m_bigPicturePath = recordText(kBigPicture);

    const QImage plate = BoundedImageReader::read(recordText(kPlatePicture));
    if (plate.isNull())
        m_minImage->clear();
    else
        m_minImage->setPixmap(QPixmap::fromImage(plate.scaled(qMax(1, m_widget->width() - 10), 50,
            Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));

    // Until this is set, initTranslation leaves the record labels alone, as in its first run from
    // the constructor.
    m_hasRecord = true;
    showRecordTexts();
    m_bigImage->update();

    if (handle == -1)
        return;
    OstrelGetDetailImageInfoRequestMessage request;
    if (!remoteBigPicture.isEmpty())
        request.setRawImageURL(remoteBigPicture.toStdString());
    OstrelGetDetailImageInfoResponseMessage response;
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    // The response code is looked at only when the request itself succeeded. On either failure the
    // rectangle stays empty and the picture is shown without a frame.
    if (!manager->sendRequest(handle, request, response) || response.getCode() != 0) {
        setTips(manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    m_plateRect = plateRectFromEntries(QList<FaceImageInfo>(response.faces.begin(), response.faces.end()));
    m_bigImage->update();
}

// Reads each entry's rect as "x-y-w-h" in picture pixels. Entries without exactly four whole
// numbers are skipped, which includes negative values, since their minus sign splits into an extra
// part. With several usable entries the last one wins; with none the result is empty.
QRect CarBigImageWidget::plateRectFromEntries(const QList<FaceImageInfo> &entries)
{
    QRect rect(0, 0, 0, 0);
    for (const FaceImageInfo &entry : entries) {
        const QStringList parts = QString::fromStdString(entry.rect).split(QLatin1Char('-'));
        if (parts.size() != 4)
            continue;
        bool ok[4];
        const int x = parts[0].toInt(&ok[0]);
        const int y = parts[1].toInt(&ok[1]);
        const int w = parts[2].toInt(&ok[2]);
        const int h = parts[3].toInt(&ok[3]);
        if (!(ok[0] && ok[1] && ok[2] && ok[3]))
            continue;
        // "100-200-80-30" becomes x 97, y 197, width 83, height 33: the left and top edges move
        // out by 3.
        rect = QRect(x - 3, y - 3, w + 3, h + 3);
    }
    return rect;
}

// Puts a picture file into the label as its pixmap, or clears the label when the file can't be
// read. The path and plate rectangle used by the paint filter are not touched.
void CarBigImageWidget::setImagePath(const QString &path)
{
    const QImage image = BoundedImageReader::read(path);
    if (image.isNull()) {
        m_bigImage->clear();
        return;
    }
    m_bigImage->setPixmap(QPixmap::fromImage(
        image.scaled(kShownWidth, kShownHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void CarBigImageWidget::hidePlateInfo()
{
    // The picture and the window keep the fixed sizes set in initForm.
    m_widget->hide();
}

// Draws the record's big picture and the plate frame when the label is about to paint, then passes
// the event on to the base class.
bool CarBigImageWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_bigImage && event->type() == QEvent::Paint && !m_bigPicturePath.isEmpty()) {
        // The file is read again at each paint, so it must stay in place while the window is
        // shown.
        const QImage picture = BoundedImageReader::read(m_bigPicturePath);
        if (!picture.isNull()) {
            QPainter painter(m_bigImage);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRect(0, 0, m_bigImage->width(), m_bigImage->height()), picture);
            if (!m_plateRect.isEmpty()) {
                // The picture fills the label without keeping its proportions, so each axis needs
                // its own factor. A 1920 wide picture in a 960 wide label gives 0.5, and a frame
                // at x 97 with width 83 is drawn at 48 with width 41.
                const double sx = double(m_bigImage->width()) / picture.width();
                const double sy = double(m_bigImage->height()) / picture.height();
                painter.setPen(QPen(QColor(255, 0, 0, 255), 3));
                painter.drawRect(int(m_plateRect.x() * sx), int(m_plateRect.y() * sy),
                    int(m_plateRect.width() * sx), int(m_plateRect.height() * sy));
            }
        }
    }
    return ZqDialog::eventFilter(watched, event);
}

int CarBigImageWidget::isLicensePlateValid(const QString &validFrom, const QString &validUntil)
{
    // The numbers are those of the PlateValidity state, so callers depend on that enumeration's
    // values.
    return int(PlateValidity::state(validFrom, validUntil));
}

void CarBigImageWidget::slot_AddToLib(bool)
{
    // Made at the first click and reused, so the signals are connected just once.
    if (!m_plateDialog) {
        m_plateDialog = new AddLicensePlateInfo(nullptr, 0, false);
        m_plateDialog->setWindowModality(Qt::ApplicationModal);
        connect(m_plateDialog, &AddLicensePlateInfo::signalAddLicensePlateInfo, this,
            &CarBigImageWidget::slot_addToLibSuccess);
        // Ties the dialog's life to this window: destroying the window queues the dialog's
        // deletion.
        connect(this, &QObject::destroyed, m_plateDialog, &QObject::deleteLater);
    }
    OstrelArchive archive;
    // The dialog starts from the recognised plate and the record's validity dates, which are empty
    // when the record has none.
    archive.set_name(m_record.vehicle.plate_number);
    archive.set_valid_time_begin(recordText(kValidFrom).toStdString());
    archive.set_valid_time_end(recordText(kValidUntil).toStdString());
    // A recognised plate goes into the library the operator chooses.
    m_plateDialog->setCurrentLibId(AddLicensePlateInfo::kNoLibrary);
    m_plateDialog->setData(archive);
    m_plateDialog->showInCenter();
}

void CarBigImageWidget::slot_addToLibSuccess()
{
    // Needs m_plateDialog, which exists by then because slot_AddToLib creates it before connecting
    // this slot.
    ZqMessageBoxFlowDownWidget::showMessage(
        m_plateDialog->addedText(), this, ZqMessageBoxFlowDownWidget::Success);
}

/*
 * Shows one plate hit as a picture above five captioned values. A fill stores the hit, camera name
 * and unscaled picture before drawing them, so a language change can write the texts again and a
 * resize can scale the picture again without the caller. The stored hit is optional: until the
 * first fill the panel has captions but empty values, and the texts may be written only once it is
 * set.
 */
#include "LicensePlateDetails.h"

#include "PlateValidity.h"

#include <KPTClientAIManager.h>
#include <StyleType.h>

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A person_id of this value marks a hit that matched no library entry.
constexpr int kNoMatch = -99999;

// Makes a right-aligned value label with an object name; its text comes later from showHitTexts.
QLabel *valueLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Camera names, plates and library names are shown as they are.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// buildForm has to run first: initForm styles the lines and fills the captions it creates.
LicensePlateDetails::LicensePlateDetails(QWidget *parent)
    : BaseWidget(parent)
{
    buildForm();
    initForm();
}

// Lays out the title, the picture and a grid of captions and values, with separator lines between
// the pairs. Captions stay blank here because initTranslation sets them.
void LicensePlateDetails::buildForm()
{
    setObjectName(QStringLiteral("LicensePlateDetails"));
    setWindowTitle(QStringLiteral("Form"));
    resize(324, 352);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    auto *inner = new QVBoxLayout;
    inner->setObjectName(QStringLiteral("verticalLayout"));
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("label_4"));
    inner->addWidget(m_title);
    m_minImage = new QLabel(this);
    m_minImage->setObjectName(QStringLiteral("minImage"));
    m_minImage->setMinimumSize(200, 50);
    m_minImage->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    inner->addWidget(m_minImage);

    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setVerticalSpacing(10);
    const auto caption = [this](const char *name) {
        auto *label = new QLabel(this);
        label->setObjectName(QLatin1String(name));
        return label;
    };
    // Each line is also put in m_lines, where initForm finds it for styling.
    const auto line = [this](const char *name) {
        auto *frame = new QFrame(this);
        frame->setObjectName(QLatin1String(name));
        frame->setFrameShape(QFrame::HLine);
        frame->setFrameShadow(QFrame::Sunken);
        m_lines.append(frame);
        return frame;
    };
    m_cameraCaption = caption("label_6");
    m_timeCaption = caption("label_13");
    m_plateCaption = caption("label_17");
    m_libraryCaption = caption("label_16");
    m_validityCaption = caption("label_18");
    m_labelCamera = valueLabel(this, "labelCamera");
    m_labelTime = valueLabel(this, "labelTime");
    m_labelLicensePlate = valueLabel(this, "labelLicensePlate");
    m_labelLicensePlateLib = valueLabel(this, "labelLicensePlateLib");
    m_labelValidTime = valueLabel(this, "labelValidTime");
    const QList<QPair<QLabel *, QLabel *>> rows { { m_cameraCaption, m_labelCamera }, { m_timeCaption, m_labelTime },
        { m_plateCaption, m_labelLicensePlate }, { m_libraryCaption, m_labelLicensePlateLib },
        { m_validityCaption, m_labelValidTime } };
    const char *lineNames[] = { "line", "line_3", "line_4", "line_5" };
    // Pairs and lines alternate from row 2 on: the pairs take rows 2, 4, 6, 8 and 10, the lines
    // rows 3, 5, 7 and 9. A caption sits in column 0, the stretching gap in column 1 and the value
    // in columns 2 to 4, so a line spans all five.
    int row = 2;
    for (int i = 0; i < rows.size(); ++i) {
        grid->addWidget(rows.at(i).first, row, 0);
        grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), row, 1);
        grid->addWidget(rows.at(i).second, row, 2, 1, 3);
        ++row;
        // There are four line names for five pairs, so the last pair gets no line under it.
        if (i < 4)
            grid->addWidget(line(lineNames[i]), row++, 0, 1, 5);
    }
    inner->addLayout(grid);
    inner->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    outer->addLayout(inner);
}

void LicensePlateDetails::initForm()
{
    for (QFrame *frame : qAsConst(m_lines))
        setWidgetStyle(frame, FrameCutLine);
    setWidgetStyle(m_title, LabelTitleLevel1);
    initTranslation();
}

// Runs during construction too, when no hit is stored yet; the check keeps showHitTexts from
// reading an empty optional.
void LicensePlateDetails::initTranslation()
{
    m_title->setText(tr("TK_AssociatedLicensePlate"));
    m_cameraCaption->setText(tr("TK_VideoCamera"));
    m_timeCaption->setText(tr("TK_Time"));
    m_plateCaption->setText(tr("TK_LicensePlate"));
    m_libraryCaption->setText(tr("TK_LicensePlateLib"));
    m_validityCaption->setText(tr("TK_ValidTime"));
    if (m_hit)
        showHitTexts();
}

// Scales without keeping the aspect ratio: at a panel width of 324 the picture becomes 304 by 50.
// The width is held at 1 or more because scaling to a width of zero or less would give no image. A
// null source clears the label, so a hit without a picture does not keep the previous one.
void LicensePlateDetails::showPicture()
{
    m_picture = m_source.isNull() ? QPixmap()
                                  : QPixmap::fromImage(m_source.scaled(qMax(1, width() - 20), 50,
                                      Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    m_minImage->setPixmap(m_picture);
}

// Scales again from m_source rather than from the pixmap shown, so repeated resizing does not add
// up losses in quality.
void LicensePlateDetails::resizeEvent(QResizeEvent *event)
{
    BaseWidget::resizeEvent(event);
    // The picture follows the panel's width.
    if (!m_source.isNull())
        showPicture();
}

// All three values are stored before anything is drawn, since both drawing methods read the
// members. A null picture is allowed and empties the picture label.
void LicensePlateDetails::setPlateHitInfo(const CompareCardInfo &hit, const QString &cameraName, const QImage &picture)
{
    m_hit = hit;
    m_cameraName = cameraName;
    m_source = picture;
    showPicture();
    showHitTexts();
}

// Needs m_hit to be set. The library name is looked up by group id at each call, so a language
// change also picks up the names the manager has at that time.
void LicensePlateDetails::showHitTexts()
{
    const CompareCardInfo &hit = *m_hit;
    const QString library = KPTClientAIManager::getArchiveGroupName(
        KPTClientAIManager::getInstance()->getLicensePlateGroups(), hit.match.group_id);
    m_labelCamera->setText(m_cameraName);
    m_labelTime->setText(QString::fromStdString(hit.snap.source.snap_time));
    m_labelLicensePlate->setText(QString::fromStdString(hit.snap.extraInfo.plate_number));
    // Decides two labels: a matched hit shows its validity period and library name, an unmatched
    // one shows "---" and the not-in-library text.
    const bool isMatched = hit.match.person_id != kNoMatch;
    m_labelValidTime->setText(isMatched ? PlateValidity::text(QString::fromStdString(hit.match.archive.get_valid_time_begin()),
                                  QString::fromStdString(hit.match.archive.get_valid_time_end()))
                                        : QStringLiteral("---"));
    m_labelLicensePlateLib->setText(isMatched ? library : tr("TK_NoEnterLib"));
}

// These accessors read the labels, not the stored hit, so they give the text as displayed in the
// current language, and empty strings before the first fill.
QString LicensePlateDetails::cameraText() const { return m_labelCamera->text(); }
QString LicensePlateDetails::timeText() const { return m_labelTime->text(); }
QString LicensePlateDetails::plateText() const { return m_labelLicensePlate->text(); }
QString LicensePlateDetails::libraryText() const { return m_labelLicensePlateLib->text(); }
QString LicensePlateDetails::validityText() const { return m_labelValidTime->text(); }

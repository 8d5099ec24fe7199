/*
 * Builds one attendance card from a comparison result and announces it shortly afterwards. The
 * constructor creates the labels, fills them from the snapshot, works out the attendance kind and
 * starts a single-shot timer, whose slot emits the stored name, time and kind. Texts that depend
 * on the language are set in initTranslation, which can run again on its own. The picture is sized
 * first from the height given to the constructor and later from the resize event, through the same
 * helper.
 */
#include "AttendanceCard.h"

#include "AttendanceNotify.h"

#include <AppTranslationHelper.h>
#include <BoundedImageReader.h>
#include <KPTClientAIManager.h>
#include <KptClient.h>

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The picture's width is four fifths of its height; the label keeps one
// pixel of margin above and below.
QSize pictureSize(int cardHeight)
{
    // For a card height of 130 the picture is 128 high and int(102.4) = 102 wide.
    const int height = cardHeight - 2;
    return QSize(int(height * 0.8), height);
}

// Plain text is forced because QLabel by default guesses the format, and a name holding markup
// would otherwise be rendered as rich text. The initial text is a placeholder that stays until a
// caller replaces it.
QLabel *plainLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setText(QStringLiteral("TextLabel"));
    return label;
}

} // namespace

AttendanceCard::AttendanceCard(CompareCardInfo info, QWidget *parent, int width, int height)
    : BaseWidget(parent)
    , m_info(std::move(info))
    , m_height(height)
{
    Q_UNUSED(width)
    buildForm();
    // Read from the member, since the info parameter has been moved from and no longer holds the
    // data.
    const OstrelSnapTargetSource &source = m_info.snap.source;
    m_labelIP->setText(KptClient::getInstance()->getDisplayName(source.channel_uid));
    // The last eight characters are taken as the time of day: "2026-12-13 08:15:30" is reported as
    // "08:15:30" and shown as "08:15".
    m_time = QString::fromStdString(source.snap_time).right(8);
    m_labelTime->setText(m_time.left(5));
    setPicUrl(QString::fromStdString(source.snap_url));
    // For a stranger m_name stays empty, so the signal carries an empty name although the label
    // shows a text.
    if (m_info.match.person_id != kStrangerId) {
        m_name = QString::fromStdString(m_info.match.archive.get_name());
        m_labelName->setText(m_name);
    }
    // Needs the labels from buildForm. Called from a constructor, it runs this class's version
    // even if a subclass overrides it.
    initTranslation();
    m_kind = AttendanceNotify::attendanceKind(source);
    // Nobody can be connected before the constructor returns, so an immediate signal would be
    // lost. With the card as context, the call is dropped if the card is deleted within the delay.
    QTimer::singleShot(kReportDelayMs, this, &AttendanceCard::slotSendAttendance);
}

void AttendanceCard::initTranslation()
{
    // The stranger's name and the top group's name are the program's texts.
    if (m_info.match.person_id == kStrangerId) {
        m_labelName->setText(tr("TK_Stranger"));
        m_labelGroup->setText(QStringLiteral("......"));
        return;
    }
    // The label takes the short path as plain text; the tool tip gets the full name.
    m_labelGroup->setText(groupPath(m_info.match.group_id));
    // A tool tip is rich text when it looks like it: the path is escaped.
    m_labelGroup->setToolTip(
        KPTClientAIManager::getInstance()->getPersonGroupFullName(m_info.match.group_id).toHtmlEscaped());
}

QString AttendanceCard::groupPath(int groupId)
{
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    const OstrelPersonGroup group = manager->getPersonGroupById(groupId);
    const OstrelPersonGroup parentGroup = manager->getPersonGroupById(group.get_parent_id());
    // Both names are translated before they are compared. "Sales" below "Office" gives
    // "Office/Sales", while a group whose parent translates to the same word gives that word once.
    const QString name = AppTranslationHelper::translate(QString::fromStdString(group.get_group_name()));
    const QString parentName = AppTranslationHelper::translate(QString::fromStdString(parentGroup.get_group_name()));
    return name == parentName ? name : parentName + QLatin1Char('/') + name;
}

void AttendanceCard::buildForm()
{
    setObjectName(QStringLiteral("AttendanceCard"));
    setWindowTitle(QStringLiteral("Form"));
    resize(280, 130);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Equal minimum and maximum heights pin the card to 130 pixels until someone changes them; the
    // width may grow from 280.
    setMinimumSize(280, 130);
    setMaximumSize(QWIDGETSIZE_MAX, 130);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setContentsMargins(1, 1, 1, 1);
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(10);
    outer->addLayout(row);
    m_labelImage = new QLabel(this);
    m_labelImage->setObjectName(QStringLiteral("labelImage"));
    m_labelImage->setMinimumSize(100, 120);
    m_labelImage->setScaledContents(true);
    m_labelImage->setText(QStringLiteral("TextLabel"));
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    m_labelName = plainLabel(this, "labelName");
    m_labelTime = plainLabel(this, "labelTime");
    m_labelIP = plainLabel(this, "labelIP");
    m_labelGroup = plainLabel(this, "labelGroup");
    grid->addWidget(m_labelName, 0, 0);
    grid->addWidget(m_labelTime, 1, 0);
    grid->addWidget(m_labelIP, 2, 0);
    grid->addWidget(m_labelGroup, 3, 0);
    // Name and time get 3 parts each, device and group 2 each, so the upper two rows take six
    // tenths of the stretch.
    for (int r = 0; r < 4; ++r)
        grid->setRowStretch(r, r < 2 ? 3 : 2);
    row->addWidget(m_labelImage, 1);
    row->addLayout(grid, 1);
}

// A failed load leaves the label as it was. On success the picture is stretched to the 4:5 shape
// without keeping its own proportions, using the constructor's height, which a later resize does
// not update.
bool AttendanceCard::setPicUrl(const QString &path)
{
    const QImage image = BoundedImageReader::read(path);
    if (image.isNull()) {
        qDebug() << " AttendanceCard::setPicUrl " << path << " canot load";
        return false;
    }
    const QSize size = pictureSize(m_height);
    m_labelImage->setPixmap(
        QPixmap::fromImage(image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    m_labelImage->setFixedSize(size.width(), m_height);
    return true;
}

// Sends the values fixed in the constructor, so a language change during the delay does not alter
// them. Calling the slot again emits again.
void AttendanceCard::slotSendAttendance()
{
    emit attendanceSuccess(m_name, m_time, m_kind);
}

void AttendanceCard::resizeEvent(QResizeEvent *event)
{
    BaseWidget::resizeEvent(event);
    const int width = event->size().width();
    QString small;
    QString large;
    // Only the exact widths 448 and 336 select the larger fonts; a width of 447 already falls to
    // the smallest pair.
    if (width == 448) {
        small = QStringLiteral("QLabel{font: 19px;color: rgba(204, 204, 204, 50%);}");
        large = QStringLiteral("QLabel{font: 22px;}");
    } else if (width == 336) {
        small = QStringLiteral("QLabel{font: 12px;color: rgba(204, 204, 204, 50%);}");
        large = QStringLiteral("QLabel{font: 15px;}");
    } else {
        small = QStringLiteral("QLabel{font: 10px; color: rgba(204, 204, 204, 50%);}");
        large = QStringLiteral("QLabel{font: 12px;}");
    }
    m_labelIP->setStyleSheet(small);
    m_labelGroup->setStyleSheet(small);
    m_labelName->setStyleSheet(large);
    m_labelTime->setStyleSheet(large);
    // Follows the real height of the card and so replaces the size that setPicUrl derived from the
    // constructor's argument.
    m_labelImage->setFixedSize(pictureSize(event->size().height()));
}

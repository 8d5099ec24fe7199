#include "StreamInfoTextWidget.h"

#include "CustomFontStyles.h"

#include <QBitmap>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {
struct Placement {
    int codecPoint;
    int bitRateOffset; // from the right edge
    int bitRatePoint;
};

bool placementOf(int mode, Placement &placement)
{
    if (mode < 0 || mode > 11)
        return false;
    if (mode == 0)
        placement = { 16, 150, 16 };
    else if (mode == 1)
        placement = { 14, 120, 14 };
    else if (mode <= 3)
        placement = { 13, 100, 13 };
    else
        placement = { 12, 100, 11 };
    return true;
}

QFont textFont(int pointSize)
{
    QFont font;
    font.setBold(true);
    font.setPointSize(pointSize);
    return font;
}

// The outline of a text as CustomFontStyles draws it, with its border.
void addText(QPainterPath &path, const QString &text, QPoint at, int pointSize)
{
    path.addText(at, textFont(pointSize), text);
}

constexpr int kSmallestPoint = 7;
constexpr int kEdgePx = 4; // room left for the outline at an area's end

// The mode's size, or a smaller one down to kSmallestPoint, whose text fits
// the room; a text too long even then ends in "…".
int fitText(QString &text, int pointSize, int room)
{
    while (pointSize > kSmallestPoint && QFontMetrics(textFont(pointSize)).horizontalAdvance(text) > room)
        --pointSize;
    text = QFontMetrics(textFont(pointSize)).elidedText(text, Qt::ElideRight, qMax(0, room));
    return pointSize;
}
} // namespace

StreamInfoTextWidget::StreamInfoTextWidget(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::CustomizeWindowHint)
    , m_pStreamInfo(new CustomFontStyles(this))
    , m_pKbs(new CustomFontStyles(this))
{
    setObjectName(QStringLiteral("StreamInfoTextWidget"));
    resize(644, 111);
    setMinimumSize(0, 0);
    setWindowTitle(QStringLiteral("Form"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowOpacity(0.8);
    m_pStreamInfo->setObjectName(QStringLiteral("StreamInfo"));
    m_pKbs->setObjectName(QStringLiteral("Kbs"));
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(2);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pStreamInfo, 12);
    layout->addWidget(m_pKbs, 5);
}

void StreamInfoTextWidget::setCodecText(const QString &text)
{
    m_strCodec = text;
    placeTexts();
}

void StreamInfoTextWidget::setBitRateText(const QString &text)
{
    m_strBitRate = text;
    placeTexts();
}

void StreamInfoTextWidget::setLayoutMode(int mode)
{
    if (mode == m_nLayoutMode)
        return;
    m_nLayoutMode = mode;
    placeTexts();
}

void StreamInfoTextWidget::setBitRateVisible(bool visible)
{
    m_pKbs->setVisible(visible);
    updateMask();
}

bool StreamInfoTextWidget::isBitRateVisible() const
{
    return !m_pKbs->isHidden();
}

void StreamInfoTextWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeTexts();
}

StreamInfoTextWidget::TextPlace StreamInfoTextWidget::codecPlace() const
{
    Placement placement;
    if (!placementOf(m_nLayoutMode, placement))
        return {};
    const QRect area = m_pStreamInfo->geometry();
    const int left = area.left() + 5;
    TextPlace place;
    place.text = m_strCodec;
    place.pointSize = fitText(place.text, placement.codecPoint, area.width() - left - kEdgePx);
    place.baseline = QPoint(left, area.height() / 2 + 10);
    return place;
}

StreamInfoTextWidget::TextPlace StreamInfoTextWidget::bitRatePlace() const
{
    Placement placement;
    if (!placementOf(m_nLayoutMode, placement))
        return {};
    // The mode's place from the area's right end, moved left (and the text
    // made smaller) where the rate would pass that end: a narrow window cut
    // "503 Kbps" to "503 Kbp".
    const QRect area = m_pKbs->geometry();
    TextPlace place;
    place.text = m_strBitRate.trimmed();
    place.pointSize = fitText(place.text, placement.bitRatePoint, area.width() - kEdgePx);
    const int width = QFontMetrics(textFont(place.pointSize)).horizontalAdvance(place.text);
    const int left = qMin(area.width() - placement.bitRateOffset, area.width() - width - kEdgePx);
    place.baseline = QPoint(qMax(0, left), area.height() / 2 + 10);
    return place;
}

QRect StreamInfoTextWidget::drawnRect(const TextPlace &place, const QPoint &areaOrigin)
{
    if (place.text.isEmpty())
        return QRect();
    QPainterPath path;
    addText(path, place.text, place.baseline, place.pointSize);
    return path.boundingRect().toAlignedRect().translated(areaOrigin);
}

QRect StreamInfoTextWidget::codecTextRect() const
{
    return drawnRect(codecPlace(), m_pStreamInfo->pos());
}

QRect StreamInfoTextWidget::bitRateTextRect() const
{
    return m_pKbs->isHidden() ? QRect() : drawnRect(bitRatePlace(), m_pKbs->pos());
}

void StreamInfoTextWidget::placeTexts()
{
    if (m_nLayoutMode < 0 || m_nLayoutMode > 11)
        return;
    const TextPlace codec = codecPlace();
    const TextPlace rate = bitRatePlace();
    m_pStreamInfo->setTextInfo(codec.baseline.x(), codec.baseline.y(), codec.pointSize, codec.text);
    m_pKbs->setTextInfo(rate.baseline.x(), rate.baseline.y(), rate.pointSize, rate.text);
    updateMask();
}

// The shape is made once the event loop turns, once for all the changes
// of a refresh (geometry, codec, bit rate).
void StreamInfoTextWidget::updateMask()
{
    if (m_isMaskQueued)
        return;
    m_isMaskQueued = true;
    QMetaObject::invokeMethod(this, &StreamInfoTextWidget::applyMask, Qt::QueuedConnection);
}

void StreamInfoTextWidget::applyMask()
{
    m_isMaskQueued = false;
    Placement placement;
    if (!placementOf(m_nLayoutMode, placement))
        return;
    // Drawing the outlined letters costs about a millisecond; the window
    // refreshes its texts every second, mostly unchanged.
    const MaskInputs inputs { m_strCodec, m_strBitRate, m_pKbs->isHidden(), m_nLayoutMode, size(),
        m_pStreamInfo->geometry(), m_pKbs->geometry() };
    if (inputs == m_maskInputs)
        return;
    m_maskInputs = inputs;
    QPainterPath path;
    if (!m_strCodec.isEmpty()) {
        const TextPlace codec = codecPlace();
        addText(path, codec.text, m_pStreamInfo->pos() + codec.baseline, codec.pointSize);
    }
    if (!m_strBitRate.isEmpty() && !m_pKbs->isHidden()) {
        const TextPlace rate = bitRatePlace();
        addText(path, rate.text, m_pKbs->pos() + rate.baseline, rate.pointSize);
    }
    // Only the drawn letters and their outline; an empty mask would show the
    // whole window, so one pixel stays.
    QBitmap shape(qMax(1, width()), qMax(1, height()));
    shape.fill(Qt::color0);
    QPainter painter(&shape);
    painter.setPen(QPen(Qt::color1, 3));
    painter.setBrush(Qt::color1);
    painter.drawPath(path);
    if (path.isEmpty())
        painter.drawPoint(0, 0);
    painter.end();
    setMask(shape);
}

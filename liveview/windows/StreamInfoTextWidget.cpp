#include "StreamInfoTextWidget.h"

#include "CustomFontStyles.h"

#include <QBitmap>
#include <QFont>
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

// The outline of a text as CustomFontStyles draws it, with its border.
void addText(QPainterPath &path, const QString &text, QPoint at, int pointSize)
{
    QFont font;
    font.setBold(true);
    font.setPointSize(pointSize);
    path.addText(at, font, text);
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

void StreamInfoTextWidget::placeTexts()
{
    Placement placement;
    if (!placementOf(m_nLayoutMode, placement))
        return;
    const QRect codecArea = m_pStreamInfo->geometry();
    const QRect kbsArea = m_pKbs->geometry();
    m_pStreamInfo->setTextInfo(
        codecArea.left() + 5, codecArea.height() / 2 + 10, placement.codecPoint, m_strCodec);
    m_pKbs->setTextInfo(qMax(0, kbsArea.width() - placement.bitRateOffset), kbsArea.height() / 2 + 10,
        placement.bitRatePoint, m_strBitRate);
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
        addText(path, m_strCodec, m_pStreamInfo->pos() + QPoint(5, m_pStreamInfo->height() / 2 + 10),
            placement.codecPoint);
    }
    if (!m_strBitRate.isEmpty() && !m_pKbs->isHidden()) {
        addText(path, m_strBitRate,
            m_pKbs->pos()
                + QPoint(qMax(0, m_pKbs->width() - placement.bitRateOffset), m_pKbs->height() / 2 + 10),
            placement.bitRatePoint);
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

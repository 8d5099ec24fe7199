/*
 * Draws the gauge into a cached pixmap and copies that to the screen. Setters, resizes and font,
 * style, palette or language changes drop the pixmap; the next paintEvent finds it null and has
 * drawGauge rebuild it. drawGauge first picks colours, span and text from the show type, then
 * paints from the back to the front. A new input to the drawing must reset m_drawn too, or the old
 * picture stays.
 */
#include "CircleWidget.h"

#include <QConicalGradient>
#include <QEvent>
#include <QPainter>
#include <QTime>

namespace {

constexpr int kFullCircle = 5760; // sixteenths of a degree
// A quarter turn, 90 * 16: Qt counts angles from three o'clock, anticlockwise.
constexpr int kTwelveOClock = 1440;
constexpr int kLoadThreshold = 60;

struct Stops {
    QColor first, middle, last;
};
const Stops kPercentStops { QColor(24, 97, 180), QColor(Qt::cyan), QColor(65, 105, 225) };
const Stops kStrangerStops { QColor(255, 140, 0), QColor(244, 164, 96), QColor(255, 165, 0) };
const Stops kLoadLowStops { QColor(0, 145, 234), QColor(Qt::cyan), QColor(64, 233, 233) };
const Stops kLoadHighStops { QColor(255, 122, 67), QColor(244, 164, 96), QColor(245, 196, 79) };

} // namespace

CircleWidget::CircleWidget(QWidget *parent)
    : BaseWidget(parent)
    , m_caption(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CircleWidget"));
    resize(100, 100);
    setMinimumSize(100, 100);
    setWindowTitle(QStringLiteral("Form"));
}

void CircleWidget::setCircleInfo(int value, const QString &caption, const QColor &captionColour,
    const QColor &ringColour, const QColor &innerColour, const QColor &fourthColour,
    const QColor &valueTextColour)
{
    m_value = value;
    m_caption = caption;
    m_captionColour = captionColour;
    m_ringColour = ringColour;
    m_innerColour = innerColour;
    m_fourthColour = fourthColour;
    m_valueTextColour = valueTextColour;
    m_drawn = QPixmap();
    update();
}

void CircleWidget::setShowType(int type)
{
    m_showType = type;
    m_drawn = QPixmap();
    update();
}

void CircleWidget::resizeEvent(QResizeEvent *event)
{
    m_drawn = QPixmap();
    BaseWidget::resizeEvent(event);
}

void CircleWidget::changeEvent(QEvent *event)
{
    // The stranger text, the font and the palette come from outside.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::FontChange
        || event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        m_drawn = QPixmap();
    BaseWidget::changeEvent(event);
}

void CircleWidget::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    if (m_drawn.isNull() || m_drawn.devicePixelRatio() != ratio) {
        m_drawn = QPixmap(size() * ratio);
        // Set before painting, so that drawGauge works in widget coordinates: at ratio 2 a 100 x
        // 100 widget gets a 200 x 200 pixmap.
        m_drawn.setDevicePixelRatio(ratio);
        m_drawn.fill(Qt::transparent);
        QPainter painter(&m_drawn);
        painter.setFont(font());
        drawGauge(painter);
    }
    QPainter(this).drawPixmap(0, 0, m_drawn);
}

void CircleWidget::drawGauge(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QConicalGradient gradient;
    const Stops *stops = nullptr;
    int span = 0;
    QString valueText;
    QFont font = painter.font();
    const int m = qMin(width(), height());
    int d = m;
    // Integer division cuts the angle to whole degrees: 33 gives 33 * 360 / 100 = 118 degrees, and
    // 118 * 16 = 1888.
    auto percentText = [&] {
        span = (m_value * 360 / 100) * 16;
        valueText = QString::number(m_value) + QLatin1Char('%');
        font.setWeight(75);
        font.setWeight(87);
        font.setLetterSpacing(QFont::PercentageSpacing, 120);
    };
    if (m_showType == 1) {
        d = int(m * 0.8);
        if (m_value >= 1) {
            stops = &kPercentStops;
            percentText();
        } else {
            stops = &kStrangerStops;
            span = kFullCircle;
            valueText = tr("TK_stranger");
            // The colour from setCircleInfo is overwritten here, as it is in the load branch.
            m_valueTextColour = QColor(255, 140, 0);
            font.setWeight(50);
        }
    } else if (m_showType == 2) {
        d = int(m * 0.518);
        const bool isHigh = m_value > kLoadThreshold;
        stops = isHigh ? &kLoadHighStops : &kLoadLowStops;
        m_valueTextColour = isHigh ? QColor(255, 122, 67) : QColor(0, 145, 235);
        percentText();
    }
    // Other show types leave stops null and the span 0, so neither a pie nor a value text is
    // drawn.
    if (stops) {
        gradient.setColorAt(0, stops->first);
        gradient.setColorAt(0.75, stops->middle);
        gradient.setColorAt(1, stops->last);
    }
    m_lastSpan = span;
    m_lastFirstStop = stops ? stops->first : QColor();
    m_lastValueText = valueText;

    const int x = (width() - d) / 2;
    const int y = (height() - d) / 2;
    // For a 100 x 100 widget of type 1, d is 80, x and y are 10 and inner is 72, so a rim of 4 px
    // stays visible around the inner disc.
    const int inner = int(d * 0.9);
    painter.setPen(Qt::NoPen);
    painter.save();
    painter.setBrush(m_ringColour);
    painter.drawEllipse(x, y, d, d);
    painter.restore();
    painter.save();
    painter.setBrush(gradient);
    // A negative span runs clockwise: 50 gives 2880 sixteenths, from twelve down to six o'clock.
    painter.drawPie(QRectF(x, y, d, d), kTwelveOClock, -span);
    painter.restore();
    painter.save();
    // Painted after the pie, an opaque inner disc covers its middle and turns it into a ring.
    painter.setBrush(m_innerColour);
    painter.drawEllipse((width() - inner) / 2, (height() - inner) / 2, inner, inner);
    painter.restore();

    painter.setPen(m_valueTextColour);
    painter.setFont(font);
    painter.drawText(QRectF(x, y, d, d), Qt::AlignHCenter | Qt::AlignVCenter, valueText);
    QFont captionFont = painter.font();
    // The copy starts from the bold, widely spaced value font, so both settings are put back to
    // normal.
    captionFont.setWeight(50);
    captionFont.setLetterSpacing(QFont::PercentageSpacing, 100);
    painter.setFont(captionFont);
    painter.setPen(m_captionColour);
    painter.drawText(rect(), Qt::AlignHCenter | Qt::AlignBottom, m_caption);
}

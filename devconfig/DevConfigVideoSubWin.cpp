/*
 * Ties one optional overlay to a video window: initTransparentRect creates it, and the window's
 * resize, show and hide events then drive its place and visibility. Area, line and shape calls are
 * passed straight on to it. setOverlayList and setOverlayValue reach the same motion area with
 * std::vector in place of QVector.
 */
#include "DevConfigVideoSubWin.h"

#include "BaseTransParentRect.h"
#include "DrawTransParentRect.h"
#include "TransparentRect.h"

DevConfigVideoSubWin::DevConfigVideoSubWin(QWidget *parent)
    : LiveViewVideoSubWin(parent)
    , m_pOverlayParent(this)
{
    // A drag over the preview paints the overlay; it never zooms.
    setZoomAllowed(false);
}

DevConfigVideoSubWin::~DevConfigVideoSubWin() = default;

void DevConfigVideoSubWin::initForm()
{
    VideoSubWin::initForm();
    // Repeated after the base setup so that the zoom ban has the last word, whatever that setup
    // chose.
    setZoomAllowed(false);
}

void DevConfigVideoSubWin::initTransparentRect(bool drawShapes)
{
    if (m_pOverlay)
        return;
    if (drawShapes) {
        auto *overlay = new DrawTransParentRect(m_pOverlayParent);
        connect(overlay, &BaseTransParentRect::selectLine, this, &VideoSubWin::selectLine);
        m_pOverlay = overlay;
    } else {
        m_pOverlay = new TransparentRect(m_pOverlayParent);
    }
    // A window already on screen gets no further showEvent, so the overlay is shown here;
    // otherwise showEvent does it later.
    if (isVisible())
        m_pOverlay->show();
    refreshTransparentRect();
}

void DevConfigVideoSubWin::refreshTransparentRect()
{
    if (!m_pOverlay)
        return;
    // Only the size of geometry() is kept. A 640x480 window at (10, 20) in its parent, with its
    // corner at (300, 200) on the screen, gives (300, 200, 640, 480).
    QRect screenRect = geometry();
    screenRect.moveTopLeft(mapToGlobal(QPoint(0, 0)));
    m_pOverlay->setGeometry(screenRect);
}

void DevConfigVideoSubWin::setOverlayList(std::vector<int> list)
{
    setMotionArea(QVector<int>(list.begin(), list.end()));
}

// Reads the area out, despite the name. value must point to a std::vector<int>, since the cast
// cannot check it; its old content is replaced, or left alone when there is no overlay.
void DevConfigVideoSubWin::setOverlayValue(void *value)
{
    if (!value || !m_pOverlay)
        return;
    QVector<int> area;
    m_pOverlay->getMotionArea(area);
    *static_cast<std::vector<int> *>(value) = std::vector<int>(area.begin(), area.end());
}

void DevConfigVideoSubWin::resizeEvent(QResizeEvent *event)
{
    refreshTransparentRect();
    LiveViewVideoSubWin::resizeEvent(event);
}

void DevConfigVideoSubWin::showEvent(QShowEvent *event)
{
    if (m_pOverlay) {
        m_pOverlay->show();
        // The window may have moved while hidden without any resize event, so the overlay is
        // fitted again.
        refreshTransparentRect();
    }
    LiveViewVideoSubWin::showEvent(event);
}

void DevConfigVideoSubWin::hideEvent(QHideEvent *event)
{
    if (m_pOverlay)
        m_pOverlay->hide();
    LiveViewVideoSubWin::hideEvent(event);
}

// The inner parentheses keep a call with several arguments, such as setLineDirection, a single
// macro argument.
#define FORWARD(call) \
    do { \
        if (m_pOverlay) \
            m_pOverlay->call; \
    } while (false)

void DevConfigVideoSubWin::getMotionArea(QVector<int> &area) { FORWARD(getMotionArea(area)); }
void DevConfigVideoSubWin::setMotionArea(QVector<int> area) { FORWARD(setMotionArea(area)); }
void DevConfigVideoSubWin::clearArea(bool all) { FORWARD(clearArea(all)); }
void DevConfigVideoSubWin::setDrawMode(int mode) { FORWARD(setDrawMode(mode)); }
void DevConfigVideoSubWin::setMaxRegionCount(int count) { FORWARD(setMaxShapeCount(count)); }
void DevConfigVideoSubWin::setMaxLineCount(int count) { FORWARD(setMaxPointCount(count)); }
void DevConfigVideoSubWin::setLineDirection(int lineId, int direction) { FORWARD(setLineDirection(lineId, direction)); }
void DevConfigVideoSubWin::setPolygons(const QVector<QPolygonF> &polygons) { FORWARD(setPolygons(polygons)); }
void DevConfigVideoSubWin::getPolygons(QVector<QPolygonF> &polygons) { FORWARD(getPolygons(polygons)); }
void DevConfigVideoSubWin::setLines(const QVector<DrawLineInfo> &lines) { FORWARD(setLines(lines)); }
void DevConfigVideoSubWin::getLines(QVector<DrawLineInfo> &lines) { FORWARD(getLines(lines)); }
void DevConfigVideoSubWin::setDoubleLines(const QVector<DrawDoubleLineInfo> &lines) { FORWARD(setDoubleLines(lines)); }
void DevConfigVideoSubWin::getDoubleLines(QVector<DrawDoubleLineInfo> &lines) { FORWARD(getDoubleLines(lines)); }

#undef FORWARD

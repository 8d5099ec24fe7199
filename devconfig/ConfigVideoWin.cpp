/*
 * Shows a single video window for configuring a device and passes play, stop and drawing requests
 * on to it. The constructor has a factory create that window under kWindowId. Playing travels as
 * the devPlay signal to the factory, while drawing calls go through the factory or straight to the
 * window. When the factory or a window of the expected type is absent, these calls do nothing and
 * the getters leave the caller's container as it was.
 */
#include "ConfigVideoWin.h"

#include "DevConfigVideoSubWin.h"
#include "PlayCtrlParam.h"
#include "VideoSubWinFactory.h"

#include <QResizeEvent>

ConfigVideoWin::ConfigVideoWin(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("ConfigVideoWin"));
    setWindowTitle(QStringLiteral("Form"));
    resize(400, 300);
    initVideoWindow();
}

// A repeated call keeps the factory and its connections, so devPlay is not delivered twice, and
// only lays the window out again.
void ConfigVideoWin::initVideoWindow()
{
    if (!m_pFactory) {
        m_pFactory = new VideoSubWinFactory(this);
        m_pFactory->createSubWins(m_nPlayerType, kWindowId, kWindowId);
        // The factory is the context object, so the connection ends when the factory is destroyed.
        connect(this, &ConfigVideoWin::devPlay, m_pFactory,
            [this](const int &streamType, const int &channelId) { m_pFactory->slot_changeStream(streamType, channelId); });
        connect(m_pFactory, &VideoSubWinFactory::selectLine, this, &ConfigVideoWin::selectLine);
    }
    m_winRects.clear();
    m_winRects.insert(kWindowId, geometry());
    placeWindows();
}

void ConfigVideoWin::placeWindows()
{
    if (m_winRects.isEmpty() || !m_pFactory)
        return;
    m_pFactory->setSubWinGeometry(m_winRects);
    m_pFactory->resizePlayWnds(m_winRects);
}

void ConfigVideoWin::resizeEvent(QResizeEvent *event)
{
    BaseWidget::resizeEvent(event);
    m_winRects.clear();
    // A child is placed relative to its parent's corner, so the rectangle starts at 0,0 wherever
    // this widget stands: at 400 by 300 it is 0, 0, 400, 300.
    m_winRects.insert(kWindowId, QRect(QPoint(0, 0), size()));
    placeWindows();
    // Comes after the placement, because the overlay has to fit the window's new size.
    refreshTransparentRect();
}

DevConfigVideoSubWin *ConfigVideoWin::videoWindow() const
{
    return m_pFactory ? qobject_cast<DevConfigVideoSubWin *>(m_pFactory->getSubWin(kWindowId)) : nullptr;
}

void ConfigVideoWin::playStream(int streamType)
{
    emit devPlay(streamType, m_nChannelId);
}

void ConfigVideoWin::stopPlay()
{
    if (!m_pFactory)
        return;
    PlayCtrlParam request;
    request.nWinId = kWindowId;
    m_pFactory->stopVideo(request);
}

void ConfigVideoWin::setVideoStretching(int winId, bool stretch)
{
    if (m_pFactory)
        m_pFactory->slot_videoStretch(winId, stretch);
}

void ConfigVideoWin::initTransparentRect(bool drawShapes)
{
    if (DevConfigVideoSubWin *window = videoWindow())
        window->initTransparentRect(drawShapes);
}

void ConfigVideoWin::refreshTransparentRect()
{
    if (m_pFactory)
        m_pFactory->updateConfigOverlay();
}

void ConfigVideoWin::getMotionArea(std::vector<int> &area)
{
    if (DevConfigVideoSubWin *window = videoWindow()) {
        // Without an overlay there is no area to read, and the vector stays unchanged.
        if (window->transparentRect())
            window->setOverlayValue(&area);
    }
}

void ConfigVideoWin::setMotionArea(std::vector<int> area)
{
    if (m_pFactory)
        m_pFactory->forwardOverlayList(std::move(area));
}

// The do/while makes the macro a single statement. Arguments are evaluated only when the window
// exists, and commas inside the call's own parentheses do not split it.
#define FORWARD(call) \
    do { \
        if (DevConfigVideoSubWin *window = videoWindow()) \
            window->call; \
    } while (false)

void ConfigVideoWin::clearArea(bool all) { FORWARD(clearArea(all)); }
void ConfigVideoWin::setDrawMode(int mode) { FORWARD(setDrawMode(mode)); }
void ConfigVideoWin::setMaxRegionCount(int count) { FORWARD(setMaxRegionCount(count)); }
void ConfigVideoWin::setMaxLineCount(int count) { FORWARD(setMaxLineCount(count)); }
void ConfigVideoWin::setLineDirection(int lineId, int direction) { FORWARD(setLineDirection(lineId, direction)); }
void ConfigVideoWin::setPolygons(const QVector<QPolygonF> &polygons) { FORWARD(setPolygons(polygons)); }
void ConfigVideoWin::getPolygons(QVector<QPolygonF> &polygons) { FORWARD(getPolygons(polygons)); }
void ConfigVideoWin::setLines(const QVector<DrawLineInfo> &lines) { FORWARD(setLines(lines)); }
void ConfigVideoWin::getLines(QVector<DrawLineInfo> &lines) { FORWARD(getLines(lines)); }
void ConfigVideoWin::setDoubleLines(const QVector<DrawDoubleLineInfo> &lines) { FORWARD(setDoubleLines(lines)); }
void ConfigVideoWin::getDoubleLines(QVector<DrawDoubleLineInfo> &lines) { FORWARD(getDoubleLines(lines)); }

#undef FORWARD

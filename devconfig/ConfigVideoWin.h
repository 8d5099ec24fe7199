#pragma once

#include "BaseWidget.h"
#include "DrawDoubleLineInfo.h"
#include "DrawLineInfo.h"

#include <QMap>
#include <QPolygonF>
#include <QRect>
#include <QVector>

#include <vector>

class DevConfigVideoSubWin;
class VideoSubWinFactory;

// The preview of a configuration page: a private window factory with one
// window (id 1, kind 16, a DevConfigVideoSubWin) filling this widget, which
// plays the configured channel's live stream and can carry one overlay, the
// motion grid or the rule-drawing overlay. The area, line and shape
// operations go to that overlay and do nothing before it exists; a getter
// then leaves its argument untouched. Owners call refreshTransparentRect
// whenever the top-level window moves. GUI thread only.
class ConfigVideoWin : public BaseWidget
{
    Q_OBJECT

public:
    static constexpr int kPlayerType = 16;
    static constexpr int kWindowId = 1;

    explicit ConfigVideoWin(QWidget *parent = nullptr);

    void initVideoWindow();
    void setChannelId(int channelId) { m_nChannelId = channelId; }
    int channelId() const { return m_nChannelId; }
    // Plays the stream of the remembered channel in window 1; without a
    // channel the factory logs "ChannelId is NULL!" and plays nothing.
    void playStream(int streamType);
    void stopPlay();
    void setVideoStretching(int winId, bool stretch);
    void initTransparentRect(bool drawShapes);
    void refreshTransparentRect();

    void getMotionArea(std::vector<int> &area);
    void setMotionArea(std::vector<int> area);
    void clearArea(bool all);
    void setDrawMode(int mode);
    // The number of figures, and the points of a figure.
    void setMaxRegionCount(int count);
    void setMaxLineCount(int count);
    void setLineDirection(int lineId, int direction);
    void setPolygons(const QVector<QPolygonF> &polygons);
    void getPolygons(QVector<QPolygonF> &polygons);
    void setLines(const QVector<DrawLineInfo> &lines);
    void getLines(QVector<DrawLineInfo> &lines);
    void setDoubleLines(const QVector<DrawDoubleLineInfo> &lines);
    void getDoubleLines(QVector<DrawDoubleLineInfo> &lines);

    VideoSubWinFactory *factory() const { return m_pFactory; }
    // Window 1 when it is a configuration window, else null.
    DevConfigVideoSubWin *videoWindow() const;

signals:
    void devPlay(const int &streamType, const int &channelId);
    void selectLine(int lineId);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeWindows();

    VideoSubWinFactory *m_pFactory = nullptr;
    QMap<int, QRect> m_winRects;
    int m_nPlayerType = kPlayerType;
    int m_nChannelId = 0;
};

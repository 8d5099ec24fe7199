#pragma once

#include "ConfigOverlayWindow.h"
#include "DrawDoubleLineInfo.h"
#include "DrawLineInfo.h"
#include "LiveViewVideoSubWin.h"

#include <QPolygonF>
#include <QVector>

class BaseTransParentRect;

// The one video window of a configuration preview (window kind 16): a live
// window without drag-to-zoom or context menu, which can carry one overlay,
// the motion grid or the rule-drawing overlay. The overlay is a native child
// of this window raised over the play rectangle (never a child of the play
// rectangle, whose updates are off while video plays); it is shown and
// re-fitted with this window and hidden with it. GUI thread only.
class DevConfigVideoSubWin : public LiveViewVideoSubWin, public ConfigOverlayWindow
{
    Q_OBJECT

public:
    explicit DevConfigVideoSubWin(QWidget *parent = nullptr);
    ~DevConfigVideoSubWin() override;

    QMenu *contextMenu() override { return nullptr; }
    void initForm() override;
    void initTranslation() override { }

    // Creates the overlay once: the drawing overlay (true) or the motion grid
    // (false). Later calls change nothing, whatever the argument.
    void initTransparentRect(bool drawShapes);
    // Places the overlay over this window's rectangle on the screen.
    void refreshTransparentRect() override;
    // The motion area through the factory: a list to select, and the
    // selected cells written into the std::vector<int> that value points to.
    void setOverlayList(std::vector<int> list) override;
    void setOverlayValue(void *value) override;

    BaseTransParentRect *transparentRect() const { return m_pOverlay; }

    void getMotionArea(QVector<int> &area);
    void setMotionArea(QVector<int> area);
    void clearArea(bool all);
    void setDrawMode(int mode);
    void setMaxRegionCount(int count);
    void setMaxLineCount(int count);
    void setLineDirection(int lineId, int direction);
    void setPolygons(const QVector<QPolygonF> &polygons);
    void getPolygons(QVector<QPolygonF> &polygons);
    void setLines(const QVector<DrawLineInfo> &lines);
    void getLines(QVector<DrawLineInfo> &lines);
    void setDoubleLines(const QVector<DrawDoubleLineInfo> &lines);
    void getDoubleLines(QVector<DrawDoubleLineInfo> &lines);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *m_pOverlayParent;
    BaseTransParentRect *m_pOverlay = nullptr;
};

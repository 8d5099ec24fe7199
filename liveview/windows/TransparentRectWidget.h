#pragma once

#include "BaseWidget.h"

// The green frame of a zoom rectangle, a frameless top-level window placed
// in global coordinates over the video. X11 without a compositing manager
// paints a translucent top-level opaque, which would black out the video:
// the window is shaped to its 1-px border (setMask), so only the border is
// drawn over the picture.
class TransparentRectWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit TransparentRectWidget(QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

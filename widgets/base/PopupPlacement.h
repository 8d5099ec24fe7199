#pragma once

#include <QRect>

class QWidget;

// Where a page's drop-down panel (a range calendar, a filter, a type editor)
// opens: at its own size (the size it was given, else the one its layout
// asks for; never below its minimum, never larger than the screen's free
// area), under its anchor, above it when the screen has no room below, and
// moved sideways so that all of it lies on the anchor's screen. Dialogs are
// placed by DialogPlacement; these panels are tool windows it leaves alone.
// GUI thread only.
namespace PopupPlacement {

// The room the pages leave between a field and the picker it opens.
constexpr int kFieldGap = 15;

// The geometry of a panel of this size next to the anchor's rectangle
// (global coordinates), gap pixels under it or, without room there, over
// it, inside the available area; its left edge on the anchor's left edge,
// or its right edge on the anchor's right edge with Qt::AlignRight.
QRect nextTo(const QSize &size, const QRect &anchor, const QRect &available, int gap,
    Qt::Alignment side = Qt::AlignLeft);

// Places the panel next to the anchor widget's rectangle on the anchor's
// screen and shows it, raised.
void showNextTo(QWidget *panel, const QWidget *anchor, int gap = 0, Qt::Alignment side = Qt::AlignLeft);

} // namespace PopupPlacement

#pragma once

#include "RecordBar.h"

// The record bar of grid playback: its rectangle is 1.5 axis widths wide
// and it maps centre - span to the axis's left edge, so the axis shows
// twice the span. GUI thread only.
class GridRecordBar : public RecordBar
{
public:
    using RecordBar::RecordBar;
    int timeToX(quint32 time) const override;
};

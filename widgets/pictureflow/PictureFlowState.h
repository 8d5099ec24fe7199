#pragma once

#include <QImage>
#include <QRgb>
#include <QTimer>
#include <QVector>

// Where one slide is drawn: its index, turn angle (angle units), horizontal
// offset from the centre and depth offset (fixed point), and blend (0
// invisible .. 256 opaque).
struct SlidePlacement {
    int slideIndex = 0;
    int angle = 0;
    int cx = 0;
    int cy = 0;
    int blend = 256;
};

// The model of the picture flow: slides, geometry and placements. Owned by
// the PictureFlow; GUI thread only.
class FlowState
{
public:
    static constexpr int kSidePlacements = 6;

    FlowState();
    ~FlowState();
    FlowState(const FlowState &) = delete;
    FlowState &operator=(const FlowState &) = delete;

    void computeOffsets();
    void resetPlacements();
    void clearSlides();

    QRgb backgroundColor = 0;
    int slideWidth = 150;
    int slideHeight = 200;
    int reflectionEffect = 2; // 0 none, 1 plain, 2 blurred
    QVector<QImage *> slideImages; // owned; null: an empty slot
    int angle = 199;
    int spacing = 40;
    int offsetX = 0;
    int offsetY = 0;
    SlidePlacement centerSlide;
    QVector<SlidePlacement> leftSlides;
    QVector<SlidePlacement> rightSlides;
    int centerIndex = 0;
    bool isReverse = false;
};

// Steps the row towards a target slide every 10 ms. frame is a position in
// slides with 16 fraction bits.
class FlowAnimator
{
public:
    explicit FlowAnimator(FlowState *state);

    void startTowards(int target);
    void stopAt(int target);
    void advance();

    FlowState *state;
    int target = 0;
    int step = 0;
    int frame = 0;
    QTimer animateTimer;
};

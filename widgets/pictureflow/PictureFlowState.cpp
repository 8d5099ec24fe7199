/*
 * Keeps the geometry of a row of slides and moves the row towards a target. computeOffsets must
 * run before resetPlacements, which lays the row out at rest from those offsets. startTowards
 * starts the timer; while it runs, advance moves frame and rewrites the placements in the shared
 * FlowState, and on arrival it calls stopAt and resetPlacements so that the row ends exactly at
 * rest.
 */
#include "PictureFlowState.h"

#include "PictureFlowMath.h"

#include <cstdlib>

using namespace PictureFlowMath;

namespace {
constexpr int kAnimationIntervalMs = 10;
constexpr int kFrameOne = 65536;
} // namespace

FlowState::FlowState()
    : leftSlides(kSidePlacements)
    , rightSlides(kSidePlacements)
{
}

FlowState::~FlowState()
{
    clearSlides();
}

void FlowState::clearSlides()
{
    qDeleteAll(slideImages);
    // qDeleteAll leaves the pointers in the vector; without this, the destructor would delete them
    // a second time.
    slideImages.clear();
}

void FlowState::computeOffsets()
{
    // For a width of 150 this is 75 * (1 - cos) + 150 pixels across and 75 * sin + 37.5 in depth,
    // both scaled by kOne.
    offsetX = slideWidth / 2 * (kOne - fixedCos(angle)) + slideWidth * kOne;
    offsetY = slideWidth / 2 * fixedSin(angle) + slideWidth * kOne / 4;
}

void FlowState::resetPlacements()
{
    centerSlide = { centerIndex, 0, 0, 0, 256 };
    for (int i = 0; i < kSidePlacements; ++i) {
        leftSlides[i] = { centerIndex - 1 - i, angle, -(offsetX + spacing * i * kOne), offsetY, 256 };
        rightSlides[i] = { centerIndex + 1 + i, -angle, offsetX + spacing * i * kOne, offsetY, 256 };
    }
    leftSlides[4].blend = rightSlides[4].blend = 128;
    leftSlides[5].blend = rightSlides[5].blend = 0;
}

FlowAnimator::FlowAnimator(FlowState *flowState)
    : state(flowState)
{
    animateTimer.setInterval(kAnimationIntervalMs);
}

void FlowAnimator::startTowards(int newTarget)
{
    target = newTarget;
    // A running animation keeps its step here; advance turns it round when the new target lies
    // behind.
    if (animateTimer.isActive())
        return;
    step = target < state->centerSlide.slideIndex ? -1 : 1;
    animateTimer.start();
}

void FlowAnimator::stopAt(int newTarget)
{
    step = 0;
    target = newTarget;
    frame = newTarget * kFrameOne;
    animateTimer.stop();
}

void FlowAnimator::advance()
{
    if (!animateTimer.isActive() || step == 0 || !state)
        return;
    // The cap at two slides means that a farther target is not approached any faster.
    const int distance = qMin(std::abs(frame - target * kFrameOne), 2 * kFrameOne);
    const int ia = (distance - kFrameOne) * kOne / 262144;
    const int speed = int(512 + (1024 + fixedSin(ia)) * 24576.0 / 1024);
    frame += speed * step;

    int index = frame >> 16;
    // Going left, the shift rounds down too far: 1000 units left of slide 5 gives 4, so 1 is added
    // to stay on slide 5, and tick is 1000.
    if (step < 0)
        ++index;
    const int pos = frame & 0xFFFF;
    const int neg = kFrameOne - pos;
    const int tick = step < 0 ? neg : pos;
    const int ftick = (tick * kOne) >> 16;

    if (index != state->centerIndex) {
        state->centerIndex = index;
        // Drops the overshoot, so the next tick starts from a whole slide; pos and tick keep their
        // earlier values for this one.
        frame = index * kFrameOne;
        state->centerSlide.slideIndex = index;
        for (int i = 0; i < FlowState::kSidePlacements; ++i) {
            state->leftSlides[i].slideIndex = index - 1 - i;
            state->rightSlides[i].slideIndex = index + 1 + i;
        }
    }
    SlidePlacement &centre = state->centerSlide;
    centre.angle = int((int64_t(state->angle) * tick * step) >> 16);
    centre.cx = -(fixedMul(ftick, state->offsetX) * step);
    centre.cy = fixedMul(ftick, state->offsetY);

    if (state->centerIndex == target) {
        stopAt(target);
        state->resetPlacements();
        return;
    }
    for (int i = 0; i < FlowState::kSidePlacements; ++i) {
        SlidePlacement &left = state->leftSlides[i];
        left.angle = state->angle;
        left.cx = -((i * kOne + step * ftick) * state->spacing + state->offsetX);
        left.cy = state->offsetY;
        SlidePlacement &right = state->rightSlides[i];
        right.angle = -state->angle;
        right.cx = (i * kOne - step * ftick) * state->spacing + state->offsetX;
        right.cy = state->offsetY;
    }
    if (step > 0) {
        // neg falls as the row moves right, which turns the first right slide from -angle to 0 and
        // brings it to the centre.
        const int ftick2 = (neg * kOne) >> 16;
        SlidePlacement &right = state->rightSlides[0];
        right.angle = int((-(int64_t(state->angle) * neg)) >> 16);
        right.cx = fixedMul(ftick2, state->offsetX);
        right.cy = fixedMul(ftick2, state->offsetY);
    } else {
        const int ftick2 = (pos * kOne) >> 16;
        SlidePlacement &left = state->leftSlides[0];
        left.angle = int((int64_t(state->angle) * pos) >> 16);
        left.cx = -fixedMul(ftick2, state->offsetX);
        left.cy = fixedMul(ftick2, state->offsetY);
    }
    if (target < index && step > 0)
        step = -1;
    if (target > index && step < 0)
        step = 1;

    // Half way to the right (pos 32768) fade is 64: left slides 3 and 4 have sunk to 192 and 64,
    // right slides 4 and 5 have risen to 192 and 64. The ends meet the 256, 128 and 0 of the
    // resting row.
    const int fade = pos >> 9;
    const int L = FlowState::kSidePlacements;
    const int R = FlowState::kSidePlacements;
    for (int i = 0; i < L; ++i)
        state->leftSlides[i].blend = 256;
    state->leftSlides[L - 1].blend = step > 0 ? 0 : 128 - fade;
    state->leftSlides[L - 2].blend = step > 0 ? 128 - fade : 256 - fade;
    state->leftSlides[L - 3].blend = step > 0 ? 256 - fade : 256;
    for (int i = 0; i < R; ++i)
        state->rightSlides[i].blend = i < R - 2 ? 256 : 128;
    state->rightSlides[R - 1].blend = step > 0 ? fade : 0;
    state->rightSlides[R - 2].blend = step > 0 ? 128 + fade : fade;
    state->rightSlides[R - 3].blend = step > 0 ? 256 : 128 + fade;
}

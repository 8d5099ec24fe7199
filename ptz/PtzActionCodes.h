#pragma once

// The PTZ action codes that the PTZ widgets send as a control request's
// action. A motion code runs until its stop code (the code + 1 unless noted)
// arrives; the others are one-shot.
#define ZQ_PTZ_ACTION_CODES(X)                                                                               \
    X(IrisOpen, 0) /* stop 1 */                                                                              \
    X(IrisClose, 2) /* stop 3 */                                                                             \
    X(FocusNear, 4) /* stop 5 */                                                                             \
    X(FocusFar, 6) /* stop 7 */                                                                              \
    X(ZoomIn, 9) /* stop 10 */                                                                               \
    X(ZoomOut, 11) /* stop 12 */                                                                             \
    X(MoveUp, 14) /* stop 15 */                                                                              \
    X(MoveDown, 16) /* stop 17 */                                                                            \
    X(MoveLeft, 18) /* stop 19 */                                                                            \
    X(MoveRight, 20) /* stop 21 */                                                                           \
    X(MoveUpLeft, 22) /* stop 23 */                                                                          \
    X(MoveUpRight, 24) /* stop 25; also the pad's centre */                                                  \
    X(MoveDownLeft, 26) /* stop 27 */                                                                        \
    X(MoveDownRight, 28) /* stop 29 */                                                                       \
    X(GoToPreset, 33)                                                                                        \
    X(StartCruise, 44)                                                                                       \
    X(StopCruise, 45)                                                                                        \
    X(LightOn, 53)                                                                                           \
    X(LightOff, 54)                                                                                          \
    X(WiperOn, 55)                                                                                           \
    X(WiperOff, 56)                                                                                          \
    X(AutoFocus, 57) /* stop 58 */                                                                           \
    X(Position3D, 59)                                                                                        \
    X(TurnNorth, 60)

namespace PtzAction {
#define ZQ_PTZ_ACTION_CONSTANT(name, code) constexpr int name = code;
ZQ_PTZ_ACTION_CODES(ZQ_PTZ_ACTION_CONSTANT)
#undef ZQ_PTZ_ACTION_CONSTANT

// The code that ends a motion started with `code`.
constexpr int stopOf(int code)
{
    return code + 1;
}
// True for the codes above and for the stop codes of the motions.
bool isKnown(int code);
// True for the codes that start a motion (not for their stop codes).
bool isMotion(int code);
} // namespace PtzAction

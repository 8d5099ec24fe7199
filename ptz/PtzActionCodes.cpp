/*
 * Sorts PTZ action codes into motions, which also have a stop code, and one-shots, which do not. A
 * code in neither list is unknown, so one added to the header's table must be listed here too.
 */
#include "PtzActionCodes.h"

namespace PtzAction {

namespace {
const int kMotions[] = { IrisOpen, IrisClose, FocusNear, FocusFar, ZoomIn, ZoomOut, MoveUp, MoveDown,
    MoveLeft, MoveRight, MoveUpLeft, MoveUpRight, MoveDownLeft, MoveDownRight, AutoFocus };
} // namespace

bool isMotion(int code)
{
    for (int m : kMotions) {
        if (code == m)
            return true;
    }
    return false;
}

bool isKnown(int code)
{
    static const int oneShots[] = { GoToPreset, StartCruise, StopCruise, LightOn, LightOff, WiperOn, WiperOff,
        Position3D, TurnNorth };
    for (int m : kMotions) {
        if (code == m || code == stopOf(m))
            return true;
    }
    for (int o : oneShots) {
        if (code == o)
            return true;
    }
    return false;
}

} // namespace PtzAction

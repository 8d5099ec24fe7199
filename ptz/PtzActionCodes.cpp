#include "PtzActionCodes.h"

namespace PtzAction {

bool isKnown(int code)
{
    static const int motions[] = { IrisOpen, IrisClose, FocusNear, FocusFar, ZoomIn, ZoomOut, MoveUp,
        MoveDown, MoveLeft, MoveRight, MoveUpLeft, MoveUpRight, MoveDownLeft, MoveDownRight, AutoFocus };
    static const int oneShots[] = { GoToPreset, StartCruise, StopCruise, LightOn, LightOff, WiperOn, WiperOff,
        Position3D, TurnNorth };
    for (int m : motions) {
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

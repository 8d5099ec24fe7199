#pragma once

class QObject;

// The fisheye, four-eye and shared mouse controls of a window's player
// (PlayerManager::setFisheyeControl, setFoureyeControl, setShareControl).
// Every record starts with the same ten fields; the control code says which
// of them the player reads:
//   90  FisheyeCtrlParam  mount type
//   91  FisheyeCtrlParam  display mode (ceiling or desk for mount 0 and 1,
//                         wall for mount 2; other mounts change nothing)
//   100 FoureyeCtrlParam  panorama display mode
//   101 ShareCtrlParam    auto cruise flag
//   102 ShareCtrlParam    view port x, y, width, height
//   103 ShareCtrlParam    mouse button and action at x, y
//   104 ShareCtrlParam    mouse drag to x, y
//   105 ShareCtrlParam    wheel delta at x, y
// Plain values, GUI thread.
struct ShareCtrlParam {
    int m_nAutoCruise = 0;
    int m_nX = 0;
    int m_nY = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nWheelDelta = 0;
    int m_nCtrlCode = 0;
    int m_nMouseButton = 0;
    int m_nMouseAction = 0;
    QObject *m_pReceiver = nullptr;
};

struct FoureyeCtrlParam : ShareCtrlParam {
    int m_nPanoShowMode = 0;
};

struct FisheyeCtrlParam : ShareCtrlParam {
    int m_nMountType = 0;
    int m_nShowMode = 0;
};

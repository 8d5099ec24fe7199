#pragma once

#include "ConfigVideoWin.h"

// The face-detection tab's preview; the configuration area switches its
// overlay to rectangle drawing for the detection areas.
class FaceDetectionVideoWin : public ConfigVideoWin
{
    Q_OBJECT

public:
    explicit FaceDetectionVideoWin(QWidget *parent = nullptr)
        : ConfigVideoWin(parent) { }
};

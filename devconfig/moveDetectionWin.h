#pragma once

#include "ConfigVideoWin.h"

// The preview of the motion detection tab; it carries the motion grid.
class moveDetectionWin : public ConfigVideoWin
{
    Q_OBJECT

public:
    explicit moveDetectionWin(QWidget *parent = nullptr)
        : ConfigVideoWin(parent) { }
};

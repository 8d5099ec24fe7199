#pragma once

#include "ConfigVideoWin.h"

// The preview of the thermal configuration.
class ThermalVideoWin : public ConfigVideoWin
{
    Q_OBJECT

public:
    explicit ThermalVideoWin(QWidget *parent = nullptr)
        : ConfigVideoWin(parent) { }
};

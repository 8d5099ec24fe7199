#pragma once

#include "ConfigVideoWin.h"

// The preview of the thermal configuration, on which the measuring areas
// are drawn.
class ThermalVideoWin : public ConfigVideoWin
{
    Q_OBJECT

public:
    explicit ThermalVideoWin(QWidget *parent = nullptr)
        : ConfigVideoWin(parent)
    {
        setObjectName(QStringLiteral("ThermalVideoWin"));
        resize(400, 300);
    }
};

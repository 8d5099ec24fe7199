#pragma once

#include "ConfigVideoWin.h"

// The preview of the image parameter page and the intelligent-analysis page.
class SensorVideoWin : public ConfigVideoWin
{
    Q_OBJECT

public:
    explicit SensorVideoWin(QWidget *parent = nullptr)
        : ConfigVideoWin(parent) { }
};

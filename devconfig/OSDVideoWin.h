#pragma once

#include "ConfigVideoWin.h"

// The preview of the OSD page.
class OSDVideoWin : public ConfigVideoWin
{
    Q_OBJECT

public:
    explicit OSDVideoWin(QWidget *parent = nullptr)
        : ConfigVideoWin(parent) { }
};

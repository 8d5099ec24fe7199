#pragma once

#include "BaseWidget.h"

// The plate library page: the library tree on the left, the current
// library's plate records page by page on the right.
class LicensePlateLib : public BaseWidget
{
    Q_OBJECT

public:
    explicit LicensePlateLib(QWidget *parent = nullptr);

public slots:
    // Re-arms the after-show reload for the next show.
    void slot_RefreshWidget();
};

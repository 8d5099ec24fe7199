#pragma once

#include "FormInvadeWidget.h"

// The multi-tripwire form: the tripwire form with its crossing-time row.
class FormMultiTripWireWidget : public FormInvadeWidget
{
    Q_OBJECT

public:
    using FormInvadeWidget::FormInvadeWidget;

    void initForm() override;
};

#pragma once

#include "FormIntelligentWidget.h"

// The perimeter and tripwire forms: no people, time, path or crossing-time row.
class FormInvadeWidget : public FormIntelligentWidget
{
    Q_OBJECT

public:
    using FormIntelligentWidget::FormIntelligentWidget;

    void initForm() override;
};

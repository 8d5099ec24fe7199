#pragma once

#include "FormIntelligentWidget.h"

// The signal-abnormality form: only the rule's opening row. It has no
// number fields to check and sends none of the form's signals.
class FormSignalAbnormalityWidget : public FormIntelligentWidget
{
    Q_OBJECT

public:
    using FormIntelligentWidget::FormIntelligentWidget;

    void initForm() override;
};

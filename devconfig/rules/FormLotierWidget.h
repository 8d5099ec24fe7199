#pragma once

#include "FormIntelligentWidget.h"

// The loitering form: no people or crossing-time row; the time row is the
// loitering time.
class FormLotierWidget : public FormIntelligentWidget
{
    Q_OBJECT

public:
    using FormIntelligentWidget::FormIntelligentWidget;

    void initForm() override;
    void initTranslation() override;
};

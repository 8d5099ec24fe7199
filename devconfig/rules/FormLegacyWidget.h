#pragma once

#include "FormIntelligentWidget.h"

// The object-left form: the size bounds and the object-left time only.
class FormLegacyWidget : public FormIntelligentWidget
{
    Q_OBJECT

public:
    using FormIntelligentWidget::FormIntelligentWidget;

    void initForm() override;
    void initTranslation() override;
};

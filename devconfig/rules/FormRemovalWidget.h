#pragma once

#include "FormLegacyWidget.h"

// The object-removed form: the object-left form with the removal time.
class FormRemovalWidget : public FormLegacyWidget
{
    Q_OBJECT

public:
    using FormLegacyWidget::FormLegacyWidget;

    void initForm() override;
    void initTranslation() override;
};

#pragma once

#include "FormLotierWidget.h"

// The people-lingering form: the loitering form without target type, path
// or upload rows, with the people rows.
class FormMultiLoiterWidget : public FormLotierWidget
{
    Q_OBJECT

public:
    using FormLotierWidget::FormLotierWidget;

    void initForm() override;
};

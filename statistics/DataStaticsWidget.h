#pragma once

#include "BaseWidget.h"

class QTabWidget;
class QVBoxLayout;

// The statistics function page (function 12): one tab per statistics chart
// page, in the order of their service types, tab 0 current. The chart pages
// load their data themselves when shown. GUI thread only.
class DataStaticsWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit DataStaticsWidget(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;

    QTabWidget *tabWidget() const { return m_tabWidget; }

private:
    void buildForm();
    void retranslateForm();

    QVBoxLayout *m_verticalLayout = nullptr;
    QTabWidget *m_tabWidget = nullptr;
};

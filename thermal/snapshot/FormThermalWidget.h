#pragma once

#include "BaseWidget.h"

class FormSnapshotRetrieval;
class FormThermalSnapPolicy;
class QTabWidget;
class ThermalHistoryTemperatureWidget;

// The thermal device temperature function page: the over-temperature
// snapshot policy tab, the thermal snapshot retrieval tab and the thermal
// history temperature tab. It passes the policy tab's page jumps on.
class FormThermalWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit FormThermalWidget(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;

    QTabWidget *tabWidget() const { return m_tabWidget; }
    FormThermalSnapPolicy *policyPage() const { return m_policy; }
    FormSnapshotRetrieval *retrievalPage() const { return m_retrieval; }
    ThermalHistoryTemperatureWidget *historyPage() const { return m_history; }

protected:
    void changeEvent(QEvent *event) override;

private:
    QTabWidget *m_tabWidget = nullptr;
    FormThermalSnapPolicy *m_policy = nullptr;
    FormSnapshotRetrieval *m_retrieval = nullptr;
    ThermalHistoryTemperatureWidget *m_history = nullptr;
};

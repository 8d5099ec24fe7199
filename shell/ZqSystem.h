#pragma once

#include "BaseWidget.h"

class CircleWidget;
class QTimer;

// The system-load pop-up under the clock strip's gauge: the machine's CPU
// and memory use in percent as two load rings, read anew every
// kRefreshMs while the pop-up is shown and not at all while it is hidden.
// GUI thread only.
class ZqSystem : public BaseWidget
{
    Q_OBJECT

public:
    static constexpr int kRefreshMs = 1500;

    explicit ZqSystem(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override { }

    CircleWidget *cpuGauge() const { return m_cpuGauge; }
    CircleWidget *memoryGauge() const { return m_memoryGauge; }
    bool isRefreshing() const;

public slots:
    void slotGetSys();

protected:
    void doAfterWidgetShow() override;
    void doAfterWidgetHide() override;

private:
    CircleWidget *m_cpuGauge = nullptr;
    CircleWidget *m_memoryGauge = nullptr;
    bool m_isRefreshConnected = false;
    QTimer *m_refreshTimer = nullptr;
};

#pragma once

#include "BaseWidget.h"
#include "Node.h"

class HealthBaseInfoWidget;
class HealthChartViewWidget;
class HealthDynamicWidget;
class HealthSearchWidget;
class QTabWidget;
class ZqTreeView;

// The health archive page (function 24). Its first tab shows the face
// libraries with their persons; choosing a person fills the base record,
// the diagnosis cards and the trend chart, choosing a group clears them.
// The second tab is the health search, reloaded at every switch to it.
// A person added, moved or deleted through this client is read again, at
// once while the page shows, else when it is shown next.
class HealthRecordsWidget : public BaseWidget
{
    Q_OBJECT

public:
    static constexpr int kGroupNode = 1001;
    static constexpr int kPersonNode = 1002;

    explicit HealthRecordsWidget(QWidget *parent = nullptr);

    // Reads the libraries and their persons again. isKeepingChoice: the
    // person chosen stays chosen (and shown) when he is still listed.
    void initPersonGroup(bool isKeepingChoice = false);

    ZqTreeView *tree() const { return m_tree; }
    QTabWidget *tabs() const { return m_tabs; }
    HealthBaseInfoWidget *baseInfo() const { return m_baseInfo; }
    HealthDynamicWidget *dynamics() const { return m_dynamics; }
    HealthChartViewWidget *chart() const { return m_chart; }
    HealthSearchWidget *search() const { return m_search; }

public slots:
    void treeItemClicked(Node node);
    void showTabChanged(int index);

protected:
    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override;

private:
    ZqTreeView *m_tree = nullptr;
    QTabWidget *m_tabs = nullptr;
    HealthBaseInfoWidget *m_baseInfo = nullptr;
    HealthDynamicWidget *m_dynamics = nullptr;
    HealthChartViewWidget *m_chart = nullptr;
    HealthSearchWidget *m_search = nullptr;
    int m_lastNodeId = -99999;
    int m_lastNodeType = kGroupNode;
};

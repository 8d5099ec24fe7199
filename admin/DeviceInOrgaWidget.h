#pragma once

#include "OrgaMemberTab.h"

#include <OstrelMessages.h>

#include <vector>

// The devices of the current organization, page by page: name, address,
// type, organization, inputs, protocol and MAC.
class DeviceInOrgaWidget : public OrgaMemberTab
{
    Q_OBJECT

public:
    explicit DeviceInOrgaWidget(QWidget *parent = nullptr);

public slots:
    void slotGoToPage(int page, int pageSize) override;

protected:
    void initForm() override { initHeaders(); }
    void doAfterWidgetShow() override;
    QList<ZqTableColumn> columns() const override;
    bool loadsWithoutOrga() const override { return true; }
    QList<ZqTableDataList> shownRows() const override;

private:
    std::vector<OstrelDevice> m_devices;
    int m_firstNumber = 1; // the row number of m_devices' first device
};

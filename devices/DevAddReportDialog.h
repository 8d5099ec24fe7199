#pragma once

#include "ZqDialog.h"
#include "ZqTableRecords.h"

#include <OstrelMessages.h>

#include <vector>

class ZqTableView;

// Lists the devices of a discovery add with the result of each (a device's
// state holds 0 for added, else the refusal's code) and adds the checked
// failed ones again. The list belongs to the device page. GUI thread only.
class DevAddReportDialog : public ZqDialog
{
    Q_OBJECT

public:
    explicit DevAddReportDialog(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override;

    void openDialog(std::vector<OstrelDevice> *devices);
    ZqTableView *table() const { return m_table; }

signals:
    void signalAddDeviceFinised();

public slots:
    void on_pushButtonAdd_clicked();
    void on_pushButtonCancel_clicked();
    void on_pushButtonClose_clicked();

private:
    static QList<ZqTableColumn> organizeHeaders();
    void buildRows();

    ZqTableView *m_table = nullptr;
    std::vector<OstrelDevice> *m_devices = nullptr;
};

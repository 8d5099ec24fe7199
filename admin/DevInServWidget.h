#pragma once

#include "ServerListTab.h"

// The server page's tab of the devices connected to a management server.
class DevInServWidget : public ServerListTab
{
    Q_OBJECT
public:
    explicit DevInServWidget(QWidget *parent = nullptr);

    void refresh() override;

public slots:
    void slotReqDevData();

protected:
    QList<ZqTableColumn> columns() const override;
    bool readPage(int page, int pageSize, QList<QStringList> &rows) override;
    bool isEmptiedOnFailure() const override { return true; }
};

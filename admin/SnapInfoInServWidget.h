#pragma once

#include "ServerListTab.h"

// The server page's tab of an analysis server's snapshot counts per channel.
class SnapInfoInServWidget : public ServerListTab
{
    Q_OBJECT
public:
    explicit SnapInfoInServWidget(QWidget *parent = nullptr);

protected:
    QList<ZqTableColumn> columns() const override;
    bool readPage(int page, int pageSize, QList<QStringList> &rows) override;
};

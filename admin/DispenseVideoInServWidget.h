#pragma once

#include "ServerListTab.h"

// The server page's tab of the video streams a media server relays.
class DispenseVideoInServWidget : public ServerListTab
{
    Q_OBJECT
public:
    explicit DispenseVideoInServWidget(QWidget *parent = nullptr);

protected:
    QList<ZqTableColumn> columns() const override;
    bool readPage(int page, int pageSize, QList<QStringList> &rows) override;
    bool isEmptiedOnFailure() const override { return true; }
};

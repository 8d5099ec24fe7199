#pragma once

#include "ServerListTab.h"

// The server page's tab of the users logged in at a management server.
class UserInServWidget : public ServerListTab
{
    Q_OBJECT
public:
    explicit UserInServWidget(QWidget *parent = nullptr);

protected:
    QList<ZqTableColumn> columns() const override;
    bool readPage(int page, int pageSize, QList<QStringList> &rows) override;

};

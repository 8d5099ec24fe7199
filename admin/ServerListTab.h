#pragma once

#include "BaseWidget.h"
#include "ZqTableRecords.h"

#include <QStringList>

class ZqPageToolView;
class ZqTableView;

// The family of the server page's paged, read-only tabs (online users,
// online devices, relayed videos, snapshot counts): a table and a page bar
// for the server the page names. A tab loads only when the page asks it to
// (refresh, or the page bar once it is set); a new server alone leaves the
// rows in place. Requests block the GUI thread behind a loading animation.
class ServerListTab : public BaseWidget
{
    Q_OBJECT
public:
    ServerListTab(const char *formName, const char *tableName, const char *title, QWidget *parent);

    QString serverUid() const { return m_strServerUID; }

public slots:
    void slotServerUIDChanged(const QString &uid);
    void slotGoToPage(int page, int pageSize);
    virtual void refresh();

protected:
    virtual QList<ZqTableColumn> columns() const = 0;
    // The cells after the row number, one list per record; false when the
    // request failed.
    virtual bool readPage(int page, int pageSize, QList<QStringList> &rows) = 0;
    // Whether a failed request empties the table (else it keeps its rows).
    virtual bool isEmptiedOnFailure() const { return false; }
    static QString address(const std::string &ip, int port);

    void initForm() override;
    void initTranslation() override;

    QString m_strServerUID;
    ZqTableView *m_table = nullptr;
    ZqPageToolView *m_pageTool = nullptr;

private:
    void showRows(int page, int pageSize, const QList<QStringList> &rows);
};

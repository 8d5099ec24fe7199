#pragma once

#include "ZqDialog.h"
#include "ZqTableRecords.h"

#include <OstrelMessages.h>

#include <QHash>
#include <QIcon>
#include <QList>
#include <QMap>
#include <QVariant>

#include <memory>
#include <vector>

class DevProgressDialog;
class QPushButton;
class QTableWidget;
class ZqLoaddingWidget;
class ZqPageToolView;

// One cell of the status table.
struct ThinyTableData {
    QString iconPath;
    QString text;
    QString key; // device or channel id
    QString picturePath;
    QString labelText; // rich text shown over the cell
    bool isRowHidden = false; // first cell of a channel row
    bool isExpandable = false; // first cell of an expandable device row
};
Q_DECLARE_METATYPE(ThinyTableData)

// The status of every device of the user, page by page: online recorders
// expand into their channels (state, record state, last record time); the
// whole list exports to an .xlsx workbook.
//
// Threads: the user-channel answers arrive on an SDK thread. The request's
// user data is a heap token naming this dialog by its number in a registry
// of live dialogs, the purpose and a serial; the callback only hands token,
// result and answer to the GUI thread, where a dead dialog or a stale serial
// gets the answer deleted. The finished export's workbook is written on a
// thread of its own, whose outcome reaches the dialog the same way (number
// and serial). Everything else runs on the GUI thread.
class DevStatusDlg : public ZqDialog
{
    Q_OBJECT

public:
    static constexpr int kExportPageSize = 20;

    explicit DevStatusDlg(QWidget *parent = nullptr);
    ~DevStatusDlg() override;

    void initForm() override;
    void initTranslation() override;

    void showDeviceStatus();
    QTableWidget *table() const { return m_tableWidget; }
    ZqPageToolView *pageTool() const { return m_pageTool; }
    QPushButton *exportButton() const { return m_pushButtonExport; }

    static QString getStateText(int state);
    static QString getRecordStateText(int state, bool isRich);

    // The SDK's answer callbacks (SDK thread).
    static int getUserChannelCallbackFun(long requestId, int result, OstrelResponseMessage *response, void *user);
    static int exportUserChannelCallbackFun(long requestId, int result, OstrelResponseMessage *response, void *user);

signals:
    void getUserChannelFinished(int result, OstrelGetUserChannelResponseMessage *response);
    void exportUserChannelFinished(int result, OstrelGetUserChannelResponseMessage *response);

public slots:
    void slotGoToPage(int page, int pageSize);
    void slot_CellClicked();
    void on_pushButtonExport_clicked();
    void on_pushButtonClose_clicked();
    void proUserChannelDatas(int result, OstrelGetUserChannelResponseMessage *response);
    void exportUserChannelDatas(int result, OstrelGetUserChannelResponseMessage *response);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum Purpose { PagePurpose, ExportPurpose };
    struct Token;
    static void deliver(Token *token, int result, OstrelResponseMessage *response);

    bool sendRequest(int page, int pageSize, Purpose purpose);
    void setWaiting(bool isWaiting);
    static QList<ZqTableColumn> organizeHeaders();
    QList<QList<ThinyTableData>> buildRows(const OstrelGetUserChannelResponseMessage &response) const;
    // What the rows of an export need from the client and the translator,
    // taken on the GUI thread for the thread that writes the workbook.
    struct ExportTexts {
        QHash<int, QString> types;
        QHash<int, QString> states;
        QHash<int, QString> recordStates;
        QString noRecord;
    };
    ExportTexts exportTexts() const;
    static void appendExportRows(
        const OstrelGetUserChannelResponseMessage &response, const ExportTexts &texts, QList<QVariantList> &rows);
    void finishExport();
    // GUI thread, once the export's workbook is written or has failed.
    void exportWritten(bool isWritten);
    void abandonExport(const QString &text);
    void initHeaders(const QList<ZqTableColumn> &columns, int mode);
    void clearTable();
    void appendRows(const QList<QList<ThinyTableData>> &rows);
    void insertNewRow(int row, const QList<ThinyTableData> &cells);
    void setColumnWidths();
    void updateHeaders(const QList<ZqTableColumn> &columns);

    QTableWidget *m_tableWidget = nullptr;
    ZqPageToolView *m_pageTool = nullptr;
    QPushButton *m_pushButtonExport = nullptr;
    QList<ZqTableColumn> m_columns;
    int m_tableMode = 2;
    QMap<int, int> m_sortTypes;
    QIcon m_showIcon;
    QIcon m_hiddenIcon;
    int m_pageNum = 1;
    int m_pageSize = 20;
    ZqLoaddingWidget *m_loading = nullptr;
    int m_pageTotalSize = 0;
    QList<QVariantList> m_exportRows;
    // The export's answers as they came, until its workbook is written.
    std::vector<std::shared_ptr<OstrelGetUserChannelResponseMessage>> m_exportAnswers;
    QString m_exportPath;
    bool m_isExportAbandoned = false;
    int m_exportedDevices = 0;
    int m_exportTotal = 0;
    DevProgressDialog *m_progress = nullptr;

    quint64 m_number = 0;
    quint64 m_pageSerial = 0;
    quint64 m_exportSerial = 0;
};

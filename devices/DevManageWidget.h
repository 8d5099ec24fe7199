#pragma once

#include "BaseWidget.h"
#include "CuKPTClientManager.h"
#include "DeviceFilterParam.h"
#include "ZqTableRecords.h"

#include <OstrelMessages.h>

#include <QList>
#include <QVariant>

#include <vector>

class DevAddDialog;
class DevAddReportDialog;
class DevDiscoveryDialog;
class DevExportDialog;
class DevImportDialog;
class DevStatusDlg;
class DeviceFilterDlg;
class QPushButton;
class ZqMessageDialog;
class ZqPageToolView;
class ZqTableView;

// The device-management page (function 3): the user's devices one platform
// page at a time, with filter, delete, add and modify, LAN discovery with
// its add report, import and export of device lists and the status dialog.
// It keeps only the page on screen; every list comes from the platform.
// GUI thread only; every request is synchronous.
class DevManageWidget : public BaseWidget
{
    Q_OBJECT

public:
    // The timings of the page; tests shorten them.
    struct Intervals {
        int afterShowMs = 300;
        int toastMs = 100;
        int firstRefreshMs = 6000;
        int secondRefreshMs = 12000;
    };

    explicit DevManageWidget(QWidget *parent = nullptr);
    ~DevManageWidget() override;

    void initForm() override;
    void initTranslation() override;

    void setIntervalsForTest(const Intervals &intervals) { m_intervals = intervals; }

    // The columns of the device table, header names translated.
    static QList<ZqTableColumn> organizeHeaders();
    // The row operations: Edit and Delete, plus Config when the user holds
    // the device configuration function and its page exists.
    static int operatorTypes();
    // The related-server text of a device, from the server-name map.
    static QString relatedServerText(const OstrelDevice &device, const QMap<int, QString> &serverNames);

    // Checks one import row (eight cells) and, when it passes, appends the
    // device it describes. error gets the reason of a failing row.
    static bool processLine(const QStringList &cells, std::vector<OstrelDevice> &devices,
        const QString &uid, QString &error);
    static void appendImportResultRow(const OstrelDevice &device, QList<QVariantList> &rows,
        bool isAdded, const QString &result);
    static void buildExportRows(const std::vector<OstrelDevice> &devices, QList<QVariantList> &rows);
    // The import result offered for an imported workbook: always .xlsx.
    static QString importResultPath(const QString &importedPath);

    ZqTableView *table() const { return m_table; }
    ZqPageToolView *pageTool() const { return m_pageTool; }
    DeviceFilterDlg *filterDialog() const { return m_filterDialog; }
    ZqMessageDialog *messageDialog() const { return m_messageDialog; }
    DevAddDialog *addDialog() const { return m_addDialog; }
    DevDiscoveryDialog *discoveryDialog() const { return m_discoveryDialog; }
    DevAddReportDialog *addReportDialog() const { return m_addReportDialog; }
    DevImportDialog *importDialog() const { return m_importDialog; }
    DevExportDialog *exportDialog() const { return m_exportDialog; }
    DevStatusDlg *statusDialog() const { return m_statusDialog; }
    const std::vector<OstrelDevice> &pageDevices() const { return m_pageDevices; }
    std::vector<OstrelDevice> &addResults() { return m_addResults; }
    const DeviceFilterParam &filter() const { return m_filter; }

public slots:
    void slotOperatorButtonClicked(ZqOperatorType type, const QString &dataId);
    void slotGoToPage(int pageNum, int pageSize);
    void slotAddDeviceFinised(bool isAllAdded);
    void slotAddDeviceFinised(bool isSaved, OstrelOperatorType operation);
    void slotImportFileSelected(const QString &filePath);
    void slotStartExportDevices(const QString &filePath);
    void slotConfirmToDeleteDev();
    void slotConfirmToDeleteDevs();
    void slotDevAddReportFinised();
    void on_pushButtonDelete_clicked();
    void on_pushButtonSearch_clicked();
    void on_pushButtonDisCovery_clicked();
    void on_pushButtonManu_clicked();
    void on_pushButtonExport_clicked();
    void on_pushButtonImport_clicked();
    void slotUpdateDeviceTable();
    void slotImportSuccess();
    void slotExportSuccess();
    void slotDeleteSuccess();
    void slotAddSuccess();
    void afterWidgetShow();
    void slotStartFilterSearch(DeviceFilterParam param);
    void on_pushButtonDevStatus_clicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void toast(const QString &text, int kind);
    void showWarning(const QString &text);
    void askQuestion(const QString &text, const char *slot);
    bool loadDevices(int pageNum, int pageSize, std::vector<OstrelDevice> &devices);
    void applyPaging();
    // The rows of the loaded page (m_pageDevices) in the current language;
    // in place keeps the checks and the scroll position.
    void showPageRows(bool inPlace);
    void scheduleSoftRefreshes();
    void reloadFirstPage();
    QString deleteLogText(int deviceId) const;
    int currentUserId() const;

    Intervals m_intervals;
    QMap<int, QString> m_serverNames;
    QPair<int, int> m_shownPage { 0, 0 }; // page number and size of m_pageDevices
    // The paging of the last page read, taken with its answer: the manager's
    // is shared, and the requests after a page (the server names) serve
    // events in which another list may set it.
    PageInfo m_shownPaging;
    QPushButton *m_pushButtonSearch = nullptr;
    QPushButton *m_pushButtonDisCovery = nullptr;
    QPushButton *m_pushButtonManu = nullptr;
    QPushButton *m_pushButtonDelete = nullptr;
    QPushButton *m_pushButtonImport = nullptr;
    QPushButton *m_pushButtonExport = nullptr;
    QPushButton *m_pushButtonDevStatus = nullptr;
    ZqTableView *m_table = nullptr;
    ZqPageToolView *m_pageTool = nullptr;

    DevDiscoveryDialog *m_discoveryDialog = nullptr;
    DevAddReportDialog *m_addReportDialog = nullptr;
    DevAddDialog *m_addDialog = nullptr;
    ZqMessageDialog *m_messageDialog = nullptr;
    DevImportDialog *m_importDialog = nullptr;
    DevExportDialog *m_exportDialog = nullptr;
    QString m_currentDataId;
    std::vector<OstrelDevice> m_pageDevices;
    std::vector<OstrelDevice> m_addResults;
    DeviceFilterDlg *m_filterDialog = nullptr;
    DeviceFilterParam m_filter;
    DevStatusDlg *m_statusDialog = nullptr;
};

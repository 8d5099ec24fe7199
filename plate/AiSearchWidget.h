#pragma once

#include "BaseWidget.h"

#include <OstrelMessages.h>
#include <ZqTableRecords.h>

#include <QDateTime>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QVector>

#include <string>
#include <vector>

class AddLicensePlateInfo;
class CarBigImageWidget;
class DevProgressDialog;
class FileTransStateChangedEvent;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class SearchTimeWindow;
class ZqPageToolView;
class ZqTableView;
class ZqTreeView;

// The plate snapshot search, the third tab of AI search: the operator ticks
// face and plate capture cameras (device types 16 and 18), picks a time
// range of at most about a month and may type a plate; the page asks the
// platform for the plate snapshots (image type 3) page by page, downloads
// each record's plate picture from the record's own analysis server and
// lists the records in the order their pictures arrive. Per row: the big
// picture with the plate framed (CarBigImageWidget), and adding the plate to
// a library or viewing its record (AddLicensePlateInfo).
//
// Export pages through the whole result of the last search, 50 at a time,
// with the condition that search was answered for, downloading the plate
// pictures, then hands the records to TimeConsumingWork on a thread of its
// own. While an export runs the search controls are disabled; while a search
// downloads, Export is. Transfer events of tasks the page no longer holds
// (a stopped search's late ones) are dropped. GUI thread only; the queries
// are synchronous.
class AiSearchWidget : public BaseWidget
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 50;
    static constexpr int kStartDelayMs = 200;
    // A search's condition as it was answered; the export repeats it.
    struct Condition {
        QString begin;
        QString end;
        QString plate;
        QMap<int, std::vector<std::string>> channelMap;
    };

    explicit AiSearchWidget(QWidget *parent = nullptr);
    ~AiSearchWidget() override;

    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override;
    void doAfterWidgetHide() override;

    // The request of a page for a condition.
    static OstrelGetSnapInfoRequestMessage buildRequest(const Condition &condition, int page, int pageSize);
    // The program's folder when it is writable, else the documents folder,
    // with "LicensePlateInfoExport_<time>.xlsx".
    static QString proposedExportPath();

    bool isSearching() const { return m_searching; }
    bool isExporting() const { return m_exporting; }
    int pendingTaskCount() const { return m_tasks.size(); }
    const QVector<OstrelSnapRetrieval> &shownResults() const { return m_shownResults; }
    CarBigImageWidget *bigImageDialog() const { return m_bigDialog; }
    ZqTableView *table() const { return m_table; }
    ZqPageToolView *pageTool() const { return m_pageTool; }
    ZqTreeView *treeView() const { return m_treeView; }
    QDateTimeEdit *startEdit() const { return m_dateTimeEditStart; }
    QDateTimeEdit *endEdit() const { return m_dateTimeEditEnd; }
    SearchTimeWindow *timeWindow() const { return m_timeWindow; }
    QLineEdit *plateEdit() const { return m_lineEditName; }
    QPushButton *findButton() const { return m_pushButtonFind; }
    QPushButton *resetButton() const { return m_pushButtonReset; }
    QPushButton *exportButton() const { return m_pushButtonExport; }
    void setStartDelayForTest(int ms);

signals:
    // The workbook has been written (or not) and the export has ended.
    void exportEnded(bool isSaved);

public slots:
    void slot_ExportLicensePlateInfo(bool checked = false);
    void on_pushButtonReset_clicked();
    void on_pushButtonFind_clicked();
    void slotFuzzyQuery();
    void slot_GoToPage(int pageNum, int pageSize);
    void slot_GetSnapInfo(int pageNum, int pageSize);
    void slot_OperatorButtonClicked(ZqOperatorType type, const QString &key);
    void slot_addToLibSuccess();
    void slot_writeFileResponse(int total, int current);
    void slot_writeFileResult(bool isSaved);
    void slot_writeFileFinished();

protected:
    bool event(QEvent *event) override;

private:
    // A download the page holds: its record copy and what it is for.
    struct Download {
        OstrelSnapRetrieval record;
        QString remoteBig;
        int mode = 0; // 0 plate picture of a page, 1 the big picture of a row
    };
    void buildForm();
    bool preStartSearch();
    int getYXAAndChannelsSelected();
    void downloadPic(const OstrelSnapRetrieval &record, int mode);
    void processTransEvent(FileTransStateChangedEvent *event);
    void exprotLogicProcessing(int page, int pageSize);
    void initDeviceTree();
    QList<ZqTableColumn> organizeHeaders() const;
    void downloadAllPic();
    void checkDownloadFinished();
    void showSearchResult();
    QList<ZqTableDataList> searchRows() const;
    void downloadBigPic(int row);
    OstrelSnapRetrieval getSnapInfoByRow(int row) const;
    void resetExportState();
    void startWriteFile();
    void setDateTimeLocale();
    void endSearch(bool isFinished);
    void endExport();
    void cancelTasks();
    // The export's download progress, made when missing, with its counts;
    // its Cancel stops the downloads and writes what came.
    void showDownloadProgress();
    void stopExportDownloads();
    void updateControls();
    void showBigPicture(const Download &download);

    CarBigImageWidget *m_bigDialog = nullptr;
    QTimer *m_startTimer = nullptr;
    bool m_searching = false;
    QMap<int, Download *> m_tasks;
    QMap<int, std::vector<std::string>> m_channelMap;
    int m_expected = 0;
    int m_done = 0;
    int m_failed = 0;
    AddLicensePlateInfo *m_addDialog = nullptr;
    AddLicensePlateInfo *m_viewDialog = nullptr;
    QVector<OstrelSnapRetrieval> m_shownResults;
    // The remote big-picture address of each shown record.
    QVector<QString> m_shownRemoteBig;
    QVector<OstrelSnapRetrieval> m_lastResponse;
    QVector<OstrelSnapRetrieval> m_exportList;
    int m_total = 0;
    int m_answeredPage = 1;
    int m_answeredPageSize = kPageSize;
    Condition m_searchCondition;
    int m_exported = 0;
    int m_exportPage = 1;
    bool m_exporting = false;
    int m_exportDone = 0;
    int m_exportFailed = 0;
    int m_exportPictureMissing = 0;
    bool m_exportRanDry = false;
    bool m_exportStopped = false; // by the operator: what came is written
    bool m_exportWriting = false; // the workbook's writer runs: nothing stops it
    bool m_lastSaveResult = false;
    QString m_exportPath;
    DevProgressDialog *m_downloadProgress = nullptr;
    DevProgressDialog *m_writeProgress = nullptr;
    int m_serverHandle = -1;

    QWidget *m_licensePlateSearchWidget = nullptr;
    QLabel *m_timeText = nullptr;
    QDateTimeEdit *m_dateTimeEditStart = nullptr;
    QDateTimeEdit *m_dateTimeEditEnd = nullptr;
    SearchTimeWindow *m_timeWindow = nullptr;
    QLabel *m_label3 = nullptr;
    QLineEdit *m_lineEditName = nullptr;
    QLabel *m_deviceText = nullptr;
    ZqTreeView *m_treeView = nullptr;
    QPushButton *m_pushButtonReset = nullptr;
    QPushButton *m_pushButtonFind = nullptr;
    QLabel *m_label4 = nullptr;
    QPushButton *m_pushButtonExport = nullptr;
    ZqTableView *m_table = nullptr;
    ZqPageToolView *m_pageTool = nullptr;
};

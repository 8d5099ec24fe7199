#pragma once

#include "BaseWidget.h"
#include "ZqTableRecords.h"

#include <QDate>
#include <QVariant>

#include <functional>
#include <vector>

class OstrelPaging;
class AttendanceLibrary;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QStackedWidget;
class ZqPageToolView;
class ZqTableView;

// What one attendance query asks: the ticked persons and groups, the period
// ("yyyy-MM-dd", both days included), the page and the query type.
struct AttendanceSearchParm {
    std::vector<int> personIdList;
    std::vector<int> groupIdList;
    QString beginTime;
    QString endTime;
    int pageNum = -99999;
    int pageSize = -99999;
    bool bDetail = false;
};
Q_DECLARE_METATYPE(AttendanceSearchParm)

// The attendance data page: the person tree, a period (this week from
// Monday, this month from its first day, or a custom range of days) and a
// query type (statistics: a row per person; details: a row per person and
// day). A search shows one page of the platform's answer in the table of its
// type; the paging bar pages through it. GUI thread only; the queries are
// synchronous.
class AttendanceSearch : public BaseWidget
{
    Q_OBJECT

public:
    explicit AttendanceSearch(QWidget *parent = nullptr);
    ~AttendanceSearch() override;

    void initForm() override;
    void initTranslation() override;

    bool getSearchParm(int pageNum, int pageSize, AttendanceSearchParm &parm);
    bool getSelectDate(QString &beginTime, QString &endTime);
    void organizeHeaders(QList<ZqTableColumn> &columns, ZqTableView *table) const;
    void updatePageTool();
    void updateDateLocale();

    // The day periods are counted from; an invalid date (the default) means
    // the system's date.
    void setToday(const QDate &day) { m_today = day; }
    QDate today() const;

    const AttendanceSearchParm &lastSearchParm() const { return lastParm; }

    // The file dialog of the export, replaceable so that tests answer it
    // without a dialog; an empty answer means cancelled, null puts the real
    // dialog back.
    using SaveChooser = std::function<QString(QWidget *parent, const QString &title, const QString &proposed,
        const QString &filter)>;
    static void setSaveChooser(SaveChooser chooser);
    // "AttendanceExport_<now>.xlsx" in the program's folder when it takes
    // files, else in the user's documents folder.
    static QString proposedExportFile(const QDateTime &now);
    QList<QVariant> exportHeaderRow() const;
    bool dataProcess(const QList<ZqTableDataList> &rows);
    AttendanceLibrary *personTree() const { return m_library; }

public slots:
    void on_searchPushButton_clicked();
    void on_resetPushButton_clicked();
    void on_timeComboBox_currentIndexChanged(int index);
    void slotGoToPage(int pageNum, int pageSize);
    bool getAttendanceRecords(AttendanceSearchParm parm, QList<ZqTableDataList> &datas);
    void on_exportPushButton_clicked();

private:
    // The rows of one page of an answer, made in the language in use.
    using RowsMaker = std::function<QList<ZqTableDataList>()>;

    void buildForm();
    void fillCombos();
    // One page of a query, its rows made when asked, with the answer's
    // paging when asked for.
    static bool fetchRecords(const AttendanceSearchParm &parm, RowsMaker &rows, OstrelPaging *paging);

    // One page of a query as the table shows it, with the answer's paging
    // when asked for.
    static bool readRecords(const AttendanceSearchParm &parm, QList<ZqTableDataList> &datas, OstrelPaging *paging);
    static bool fetchAllRecords(const AttendanceSearchParm &parm, QList<ZqTableDataList> &rows);

    AttendanceSearchParm lastParm;
    RowsMaker m_shownRows; // of the page the table shows
    QList<QList<QVariant>> m_exportRows;
    QString exportRsFileName;
    QDate m_today;
    AttendanceLibrary *m_library = nullptr;
    QLabel *m_sampleLabel = nullptr;
    QLabel *m_timeLabel = nullptr;
    QLabel *m_customTimeLabel = nullptr;
    QLabel *m_queryTypeLabel = nullptr;
    QComboBox *m_timeCombo = nullptr;
    QComboBox *m_queryTypeCombo = nullptr;
    QDateEdit *m_dateStart = nullptr;
    QDateEdit *m_dateEnd = nullptr;
    QPushButton *m_resetButton = nullptr;
    QPushButton *m_searchButton = nullptr;
    QPushButton *m_exportButton = nullptr;
    QLabel *m_resultTitle = nullptr;
    QStackedWidget *m_stack = nullptr;
    ZqTableView *m_summary = nullptr;
    ZqTableView *m_detail = nullptr;
    ZqPageToolView *m_pageTool = nullptr;
};

// A detail record's status as its translated key; empty outside 1-5.
QString attendanceStatusText(int status);
// Minutes after midnight as "hh:mm"; empty for 0 or no valid time of day.
QString minutesToTimeText(int minutes);

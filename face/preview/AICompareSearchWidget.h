#pragma once

#include "BaseWidget.h"
#include "CompareUnitInfo.h"

#include <OstrelMessages.h>

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QVariantList>

#include <vector>

class CompareTableWidget;
class FileTransStateChangedEvent;
class QTimer;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ZqCalendarWidget;
class ZqCheckboxComboBox;
class ZqPageToolView;
class ZqTreeView;

// The comparison record search (function 19): the face snapshots the
// platform matched against the face libraries, with the measured body
// temperature, searched by library or by body-temperature camera, time,
// person type, temperature state and ID number, one page at a time. Each
// record whose two pictures came from its analysis server becomes a cell of
// the grid. Export writes every matching record (all pages) into a workbook.
//
// Each download owns a copy of its record, freed when the task ends or is
// cancelled; a transfer event of a task that is not pending (cancelled by a
// newer search) is dropped. GUI thread only.
class AICompareSearchWidget : public BaseWidget
{
    Q_OBJECT

public:
    static constexpr int kDefaultPageSize = 50;
    static constexpr int kExportPageSize = 20;
    static constexpr int kMaxIdLength = 20;
    static constexpr char kNoDataPicture[] = ":/images/default/ai/image_nodate.png";

    explicit AICompareSearchWidget(QWidget *parent = nullptr);
    ~AICompareSearchWidget() override;

    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override;
    void processSpecialParam(ParamMap params) override;

    // Appends the header row when rows is empty, then one row of eight
    // texts per record.
    static void buildExportRows(const std::vector<OstrelSnapCompareResult> &records, QList<QVariantList> &rows);

    CompareTableWidget *grid() const { return m_grid; }
    ZqPageToolView *pageTool() const { return m_pageTool; }
    // Downloads still running and downloaded records not yet in their cells.
    int pendingTaskCount() const { return m_objTasks.size() + m_readyRecords.size(); }
    bool isSearchEnabled() const;

public slots:
    void slotGoToPage(int pageNum, int pageSize);
    void showZqCalendarWidget(bool checked = false);
    void slotCalendarChanged(QDateTime start, QDateTime end);
    void on_pushButtonSearch_clicked();
    void getPersonType();
    void slotSearchSuccess();
    // The failed search's toast, with that request's own reason.
    void slotSearchFailed(const QString &reason);
    void slotSearchTypeChanged(int index);
    void on_pushButtonExport_clicked();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void initSearchCondition();
    void setDeviceList(std::vector<OstrelDevice> devices);
    // The conditions of the page (search kind and devices included), shared
    // by the search and the export.
    void fillRequest(OstrelGetSnapCompareResultRequestMessage &request) const;
    bool startDownloadPic(const OstrelSnapCompareResult &record, bool isLast);
    void processTransEvent(const FileTransStateChangedEvent &event);
    void removeTaskFromTaskid(int taskId);
    void cancelTasks();
    void setNavigationEnabled(bool isEnabled);
    void setTemperatureCompareInfo(const OstrelSnapCompareResult &record);
    void fillNextReadyCell();
    void enableNavigationWhenDone();
    void getLibraryPath(int groupId, QString &name, QString &parentName) const;

    QComboBox *m_comboBoxSearchType = nullptr;
    QLabel *m_labelSearchType = nullptr;
    ZqCheckboxComboBox *m_comboBoxOrg = nullptr;
    QComboBox *m_comboBoxChannel = nullptr;
    QLineEdit *m_lineEditTime = nullptr;
    QComboBox *m_comboBoxType = nullptr;
    QComboBox *m_comboBoxTemperature = nullptr;
    QLineEdit *m_lineEditId = nullptr;
    QPushButton *m_pushButtonSearch = nullptr;
    QPushButton *m_pushButtonExport = nullptr;
    CompareTableWidget *m_grid = nullptr;
    ZqPageToolView *m_pageTool = nullptr;

    QPointer<ZqTreeView> m_libTreeView;
    ZqCalendarWidget *m_calendarWidget = nullptr;
    std::vector<OstrelSnapCompareResult> m_vecRecords;
    std::vector<OstrelPersonGroup> m_vecPersonGroups;
    QList<int> m_objTasks;
    // The record each pending download owns (its picture paths local).
    QHash<int, OstrelSnapCompareResult *> m_taskRecords;
    bool m_lastTaskQueued = false;
    // Downloaded records waiting for their cells, filled one per turn of
    // the event loop: downloads end in bursts, and a burst filled at once
    // held the loop for hundreds of milliseconds.
    QList<OstrelSnapCompareResult> m_readyRecords;
    QTimer *m_fillTimer = nullptr;
};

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
// person type, temperature state and ID number, one page at a time. Every
// record of the answer becomes a cell of the grid at once; its two pictures
// come from its analysis server and fill in as they arrive, the count of
// pictures still coming shown beside the buttons. A picture that fails (or
// whose address leaves the picture folder, or whose server has no session)
// shows the no-data picture and is counted as failed. Search and the paging
// wait for the page's last picture. Export writes every matching record (all
// pages) into a workbook.
//
// A transfer event of a task that is not pending (cancelled by a newer
// search) is dropped. GUI thread only.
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
    // Downloads of the shown page still running.
    int pendingTaskCount() const { return m_objTasks.size(); }
    // "Loading pictures 37/100" while they come; the failed ones after.
    QLabel *pictureProgress() const { return m_labelPictures; }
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
    // The record's cell, its pictures still coming.
    CompareUnitInfo cellOf(const OstrelSnapCompareResult &record) const;
    // Starts the download of the pictures of the record shown at index;
    // a picture that cannot be fetched fails at once. False when the
    // record's server has no session.
    bool startDownloadPic(const OstrelSnapCompareResult &record, int index);
    void pictureEnded(int index, bool isSnapshot, const QString &path, bool isFailed);
    void showPictureProgress();
    void processTransEvent(const FileTransStateChangedEvent &event);
    void cancelTasks();
    void setNavigationEnabled(bool isEnabled);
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
    QLabel *m_labelPictures = nullptr;
    CompareTableWidget *m_grid = nullptr;
    ZqPageToolView *m_pageTool = nullptr;

    QPointer<ZqTreeView> m_libTreeView;
    ZqCalendarWidget *m_calendarWidget = nullptr;
    std::vector<OstrelSnapCompareResult> m_vecRecords;
    std::vector<OstrelPersonGroup> m_vecPersonGroups;
    QList<int> m_objTasks;
    // What each pending download fetches: its cell's index, the snapshot
    // (its first file) and the person's picture (its second, when it has one).
    struct PictureTask {
        int index = -1;
        QString snapshot;
        QString person;
    };
    QHash<int, PictureTask> m_taskCells;
    // The pictures of the shown page: how many, how many ended, failed.
    int m_pictureCount = 0;
    int m_picturesEnded = 0;
    int m_picturesFailed = 0;
};

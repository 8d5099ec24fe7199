#pragma once

#include "BaseWidget.h"

#include <QMap>

class AttendanceList;
class AttendancePointSetting;
class AttendanceRulesSetting;
class AttendanceSearch;
class AttendanceVideo;
class QHBoxLayout;
class QListWidget;
class QTabWidget;

// The attendance function page (22): a frame of tabs holding the live
// attendance screen, the attendance data and the management area, whose list switches between
// the management pages. The page map keeps the list's rows: 0 the rules,
// 1 the attendance libraries, 2 the attendance points; an entry is listed
// only when its page exists. Whenever the rules entry is selected the frame
// asks the platform for the strategy asynchronously; only the answer to the
// latest request is handed to the rules page, even while it is hidden.
// GUI thread only.
class AttendanceManage : public BaseWidget
{
    Q_OBJECT

public:
    enum PageRow { RulesRow = 0, LibrariesRow = 1, PointsRow = 2 };

    explicit AttendanceManage(QWidget *parent = nullptr);
    ~AttendanceManage() override;

    void initForm() override;
    void initTranslation() override;
    void doBeforeWidgetClose() override;

    QTabWidget *tabWidget() const { return m_tabWidget; }
    QListWidget *listWidget() const { return m_listWidget; }
    AttendanceVideo *attendanceVideo() const { return m_video; }
    AttendanceRulesSetting *rulesPage() const { return m_rules; }
    AttendanceList *librariesPage() const { return m_libraries; }
    AttendancePointSetting *pointsPage() const { return m_points; }
    AttendanceSearch *searchPage() const { return m_search; }
    long strategyRequestId() const { return m_strategyRequest; }

public slots:
    void slotItemsChange(int row);

protected:
    bool event(QEvent *event) override;

private:
    void buildForm();
    void addPage(PageRow row, QWidget *page);

    QTabWidget *m_tabWidget = nullptr;
    AttendanceVideo *m_video = nullptr;
    AttendanceSearch *m_search = nullptr;
    QWidget *m_manageTab = nullptr;
    QListWidget *m_listWidget = nullptr;
    QWidget *m_content = nullptr;
    QHBoxLayout *m_contentLayout = nullptr;
    AttendanceRulesSetting *m_rules = nullptr;
    AttendanceList *m_libraries = nullptr;
    AttendancePointSetting *m_points = nullptr;
    // List row -> page; the rows of pages that do not exist are missing.
    QMap<int, QWidget *> m_pages;
    // Each listed row's page row, in list order.
    QVector<int> m_listedRows;
    long m_strategyRequest = 0;
};

#pragma once

#include "RecordInfoBySegment.h"

#include "BaseWidget.h"

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTabWidget>
#include <QVector>

class QAction;
class QToolBar;
class TabBar;
class TimeWidget;

// The tab frame of a navigation window and the program's page factory: it
// creates the page of a function id through FunctionPageRegistry, wires it
// by signature text (so the shell needs no page headers), shows it as a tab,
// closes tabs (handing the page over for deferred deletion), moves tabs
// between windows and saves and restores the preview-like tabs through the
// last-layout file. GUI thread only.
class TabWidget : public QTabWidget
{
    Q_OBJECT

public:
    // The MIME type of a tab dragged between windows.
    static constexpr const char *kTabMimeType = "application/x-fridgemagnet";

    explicit TabWidget(QWidget *parent = nullptr);
    ~TabWidget() override;

    // The page of id (the card page for 0 and ids outside 1..25), wired and
    // given its parameters; null for an id in 1..25 the program has no page
    // for. Not inserted.
    BaseWidget *createPage(const int &id, const int &winId, const PreviewConfigParam &param, ParamMap map);
    // False when no page was made.
    bool addPage(FunctionWidget id, const int &winId, const PreviewConfigParam &param, ParamMap map);
    // Puts the page in place of the new-function tab; false when nothing was
    // opened (no new-function tab, or no page for the id).
    bool replacePage(const int &id, const int &winId, const PreviewConfigParam &param, ParamMap map);
    // 1 a tab of id (not 1) made current; for id 1: 0 when preview 1 was
    // made current, else -1; -1 when no tab holds id.
    int showPage(const int &id, ParamMap map);
    bool findNewPageIndex(int &index) const;
    // The number of preview tabs; appends their preview numbers (> 0).
    int getPreviewWinIds(QList<int> &ids) const;
    // Closes the function pages of these function ids (menus taken away
    // from the user) as their tabs' close buttons do; returns the closed
    // pages' titles in tab order.
    QStringList closePagesOf(const QSet<int> &functionIds);
    void takePage(const int &index);
    void insertDraggedPage(const int &index, TabWidget *source);
    bool restoreCurrentTab();
    QVector<PreviewConfigParam> loadConfigParam();
    void saveConfigParam();
    void retranslateTabs();
    void setMainFlag(const bool &isMain) { m_isMain = isMain; }
    int pageCount() const { return m_pageCount; }
    QString getTabTitle(int id, int winId) const;
    TabBar *tabBarWidget() const { return m_tabBar; }
    TimeWidget *timeWidget() const { return m_timeWidget; }
    // The drag under way, as the frame's own drop handling ends it.
    int dragSourceIndex() const { return m_dragSourceIndex; }

public slots:
    void slot_newTab();
    void slot_moveNavigatiomWidget();
    void slot_starDrag(const int &index);
    void slot_endDrag(const int &index, const QPoint &point);
    void slot_closeTab(int index);
    void slot_showTab(QAction *action);
    void slot_expandMenu();
    void initTabControl();
    void resetTabBar();
    void setListTabs();

signals:
    void starDrag(const int &index);
    void endDrag(const int &index, const QPoint &globalPos);
    // The drag ended without any window taking the drop (also Escape).
    void dragDroppedOutside(const QPoint &globalPos);
    void clickedItem(const int &id);
    void gotoFunctionCard(FunctionWidget id, ParamMap map);
    void newTab();
    void wndChanged();
    void closePreviewWindow(const int &winId);
    void signalEnterUserWidget();
    void signalLeaveUserWidget();
    void signalEnterSystemWidget();
    void signalLeaveSystemWidget();
    void fullScreen();
    void snapshoot();
    void ctrlRecord();
    void lockscreen();
    void download(const QString &channelUid, const QString &beginTime, const QString &endTime);
    // The playback page's cut ranges.
    void download(const QVector<RecordInfoBySegment> &records);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    BaseWidget *pageAt(int index) const;
    void wirePage(BaseWidget *page, int id);
    void rewirePreview(BaseWidget *page);
    void closeAllPages();
    static void applyParamMap(BaseWidget *page, const ParamMap &map);
    static int previewNumber(const QWidget *page);

    QToolBar *m_toolBar = nullptr;
    QAction *m_newTabAction = nullptr;
    QAction *m_listTabAction = nullptr;
    TimeWidget *m_timeWidget = nullptr;
    bool m_isResetQueued = false;
    TabBar *m_tabBar = nullptr;
    bool m_isMain = false;
    bool m_isListMenuBuilt = false;
    int m_dragSourceIndex = -1;
    int m_dropIndex = -1;
    int m_pageCount = 0;
    QVector<QPointer<BaseWidget>> m_pages;
};

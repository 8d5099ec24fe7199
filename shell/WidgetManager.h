#pragma once

#include "BaseWidget.h"

#include <QMap>
#include <QObject>
#include <QVector>

class NavigationWidget;

// Owns the navigation windows after login: opens the first one, decides in
// which window and tab a requested page opens (one page per id across all
// windows, four numbered preview slots, at most kMaxPages pages), moves a
// dragged tab into another window or a new one, closes windows and has
// every window save its open tabs. GUI thread only.
class WidgetManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxPages = 23;
    static constexpr int kPreviewSlots = 4;
    static const QSize kDraggedWindowSize;

    explicit WidgetManager(QObject *parent = nullptr);
    ~WidgetManager() override;

    // Called once after a successful login.
    void showFirstWindow();
    void openFunctionPage(FunctionWidget id, ParamMap map);
    NavigationWidget *firstWindow() const { return m_firstWindow; }
    QVector<NavigationWidget *> windows() const { return m_windows; }
    // Preview slots in use.
    QList<int> usedPreviewSlots() const;

public slots:
    void slot_starDrag(const int &index, NavigationWidget *source);
    void slot_endDrag(const int &dropIndex, const QPoint &pos, NavigationWidget *target);
    void slot_dropOutside(const QPoint &pos, NavigationWidget *source);
    void slot_closeWnd(NavigationWidget *window);
    void slot_clickedItem(
        const int &id, NavigationWidget *window, const PreviewConfigParam &param, ParamMap map);
    bool slot_newTab(NavigationWidget *window, FunctionWidget id = FunctionCards, const int &slot = 0,
        PreviewConfigParam param = PreviewConfigParam(), ParamMap map = ParamMap());
    void slot_closePreviewWindow(const int &slot);
    // Empties the last-layout file of view records, then every window
    // appends its open tabs, the first window first. Runs on the calling
    // thread; the crash handler calls it too.
    void slot_saveConfigParam();

private:
    void connectWindow(NavigationWidget *window);
    void publishWindows();
    void freePreviewSlot(int slot);
    int takePreviewSlot();

    QVector<NavigationWidget *> m_windows;
    NavigationWidget *m_dragSource = nullptr;
    int m_dragIndex = -1;
    QMap<int, bool> m_previewSlots;
    NavigationWidget *m_firstWindow = nullptr;
};

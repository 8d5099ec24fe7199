#pragma once

#include "BaseWidget.h"
#include "PlatformHarness.h"
#include "RecordInfoBySegment.h"

#include <QPair>
#include <QStringList>
#include <QVector>

#include <memory>

class NavigationWidget;
class WidgetManager;

// A function page with every hook the tab frame calls, counting the calls.
class TestPage : public BaseWidget
{
    Q_OBJECT

public:
    static int s_createdCount;
    static int s_closedCount;

    TestPage() { ++s_createdCount; }

    int getCurrentLayoutId() override { return m_layoutId; }
    int getLayoutMode() override { return m_layoutMode; }
    QVector<QPair<int, int>> getLayoutChannels() override { return m_channels; }
    void setPreviewConfigParam(const PreviewConfigParam &param) override { m_restored = param; }
    void processSpecialParam(ParamMap map) override { m_params = map; }
    void doBeforeWidgetClose() override
    {
        ++m_closeCalls;
        ++s_closedCount;
    }

    int m_layoutId = -1;
    int m_layoutMode = -1;
    QVector<QPair<int, int>> m_channels;
    PreviewConfigParam m_restored;
    ParamMap m_params;
    int m_closeCalls = 0;
    int m_fullScreenCalls = 0;

public slots:
    void slot_fullScreen() { ++m_fullScreenCalls; }
    void slot_snapshoot() { }
    void slot_ctrlRecord() { }
    void refreshVideoOverlays() { }

signals:
    void lockscreen();
    void moveNavigatiomWidget();
    void download(const QString &channelUid, const QString &beginTime, const QString &endTime);
    void download(const QVector<RecordInfoBySegment> &records);
};

// The shell's environment in a test: the demo platform with the client
// logged in, test pages registered for the given function ids, and
// recorders in place of the process end and the user-operation log.
class ShellHarness
{
public:
    // Every function id 1..25.
    static QVector<int> allFunctions();

    explicit ShellHarness(const QVector<int> &pageIds = allFunctions());
    ~ShellHarness();

    PlatformHarness &platform() { return *m_platform; }
    bool login(
        const QString &user = QStringLiteral("admin"), const QString &password = QStringLiteral("admin123"));
    // Adds, as the logged-in administrator, a user of a role of his own
    // that holds exactly the given function menus.
    bool addUser(const QString &user, const QString &password, const QVector<int> &menus);

    // The window manager with its first navigation window shown; null when
    // none showed. closeWindows (or the harness's end) deletes them and runs
    // their deferred deletions.
    NavigationWidget *openWindows();
    WidgetManager *windowManager() const { return m_windows.get(); }
    NavigationWidget *firstWindow() const;
    void closeWindows();

    // A key press sent straight to the widget, as the window's keys are read.
    static void press(QWidget *target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Waits until the newest toast since ToastHistory's last clear says
    // exactly this text.
    static bool waitForToast(const QString &text);

    // What reached the process end: "quit" / "restart", in order.
    QStringList m_processEnds;
    // The user logs that reached the platform since the last mark:
    // "option:detail", the detail being the note's bracketed part.
    QStringList userLogs() const;
    void markUserLogs();

private:
    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<WidgetManager> m_windows;
    int m_userLogMark = 0;
};

#pragma once

#include "PreviewConfigParam.h"

#include <QMap>
#include <QRect>
#include <QString>

#include <vector>

class NavigationWidget;
class QKeyEvent;

// The thirteen shortcut texts of [ShortcutSettings], in the cache's order;
// each X(name) gives the getter get<name>Shortcut().
#define APP_GLOBAL_SHORTCUTS(X)                                                                              \
    X(HelpDocumentation)                                                                                     \
    X(PreviewFullScreen)                                                                                     \
    X(Preview)                                                                                               \
    X(Playback)                                                                                              \
    X(RealtimeAlarm)                                                                                         \
    X(SystemConfiguration)                                                                                   \
    X(UserManagement)                                                                                        \
    X(DeviceManagement)                                                                                      \
    X(Capture)                                                                                               \
    X(Recording)                                                                                             \
    X(LockScreen)                                                                                            \
    X(SwitchUsers)                                                                                           \
    X(AlarmSound)

// What the GUI consults often or carries between pages, kept in memory only:
// copies of the alarm pop-up flags and the shortcut texts (refreshed only
// when a caller asks, never written back), the video save folder, the last
// picture folder, the page parameters of the live-preview, map and
// intelligent-preview pages, the open navigation windows and the guard of
// the function-card page.
//
// Threads: GUI thread only; only the first construction is guarded.
class AppGlobalCache
{
public:
    static AppGlobalCache *getInstance();

    // Copies the three alarm pop-up flags from the configuration.
    void refreshAlarmConfig();
    bool isAlarmFlicker() const { return m_isAlarmFlicker; }
    bool isAlarmMaxWidget() const { return m_isAlarmMaxWidget; }
    bool isAlarmDelayWidget() const { return m_isAlarmDelayWidget; }
    int getAlarmDelaySeconds() const { return m_nAlarmDelaySeconds; }

    // Copies the shortcut texts from the configuration; before the first
    // call every getter gives an empty text.
    void refreshShortcuts();
#define APP_GLOBAL_SHORTCUT_GETTER(name)                                                                     \
    QString get##name##Shortcut() const                                                                      \
    {                                                                                                        \
        return m_shortcuts[Shortcut_##name];                                                                 \
    }
    APP_GLOBAL_SHORTCUTS(APP_GLOBAL_SHORTCUT_GETTER)
#undef APP_GLOBAL_SHORTCUT_GETTER

    // The shortcut text of a key press in QKeySequence's native format; empty
    // for no event, a bare modifier or lock key, and the keypad Enter.
    // Only the one- and two-modifier sets of Ctrl, Shift and Alt join the
    // key; any other set (none, all three, Meta, keypad) leaves it bare.
    static QString keyEventToString(const QKeyEvent *event);

    // Reads the configured video folder again on every call (the program
    // folder's "record" when it is empty), so a set lasts until the next get.
    QString getVideoSavePath();
    void setVideoSavePath(const QString &path)
    {
        m_videoSavePath = path;
    }

    QString getLastPictureDir() const
    {
        return m_lastPictureDir;
    }
    void setLastPictureDir(const QString &dir)
    {
        m_lastPictureDir = dir;
    }

    const PreviewConfigParam &getPreviewConfigParam() const
    {
        return m_previewParam;
    }
    void setPreviewConfigParam(const PreviewConfigParam &param)
    {
        m_previewParam = param;
    }
    const PreviewConfigParam &getMapConfigParam() const
    {
        return m_mapParam;
    }
    void setMapConfigParam(const PreviewConfigParam &param)
    {
        m_mapParam = param;
    }
    const PreviewConfigParam &getAIPreviewConfigParam() const
    {
        return m_aiPreviewParam;
    }
    void setAIPreviewConfigParam(const PreviewConfigParam &param)
    {
        m_aiPreviewParam = param;
    }

    // The open navigation windows; the cache does not own them.
    std::vector<NavigationWidget *> getWindowList() const
    {
        return m_windows;
    }
    void setWindowList(const std::vector<NavigationWidget *> &windows)
    {
        m_windows = windows;
    }

    // The function-card page accepts one card click while this is set.
    bool isFunctionClickEnabled() const
    {
        return m_isFunctionClickEnabled;
    }
    void setFunctionClickEnabled(bool isEnabled)
    {
        m_isFunctionClickEnabled = isEnabled;
    }

    bool getFullScreenFlag() const
    {
        return m_isFullScreen;
    }

    // Window number -> rectangle of a grid layout mode in an area of the
    // given size, with its origin at (0, 0).
    static void getLayoutRects(int layoutMode, const QRect &area, QMap<int, QRect> &rects);

private:
    AppGlobalCache() = default;

    enum ShortcutIndex {
#define APP_GLOBAL_SHORTCUT_INDEX(name) Shortcut_##name,
        APP_GLOBAL_SHORTCUTS(APP_GLOBAL_SHORTCUT_INDEX)
#undef APP_GLOBAL_SHORTCUT_INDEX
            ShortcutCount
    };

    bool m_isFullScreen = false;
    bool m_isFunctionClickEnabled = true;
    QString m_videoSavePath;
    QString m_lastPictureDir;
    bool m_isAlarmFlicker = false;
    bool m_isAlarmMaxWidget = false;
    bool m_isAlarmDelayWidget = false;
    int m_nAlarmDelaySeconds = 0;
    QString m_shortcuts[ShortcutCount];
    PreviewConfigParam m_previewParam;
    PreviewConfigParam m_mapParam;
    PreviewConfigParam m_aiPreviewParam;
    std::vector<NavigationWidget *> m_windows;
};

#pragma once

#include "PlatformHarness.h"
#include "RecordingCommandSink.h"
#include "VideoSubWinFactory.h"

#include <QJsonArray>
#include <QWidget>

#include <memory>

class VideoSubWin;

// A live grid over the in-process demo platform: the parent widget, its
// factory with a recording command sink (or the real player manager), and
// the windows of kind 1 laid out in a mode.
class VideoWindowTestGrid
{
public:
    // Starts the platform with the headless player and logs in.
    VideoWindowTestGrid();
    ~VideoWindowTestGrid();

    bool isReady() const { return m_isReady; }
    PlatformHarness &platform() { return *m_platform; }
    VideoSubWinFactory &factory() { return *m_factory; }
    RecordingCommandSink &sink() { return m_sink; }
    QWidget &parent() { return *m_parent; }

    // A new parent and factory; the platform and the login stay.
    void reset();
    // Windows 1..count of the kind, laid out in the mode and shown.
    void build(int mode, int count = 16, int kind = 1, bool useRealPlayers = false);
    void layout(int mode);
    VideoSubWin *win(int id) const;
    // Waits until every window of the mode has built its title strip and menu.
    bool waitForInit(int count);

    static int channelId(const QString &uid);
    // The user-operation log requests of the journal, as (option, note).
    QVector<QPair<int, QString>> userLogs() const;
    bool waitForUserLogs(int count) const;

private:
    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<QWidget> m_parent;
    VideoSubWinFactory *m_factory = nullptr;
    RecordingCommandSink m_sink;
    bool m_isReady = false;
};

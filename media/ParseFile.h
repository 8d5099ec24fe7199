#pragma once

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <string>

class AVStreamListener;
struct ST_AVFrameData;

// A stream source: turns a play path into frames for its listener, the
// stream worker. The worker chooses the kind from the path (ParseFileFactory),
// gives it the window id and the path, opens it and runs its delivery loop.
// Every control answers 0 unless the kind implements it.
//
// Threads: made and set up on the GUI thread; opened, played and closed on
// the worker's pool thread; controls come from the GUI thread; frames and
// events reach the listener on the platform SDK's stream threads.
class ParseFile
{
public:
    ParseFile() = default;
    virtual ~ParseFile() = default;
    ParseFile(const ParseFile &) = delete;
    ParseFile &operator=(const ParseFile &) = delete;

    virtual int openDataSource() = 0;
    // Delivers until the listener reports the stream stopped; 0 or an error.
    virtual int play() { return 0; }
    virtual int closeDataSource() = 0;
    virtual int pause() { return 0; }
    // Continues from a time "yyyy-MM-dd HH:mm:ss" (empty: where it stands).
    virtual int continuePlay(const QString &time) { return 0; }
    virtual int singleFrame(bool isForward) { return 0; }
    virtual int singleFrame() { return 0; }
    virtual int setSpeed(int speedCode) { return 0; }
    // Times in seconds since 1970.
    virtual int locate(quint32 time) { return 0; }
    virtual int drag(quint32 time) { return 0; }
    virtual int gridLocate(quint32 time) { return 0; }
    // 0 live, 1 record playback, 2 record download.
    virtual int playType() const { return m_nPlayType; }
    virtual int streamId() const { return m_nStreamId; }
    virtual int openTalk(int encoderType) { return 0; }
    virtual int closeTalk() { return 0; }
    virtual int sendMediaData(const ST_AVFrameData &frame) { return 0; }
    // A record stream's channel and range as the path names them
    // ("yyyy-MM-dd hh:mm:ss"); empty for other kinds.
    virtual QString channelUid() const { return QString(); }
    virtual QString startTime() const { return QString(); }
    virtual QString endTime() const { return QString(); }
    // False when the path cannot be read.
    virtual bool parseUrl(const std::string &path) { return true; }

    // Stores the path and parses it.
    bool setPath(const std::string &path);
    const std::string &path() const { return m_strPath; }
    void setWindowId(qint64 windowId) { m_nWinId = windowId; }
    qint64 windowId() const { return m_nWinId; }
    // Set by the worker before opening, cleared when it ends; a frame or
    // event that arrives without a listener is dropped.
    void setListener(AVStreamListener *listener) { m_pListener.store(listener); }
    AVStreamListener *listener() const { return m_pListener.load(); }

protected:
    std::string m_strPath;
    int m_nPlayType = 0;
    int m_nStreamId = 0;
    std::atomic<AVStreamListener *> m_pListener { nullptr };
    qint64 m_nWinId = -99999;
};

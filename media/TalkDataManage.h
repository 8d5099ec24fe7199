#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>

class ParseFile;
class ZqPlayer;
struct ST_AVFrameData;

// Two-way audio with live devices. The operator's microphone is captured and
// encoded by the player library; the one distributor of the process cuts the
// captured audio into 800-byte frames and sends each frame to every stream
// that talks, numbering the frames from one counter shared by all of them.
//
// Threads: start, stop, addSource and removeSource run on the GUI thread (the
// worker's stream end may remove from its pool thread); captured audio arrives
// on the player library's capture thread. One mutex of the distributor guards
// the list, the block and the counter; frames are sent while it is held, so a
// source removed from the list is never sent to afterwards.
class TalkDataManage : public QObject
{
    Q_OBJECT

public:
    static constexpr int kFrameBytes = 800;
    // Talk result of a worker with no stream source, or a stopped one.
    static constexpr int kNotTalking = 4;

    // The distributor of the process, made on first use and never freed.
    static TalkDataManage *getInstance();

    // Tests make their own distributor and feed it with inputAudioFrame.
    explicit TalkDataManage(QObject *parent = nullptr);
    ~TalkDataManage() override;

    // Starts talk on a stream worker's source: opens the device's talk,
    // sets up the audio capture on gateway and adds the source to the
    // process distributor. source is null when the worker has none or is
    // stopped (answer kNotTalking). Every failure after the device's talk
    // opened closes it again; the player library's or the platform's code
    // is returned.
    static int startTalk(ParseFile *source, ZqPlayer *gateway, int encoderType);
    // Ends talk on the source and takes it out of the process distributor.
    static int stopTalk(ParseFile *source, ZqPlayer *gateway);

    void addSource(ParseFile *source);
    // Also clears the block and restarts the sequence at 1.
    void removeSource(ParseFile *source);
    bool isActive() const;

    // Cuts one captured frame into the block and sends every full block.
    // Ignored while no source talks.
    void inputAudioFrame(const ST_AVFrameData *frame);
    // Bytes waiting in the block for the next frame.
    int heldBytes() const;

    // The capture callback handed to the player library; feeds the process
    // distributor.
    static int audioCaptureCallBack(int handle, const ST_AVFrameData *frame, void *user);

private:
    mutable QMutex m_mutex;
    QList<ParseFile *> m_sources;
    QByteArray m_block;
    int m_fill = 0;
    int m_sequence = 1;
    bool m_isActive = false;
};

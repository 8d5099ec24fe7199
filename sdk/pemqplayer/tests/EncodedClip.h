#pragma once

#include "PemqPlayerSDK.h"
#include "StreamProfile.h"

#include <QByteArray>
#include <QVector>

// A G.711 A-law audio frame over bytes (which must outlive the record).
ST_AVFrameData alawFrame(const QByteArray &bytes);

// A short clip of demo-platform pictures encoded for the player's tests, with
// the frame records that hand it to the player.
class EncodedClip
{
public:
    // frameCount frames from firstTimeStampUs, one every 1/frameRate s.
    EncodedClip(
        const StreamProfile &profile, int frameCount, int64_t firstTimeStampUs = 1'700'000'000'000'000);

    int size() const { return m_frames.size(); }
    // The record of frame i; its data stays valid as long as the clip.
    ST_AVFrameData record(int i) const;
    const StreamProfile &profile() const { return m_profile; }

private:
    struct Frame {
        QByteArray data;
        bool isKey = false;
        int64_t timeStampUs = 0;
    };
    StreamProfile m_profile;
    QVector<Frame> m_frames;
};

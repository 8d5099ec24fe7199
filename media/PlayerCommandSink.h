#pragma once

#include "PlayerCommand.h"
#include "PlayerCtrlParam.h"

#include <QVector>

// What the window factories ask of the media engine: command vectors, one
// record per window, worked through in order. PlayerManager carries them
// out; a factory's tests put a recorder in its place.
//
// Thread: the GUI thread, for every call.
class PlayerCommandSink
{
public:
    virtual ~PlayerCommandSink() = default;

    // 0 when the vector is done; a failing talk command ends it with its code.
    virtual int setControlPlayer(const QVector<PlayerCommand> &commands) = 0;
    // The same for the grid-playback players.
    virtual int setGridControlPlayer(const QVector<PlayerCommand> &commands) = 0;
    // The first non-zero result of the library ends the vector and is returned.
    virtual int setFisheyeControl(const QVector<FisheyeCtrlParam> &params) = 0;
    virtual int setFoureyeControl(const QVector<FoureyeCtrlParam> &params) = 0;
    virtual int setShareControl(const QVector<ShareCtrlParam> &params) = 0;
    // Live main streams (stream 1) running now, from the stream table; the
    // factory chooses the sub stream when there are many.
    virtual int liveMainStreamCount() const = 0;
};

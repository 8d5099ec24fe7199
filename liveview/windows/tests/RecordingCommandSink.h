#pragma once

#include "PlayerCommandSink.h"

#include <QMap>
#include <QVector>

#include <functional>

// A player manager stand-in that keeps every command vector it is given and
// answers with a result chosen per command code (0 unless set).
class RecordingCommandSink : public PlayerCommandSink
{
public:
    int setControlPlayer(const QVector<PlayerCommand> &commands) override;
    int setGridControlPlayer(const QVector<PlayerCommand> &commands) override;
    int setFisheyeControl(const QVector<FisheyeCtrlParam> &params) override;
    int setFoureyeControl(const QVector<FoureyeCtrlParam> &params) override;
    int setShareControl(const QVector<ShareCtrlParam> &params) override;
    int liveMainStreamCount() const override { return mainStreams; }

    // Every command sent, in order, and the vectors as they came.
    QVector<PlayerCommand> commands() const;
    QVector<PlayerCommand> commandsOf(int code) const;
    // The stream id of each play command's URL, in order.
    QVector<int> playedStreams() const;
    void clear() { vectors.clear(); }

    QVector<QVector<PlayerCommand>> vectors;
    QMap<int, int> resultByCode;
    int mainStreams = 0;
    int shareControls = 0;
    // Called with each command once it is kept: a test's stand-in for the
    // events the real manager's callers serve while they send.
    std::function<void(const PlayerCommand &)> onCommand;
};

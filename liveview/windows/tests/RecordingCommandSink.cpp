/*
 * Records player commands and answers with scripted results. Both command setters store the whole
 * vector before walking it, and the query methods flatten and filter the stored vectors on demand.
 * The three other control setters only add to one shared count.
 */
#include "RecordingCommandSink.h"

#include "PlayUrl.h"

int RecordingCommandSink::setControlPlayer(const QVector<PlayerCommand> &commands)
{
    vectors.append(commands);
    for (const PlayerCommand &command : commands) {
        // Runs before the result is looked up, so the callback can still change resultByCode for
        // this very command.
        if (onCommand)
            onCommand(command);
        const int result = resultByCode.value(command.m_nCommandType, 0);
        // The first nonzero result ends the walk: if the second of three commands fails, the third
        // gets no callback, yet commands() lists all three.
        if (result != 0)
            return result;
    }
    return 0;
}

int RecordingCommandSink::setGridControlPlayer(const QVector<PlayerCommand> &commands)
{
    return setControlPlayer(commands);
}

int RecordingCommandSink::setFisheyeControl(const QVector<FisheyeCtrlParam> &params)
{
    shareControls += params.size();
    return 0;
}

int RecordingCommandSink::setFoureyeControl(const QVector<FoureyeCtrlParam> &params)
{
    shareControls += params.size();
    return 0;
}

int RecordingCommandSink::setShareControl(const QVector<ShareCtrlParam> &params)
{
    shareControls += params.size();
    return 0;
}

QVector<PlayerCommand> RecordingCommandSink::commands() const
{
    QVector<PlayerCommand> all;
    for (const auto &vector : vectors)
        all += vector;
    return all;
}

QVector<PlayerCommand> RecordingCommandSink::commandsOf(int code) const
{
    QVector<PlayerCommand> found;
    for (const PlayerCommand &command : commands()) {
        if (command.m_nCommandType == code)
            found.append(command);
    }
    return found;
}

QVector<int> RecordingCommandSink::playedStreams() const
{
    QVector<int> streams;
    for (const PlayerCommand &command : commandsOf(COMMAND_TYPE_PLAY)) {
        QMap<QString, QString> fields;
        PlayUrl::parse(QString::fromStdString(command.m_strUrl), fields);
        // A URL without a stream id yields 0, keeping one entry per play command.
        streams.append(fields.value(QStringLiteral("streamId")).toInt());
    }
    return streams;
}

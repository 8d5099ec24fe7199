/*
 * Sorts each event delivered to the receiver into the list for its type, in order of arrival, and
 * hands unknown types to QObject. The state queries work on the recorded history, so they answer
 * for what has been delivered so far. Nothing here empties the lists.
 */
#include "MediaTestReceiver.h"

#include "DownloadProcessChangeEvent.h"
#include "DownloadProcessFailedEvent.h"
#include "GridLocateSuccessEvent.h"
#include "PlayStateChangeEvent.h"
#include "PlayTimeChangeEvent.h"

QList<int> MediaTestReceiver::stateCodes() const
{
    QList<int> codes;
    for (const State &s : states)
        codes.append(s.state);
    return codes;
}

bool MediaTestReceiver::hasState(int state) const
{
    // Matches a state anywhere in the history: after 5 and then 3, hasState(5) is still true while
    // lastState() gives 3.
    return stateCodes().contains(state);
}

bool MediaTestReceiver::event(QEvent *event)
{
    const auto type = event->type();
    if (type == PlayStateChangeEvent::EventType) {
        auto *e = static_cast<PlayStateChangeEvent *>(event);
        // The event's m_nValue is what State calls code.
        states.append({ e->m_nPlayState, e->m_nValue, e->m_nBitRate });
        return true;
    }
    if (type == PlayTimeChangeEvent::EventType) {
        playTimes.append(static_cast<PlayTimeChangeEvent *>(event)->m_playTime.playTime);
        return true;
    }
    if (type == GridLocateSuccessEvent::registeredType()) {
        gridHits.append(static_cast<GridLocateSuccessEvent *>(event)->isSuccess());
        return true;
    }
    if (type == DownloadProcessChangeEvent::EventType) {
        auto *e = static_cast<DownloadProcessChangeEvent *>(event);
        progress.append({ e->m_strCurrTime, e->m_nPercent });
        return true;
    }
    if (type == DownloadProcessFailedEvent::EventType) {
        auto *e = static_cast<DownloadProcessFailedEvent *>(event);
        downloadFailures.append({ e->m_nErrorCode, e->m_bFlag });
        return true;
    }
    return QObject::event(event);
}

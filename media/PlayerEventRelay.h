#pragma once

#include <QObject>
#include <QPointer>

class QEvent;

// Carries every event of the media engine (stream states, play times, grid
// hits, download progress and failures) from the threads that make them to
// their receivers. The receiver is checked on the GUI thread, where it can
// only be destroyed between two events, so nothing reaches a dead window;
// an event whose receiver is gone is deleted. Checking the receiver on the
// stream thread and posting to it would race the window's destruction.
//
// Thread: the relay lives on the GUI thread; post() may be called from any.
class PlayerEventRelay : public QObject
{
    Q_OBJECT

public:
    // Takes the event.
    static void post(const QPointer<QObject> &receiver, QEvent *event);

protected:
    bool event(QEvent *event) override;

private:
    PlayerEventRelay() = default;
    static PlayerEventRelay *instance();
};

#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

// A stand-in window: records every event the media engine sends it.
class MediaTestReceiver : public QObject
{
    Q_OBJECT

public:
    struct State {
        int state;
        int code;
        int bitRate;
    };
    struct Progress {
        QString currentTime;
        int percent;
    };

    QList<State> states;
    QList<qint64> playTimes;
    QList<bool> gridHits;
    QList<Progress> progress;
    QList<QPair<int, bool>> downloadFailures;

    // A stand-in native window handle: non-zero, never drawn into.
    quint64 windowHandle() const { return quint64(quintptr(this)) & 0x7fffffff; }
    QList<int> stateCodes() const;
    bool hasState(int state) const;
    int lastState() const { return states.isEmpty() ? 0 : states.last().state; }

protected:
    bool event(QEvent *event) override;
};

#pragma once

#include <QList>
#include <QObject>
#include <QThread>

#include <atomic>
#include <mutex>

// Re-applies the decode mode (hardware acceleration on or off) to every
// player that shows a picture when the operator changes it, on a thread of
// its own so the GUI never waits for the player SDK. Every Player registers
// itself while it exists.
//
// Thread: the object lives in m_thread; its slots run there. registerObserver
// and unregisterObserver may be called from any thread.
class ObserverManage : public QObject
{
    Q_OBJECT

public:
    // The decoding-mode notification.
    static constexpr int kDecodeModeChanged = 1007;

    // The process-wide observer, made and started on first use. Its first use
    // also subscribes it to AppConfigHelper::hardwareAcceleration().
    static ObserverManage &getInstance();

    ~ObserverManage() override;

    void registerObserver(QObject *observer);
    void unregisterObserver(QObject *observer);
    QList<QObject *> observers() const;

    // The value read at the last decode-mode notification, for diagnostics.
    bool lastHardwareAcceleration() const;
    // How many decode-mode notifications have been carried out.
    int notificationCount() const;
    // True while a notification is carried out (any thread).
    bool isBusy() const { return m_busy.load(); }

public slots:
    // A notification that arrives while another is carried out is dropped.
    void slot_notifyAllObservers(int value);
    void slot_notifyAllObservers();

private:
    ObserverManage();

    QThread m_thread;
    mutable std::mutex m_mutex; // guards m_observers and the figures below
    QList<QObject *> m_observers;
    std::atomic<bool> m_busy { false }; // written on m_thread only
    bool m_lastHardwareAcceleration = false;
    int m_notificationCount = 0;
};

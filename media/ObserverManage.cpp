#include "ObserverManage.h"

#include "AppConfigHelper.h"
#include "Player.h"
#include <mutex>

ObserverManage &ObserverManage::getInstance()
{
    static ObserverManage instance;
    return instance;
}

ObserverManage::ObserverManage()
{
    m_thread.setObjectName(QStringLiteral("ObserverManage"));
    moveToThread(&m_thread);
    m_thread.start(QThread::InheritPriority);
    // The settings object lives on the GUI thread; the connection is queued
    // onto m_thread, so a save of the login settings never waits for us.
    connect(AppConfigHelper::getInstance(), &AppConfigHelper::hardwareAcceleration, this,
        qOverload<>(&ObserverManage::slot_notifyAllObservers));
}

ObserverManage::~ObserverManage()
{
    m_thread.quit();
    m_thread.wait();
}

void ObserverManage::registerObserver(QObject *observer)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (observer && !m_observers.contains(observer))
        m_observers.append(observer);
}

void ObserverManage::unregisterObserver(QObject *observer)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_observers.removeAll(observer);
}

QList<QObject *> ObserverManage::observers() const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_observers;
}

bool ObserverManage::lastHardwareAcceleration() const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_lastHardwareAcceleration;
}

int ObserverManage::notificationCount() const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_notificationCount;
}

void ObserverManage::slot_notifyAllObservers()
{
    slot_notifyAllObservers(kDecodeModeChanged);
}

void ObserverManage::slot_notifyAllObservers(int value)
{
    if (m_busy)
        return;
    m_busy = true;
    if (value == kDecodeModeChanged) {
        const bool hardwareAcceleration
            = AppConfigHelper::getInstance()->getLoginConfig().HardwareAcceleration;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_lastHardwareAcceleration = hardwareAcceleration;
        ++m_notificationCount;
        // Held through the loop: a player unregisters (and so waits) before
        // it is destroyed. Each call takes the player's gateway lock.
        for (QObject *observer : qAsConst(m_observers)) {
            if (auto *player = qobject_cast<Player *>(observer))
                player->applyDecodeMode(hardwareAcceleration ? 1 : 0);
        }
    }
    m_busy = false;
}

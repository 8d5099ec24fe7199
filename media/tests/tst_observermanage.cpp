/*
 * Checks the singleton observer, which lives on a thread other than the test's: the decode-mode
 * signal must make it pick up the setting just written to the configuration file, a notification
 * value of 1006 must change nothing, and its observer list must hold an object once. The tests
 * share that one instance, so counts are compared with a value read beforehand and registered
 * objects are removed again.
 */
#include "AppConfigHelper.h"
#include "CorvaneTestMain.h"
#include "ObserverManage.h"

#include <QSettings>
#include <QtTest>

// The process ends with the observer's thread still started: its destruction
// at exit must stop it (Qt aborts on a QThread destroyed while running).
class TestObserverManage : public QObject
{
    Q_OBJECT

private slots:
    void decodeModeNotificationReadsLoginSettings();
    void otherValuesDoNothing();
    void registrationHasNoDuplicates();
};

void TestObserverManage::decodeModeNotificationReadsLoginSettings()
{
    ObserverManage &observer = ObserverManage::getInstance();
    QVERIFY(observer.thread() != QThread::currentThread());

    QSettings file(AppConfigHelper::getInstance()->getConfigFilePath(), QSettings::IniFormat);
    file.setValue("loginSettings/HardwareAcceleration", true);
    file.sync();

    const int before = observer.notificationCount();
    emit AppConfigHelper::getInstance()->hardwareAcceleration();
    QTRY_COMPARE(observer.notificationCount(), before + 1);
    QVERIFY(observer.lastHardwareAcceleration());
}

void TestObserverManage::otherValuesDoNothing()
{
    ObserverManage &observer = ObserverManage::getInstance();
    const int before = observer.notificationCount();
    // The blocking call returns after the slot has run on the observer's thread, so the count can
    // be compared at once. Made from that same thread, it would deadlock.
    QMetaObject::invokeMethod(&observer, "slot_notifyAllObservers", Qt::BlockingQueuedConnection,
                              Q_ARG(int, 1006));
    QCOMPARE(observer.notificationCount(), before);
}

void TestObserverManage::registrationHasNoDuplicates()
{
    ObserverManage &observer = ObserverManage::getInstance();
    QObject a, b;
    observer.registerObserver(&a);
    observer.registerObserver(&a);
    observer.registerObserver(&b);
    QCOMPARE(observer.observers(), (QList<QObject *> { &a, &b }));
    observer.unregisterObserver(&a);
    QCOMPARE(observer.observers(), QList<QObject *> { &b });
    observer.unregisterObserver(&b);
}

CORVANE_TEST_GUILESS_MAIN(TestObserverManage)
#include "tst_observermanage.moc"

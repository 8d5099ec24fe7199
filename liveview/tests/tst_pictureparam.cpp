/*
 * Checks what a fresh picture parameter record holds and that it forgets a receiver which has been
 * deleted elsewhere.
 */
#include "CorvaneTestMain.h"
#include "ZqPictureParamManager.h"

#include <QtTest>

class TestPictureParam : public QObject
{
    Q_OBJECT

private slots:
    void newRecordDefaults();
    void receiverIsNotOwned();
};

void TestPictureParam::newRecordDefaults()
{
    const ZqPictureParamManager record;
    QCOMPARE(record.getBrightness(), 0);
    QCOMPARE(record.getSaturation(), 0);
    QCOMPARE(record.getHue(), 0);
    QCOMPARE(record.getContrast(), 0);
    QCOMPARE(record.getDeviceId(), 0);
    QCOMPARE(record.getModeOption(), 0);
    // The one number here that doesn't start at zero.
    QCOMPARE(record.getSwitchOption(), 1);
    QVERIFY(record.getChannelUid().isEmpty());
    QVERIFY(!record.getReceiver());
}

// The panel that receives the answers may go first; the record must not
// hand out a dangling receiver then.
void TestPictureParam::receiverIsNotOwned()
{
    ZqPictureParamManager record;
    auto *panel = new QObject;
    record.setReceiver(panel);
    // Read back first, since a record that never stored the receiver would also pass the null
    // check below.
    QCOMPARE(record.getReceiver(), panel);
    delete panel;
    QVERIFY(!record.getReceiver());
}

CORVANE_TEST_MAIN(TestPictureParam)
#include "tst_pictureparam.moc"

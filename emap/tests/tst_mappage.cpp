#include <QtTest>
class TestMapPage : public QObject
{
    Q_OBJECT
};
QTEST_MAIN(TestMapPage)
#include "tst_mappage.moc"

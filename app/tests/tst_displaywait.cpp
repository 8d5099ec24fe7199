#include "CorvaneTestMain.h"
#include "DisplayWait.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QtTest>

// What a start in place for a slow display runs.
class TestDisplayWait : public QObject
{
    Q_OBJECT

private slots:
    void startInPlaceRunsTheProgramFileByItsName();
};

// Started through the /proc link, the new start would be named "exe" (its
// process name is the file name it was started by): desktop tools and
// pidof would not find the program. It runs the real file instead.
void TestDisplayWait::startInPlaceRunsTheProgramFileByItsName()
{
    const QString path = QString::fromLocal8Bit(DisplayWait::programPath());
    QVERIFY2(!path.startsWith(QLatin1String("/proc/")), qPrintable(path));
    QCOMPARE(path, QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
    QVERIFY(QFileInfo(path).isExecutable());
}

CORVANE_TEST_GUILESS_MAIN(TestDisplayWait)
#include "tst_displaywait.moc"

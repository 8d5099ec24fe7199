#include "QSystem.h"

#include <QCoreApplication>
#include <QtTest>

// enableHighDpiScaling must run before an application object exists, so this
// test has its own main and no application.
class TestQSystem : public QObject
{
    Q_OBJECT

private slots:
    void highDpiScaling_data();
    void highDpiScaling();
};

void TestQSystem::highDpiScaling_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<bool>("expected");
    QTest::newRow("none set") << QByteArray() << true;
    for (const char *name : { "QT_DEVICE_PIXEL_RATIO", "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_SCALE_FACTOR",
             "QT_SCREEN_SCALE_FACTORS" })
        QTest::newRow(name) << QByteArray(name) << false;
}

void TestQSystem::highDpiScaling()
{
    QFETCH(QByteArray, variable);
    QFETCH(bool, expected);
    for (const char *name : { "QT_DEVICE_PIXEL_RATIO", "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_SCALE_FACTOR",
             "QT_SCREEN_SCALE_FACTORS" })
        qunsetenv(name);
    if (!variable.isEmpty())
        qputenv(variable.constData(), "1");
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, false);

    QSystem::enableHighDpiScaling();
    QCOMPARE(QCoreApplication::testAttribute(Qt::AA_EnableHighDpiScaling), expected);
}

int main(int argc, char **argv)
{
    TestQSystem test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_qsystem.moc"

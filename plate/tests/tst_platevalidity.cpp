// The one validity rule of plate records, at a fixed "now".

#include "CorvaneTestMain.h"
#include "PlateValidity.h"

#include <QtTest>

// Table-driven check of PlateValidity: each row gives a begin and an end string, and one body
// compares both the state and the shown text at the same fixed time, so a change that moves one
// without the other fails here.
class TestPlateValidity : public QObject
{
    Q_OBJECT

private slots:
    void stateAndText_data();
    void stateAndText();
};

namespace {
// The 600 ms matter for the boundary rows: compared to the millisecond, an end of 12:30:45 would
// already lie 0.6 s in the past, yet those rows expect it to be still valid.
const QDateTime kNow(QDate(2026, 6, 15), QTime(12, 30, 45, 600));
const QString kNowText = QStringLiteral("2026-06-15 12:30:45");
} // namespace

void TestPlateValidity::stateAndText_data()
{
    QTest::addColumn<QString>("begin");
    QTest::addColumn<QString>("end");
    // The enum's plain number: 0 permanent, 1 expired, 2 within the period, 3 not yet begun.
    // Reordering the enum breaks these rows.
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    const QString range = QStringLiteral("2020-01-01 00:00:00~2099-12-31 23:59:59");
    QTest::newRow("1970 pair") << "1970-01-01 00:00:00" << "1970-01-01 00:00:00" << 0 << "TK_PermanentValidity";
    QTest::newRow("0000 pair") << "0000-01-01 00:00:00" << "0000-01-01 00:00:00" << 0 << "TK_PermanentValidity";
    QTest::newRow("empty pair") << "" << "" << 0 << "TK_PermanentValidity";
    // Two permanent forms that differ do not make a permanent record; the empty end stays visible
    // as a bare "~".
    QTest::newRow("mixed forms are a period") << "1970-01-01 00:00:00" << "" << 2 << "1970-01-01 00:00:00~";
    QTest::newRow("valid") << "2020-01-01 00:00:00" << "2099-12-31 23:59:59" << 2 << range;
    QTest::newRow("starts tomorrow") << "2026-06-16 12:30:45" << "2099-12-31 23:59:59" << 3 << "TK_NotYetValid";
    QTest::newRow("ended") << "2019-01-01 00:00:00" << "2020-01-01 00:00:00" << 1 << "TK_HaveExpired";
    QTest::newRow("ends at this second") << "2020-01-01 00:00:00" << kNowText << 2
                                         << "2020-01-01 00:00:00~" + kNowText;
    QTest::newRow("begins at this second") << kNowText << "2099-12-31 23:59:59" << 2
                                           << kNowText + "~2099-12-31 23:59:59";
    QTest::newRow("ended a second ago") << "2020-01-01 00:00:00" << "2026-06-15 12:30:44" << 1 << "TK_HaveExpired";
    // An unreadable begin counts as expired even with an end in 2099, while an unreadable end
    // after a past begin counts as valid and is shown as written.
    QTest::newRow("unreadable begin") << "soon" << "2099-12-31 23:59:59" << 1 << "TK_HaveExpired";
    QTest::newRow("unreadable end, past begin") << "2020-01-01 00:00:00" << "never" << 2
                                                << "2020-01-01 00:00:00~never";
}

void TestPlateValidity::stateAndText()
{
    QFETCH(QString, begin);
    QFETCH(QString, end);
    QFETCH(int, state);
    QFETCH(QString, text);
    QCOMPARE(int(PlateValidity::state(begin, end, kNow)), state);
    QCOMPARE(PlateValidity::text(begin, end, kNow), text);
}

CORVANE_TEST_GUILESS_MAIN(TestPlateValidity)
#include "tst_platevalidity.moc"

/*
 * Checks the PTZ value helpers without any widget. Two small builders make points and cruises, a
 * data table feeds the cruise comparison, and the other tests call the preset, type and action
 * code functions directly.
 */
#include "CorvaneTestMain.h"
#include "PtzActionCodes.h"
#include "PtzPresetItem.h"

#include <QtTest>

namespace {

// The last argument goes into `reserved`, the value the cruise comparison must ignore.
ST_TourPoint point(int preset, const char *name, int stay, int fourth)
{
    ST_TourPoint p;
    p.preset_index = preset;
    p.preset_name = name;
    p.presetStay = stay;
    p.reserved = fourth;
    return p;
}

OstrelTour tour(int number, const char *name, std::vector<ST_TourPoint> points)
{
    OstrelTour t;
    t.tour_index = number;
    t.setTourName(name);
    t.setTourPointList(points);
    return t;
}

} // namespace

// The cruise comparison the panel uses before it saves, the preset names,
// the QVariant type names and the action code table.
class TestPtzRecord : public QObject
{
    Q_OBJECT

private slots:
    void toursCompare_data();
    void toursCompare();
    void presetGetsDefaultName();
    void typesTravelByName();
    void actionCodes();
};

// Each row after the first departs from the base cruise in one respect, so a failing row names the
// field at fault. The base here must stay equal to the one in toursCompare().
void TestPtzRecord::toursCompare_data()
{
    QTest::addColumn<OstrelTour>("other");
    QTest::addColumn<bool>("isSame");
    const OstrelTour base = tour(2, "Patrol", { point(1, "Door", 5, 0), point(3, "Gate", 7, 0) });
    QTest::newRow("identical") << base << true;
    // Both points change their fourth value, yet the cruises still count as the same.
    QTest::newRow("fourth value differs")
        << tour(2, "Patrol", { point(1, "Door", 5, 9), point(3, "Gate", 7, -99999) }) << true;
    QTest::newRow("dwell differs") << tour(2, "Patrol", { point(1, "Door", 6, 0), point(3, "Gate", 7, 0) })
                                   << false;
    QTest::newRow("preset differs") << tour(2, "Patrol", { point(2, "Door", 5, 0), point(3, "Gate", 7, 0) })
                                    << false;
    QTest::newRow("preset name differs")
        << tour(2, "Patrol", { point(1, "Dock", 5, 0), point(3, "Gate", 7, 0) }) << false;
    QTest::newRow("point missing") << tour(2, "Patrol", { point(1, "Door", 5, 0) }) << false;
    QTest::newRow("number differs") << tour(3, "Patrol", { point(1, "Door", 5, 0), point(3, "Gate", 7, 0) })
                                    << false;
    QTest::newRow("name differs") << tour(2, "Round", { point(1, "Door", 5, 0), point(3, "Gate", 7, 0) })
                                  << false;
}

void TestPtzRecord::toursCompare()
{
    QFETCH(OstrelTour, other);
    QFETCH(bool, isSame);
    const OstrelTour base = tour(2, "Patrol", { point(1, "Door", 5, 0), point(3, "Gate", 7, 0) });
    QCOMPARE(isSameTour(base, other), isSame);
    // The swapped call checks symmetry; in the "point missing" row it puts the shorter list first.
    QCOMPARE(isSameTour(other, base), isSame);
}

void TestPtzRecord::presetGetsDefaultName()
{
    // The expected text holds the bare key because no translation is loaded. The number 3 goes
    // into the name, not the id 4.
    QCOMPARE(PtzPresetItem::make(4, 3, QString()).presetName, QStringLiteral("TK_Preset3"));
    QCOMPARE(PtzPresetItem::make(4, 3, QStringLiteral("Gate")).presetName, QStringLiteral("Gate"));
    QCOMPARE(PtzPresetItem::make(4, 3, QString()).presetId, 4);
}

void TestPtzRecord::typesTravelByName()
{
    registerPtzMetaTypes();
    // The second call checks that registering again leaves the names usable.
    registerPtzMetaTypes();
    // The registered name differs from the C++ type name, so the lookup by text must lead to the
    // same type id.
    QCOMPARE(QMetaType::type("presetList"), qMetaTypeId<PtzPresetList>());
    QCOMPARE(QMetaType::type("OstrelTour"), qMetaTypeId<OstrelTour>());
    QCOMPARE(QMetaType::type("OstrelTourList"), qMetaTypeId<OstrelTourList>());
    const PtzPresetList presets { PtzPresetItem::make(1, 5, QStringLiteral("Lobby")) };
    QCOMPARE(QVariant::fromValue(presets).value<PtzPresetList>(), presets);
}

void TestPtzRecord::actionCodes()
{
    QCOMPARE(PtzAction::stopOf(PtzAction::ZoomIn), 10);
    QCOMPARE(PtzAction::stopOf(PtzAction::AutoFocus), 58);
    // Holds starts and stops of motions (0 and 1, 9 and 10, 57 and 58) as well as one-shots such
    // as 33 and 60.
    for (int code : { 0, 1, 9, 10, 14, 29, 33, 44, 45, 53, 56, 57, 58, 59, 60 })
        QVERIFY2(PtzAction::isKnown(code), qPrintable(QString::number(code)));
    // These lie in the gaps and past both ends of the table. 34 and 46 also show that one-shots
    // get no stop code: 33 + 1 and 45 + 1 stay unknown.
    for (int code : { -1, 8, 13, 30, 32, 34, 46, 52, 61 })
        QVERIFY2(!PtzAction::isKnown(code), qPrintable(QString::number(code)));
}

CORVANE_TEST_GUILESS_MAIN(TestPtzRecord)
#include "tst_ptzrecord.moc"

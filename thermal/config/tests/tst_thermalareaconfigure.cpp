/*
 * Loads a made-up five-area response into the measuring-area page, then changes cell texts, the
 * row selection or the preview's drawing and checks the code and group that getThermalAreaInfo()
 * gives back. A host widget, a preview and a page are built anew before each test function and
 * data row, so no drawing or edit carries over. The page takes part in drawing once setVideoWin()
 * has given it the preview; the last test uses a second page without that call. A result of 0
 * means the rows were accepted, and the negative codes tell apart the reasons for refusing them.
 */
#include "CorvaneTestMain.h"
#include "RecordingCommandSink.h"
#include "RegisterDevConfig.h"
#include "ThermalAreaConfigureWiget.h"
#include "ThermalVideoWin.h"
#include "VideoSubWinFactory.h"
#include "ZqThermalTableView.h"

#include <QComboBox>
#include <QTableWidget>
#include <QtTest>

namespace {

// Default limits pass the page's checks: warning 45 lies below alarm 50, and emissivity is 0.95.
// The points zigzag so that neighbours differ in x and y: four of them are (10,10), (30,25),
// (50,10) and (70,25). With a pointCount of 0 the list stays empty.
ST_ThermalAreaEntry area(int id, int shape, int pointCount, bool isUsed = true)
{
    ST_ThermalAreaEntry entry;
    entry.area_id = id;
    entry.area_name = "Area " + std::to_string(id);
    entry.alarm_enable = 1;
    entry.alarm_type = 1;
    entry.warning_value = 45.0f;
    entry.alarm_value = 50.0f;
    entry.emissivity = 0.95f;
    entry.distance = 5.0f;
    entry.in_use = isUsed ? 1 : 0;
    entry.shape_type = shape;
    for (int i = 0; i < pointCount; ++i) {
        ST_ThermalPoint point;
        point.x = 10 + 20 * i;
        point.y = 10 + 15 * (i % 2);
        entry.points.push_back(point);
    }
    return entry;
}

// The five areas of a thermal channel: the full view, a polygon, a line, a
// point and an unused polygon without points.
OstrelGetThermalAreaInfoResponseMessage fiveAreas(int polygonPoints = 4)
{
    OstrelThermalTemperatureParam group;
    group.measure_mode = 0;
    // A value that can be recognised later: the tests expect 7 back from the page, which shows
    // that the field is carried through and not reset.
    group.param_reserved = 7;
    // The area id is one more than its row, so area 2 is row 1. Only this polygon's point count
    // can be varied by the caller.
    group.areas = { area(1, 3, 4), area(2, 4, polygonPoints), area(3, 2, 2), area(4, 1, 1), area(5, 4, 0, false) };
    OstrelGetThermalAreaInfoResponseMessage response;
    response.entries.push_back(group);
    return response;
}

} // namespace

// The measuring-area page: what it loads into its rows, which rows it
// refuses to send and why, and what it sends.
class TestThermalAreaConfigure : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void checksTheRows_data();
    void checksTheRows();
    void drawnVerticesAreCutToWholePercent();
    void selectingARowDrawsItsStoredShape();
    void onlyTheFirstGroupIsUsed();
    void withoutPreviewNothingIsDrawn();

private:
    QTableWidget *table() const { return m_page->table()->tableWidget(); }
    void select(int row)
    {
        // Setting the current cell is what makes the page react to a row. A QCOMPARE that fails
        // here returns from this helper alone; the calling test runs on.
        table()->setCurrentCell(row, 1);
        QCOMPARE(m_page->table()->currentRow(), row);
    }

    // Held by value and handed to the preview's factory by address, so it outlives the preview
    // that cleanup() deletes.
    RecordingCommandSink m_sink;
    // Parent, and so owner, of the preview and the page; neither may be deleted separately.
    QWidget *m_host = nullptr;
    ThermalVideoWin *m_preview = nullptr;
    ThermalAreaConfigureWiget *m_page = nullptr;
};

void TestThermalAreaConfigure::initTestCase()
{
    registerDevConfigPages();
}

void TestThermalAreaConfigure::init()
{
    m_host = new QWidget;
    m_host->resize(1000, 500);
    m_preview = new ThermalVideoWin(m_host);
    m_preview->factory()->setCommandSink(&m_sink);
    m_preview->setGeometry(0, 0, 500, 400);
    m_page = new ThermalAreaConfigureWiget(m_host);
    m_page->setGeometry(510, 0, 480, 400);
    m_host->show();
    // If the window isn't exposed, the check fails and QtTest doesn't run the test function that
    // would follow.
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
    m_preview->initTransparentRect(true);
    m_preview->setDrawMode(112);
    // Comes last, when the preview already has its sink, its overlay and its draw mode.
    m_page->setVideoWin(m_preview);
}

void TestThermalAreaConfigure::cleanup()
{
    // Takes the preview and the page along as children. Their pointers keep the old addresses
    // until the next init() sets them.
    delete m_host;
    m_host = nullptr;
}

void TestThermalAreaConfigure::checksTheRows_data()
{
    QTest::addColumn<int>("polygonPoints"); // stored points of the used polygon, row 1
    QTest::addColumn<int>("row"); // the row whose texts change
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("alarm");
    QTest::addColumn<QString>("emissivity");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("result");

    // Also covers the unused polygon in row 4: it has no points, yet the group is accepted, so the
    // point count isn't demanded of unused rows.
    QTest::newRow("as loaded") << 4 << 1 << "45.00" << "50.00" << "0.95" << 0 << 0;
    // Two points are too few for a used polygon, and the stored points are checked even though
    // another row is selected.
    QTest::newRow("used polygon of two points, not selected") << 2 << 1 << "45.00" << "50.00" << "0.95" << 0 << -4;
    QTest::newRow("selected used line, nothing drawn") << 4 << 2 << "45.00" << "50.00" << "0.95" << 2 << -1;
    // Limits are checked on unused rows too: 50 above 40 is refused although the row isn't in use.
    // The next row shows that equal values are refused as well, so the warning must lie strictly
    // below the alarm.
    QTest::newRow("unused row, warning above alarm") << 4 << 4 << "50" << "40" << "0.95" << 0 << -2;
    QTest::newRow("warning equals alarm") << 4 << 3 << "40" << "40" << "0.95" << 0 << -2;
    // These four rows pin both ends of the emissivity range: 0.09 and 1.00 are refused, 0.10 and
    // 0.99 are accepted.
    QTest::newRow("emissivity 0.09") << 4 << 4 << "45" << "50" << "0.09" << 0 << -3;
    QTest::newRow("emissivity 1.00") << 4 << 3 << "45" << "50" << "1.00" << 0 << -3;
    QTest::newRow("emissivity 0.10") << 4 << 3 << "45" << "50" << "0.10" << 0 << 0;
    QTest::newRow("emissivity 0.99") << 4 << 4 << "45" << "50" << "0.99" << 0 << 0;
}

void TestThermalAreaConfigure::checksTheRows()
{
    QFETCH(int, polygonPoints);
    QFETCH(int, row);
    QFETCH(QString, warning);
    QFETCH(QString, alarm);
    QFETCH(QString, emissivity);
    QFETCH(int, selected);
    QFETCH(int, result);
    m_page->setThermalAreaInfo(fiveAreas(polygonPoints));
    QCOMPARE(m_page->table()->rowCount(), 5);
    // The texts are written straight into the cells after loading, as typing would leave them, so
    // the page has to read the limits back from the table.
    table()->item(row, ThermalAreaConfigureWiget::WarningColumn)->setText(warning);
    table()->item(row, ThermalAreaConfigureWiget::AlarmColumn)->setText(alarm);
    table()->item(row, ThermalAreaConfigureWiget::EmissivityColumn)->setText(emissivity);
    select(selected);
    // The stored shape of a selected row is shown; the operator erased it.
    m_preview->clearArea(true);
    OstrelThermalTemperatureParam group;
    QCOMPARE(m_page->getThermalAreaInfo(group), result);
    if (result == 0) {
        QCOMPARE(int(group.areas.size()), 5);
        QCOMPARE(group.param_reserved, 7);
        // Clearing the preview didn't touch the polygon, because the selected row is the full view
        // whenever the result is 0: four points in, four out.
        QCOMPARE(group.areas[1].points.size(), size_t(polygonPoints));
        // An unused area stays in the group with its flag at 0; it isn't dropped.
        QCOMPARE(group.areas[4].in_use, 0);
    }
}

void TestThermalAreaConfigure::drawnVerticesAreCutToWholePercent()
{
    m_page->setThermalAreaInfo(fiveAreas());
    select(1);
    m_preview->clearArea(true);
    // The fractions are chosen to tell cutting from rounding: 37.9 must become 37, not 38, and
    // 70.99 must become 70, not 71. Three vertices against four stored ones show that the drawing
    // replaces the stored shape.
    m_preview->setPolygons({ QPolygonF({ { 37.9, 10.2 }, { 60.5, 10.0 }, { 50.0, 70.99 } }) });
    OstrelThermalTemperatureParam group;
    QCOMPARE(m_page->getThermalAreaInfo(group), 0);
    QCOMPARE(group.measure_mode, 0);
    QCOMPARE(group.param_reserved, 7);
    const std::vector<ST_ThermalPoint> &points = group.areas[1].points;
    QCOMPARE(points.size(), size_t(3));
    QCOMPARE(points[0].x, 37);
    QCOMPARE(points[0].y, 10);
    QCOMPARE(points[2].y, 70);
    // Kept for the next write of this page.
    QCOMPARE(m_page->workingAreas()[1].points.size(), size_t(3));
    QCOMPARE(m_page->workingAreas()[1].points[0].x, 37);
    // The full view's rectangle is never taken from the preview.
    QCOMPARE(group.areas[0].points.size(), size_t(4));
}

void TestThermalAreaConfigure::selectingARowDrawsItsStoredShape()
{
    m_page->setThermalAreaInfo(fiveAreas());
    QVector<QPolygonF> drawn;
    select(3); // the point
    // The list is emptied before every later call, so a polygon left from an earlier one can't
    // satisfy the counts.
    m_preview->getPolygons(drawn);
    QCOMPARE(drawn.size(), 1);
    QCOMPARE(drawn[0].size(), 1);
    drawn.clear();
    select(1); // the polygon, drawn alone
    m_preview->getPolygons(drawn);
    QCOMPARE(drawn.size(), 1);
    QCOMPARE(drawn[0].size(), 4);
    // The second stored point has x = 10 + 20 * 1 = 30. Rounding allows for a small deviation in
    // the coordinates the preview returns.
    QCOMPARE(qRound(drawn[0][1].x()), 30);
    drawn.clear();
    select(0); // the full view: nothing changes
    m_preview->getPolygons(drawn);
    QCOMPARE(drawn.size(), 1);
    // A new shape type clears the preview for a new drawing.
    select(2);
    auto *shape = qobject_cast<QComboBox *>(table()->cellWidget(2, ThermalAreaConfigureWiget::TypeColumn));
    // Row 2 holds a line, so choosing the polygon's code is a real change; a combo box sends no
    // change signal when its current index is set again.
    shape->setCurrentIndex(shape->findData(QStringLiteral("4")));
    drawn.clear();
    m_preview->getPolygons(drawn);
    QVERIFY(drawn.isEmpty());
}

void TestThermalAreaConfigure::onlyTheFirstGroupIsUsed()
{
    OstrelGetThermalAreaInfoResponseMessage response = fiveAreas();
    OstrelThermalTemperatureParam second;
    second.measure_mode = 2;
    second.param_reserved = 9;
    // Differs from the first group in mode, reserved value and size. Joined groups would give six
    // rows and the second alone would give one, so five rows prove that the first was taken.
    second.areas = { area(9, 3, 4) };
    response.entries.push_back(second);
    m_page->setThermalAreaInfo(response);
    QCOMPARE(m_page->table()->rowCount(), 5);
    QCOMPARE(m_page->measureMode(), 0);
    OstrelThermalTemperatureParam group;
    QCOMPARE(m_page->getThermalAreaInfo(group), 0);
    QCOMPARE(int(group.areas.size()), 5);
    QCOMPARE(group.param_reserved, 7);
    // An answer without groups leaves the page as it was.
    m_page->setThermalAreaInfo(OstrelGetThermalAreaInfoResponseMessage());
    QCOMPARE(m_page->table()->rowCount(), 5);
}

void TestThermalAreaConfigure::withoutPreviewNothingIsDrawn()
{
    // Never given a preview. The host owns it, so cleanup() removes it.
    auto *page = new ThermalAreaConfigureWiget(m_host);
    OstrelThermalTemperatureParam group;
    QCOMPARE(page->getThermalAreaInfo(group), 0); // nothing loaded: an empty group
    QVERIFY(group.areas.empty());
    page->setThermalAreaInfo(fiveAreas());
    page->table()->tableWidget()->setCurrentCell(2, 1);
    // Row 2 is a used line, and a selected row needs a drawing, which can't exist without a
    // preview. Moving to the full view lifts the refusal, and the line then goes out with its two
    // stored points.
    QCOMPARE(page->getThermalAreaInfo(group), -1);
    page->table()->tableWidget()->setCurrentCell(0, 1);
    QCOMPARE(page->getThermalAreaInfo(group), 0);
    QCOMPARE(group.areas[2].points.size(), size_t(2));
}

CORVANE_TEST_MAIN(TestThermalAreaConfigure)
#include "tst_thermalareaconfigure.moc"

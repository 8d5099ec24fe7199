/*
 * Tests the PTZ widgets on their own: mouse and text input goes in, and emitted signals or
 * returned data are compared. The geometry functions are called directly with rows of points; the
 * pad is clicked at offsets from its middle. The editors receive lists through setActionData, are
 * changed through their child widgets and answer through getActionData, which also writes the
 * chosen number or position through its pointer. The panorama and fisheye tools come from the
 * registry as plain widgets, so their slots and signals are reached by name. Tests share no
 * widgets, but the tools must be registered first.
 */
#include "CorvaneTestMain.h"
#include "CuriseActionListWidget.h"
#include "FisheyeToolWidget.h"
#include "FormPTZBallWidget.h"
#include "PTZActionListWidget.h"
#include "PanoramaToolWidget.h"
#include "PresetActionListWidget.h"
#include "PtzPadGeometry.h"
#include "RegisterPtzTools.h"

#include <LiveViewToolRegistry.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

// The fourth value goes into reserved. The test that reorders points gives it distinct values, to
// show that a point moves as a whole.
ST_TourPoint point(int preset, const char *name, int stay, int fourth)
{
    ST_TourPoint p;
    p.preset_index = preset;
    p.preset_name = name;
    p.presetStay = stay;
    p.reserved = fourth;
    return p;
}

// The number is the tour's own and need not match the cruise's position in a list: a list may
// start with tour 1.
OstrelTour tour(int number, const char *name, std::vector<ST_TourPoint> points)
{
    OstrelTour t;
    t.tour_index = number;
    t.setTourName(name);
    t.setTourPointList(points);
    return t;
}

QStringList itemsOf(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// The codes a pad emitted.
QList<int> codes(const QSignalSpy &spy)
{
    QList<int> list;
    for (const QList<QVariant> &args : spy)
        list << args.at(0).toInt();
    return list;
}

} // namespace

// The direction pad, the drag bounds, the preset and cruise editors and the
// panorama and fisheye tools, without a platform.
class TestPtzWidgets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sectorOfPoint_data();
    void sectorOfPoint();
    void padPressAndRelease_data();
    void padPressAndRelease();
    void padCentreLatches();
    void disabledPadSendsNothing();
    void dragStaysInsideHost_data();
    void dragStaysInsideHost();
    void presetEditorLists_data();
    void presetEditorLists();
    void presetEditorSavesChosenNumber();
    void frameSaveAndClear();
    void cruiseEditorLoadsAndFillsEmptyCruise();
    void cruiseEditorNumbersAndNamesAsThePanel();
    void cruiseEditorNamesAndDwell_data();
    void cruiseEditorNamesAndDwell();
    void cruiseEditorLimitsAndMoves();
    void cruiseEditorWithoutCruiseChangesNothing();
    void fisheyeMounts();
    void panoramaModesAndCruise();
    void toolsCloseForTheirWindow();

private:
    std::unique_ptr<FormPTZBallWidget> makePad();
};

void TestPtzWidgets::initTestCase()
{
    registerPtzTools();
    QVERIFY(LiveViewToolRegistry::hasTool(LiveViewToolRegistry::PtzPanelTool));
    QVERIFY(LiveViewToolRegistry::hasTool(LiveViewToolRegistry::FourEyeTool));
    QVERIFY(LiveViewToolRegistry::hasTool(LiveViewToolRegistry::FishEyeTool));
}

void TestPtzWidgets::sectorOfPoint_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("sector");
    QTest::addColumn<int>("code");
    // y grows downwards as on a widget, so a negative y lies above the centre. Sectors run
    // clockwise from 1 at the bottom through 3 on the left, 5 at the top and 7 on the right; 0 is
    // the centre and -1 lies outside. The codes follow a different order.
    QTest::newRow("up-right (10, -10)") << QPoint(10, -10) << 6 << 24;
    QTest::newRow("down-left (-10, 10)") << QPoint(-10, 10) << 2 << 26;
    QTest::newRow("down-right (10, 10)") << QPoint(10, 10) << 8 << 28;
    QTest::newRow("straight right") << QPoint(40, 0) << 7 << 20;
    // Three units at a distance of 40 is about 4 degrees, which still counts as straight right.
    QTest::newRow("right, a little above") << QPoint(40, -3) << 7 << 20;
    QTest::newRow("right, a little below") << QPoint(40, 3) << 7 << 20;
    QTest::newRow("straight up") << QPoint(0, -40) << 5 << 14;
    QTest::newRow("straight down") << QPoint(0, 40) << 1 << 16;
    QTest::newRow("left") << QPoint(-40, 0) << 3 << 18;
    QTest::newRow("up-left") << QPoint(-30, -30) << 4 << 22;
    // The centre has the same code as up-right, 24.
    QTest::newRow("centre point") << QPoint(0, 0) << 0 << 24;
    // The distance is about 85, beyond the radius of 80 that a size of 160 gives.
    QTest::newRow("outside the disc") << QPoint(60, 60) << -1 << -1;
}

void TestPtzWidgets::sectorOfPoint()
{
    QFETCH(QPoint, at);
    QFETCH(int, sector);
    QFETCH(int, code);
    QCOMPARE(PtzPadGeometry::sectorOf(at.x(), at.y(), 160), sector);
    QCOMPARE(PtzPadGeometry::codeOfSector(sector), code);
    // With a size of 0 no point is inside, the centre included.
    QCOMPARE(PtzPadGeometry::sectorOf(at.x(), at.y(), 0), -1);
    // Inside the centre picture every point is the centre.
    QCOMPARE(PtzPadGeometry::sectorOf(at.x(), at.y(), 160, QRect(-100, -100, 200, 200)), sector < 0 ? -1 : 0);
}

// The pad is not shown, so grab() has to trigger the painting; a press before it would meet
// pictures not yet placed. At 203 pixels the middle is 203 / 2 = 101, the point the pad tests
// count their offsets from.
std::unique_ptr<FormPTZBallWidget> TestPtzWidgets::makePad()
{
    auto pad = std::make_unique<FormPTZBallWidget>(nullptr, true);
    pad->resize(203, 203); // a disc of 200
    pad->grab(); // the first paint places the pictures
    return pad;
}

void TestPtzWidgets::padPressAndRelease_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<QList<int>>("sent");
    const QPoint c(101, 101);
    // 24 is also the centre's code; the 25 on release shows that (111, 91) was taken as an arrow,
    // since a first centre click sends no stop.
    QTest::newRow("up-right") << c + QPoint(10, -10) << c + QPoint(10, -10) << QList<int> { 24, 25 };
    QTest::newRow("down-left") << c + QPoint(-10, 10) << c + QPoint(-10, 10) << QList<int> { 26, 27 };
    QTest::newRow("down-right") << c + QPoint(10, 10) << c + QPoint(10, 10) << QList<int> { 28, 29 };
    QTest::newRow("right") << c + QPoint(60, 0) << c + QPoint(60, 0) << QList<int> { 20, 21 };
    // The release at the corner is outside the disc but still sends 15, or the camera would go on
    // turning up.
    QTest::newRow("released outside the disc")
        << c + QPoint(0, -60) << QPoint(202, 202) << QList<int> { 14, 15 };
    QTest::newRow("pressed outside") << QPoint(2, 2) << QPoint(2, 2) << QList<int>();
}

void TestPtzWidgets::padPressAndRelease()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(QList<int>, sent);
    auto pad = makePad();
    QSignalSpy spy(pad.get(), &FormPTZBallWidget::controlDirection);
    QTest::mousePress(pad.get(), Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseRelease(pad.get(), Qt::LeftButton, Qt::NoModifier, release);
    // Each stop code is its start code plus 1.
    QCOMPARE(codes(spy), sent);
}

void TestPtzWidgets::padCentreLatches()
{
    auto pad = makePad();
    QSignalSpy spy(pad.get(), &FormPTZBallWidget::controlDirection);
    const QPoint centre(101, 101);
    QTest::mouseClick(pad.get(), Qt::LeftButton, Qt::NoModifier, centre);
    QCOMPARE(codes(spy), (QList<int> { 24 })); // keeps turning
    QVERIFY(pad->isLatched());
    // The second click sends 24 once more on the press and the stop 25 on the release. The spy has
    // not been cleared, so the first 24 is still in front.
    QTest::mouseClick(pad.get(), Qt::LeftButton, Qt::NoModifier, centre);
    QCOMPARE(codes(spy), (QList<int> { 24, 24, 25 }));
    // The owner's stop clears the latch; the next release sends the stop.
    spy.clear();
    QTest::mouseClick(pad.get(), Qt::LeftButton, Qt::NoModifier, centre);
    // The slot itself sends nothing: the list below holds one 24 from the click before and one 25
    // from the release after. That click is outside the disc, where the press has no code.
    pad->slot_stopHorizontalRotation();
    QTest::mouseClick(pad.get(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QCOMPARE(codes(spy), (QList<int> { 24, 25 }));
    // An arrow pressed while latched clears the latch.
    spy.clear();
    QTest::mouseClick(pad.get(), Qt::LeftButton, Qt::NoModifier, centre);
    // No 25 comes between 24 and 18: the arrow's command takes over and its own 19 ends the
    // movement.
    QTest::mouseClick(pad.get(), Qt::LeftButton, Qt::NoModifier, centre + QPoint(-60, 0));
    QCOMPARE(codes(spy), (QList<int> { 24, 18, 19 }));
}

void TestPtzWidgets::disabledPadSendsNothing()
{
    auto pad = makePad();
    pad->setControlEnabled(false);
    QSignalSpy spy(pad.get(), &FormPTZBallWidget::controlDirection);
    // 60 to the right of the middle, then the middle itself, so that both an arrow and the latch
    // are tried.
    QTest::mouseClick(pad.get(), Qt::LeftButton, Qt::NoModifier, QPoint(161, 101));
    QTest::mouseClick(pad.get(), Qt::LeftButton, Qt::NoModifier, QPoint(101, 101));
    QCOMPARE(spy.count(), 0);
}

void TestPtzWidgets::dragStaysInsideHost_data()
{
    QTest::addColumn<QPoint>("wanted");
    QTest::addColumn<QPoint>("placed");
    // A host at (100, 50) with an area of 800 x 600 and a tool of 238 x 300.
    QTest::newRow("inside") << QPoint(300, 200) << QPoint(300, 200);
    // Right limit: 100 + 800 - 238 = 662, where the tool's right edge meets the area's.
    QTest::newRow("past the right edge") << QPoint(900, 200) << QPoint(662, 200);
    // Bottom limit: 50 + 600 - 300 = 350.
    QTest::newRow("past the bottom edge") << QPoint(300, 700) << QPoint(300, 350);
    QTest::newRow("past the top left") << QPoint(-5, -5) << QPoint(100, 50);
}

void TestPtzWidgets::dragStaysInsideHost()
{
    QFETCH(QPoint, wanted);
    QFETCH(QPoint, placed);
    QCOMPARE(PtzPadGeometry::clampedDragPosition(wanted, QPoint(100, 50), QSize(800, 600), QSize(238, 300)),
        placed);
}

void TestPtzWidgets::presetEditorLists_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("name");
    // The key is a position counted from 0, not a preset number: key 1 is the second preset,
    // number 3. The box lists the numbers up to the maximum of 5, with names where a preset
    // exists.
    QTest::newRow("key 1") << 1 << QStringList { "1 Door", "2", "3 Gate", "4", "5" } << "3 Gate"
                           << "Gate";
    // A key beyond the list (the panel's row of a preset just added)
    // selects the first entry; the names stay.
    QTest::newRow("key = size") << 2 << QStringList { "1 Door", "2", "3 Gate", "4", "5" } << "1 Door"
                                << "Door";
}

void TestPtzWidgets::presetEditorLists()
{
    QFETCH(int, key);
    QFETCH(QStringList, items);
    QFETCH(QString, selected);
    QFETCH(QString, name);
    PresetActionListWidget editor;
    editor.setMaxCount(5);
    const PtzPresetList presets { PtzPresetItem::make(1, 1, "Door"), PtzPresetItem::make(3, 3, "Gate") };
    editor.setActionData(key, QVariant::fromValue(presets));
    auto *combo = editor.findChild<QComboBox *>("comboBoxPreset");
    QCOMPARE(itemsOf(combo), items);
    QCOMPARE(combo->currentText(), selected);
    QCOMPARE(editor.findChild<QLineEdit *>("lineEditPresetName")->text(), name);
}

void TestPtzWidgets::presetEditorSavesChosenNumber()
{
    PresetActionListWidget editor;
    editor.setMaxCount(5);
    editor.setActionData(1,
        QVariant::fromValue(
            PtzPresetList { PtzPresetItem::make(1, 1, "Door"), PtzPresetItem::make(3, 3, "Gate") }));
    auto *combo = editor.findChild<QComboBox *>("comboBoxPreset");
    combo->setCurrentIndex(1); // "2": no preset yet
    editor.findChild<QLineEdit *>("lineEditPresetName")->setText("Lobby side");
    int number = -1;
    const PtzPresetList saved = editor.getActionData(&number).value<PtzPresetList>();
    QCOMPARE(number, 2);
    QCOMPARE(saved.size(), 3);
    // The new preset 2 is appended behind 3, not sorted in.
    QCOMPARE(saved.last(), PtzPresetItem::make(1, 2, "Lobby side"));
    combo->setCurrentIndex(2); // "3 Gate" is renamed in place
    editor.findChild<QLineEdit *>("lineEditPresetName")->setText("Gate east");
    // The size stays 3 because the first call kept number 2 in the editor's own list; the rename
    // alone would give 2 entries.
    const PtzPresetList renamed = editor.getActionData(&number).value<PtzPresetList>();
    QCOMPARE(renamed.size(), 3);
    QCOMPARE(renamed[1].presetName, QString("Gate east"));
}

void TestPtzWidgets::frameSaveAndClear()
{
    PTZActionListWidget frame;
    frame.initForm();
    frame.initForm(); // a second run adds no connection
    QSignalSpy quit(&frame, &PTZActionListWidget::quitUi);
    QSignalSpy saved(&frame, &PTZActionListWidget::saveData);
    QSignalSpy deleted(&frame, &PTZActionListWidget::signal_DelData);
    frame.findChild<QPushButton *>("buttonReturn")->click();
    QCOMPARE(quit.count(), 0); // no editor yet
    // The type is chosen first, as there is no editor to take the count and the data before it.
    frame.setActionType(0);
    frame.setMaxCount(5);
    frame.setActionData(0, QVariant::fromValue(PtzPresetList { PtzPresetItem::make(1, 1, "Door") }));
    frame.findChild<QPushButton *>("buttonSave")->click();
    // Doubled connections from the second initForm would give 2 here.
    QCOMPARE(saved.count(), 1);
    QCOMPARE(saved.at(0).at(0).toInt(), 1);
    QVERIFY(frame.findChild<QPushButton *>("buttonSave")->isEnabled());
    frame.findChild<QPushButton *>("buttonReturn")->click();
    QCOMPARE(quit.count(), 1);
    // An empty cruise has nothing to save or delete.
    frame.setActionType(1);
    // With no points in the cruise neither button sends anything; the one save counted is still
    // the preset's.
    frame.setActionData(0, QVariant::fromValue(OstrelTourList { tour(0, "", {}) }));
    frame.findChild<QPushButton *>("buttonClear")->click();
    frame.findChild<QPushButton *>("buttonSave")->click();
    QCOMPARE(deleted.count(), 0);
    QCOMPARE(saved.count(), 1);
}

// A camera whose cruises are numbered from 1 (the panel lists them as "2",
// "3 Round", ...) and whose cruise points name their presets by number
// only: the editor shows the cruise chosen in the panel under the panel's
// number, and each point under its preset's name.
void TestPtzWidgets::cruiseEditorNumbersAndNamesAsThePanel()
{
    CuriseActionListWidget editor;
    editor.initForm();
    // Key -100 hands over the presets that cruise points are named from. The other keys used with
    // this editor are the position of the cruise to select.
    editor.setActionData(-100, QVariant::fromValue(PtzPresetList { PtzPresetItem::make(1, 1, "Door") }));
    editor.setActionData(1,
        QVariant::fromValue(OstrelTourList {
            tour(1, "", {}), tour(2, "Round", { point(1, "", 5, 0), point(7, "", 8, 0) }), tour(3, "", {}) }));
    auto *combo = editor.findChild<QComboBox *>("comboBoxCruise");
    auto *table = editor.findChild<QTableWidget *>("tableWidgetPresetList");
    // The number shown is the tour number plus 1: 1, 2 and 3 appear as 2, 3 and 4. An unnamed
    // cruise keeps the space after its number.
    QCOMPARE(itemsOf(combo), (QStringList { "2 ", "3 Round", "4 " }));
    QCOMPARE(combo->currentText(), QString("3 Round"));
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->item(0, 0)->text(), QString("Door"));
    // Preset 7 is not among the presets given, so it falls back to the default name.
    QCOMPARE(table->item(1, 0)->text(), PtzPresetItem::defaultName(7));
    QCOMPARE(table->item(1, 1)->text(), QString("8"));
    // The current row keeps the point's dwell time.
    table->setCurrentCell(1, 0);
    QCOMPARE(editor.findChild<QLineEdit *>("rowStayEdit")->text(), QString("8"));
    // A cruise saved without a name is named by the number it is shown with.
    combo->setCurrentIndex(2);
    // Selecting the blank row of the empty cruise gives it a first point, so there is something to
    // save.
    table->setCurrentCell(0, 0);
    int position = -1;
    const OstrelTour saved = editor.getActionData(&position).value<OstrelTour>();
    // The result is the position in the list, 2, although the tour's number is 3 and its name says
    // 4.
    QCOMPARE(position, 2);
    QCOMPARE(QString::fromStdString(saved.getTourName()), QCoreApplication::translate("CuriseActionListWidget", "TK_Curise") + "4");
}

void TestPtzWidgets::cruiseEditorLoadsAndFillsEmptyCruise()
{
    CuriseActionListWidget editor;
    editor.initForm();
    editor.setActionData(-100,
        QVariant::fromValue(
            PtzPresetList { PtzPresetItem::make(1, 1, "Door"), PtzPresetItem::make(3, 3, "Gate") }));
    editor.setActionData(0,
        QVariant::fromValue(OstrelTourList {
            tour(0, "A", { point(1, "Door", 5, 0), point(3, "Gate", 9, 0) }), tour(1, "B", {}) }));
    auto *combo = editor.findChild<QComboBox *>("comboBoxCruise");
    auto *table = editor.findChild<QTableWidget *>("tableWidgetPresetList");
    QCOMPARE(itemsOf(combo), (QStringList { "1 A", "2 B" }));
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->item(1, 1)->text(), QString("9"));
    combo->setCurrentIndex(1);
    // The single row is blank and stands for a cruise without points, so rowCount() does not tell
    // how many points there are.
    QCOMPARE(table->rowCount(), 1);
    QVERIFY(table->item(0, 0)->text().isEmpty());
    QVERIFY(editor.findChild<QLineEdit *>("lineEditCruise")->text().isEmpty());
    // A click on B's empty row gives B one point of the first preset.
    table->setCurrentCell(0, 0);
    // The edit is in tours() at once, before it is saved; the end of the test shows that changing
    // the selection undoes it.
    QCOMPARE(editor.tours()[1].getTourPointList().size(), size_t(1));
    const ST_TourPoint first = editor.tours()[1].getTourPointList()[0];
    QCOMPARE(first.preset_index, 1);
    QCOMPARE(first.preset_name, std::string("Door"));
    QCOMPARE(first.presetStay, 5);
    QCOMPARE(table->item(0, 0)->text(), QString("Door"));
    QCOMPARE(table->item(0, 1)->text(), QString("5"));
    // Selecting A and back drops the unsaved point.
    combo->setCurrentIndex(0);
    combo->setCurrentIndex(1);
    QVERIFY(editor.tours()[1].getTourPointList().empty());
}

void TestPtzWidgets::cruiseEditorNamesAndDwell_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stay");
    // The point starts with 5, and after refused text it is still 5.
    QTest::newRow("300") << "300" << 5;
    // A plain QString::toInt would accept this as 7; the field does not.
    QTest::newRow("+7") << "+7" << 5;
    QTest::newRow("-1") << "-1" << 5;
    QTest::newRow("12") << "12" << 12;
}

void TestPtzWidgets::cruiseEditorNamesAndDwell()
{
    QFETCH(QString, typed);
    QFETCH(int, stay);
    CuriseActionListWidget editor;
    editor.initForm();
    editor.setActionData(-100, QVariant::fromValue(PtzPresetList { PtzPresetItem::make(1, 1, "Door") }));
    editor.setActionData(2,
        QVariant::fromValue(
            OstrelTourList { tour(0, "A", {}), tour(1, "B", {}), tour(2, "", { point(1, "Door", 5, 0) }) }));
    auto *table = editor.findChild<QTableWidget *>("tableWidgetPresetList");
    table->setCurrentCell(0, 0);
    auto *dwell = table->findChild<QLineEdit *>("rowStayEdit");
    QVERIFY(dwell);
    // QLineEdit does not apply a validator to setText, so a check that works only on typed keys
    // would not be enough here.
    dwell->setText(typed);
    QCOMPARE(table->item(0, 1)->text(), QString::number(stay));
    QCOMPARE(editor.tours()[2].getTourPointList()[0].presetStay, stay);
    int number = -1;
    const OstrelTour saved = editor.getActionData(&number).value<OstrelTour>();
    QCOMPARE(number, 2);
    // The empty name is filled in from tour number 2 plus 1; without a translation the key itself
    // appears.
    QCOMPARE(QString::fromStdString(saved.getTourName()), QString("TK_Curise3"));
    QCOMPARE(saved.getTourPointList()[0].presetStay, stay);
}

void TestPtzWidgets::cruiseEditorLimitsAndMoves()
{
    CuriseActionListWidget editor;
    editor.initForm();
    editor.setMaxCount(3);
    editor.setActionData(-100,
        QVariant::fromValue(
            PtzPresetList { PtzPresetItem::make(1, 1, "Door"), PtzPresetItem::make(3, 3, "Gate") }));
    // 11 and 22 are the fourth values; they have to travel with their points below.
    editor.setActionData(0,
        QVariant::fromValue(
            OstrelTourList { tour(0, "A", { point(1, "Door", 5, 11), point(3, "Gate", 9, 22) }) }));
    auto *table = editor.findChild<QTableWidget *>("tableWidgetPresetList");
    auto *add = editor.findChild<QPushButton *>("PtzButtonAddItem");
    auto *up = editor.findChild<QPushButton *>("PtzButtonUpMoveItem");
    auto *down = editor.findChild<QPushButton *>("PtzButtonDownMoveItem");
    add->click();
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(editor.tours()[0].getTourPointList().size(), size_t(3));
    QVERIFY(!add->isEnabled()); // the third point reached the limit
    // Row 1 down: whole points swap, texts too.
    table->setCurrentCell(0, 0);
    QVERIFY(!up->isEnabled());
    down->click();
    const auto points = editor.tours()[0].getTourPointList();
    QCOMPARE(points[0], point(3, "Gate", 9, 22));
    QCOMPARE(points[1], point(1, "Door", 5, 11));
    QCOMPARE(table->item(0, 0)->text(), QString("Gate"));
    QCOMPARE(table->item(0, 1)->text(), QString("9"));
    // The selection follows the moved point, so further clicks go on moving the same one.
    QCOMPARE(table->currentRow(), 1);
    // Down to one row: remove, up and down are off.
    auto *remove = editor.findChild<QPushButton *>("PtzButtonSubItem");
    // Removes Door, now in row 1; the next removal takes Gate from row 0 and leaves the added
    // point.
    remove->click();
    table->setCurrentCell(0, 0);
    remove->click();
    QCOMPARE(table->rowCount(), 1);
    QVERIFY(!remove->isEnabled());
    QVERIFY(!up->isEnabled());
    QVERIFY(!down->isEnabled());
}

void TestPtzWidgets::cruiseEditorWithoutCruiseChangesNothing()
{
    CuriseActionListWidget editor;
    editor.initForm();
    editor.setActionData(-100, QVariant::fromValue(PtzPresetList { PtzPresetItem::make(1, 1, "Door") }));
    auto *table = editor.findChild<QTableWidget *>("tableWidgetPresetList");
    // With presets but no cruise there is nothing an added point could belong to.
    editor.findChild<QPushButton *>("PtzButtonAddItem")->click();
    table->setCurrentCell(0, 0);
    editor.findChild<QPushButton *>("PtzButtonDownMoveItem")->click();
    QVERIFY(editor.tours().isEmpty());
    // Starts at 0 so that the -1 below is known to be written by the call.
    int number = 0;
    QVERIFY(!editor.getActionData(&number).isValid());
    QCOMPARE(number, -1);
}

void TestPtzWidgets::fisheyeMounts()
{
    std::unique_ptr<QWidget> tool(
        LiveViewToolRegistry::createTool(LiveViewToolRegistry::FishEyeTool, nullptr));
    QVERIFY(tool);
    QSignalSpy mounts(tool.get(), SIGNAL(sendFishEyeMountMode(int)));
    QSignalSpy modes(tool.get(), SIGNAL(sendFishEyeDisplayMode(int, int)));
    // A signal name that does not exist shows only at run time, as the spies are built from text.
    QVERIFY(mounts.isValid() && modes.isValid());
    // Child widgets of a hidden tool count as not visible, so the button check below needs it
    // shown.
    tool->show();
    tool->findChild<QPushButton *>("pushButtonWallMount")->click();
    QCOMPARE(mounts.takeFirst().at(0).toInt(), 2);
    QStringList visible;
    for (QPushButton *b : tool->findChildren<QPushButton *>()) {
        if (b->isVisible() && b->objectName() != "pushButtonClose" && !b->objectName().endsWith("Mount"))
            visible << b->objectName();
    }
    // Sorted because findChildren follows the object tree, not the names.
    visible.sort();
    QCOMPARE(visible, (QStringList { "pushButton180_Show", "pushButtonOriginalShow" }));
    // The player area's mount changes no buttons; the modes follow it.
    QVERIFY(QMetaObject::invokeMethod(tool.get(), "setMountType", Q_ARG(int, 0)));
    QVERIFY(!tool->findChild<QPushButton *>("pushButton360_Show")->isVisible());
    QVERIFY(QMetaObject::invokeMethod(tool.get(), "setMountType", Q_ARG(int, 2)));
    // click() works on hidden buttons too, so modes whose buttons the wall mount hides are checked
    // as well. The signal carries the mount first, then the mode.
    const struct {
        const char *button;
        int mode;
    } wall[] = { { "pushButton4PTZShow", 6 }, { "pushButtonOriginal_3PTZShow", 0 },
        { "pushButtonOriginal_8PTZShow", 0 }, { "pushButton180_Show", 3 } };
    for (const auto &w : wall) {
        tool->findChild<QPushButton *>(w.button)->click();
        const QList<QVariant> args = modes.takeFirst();
        QCOMPARE(args.at(0).toInt(), 2);
        QCOMPARE(args.at(1).toInt(), w.mode);
    }
    QVERIFY(QMetaObject::invokeMethod(tool.get(), "setMountType", Q_ARG(int, 0)));
    // The same button that gave 6 on the wall gives 10 on mount 0: the code depends on mount and
    // button together.
    tool->findChild<QPushButton *>("pushButton4PTZShow")->click();
    QCOMPARE(modes.takeFirst().at(1).toInt(), 10);
    QVERIFY(QMetaObject::invokeMethod(tool.get(), "setDisplayMode", Q_ARG(int, 7)));
    QVERIFY(tool->findChild<QPushButton *>("pushButton360_6PTZShow")->isChecked());
    // Setting a mode from outside marks its button but sends nothing, so the window's state is not
    // echoed back to it.
    QCOMPARE(modes.count(), 0);
}

void TestPtzWidgets::panoramaModesAndCruise()
{
    std::unique_ptr<QWidget> tool(
        LiveViewToolRegistry::createTool(LiveViewToolRegistry::FourEyeTool, nullptr));
    QSignalSpy modes(tool.get(), SIGNAL(sendFourEyeMode(int)));
    QSignalSpy cruise(tool.get(), SIGNAL(sendFourEyeAutoCurise(bool)));
    // isOnRelease marks the buttons that send when let go; the others send on the press, and the
    // count after the release shows they do not send twice.
    const struct {
        const char *button;
        int mode;
        bool isOnRelease;
    } table[] = { { "pushButton_spread", 0, false }, { "pushButton_perspective", 1, true },
        { "pushButton_ball", 2, false }, { "pushButton_fish", 3, false },
        { "pushButton_planetoid", 4, true } };
    for (const auto &row : table) {
        auto *button = tool->findChild<QPushButton *>(row.button);
        QTest::mousePress(button, Qt::LeftButton);
        QCOMPARE(modes.count(), row.isOnRelease ? 0 : 1);
        QTest::mouseRelease(button, Qt::LeftButton);
        QCOMPARE(modes.count(), 1);
        QCOMPARE(modes.takeFirst().at(0).toInt(), row.mode);
    }
    auto *cruiseButton = tool->findChild<QPushButton *>("pushButton_cruise");
    // The tip names what the next click does, not the present state.
    QCOMPARE(cruiseButton->toolTip(), QString("TK_AutoCruise"));
    QTest::mouseClick(cruiseButton, Qt::LeftButton);
    QCOMPARE(cruise.takeFirst().at(0).toBool(), true);
    QCOMPARE(cruiseButton->toolTip(), QString("TK_StopCruise"));
    // Bound to a window whose cruise is off, the next click starts it.
    QVERIFY(QMetaObject::invokeMethod(tool.get(), "setAutoCruiseChecked", Q_ARG(bool, false)));
    QCOMPARE(cruiseButton->toolTip(), QString("TK_AutoCruise"));
    QTest::mouseClick(cruiseButton, Qt::LeftButton);
    // Had setAutoCruiseChecked sent a signal, its false would come first in the list.
    QCOMPARE(cruise.takeFirst().at(0).toBool(), true);
    QVERIFY(QMetaObject::invokeMethod(tool.get(), "setFourEyeMode", Q_ARG(int, 3)));
    QVERIFY(tool->findChild<QPushButton *>("pushButton_fish")->isChecked());
    QCOMPARE(modes.count(), 0);
}

void TestPtzWidgets::toolsCloseForTheirWindow()
{
    std::unique_ptr<QWidget> tool(
        LiveViewToolRegistry::createTool(LiveViewToolRegistry::FourEyeTool, nullptr));
    QWidget window;
    QVERIFY(QMetaObject::invokeMethod(tool.get(), "setVideoWindow", Q_ARG(QWidget *, &window)));
    QWidget *bound = nullptr;
    QVERIFY(QMetaObject::invokeMethod(tool.get(), "videoWindow", Q_RETURN_ARG(QWidget *, bound)));
    QCOMPARE(bound, &window);
    tool->show();
    // The bound widget is a plain QWidget without a window number. 7 is taken as another window's
    // id, while -1 closes the tool.
    QVERIFY(QMetaObject::invokeMethod(tool.get(), "slot_closeTips", Q_ARG(int, 7)));
    QVERIFY(tool->isVisible());
    QVERIFY(QMetaObject::invokeMethod(tool.get(), "slot_closeTips", Q_ARG(int, -1)));
    QVERIFY(!tool->isVisible());
}

CORVANE_TEST_MAIN(TestPtzWidgets)
#include "tst_ptzwidgets.moc"

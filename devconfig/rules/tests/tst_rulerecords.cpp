// The rule records without a page: the ability copy, the conversions between
// the message library's records, the page's records and the overlay's
// figures, the schedule texts and the merge of form and drawing.

#include "CorvaneTestMain.h"
#include "RuleConversion.h"

#include <QtTest>

namespace {

// Feeds hand-filled platform records to RuleConversion::load, in many tests edits the result with
// merge, and checks either the page's record or what save writes back. merge changes the loaded
// info in place from three inputs: the rule kind, the form's rule and the drawn figures. The
// builders below give neighbouring fields different values, so a field that is dropped or swapped
// on the way shows up in a comparison. Round trips compare whole records, while the merge tests
// mostly look at single fields.
ST_AbilityRange range(int min, int max)
{
    ST_AbilityRange out;
    out.supported = true;
    out.min = min;
    out.max = max;
    out.text = "note";
    return out;
}

// Everything is supported here, so an item that stays at its reset value after copyAbility was
// left out because of the kind. All the maxima differ, such as 1000 and 999 for the sizes or 60
// and 600 for the times, which makes a copy from the wrong item visible.
ST_IntelligentAbility fullAbility()
{
    ST_IntelligentAbility a;
    a.opening_supported = a.limit_size_supported = a.path_judgment_supported = a.limit_peoples_supported = true;
    a.upload_info_supported = a.direction_supported = a.bidirection_supported = true;
    a.shape_count = range(1, 4);
    a.target_type = range(0, 2);
    a.limit_type = range(0, 1);
    a.min_size = range(1, 1000);
    a.max_size = range(2, 999);
    a.crossing_time = range(1, 60);
    a.time = range(5, 600);
    a.min_peoples = range(1, 100);
    a.max_peoples = range(2, 99);
    return a;
}

// The part that every rule type here holds in its member rule. Apart from the opening and the
// schedule, its values have no counterpart in the form or the drawing, so they must pass through
// load, merge and save untouched. Each list gets one entry, because an empty list would compare
// equal even if it were lost.
ST_MSGRuleBlock carriedBlock(bool opening)
{
    ST_MSGRuleBlock block;
    block.value_a = 7;
    block.value_b = -3;
    block.text = "carried";
    block.opening = opening;
    block.value_c = 11;
    block.flag = true;
    ST_TimeSection section;
    // Day and times differ from those in formRule, so a test can tell a kept schedule from a
    // replaced one.
    section.day = 3;
    section.start_time = "08-30";
    section.end_time = "17-00";
    block.schedule.push_back(section);
    ST_RuleCarriedPair pair;
    pair.first = 1;
    pair.second = -2;
    block.pairs.push_back(pair);
    ST_RuleCarriedLink link;
    link.n1 = 3;
    link.text = "link";
    link.n5 = -4;
    block.links.push_back(link);
    ST_RuleCarriedAction action;
    action.n2 = 5;
    action.text1 = "a";
    action.text2 = "b";
    action.n6 = 6;
    block.actions.push_back(action);
    ST_RuleCarriedTarget target;
    target.n1 = 8;
    target.text = "t";
    target.n4 = 9;
    block.targets.push_back(target);
    return block;
}

// 12.5 and 40.25 are exact in binary; the other coordinates, such as 33.3, are not. A float
// widened to double and narrowed again gives the same float, so even those must survive a round
// trip unchanged.
std::vector<ST_RulePoint> corners()
{
    std::vector<ST_RulePoint> out;
    for (const QPointF &p : { QPointF(12.5, 40.25), QPointF(33.3, 10.1), QPointF(70.7, 90.9) }) {
        ST_RulePoint point;
        point.x = float(p.x());
        point.y = float(p.y());
        out.push_back(point);
    }
    return out;
}

ST_RuleLine line(int x1, int y1, int x2, int y2)
{
    ST_RuleLine l;
    l.x1 = x1;
    l.y1 = y1;
    l.x2 = x2;
    l.y2 = y2;
    return l;
}

ST_MSGPerimeterParamInfo perimeterInfo()
{
    ST_MSGPerimeterParamInfo info;
    info.leading_flag = true;
    // The two rules differ in opening, upload_info, value1 (5 and 6) and max_size (500 and 501),
    // so that a test can tell which rule a value came from.
    for (int i = 0; i < 2; ++i) {
        ST_MSGPerimeterRule rule;
        rule.upload_info = i == 0;
        rule.rule = carriedBlock(i == 0);
        ST_MSGPerimeterRegion region;
        region.value1 = 5 + i;
        region.limit_target_type = true;
        region.target_type = 2;
        region.value2 = -6;
        region.value3 = 7;
        region.value4 = 8;
        region.limit_size = true;
        region.min_size = 10;
        region.max_size = 500 + i;
        region.points = corners();
        rule.shapes.push_back(region);
        info.rules.push_back(rule);
    }
    return info;
}

// Serves both tripwire kinds, so the second line and its direction are filled as well. The
// direction is a parameter because its conversion depends on the value.
ST_MSGTripWireParamInfo tripInfo(int direction)
{
    ST_MSGTripWireParamInfo info;
    ST_MSGTripWireRule rule;
    rule.rule = carriedBlock(true);
    ST_MSGTripLine entry;
    entry.limit_target_type = true;
    entry.target_type = 1;
    entry.limit_size = true;
    entry.min_size = 3;
    entry.max_size = 30;
    entry.bidirection = true;
    entry.crossing_time = 12;
    entry.direction = direction;
    entry.second_direction = 2;
    entry.line = line(10, 20, 30, 40);
    entry.second_line = line(50, 60, 70, 80);
    rule.shapes.push_back(entry);
    info.rules.push_back(rule);
    return info;
}

ST_MSGLoiterParamInfo loiterInfo()
{
    ST_MSGLoiterParamInfo info;
    info.leading_flag = true;
    ST_MSGLoiterRule rule;
    // upload_info is on while the opening is off, so the two flags cannot be mixed up unnoticed.
    rule.upload_info = true;
    rule.rule = carriedBlock(false);
    ST_MSGLoiterRegion entry;
    entry.limit_target_type = true;
    entry.target_type = 1;
    entry.limit_size = true;
    entry.min_size = 4;
    entry.max_size = 40;
    entry.time = 90;
    entry.path_judgment = true;
    entry.limit_peoples = true;
    entry.min_peoples = 2;
    entry.max_peoples = 9;
    entry.points = corners();
    rule.shapes.push_back(entry);
    info.rules.push_back(rule);
    return info;
}

// The object-left and object-removed infos both hold ST_MSGObjectRule entries, so one builder
// fills either type.
template <typename Info> Info objectInfo()
{
    Info info;
    ST_MSGObjectRule rule;
    rule.rule = carriedBlock(true);
    ST_MSGObjectRegion entry;
    entry.min_size = 6;
    entry.max_size = 60;
    entry.time = 120;
    entry.points = corners();
    rule.shapes.push_back(entry);
    info.rules.push_back(rule);
    return info;
}

// A region rule as the form gives it: on, with one shape of settings.
IntelligentAnalysisParam formRule(bool opening)
{
    IntelligentAnalysisParam rule;
    rule.uploadInfo = true;
    rule.common.opening = opening;
    IntelligentAnalysisShape shape;
    shape.minSize = 10;
    // A maximum of 20 and a time of 33 occur in no stored rule above, so finding them after a
    // merge proves that they came from the form.
    shape.maxSize = 20;
    shape.time = 33;
    rule.shapes.append(shape);
    RuleScheduleEntry entry;
    entry.day = 0;
    entry.start_time = "08-00";
    entry.end_time = "12-00";
    rule.common.schedule.append(entry);
    return rule;
}

} // namespace

class TestRuleRecords : public QObject
{
    Q_OBJECT

private slots:
    void lineWholePercent();
    void regionCornerExact();
    void directionSevenLoadsAsOneAndSavesAsTwo();
    void scheduleTexts_data();
    void scheduleTexts();
    void roundTripEveryKind_data();
    void roundTripEveryKind();
    void abilityCopyKeepsOtherItemsReset_data();
    void abilityCopyKeepsOtherItemsReset();
    void mergeRefusals_data();
    void mergeRefusals();
    void ruleOffNothingDrawn_data();
    void ruleOffNothingDrawn();
    void signalAbnormalWritesOpeningAndSchedule();
    void kindWithoutRulesAppendsTheForm();
    void mergeWritesTheFirstRuleOnly();
};

// Line ends are cut to whole numbers, not rounded: 33.9 becomes 33 and 70.99 becomes 70. Reading
// the line back gives the cut values, so the overlay then shows the line slightly moved.
void TestRuleRecords::lineWholePercent()
{
    IntelligentAnalysisParamInfo info = RuleConversion::load(tripInfo(1));
    RuleConversion::DrawnFigures drawn;
    drawn.lines.append({ QPointF(33.9, 10.2), QPointF(70.99, 80.5), 0, false });
    QString error;
    QVERIFY(RuleConversion::merge(TripwireKind, info, formRule(true), drawn, error));
    const std::array<qint32, 4> expected { 33, 10, 70, 80 };
    QCOMPARE(info.rules.first().shapes.first().line, expected);
    const DrawLineInfo back = RuleConversion::linesOf(info.rules.first()).first();
    QCOMPARE(back.start, QPointF(33.0, 10.0));
    QCOMPARE(back.end, QPointF(70.0, 80.0));
}

void TestRuleRecords::regionCornerExact()
{
    IntelligentAnalysisParamInfo info = RuleConversion::load(perimeterInfo());
    const QVector<QPolygonF> shown = RuleConversion::polygonsOf(info.rules.first());
    QCOMPARE(shown.first().first(), QPointF(12.5, 40.25));
    RuleConversion::DrawnFigures drawn;
    drawn.polygons = shown;
    QString error;
    QVERIFY(RuleConversion::merge(PerimeterKind, info, formRule(true), drawn, error));
    ST_MSGPerimeterParamInfo saved;
    RuleConversion::save(info, saved);
    QCOMPARE(saved.rules.front().shapes.front().points.front().x, 12.5f);
    QCOMPARE(saved.rules.front().shapes.front().points.front().y, 40.25f);
}

void TestRuleRecords::directionSevenLoadsAsOneAndSavesAsTwo()
{
    IntelligentAnalysisParamInfo info = RuleConversion::load(tripInfo(7));
    const QVector<DrawLineInfo> shown = RuleConversion::linesOf(info.rules.first());
    QCOMPARE(shown.first().direction, 1);
    // The figures go back as they were shown, without an edit. merge stores the overlay's
    // direction plus one, so the 7 that was shown as 1 is written as 2.
    RuleConversion::DrawnFigures drawn;
    drawn.lines = shown;
    QString error;
    QVERIFY(RuleConversion::merge(TripwireKind, info, formRule(true), drawn, error));
    QCOMPARE(info.rules.first().shapes.first().direction, 2);
    // A platform direction of 1 is the overlay's 0 and comes back as 1.
    info = RuleConversion::load(tripInfo(1));
    drawn.lines = RuleConversion::linesOf(info.rules.first());
    QCOMPARE(drawn.lines.first().direction, 0);
    QVERIFY(RuleConversion::merge(TripwireKind, info, formRule(true), drawn, error));
    QCOMPARE(info.rules.first().shapes.first().direction, 1);
}

void TestRuleRecords::scheduleTexts_data()
{
    // Start and end are seconds of the day: 30600 is 8 * 3600 + 30 * 60, hence "08-30".
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("startText");
    QTest::addColumn<QString>("endText");
    // The end of the day is written "24-00" and not "00-00", which keeps the end after the start
    // and lets the text convert back to 86400.
    QTest::newRow("whole Saturday") << 6 << 0 << 86400 << "00-00" << "24-00";
    QTest::newRow("half hours") << 2 << 30600 << 61200 << "08-30" << "17-00";
    QTest::newRow("Sunday morning") << 0 << 28800 << 43200 << "08-00" << "12-00";
}

void TestRuleRecords::scheduleTexts()
{
    QFETCH(int, day);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, startText);
    QFETCH(QString, endText);
    ScheduleTimeParam schedule;
    schedule.setTimeSegments({ ScheduleTimeSegment(day, start, end) });
    const QVector<RuleScheduleEntry> entries = RuleConversion::entriesOf(schedule);
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().day, day);
    QCOMPARE(QString::fromStdString(entries.first().start_time), startText);
    QCOMPARE(QString::fromStdString(entries.first().end_time), endText);
    // The way back is checked too: the texts must give a schedule equal to the one they came from.
    QCOMPARE(RuleConversion::scheduleOf(entries), schedule);
}

void TestRuleRecords::roundTripEveryKind_data()
{
    QTest::addColumn<int>("kind");
    // Kinds are numbered from 0 without gaps, so a kind added before RuleKindCount gets its row
    // here by itself.
    for (int kind = 0; kind < RuleKindCount; ++kind)
        QTest::addRow("kind %d", kind) << kind;
}

// Read and written back without an edit, each kind's info equals the one
// read, field for field.
void TestRuleRecords::roundTripEveryKind()
{
    QFETCH(int, kind);
    switch (kind) {
    case PerimeterKind: {
        ST_MSGPerimeterParamInfo out;
        RuleConversion::save(RuleConversion::load(perimeterInfo()), out);
        QVERIFY(out == perimeterInfo());
        break;
    }
    case TripwireKind:
    case MultiTripwireKind: {
        ST_MSGTripWireParamInfo out;
        // Direction 7 has to survive as the platform's own number. The overlay shows it as 1, but
        // load keeps the original in the record, and it changes only once a merge writes the
        // direction.
        RuleConversion::save(RuleConversion::load(tripInfo(kind == TripwireKind ? 7 : 1)), out);
        QVERIFY(out == tripInfo(kind == TripwireKind ? 7 : 1));
        break;
    }
    case LoiterKind:
    case MultiLoiterKind: {
        ST_MSGLoiterParamInfo out;
        RuleConversion::save(RuleConversion::load(loiterInfo()), out);
        QVERIFY(out == loiterInfo());
        break;
    }
    case ObjectLeftKind: {
        ST_MSGObjLeftParamInfo out;
        RuleConversion::save(RuleConversion::load(objectInfo<ST_MSGObjLeftParamInfo>()), out);
        QVERIFY(out == objectInfo<ST_MSGObjLeftParamInfo>());
        break;
    }
    case ObjectRemovedKind: {
        ST_MSGObjMovedParamInfo out;
        RuleConversion::save(RuleConversion::load(objectInfo<ST_MSGObjMovedParamInfo>()), out);
        QVERIFY(out == objectInfo<ST_MSGObjMovedParamInfo>());
        break;
    }
    // Any kind without its own case ends up here and is tested with a signal record, so a new kind
    // with other records needs a case above.
    default: {
        ST_MSGSignalBadParamInfo in;
        in.leading_flag = true;
        ST_MSGSignalBadRule rule;
        rule.upload_info = true;
        rule.rule = carriedBlock(true);
        in.rules.push_back(rule);
        ST_MSGSignalBadParamInfo out;
        RuleConversion::save(RuleConversion::load(in), out);
        QVERIFY(out == in);
    }
    }
}

void TestRuleRecords::abilityCopyKeepsOtherItemsReset_data()
{
    // QtTest pairs a data slot with its test by name, so the shared rows have to be fetched by an
    // explicit call.
    roundTripEveryKind_data();
}

// Each kind copies exactly its column of items; everything else keeps its
// reset value.
void TestRuleRecords::abilityCopyKeepsOtherItemsReset()
{
    QFETCH(int, kind);
    IntelligentAnalysisAbility a;
    RuleConversion::copyAbility(kind, fullAbility(), a);
    const bool shapes = kind != SignalAbnormalKind;
    QVERIFY(a.openingSupported);
    QVERIFY(a.uploadInfoSupported);
    // Comparing the maximum and not just the flag shows that the numbers were copied too; 0 is the
    // reset value.
    QCOMPARE(a.shapeCount.max, shapes ? 4 : 0);
    QCOMPARE(a.minSize.supported, shapes);
    QCOMPARE(a.maxSize.max, shapes ? 999 : 0);
    // The expectations written with <= and >= rely on the order of the kind enumerators. Inserting
    // or moving a kind changes which kinds these lines cover.
    QCOMPARE(a.limitSizeSupported, kind <= MultiLoiterKind);
    QCOMPARE(a.targetType.max, kind <= LoiterKind ? 2 : 0);
    QCOMPARE(a.limitType.supported, kind <= LoiterKind);
    QCOMPARE(a.directionSupported, kind == TripwireKind || kind == MultiTripwireKind);
    // Of the two tripwire kinds, both take the direction, but the multi-tripwire does not take the
    // bidirectional item although the source offers it.
    QCOMPARE(a.bidirectionSupported, kind == TripwireKind);
    QCOMPARE(a.pathJudgmentSupported, kind == LoiterKind || kind == MultiLoiterKind);
    QCOMPARE(a.time.max, kind >= LoiterKind && kind <= ObjectRemovedKind ? 600 : 0);
    QCOMPARE(a.limitPeoplesSupported, kind == MultiLoiterKind);
    QCOMPARE(a.minPeoples.max, kind == MultiLoiterKind ? 100 : 0);
    QCOMPARE(a.maxPeoples.supported, kind == MultiLoiterKind);
    QCOMPARE(a.crossingTime.max, kind == MultiTripwireKind ? 60 : 0);
}

void TestRuleRecords::mergeRefusals_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("storedHasShapes");
    QTest::addColumn<QString>("error");
    QTest::newRow("region kind on, nothing drawn") << int(PerimeterKind) << true << "TK_UndefineAlarmRegion";
    QTest::newRow("object left on, nothing drawn") << int(ObjectLeftKind) << true << "TK_UndefineAlarmRegion";
    QTest::newRow("tripwire on, no line") << int(TripwireKind) << true << "TK_UndefineAlarmLine";
    QTest::newRow("multi-tripwire on, no pair") << int(MultiTripwireKind) << true << "TK_UndefineAlarmLine";
    // Nothing is drawn in this row either, yet the error is the one for missing shapes: that check
    // comes before the one for missing figures.
    QTest::newRow("stored rule without shapes") << int(LoiterKind) << false << "TK_RegionListNull";
}

void TestRuleRecords::mergeRefusals()
{
    QFETCH(int, kind);
    QFETCH(bool, storedHasShapes);
    QFETCH(QString, error);
    // A loiter record serves for all rows, because merge chooses its checks by the kind passed in
    // and not by where the info was loaded from.
    IntelligentAnalysisParamInfo info = RuleConversion::load(loiterInfo());
    if (!storedHasShapes)
        info.rules.first().shapes.clear();
    QString text;
    QVERIFY(!RuleConversion::merge(kind, info, formRule(true), {}, text));
    QCOMPARE(text, error);
}

void TestRuleRecords::ruleOffNothingDrawn_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("perimeter") << int(PerimeterKind);
    QTest::newRow("tripwire") << int(TripwireKind);
    QTest::newRow("multi-tripwire") << int(MultiTripwireKind);
}

// A rule that is switched off may be saved without any figure, where the same call with the
// opening on is refused.
void TestRuleRecords::ruleOffNothingDrawn()
{
    QFETCH(int, kind);
    IntelligentAnalysisParamInfo info
        = kind == PerimeterKind ? RuleConversion::load(perimeterInfo()) : RuleConversion::load(tripInfo(1));
    // Set explicitly so that the merge has something to switch off, whatever the loaded record
    // held.
    info.rules.first().common.opening = true;
    QString error;
    QVERIFY(RuleConversion::merge(kind, info, formRule(false), {}, error));
    const IntelligentAnalysisParam &stored = info.rules.first();
    QVERIFY(!stored.common.opening);
    // The shape stays and loses just its geometry: the points are emptied and the line becomes
    // four zeros. Removing it would leave a stored rule without shapes, which merge refuses. The
    // form's settings still arrive, as the time of 33 shows.
    QCOMPARE(stored.shapes.size(), 1);
    QVERIFY(stored.shapes.first().points.isEmpty());
    const std::array<qint32, 4> zero {};
    QCOMPARE(stored.shapes.first().line, zero);
    QCOMPARE(stored.shapes.first().time, 33);
}

// This kind has no shapes in the record or the form, and merge accepts that instead of reporting
// an empty region list.
void TestRuleRecords::signalAbnormalWritesOpeningAndSchedule()
{
    ST_MSGSignalBadParamInfo in;
    ST_MSGSignalBadRule rule;
    rule.upload_info = false;
    rule.rule = carriedBlock(true);
    in.rules.push_back(rule);
    IntelligentAnalysisParamInfo info = RuleConversion::load(in);
    IntelligentAnalysisParam form = formRule(false);
    form.shapes.clear();
    QString error;
    QVERIFY(RuleConversion::merge(SignalAbnormalKind, info, form, {}, error));
    ST_MSGSignalBadParamInfo out;
    RuleConversion::save(info, out);
    // Starting from a copy of the input and changing two members makes the comparison cover
    // everything else, so any further field that merge touched would fail it.
    ST_MSGSignalBadParamInfo expected = in;
    expected.rules.front().rule.opening = false;
    expected.rules.front().rule.schedule.assign(form.common.schedule.begin(), form.common.schedule.end());
    QVERIFY(out == expected);
    // The form's rule has uploadInfo on, but for this kind merge leaves the stored value as it
    // was.
    QVERIFY(!out.rules.front().upload_info);
}

void TestRuleRecords::kindWithoutRulesAppendsTheForm()
{
    // An info without rules is accepted and gets the form's rule, unlike a stored rule whose shape
    // list is empty.
    IntelligentAnalysisParamInfo info;
    RuleConversion::DrawnFigures drawn;
    // The triangle is left open, and three points are expected back, so no closing point is added.
    drawn.polygons.append(QPolygonF({ QPointF(1, 1), QPointF(9, 1), QPointF(9, 9) }));
    QString error;
    QVERIFY(RuleConversion::merge(PerimeterKind, info, formRule(true), drawn, error));
    QCOMPARE(info.rules.size(), 1);
    QCOMPARE(info.rules.first().shapes.size(), 1);
    // The first rule of a kind is written as drawn.
    QCOMPARE(info.rules.first().shapes.first().points.size(), 3);
    QCOMPARE(info.rules.first().shapes.first().time, 33);
}

// The drawn figures and the form's settings go into the first rule; the
// perimeter values and every later rule stay as read.
void TestRuleRecords::mergeWritesTheFirstRuleOnly()
{
    IntelligentAnalysisParamInfo info = RuleConversion::load(perimeterInfo());
    RuleConversion::DrawnFigures drawn;
    drawn.polygons = RuleConversion::polygonsOf(info.rules.first());
    // Two figures now stand against one stored shape, so merge has to create a second shape.
    drawn.polygons.append(QPolygonF({ QPointF(50, 50), QPointF(60, 50), QPointF(60, 60) }));
    QString error;
    QVERIFY(RuleConversion::merge(PerimeterKind, info, formRule(true), drawn, error));
    ST_MSGPerimeterParamInfo out;
    RuleConversion::save(info, out);
    const ST_MSGPerimeterParamInfo read = perimeterInfo();
    QVERIFY(out.rules.at(1) == read.rules.at(1));
    QCOMPARE(out.rules.front().shapes.size(), size_t(2));
    // The new shape takes what the form does not know from the first rule's stored shape: value1
    // is 5 there and 6 in the second rule. Its sizes 10 and 20 come from the form, not from the
    // stored maximum of 500.
    QCOMPARE(out.rules.front().shapes.at(1).value1, 5);
    QCOMPARE(out.rules.front().shapes.at(1).min_size, 10);
    QCOMPARE(out.rules.front().shapes.at(1).max_size, 20);
    // The form's schedule replaces the stored one, which began at "08-30", while value_b beside it
    // keeps its loaded -3.
    QCOMPARE(out.rules.front().rule.schedule.front().start_time, std::string("08-00"));
    QCOMPARE(out.rules.front().rule.value_b, -3);
    QVERIFY(out.leading_flag);
}

// The .moc file is included at the end because the Q_OBJECT class is defined in this source file
// and not in a header.
CORVANE_TEST_MAIN(TestRuleRecords)
#include "tst_rulerecords.moc"

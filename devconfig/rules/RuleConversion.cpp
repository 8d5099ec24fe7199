/*
 * Converts rules between three forms: the library's message records, the page's plain records and
 * the overlay's figures. Loading and saving pass through one field table, eachField, run with Read
 * or Write, so both directions cover the same fields. Stored rules are turned into polygons, lines
 * or line pairs for drawing, and merge brings the drawn figures and the form's settings back into
 * the kind's first rule. The functions keep no state between calls; what they change, they are
 * given by reference.
 */
#include "RuleConversion.h"

#include "ScheduleSections.h"

#include <QCoreApplication>

#include <cmath>
#include <type_traits>

bool isRegionKind(int kind)
{
    return kind == PerimeterKind || (kind >= LoiterKind && kind <= ObjectRemovedKind);
}

bool isLineKind(int kind)
{
    return kind == TripwireKind || kind == MultiTripwireKind;
}

namespace RuleConversion {

namespace {

AbilityRange rangeOf(const ST_AbilityRange &from)
{
    return { from.supported, from.min, from.max };
}

QVector<IntelligentAnalysisPoint> pointsOf(const std::vector<ST_RulePoint> &points)
{
    QVector<IntelligentAnalysisPoint> out;
    out.reserve(int(points.size()));
    for (const ST_RulePoint &point : points)
        out.append({ point.x, point.y });
    return out;
}

std::vector<ST_RulePoint> libraryPoints(const QVector<IntelligentAnalysisPoint> &points)
{
    std::vector<ST_RulePoint> out;
    out.reserve(size_t(points.size()));
    for (const IntelligentAnalysisPoint &point : points) {
        ST_RulePoint corner;
        corner.x = point.x;
        corner.y = point.y;
        out.push_back(corner);
    }
    return out;
}

std::array<qint32, 4> lineOf(const ST_RuleLine &line)
{
    return { line.x1, line.y1, line.x2, line.y2 };
}

ST_RuleLine libraryLine(const std::array<qint32, 4> &line)
{
    ST_RuleLine out;
    out.x1 = line[0];
    out.y1 = line[1];
    out.x2 = line[2];
    out.y2 = line[3];
    return out;
}

// Copies one field from the library's record to ours (Read) or back (Write);
// points, lines and schedules change their container on the way.
struct Read
{
    // Takes the plain values and the containers that have the same type on both sides, such as
    // pairs and links. The overloads below win where they match, being more specialised or not
    // templates at all.
    template <typename Ours, typename Theirs> void operator()(Ours &ours, const Theirs &theirs) const
    {
        ours = theirs;
    }
    template <typename T> void operator()(QVector<T> &ours, const std::vector<T> &theirs) const
    {
        ours = QVector<T>(theirs.begin(), theirs.end());
    }
    // The point types differ between the two sides, so no single T fits the template above, and
    // plain assignment would not compile either.
    void operator()(QVector<IntelligentAnalysisPoint> &ours, const std::vector<ST_RulePoint> &theirs) const
    {
        ours = pointsOf(theirs);
    }
    void operator()(std::array<qint32, 4> &ours, const ST_RuleLine &theirs) const { ours = lineOf(theirs); }
};

struct Write
{
    template <typename Ours, typename Theirs> void operator()(const Ours &ours, Theirs &theirs) const
    {
        theirs = ours;
    }
    template <typename T> void operator()(const QVector<T> &ours, std::vector<T> &theirs) const
    {
        theirs.assign(ours.begin(), ours.end());
    }
    void operator()(const QVector<IntelligentAnalysisPoint> &ours, std::vector<ST_RulePoint> &theirs) const
    {
        theirs = libraryPoints(ours);
    }
    void operator()(const std::array<qint32, 4> &ours, ST_RuleLine &theirs) const { theirs = libraryLine(ours); }
};

// Each library record's fields beside ours, once for both directions. Fields
// a record does not have keep the fresh shape's values and are not written.
template <typename Ours, typename Theirs, typename Copy> void eachField(Ours &o, Theirs &t, Copy copy)
{
    using Record = std::remove_const_t<Theirs>;
    // The record's type, stripped of the const it carries when reading, picks the branch at
    // compile time. Branches not taken are not instantiated, so each may name fields that other
    // records lack. A new field takes one line here and is then both read and written.
    if constexpr (std::is_same_v<Record, ST_MSGRuleBlock>) {
        copy(o.opening, t.opening);
        copy(o.flag, t.flag);
        copy(o.valueA, t.value_a);
        copy(o.valueB, t.value_b);
        copy(o.valueC, t.value_c);
        copy(o.text, t.text);
        copy(o.schedule, t.schedule);
        copy(o.pairs, t.pairs);
        copy(o.links, t.links);
        copy(o.actions, t.actions);
        copy(o.targets, t.targets);
    } else if constexpr (std::is_same_v<Record, ST_MSGObjectRegion>) {
        copy(o.minSize, t.min_size);
        copy(o.maxSize, t.max_size);
        copy(o.time, t.time);
        copy(o.points, t.points);
    } else {
        copy(o.limitTargetType, t.limit_target_type);
        copy(o.targetType, t.target_type);
        copy(o.limitSize, t.limit_size);
        copy(o.minSize, t.min_size);
        copy(o.maxSize, t.max_size);
        if constexpr (std::is_same_v<Record, ST_MSGPerimeterRegion>) {
            copy(o.perimeterValue1, t.value1);
            copy(o.perimeterValue2, t.value2);
            copy(o.perimeterValue3, t.value3);
            copy(o.perimeterValue4, t.value4);
            copy(o.points, t.points);
        } else if constexpr (std::is_same_v<Record, ST_MSGLoiterRegion>) {
            copy(o.time, t.time);
            copy(o.pathJudgment, t.path_judgment);
            copy(o.limitPeoples, t.limit_peoples);
            copy(o.minPeoples, t.min_peoples);
            copy(o.maxPeoples, t.max_peoples);
            copy(o.points, t.points);
        } else {
            // Stops the build when a new record type reaches this last branch, instead of letting
            // it pass for a line.
            static_assert(std::is_same_v<Record, ST_MSGTripLine>, "a record without a field table");
            copy(o.bidirection, t.bidirection);
            copy(o.crossingTime, t.crossing_time);
            copy(o.direction, t.direction);
            copy(o.secondDirection, t.second_direction);
            copy(o.line, t.line);
            copy(o.secondLine, t.second_line);
        }
    }
}

IntelligentAnalysisCommon commonOf(const ST_MSGRuleBlock &block)
{
    IntelligentAnalysisCommon common;
    eachField(common, block, Read());
    return common;
}

ST_MSGRuleBlock blockOf(const IntelligentAnalysisCommon &common)
{
    ST_MSGRuleBlock block;
    eachField(common, block, Write());
    return block;
}

template <typename Entry> IntelligentAnalysisShape shapeOf(const Entry &entry)
{
    IntelligentAnalysisShape shape;
    eachField(shape, entry, Read());
    return shape;
}

template <typename Entry> void write(const IntelligentAnalysisShape &shape, Entry &entry)
{
    eachField(shape, entry, Write());
}

// The type of the shape entries decides which branch of eachField runs. Rules and shapes keep the
// camera's order, which matters because merge edits the first rule and takes its first shape as
// the model.
template <typename Info> IntelligentAnalysisParamInfo loadWithShapes(const Info &info)
{
    IntelligentAnalysisParamInfo out;
    out.leadingFlag = info.leading_flag;
    for (const auto &entry : info.rules) {
        IntelligentAnalysisParam rule;
        rule.uploadInfo = entry.upload_info;
        rule.common = commonOf(entry.rule);
        for (const auto &shape : entry.shapes)
            rule.shapes.append(shapeOf(shape));
        out.rules.append(rule);
    }
    return out;
}

// The reverse of loadWithShapes. Entry types are taken from info's own containers, so one body
// builds the entries of each record that has shapes. Rules already in info are dropped first, and
// a field that the table does not name keeps its default.
template <typename Info> void saveWithShapes(const IntelligentAnalysisParamInfo &from, Info &info)
{
    info.leading_flag = from.leadingFlag;
    info.rules.clear();
    for (const IntelligentAnalysisParam &rule : from.rules) {
        typename decltype(info.rules)::value_type entry;
        entry.upload_info = rule.uploadInfo;
        entry.rule = blockOf(rule.common);
        for (const IntelligentAnalysisShape &shape : rule.shapes) {
            typename decltype(entry.shapes)::value_type written;
            write(shape, written);
            entry.shapes.push_back(written);
        }
        info.rules.push_back(entry);
    }
}

// Maps the platform's direction to the overlay's: 1 becomes 0 and anything else 1. A direction
// never set, 0 in a fresh shape, is therefore shown like 2, and takeLine returns it as 2.
DrawLineInfo overlayLine(const std::array<qint32, 4> &line, qint32 direction, bool bothWays)
{
    DrawLineInfo out;
    out.start = QPointF(line[0], line[1]);
    out.end = QPointF(line[2], line[3]);
    out.direction = direction == 1 ? 0 : 1;
    out.bothWays = bothWays;
    return out;
}

// A drawn line back into whole percent (toward zero) and the platform's
// direction (overlay 0 is 1, anything else 2).
void takeLine(const DrawLineInfo &line, std::array<qint32, 4> &to, qint32 &direction)
{
    to = { qint32(std::trunc(line.start.x())), qint32(std::trunc(line.start.y())),
        qint32(std::trunc(line.end.x())), qint32(std::trunc(line.end.y())) };
    direction = line.direction == 0 ? 1 : 2;
}

// A drawn corner in percent. The overlay keeps figures in single-precision
// pixels of its current size, so a corner it was given comes back a few
// millionths off (40.25 as 40.249996); a ten-thousandth of a percent is far
// below a pixel, so snapping to it gives back the value loaded.
float overlayPercent(double value)
{
    // For 40.249996 the product is 402499.96, which rounds to 402500 and gives 40.25 again.
    return float(std::round(value * 10000.0) / 10000.0);
}

QString mergeText(const char *key)
{
    // The context is spelled out because these are free functions without a tr of their own. It
    // must match the one in the QT_TRANSLATE_NOOP marks, or the translation is not found and the
    // bare key is shown.
    return QCoreApplication::translate("IntelligentAnalysis", key);
}

} // namespace

// Copies only what the kind uses and leaves the rest of the target as it was, so the caller passes
// a fresh ability. The comparisons rely on the enum's order: MultiLoiterKind, which is 4, gets the
// size limit, path judgment, time and people ranges, but not the target type, which ends at
// LoiterKind.
void copyAbility(int kind, const ST_IntelligentAbility &from, IntelligentAnalysisAbility &to)
{
    if (kind < 0 || kind >= RuleKindCount)
        return;
    const bool hasShapes = kind != SignalAbnormalKind;
    to.openingSupported = from.opening_supported;
    to.uploadInfoSupported = from.upload_info_supported;
    if (hasShapes) {
        to.shapeCount = rangeOf(from.shape_count);
        to.minSize = rangeOf(from.min_size);
        to.maxSize = rangeOf(from.max_size);
    }
    if (kind <= MultiLoiterKind)
        to.limitSizeSupported = from.limit_size_supported;
    if (kind <= LoiterKind) {
        to.targetType = rangeOf(from.target_type);
        to.limitType = rangeOf(from.limit_type);
    }
    if (isLineKind(kind))
        to.directionSupported = from.direction_supported;
    // Pairs are left out: doubleLinesOf draws them with bothWays false, each line having a
    // direction of its own.
    if (kind == TripwireKind)
        to.bidirectionSupported = from.bidirection_supported;
    if (kind == LoiterKind || kind == MultiLoiterKind)
        to.pathJudgmentSupported = from.path_judgment_supported;
    // isRegionKind would be too wide here, as it includes PerimeterKind, which is given no time
    // range.
    if (kind >= LoiterKind && kind <= ObjectRemovedKind)
        to.time = rangeOf(from.time);
    if (kind == MultiLoiterKind) {
        to.limitPeoplesSupported = from.limit_peoples_supported;
        to.minPeoples = rangeOf(from.min_peoples);
        to.maxPeoples = rangeOf(from.max_peoples);
    }
    if (kind == MultiTripwireKind)
        to.crossingTime = rangeOf(from.crossing_time);
}

// The request templates know the record type only as a parameter; overload resolution leads them
// to the right conversion.
IntelligentAnalysisParamInfo load(const ST_MSGPerimeterParamInfo &info) { return loadWithShapes(info); }
IntelligentAnalysisParamInfo load(const ST_MSGTripWireParamInfo &info) { return loadWithShapes(info); }
IntelligentAnalysisParamInfo load(const ST_MSGLoiterParamInfo &info) { return loadWithShapes(info); }
IntelligentAnalysisParamInfo load(const ST_MSGObjLeftParamInfo &info) { return loadWithShapes(info); }
IntelligentAnalysisParamInfo load(const ST_MSGObjMovedParamInfo &info) { return loadWithShapes(info); }

// These rules carry no shapes, so the list stays empty; merge allows for that by finishing this
// kind before it asks for a shape.
IntelligentAnalysisParamInfo load(const ST_MSGSignalBadParamInfo &info)
{
    IntelligentAnalysisParamInfo out;
    out.leadingFlag = info.leading_flag;
    for (const ST_MSGSignalBadRule &entry : info.rules) {
        IntelligentAnalysisParam rule;
        rule.uploadInfo = entry.upload_info;
        rule.common = commonOf(entry.rule);
        out.rules.append(rule);
    }
    return out;
}

void save(const IntelligentAnalysisParamInfo &from, ST_MSGPerimeterParamInfo &info) { saveWithShapes(from, info); }
void save(const IntelligentAnalysisParamInfo &from, ST_MSGTripWireParamInfo &info) { saveWithShapes(from, info); }
void save(const IntelligentAnalysisParamInfo &from, ST_MSGLoiterParamInfo &info) { saveWithShapes(from, info); }
void save(const IntelligentAnalysisParamInfo &from, ST_MSGObjLeftParamInfo &info) { saveWithShapes(from, info); }
void save(const IntelligentAnalysisParamInfo &from, ST_MSGObjMovedParamInfo &info) { saveWithShapes(from, info); }

void save(const IntelligentAnalysisParamInfo &from, ST_MSGSignalBadParamInfo &info)
{
    info.leading_flag = from.leadingFlag;
    info.rules.clear();
    for (const IntelligentAnalysisParam &rule : from.rules) {
        ST_MSGSignalBadRule entry;
        entry.upload_info = rule.uploadInfo;
        entry.rule = blockOf(rule.common);
        info.rules.push_back(entry);
    }
}

// Gives one polygon per shape, in the same order. A shape without points, such as the one from
// firstRule, yields an empty polygon and is not skipped.
QVector<QPolygonF> polygonsOf(const IntelligentAnalysisParam &rule)
{
    QVector<QPolygonF> out;
    for (const IntelligentAnalysisShape &shape : rule.shapes) {
        QPolygonF polygon;
        for (const IntelligentAnalysisPoint &point : shape.points)
            polygon.append(QPointF(double(point.x), double(point.y)));
        out.append(polygon);
    }
    return out;
}

QVector<DrawLineInfo> linesOf(const IntelligentAnalysisParam &rule)
{
    QVector<DrawLineInfo> out;
    for (const IntelligentAnalysisShape &shape : rule.shapes)
        out.append(overlayLine(shape.line, shape.direction, shape.bidirection));
    return out;
}

QVector<DrawDoubleLineInfo> doubleLinesOf(const IntelligentAnalysisParam &rule)
{
    QVector<DrawDoubleLineInfo> out;
    for (const IntelligentAnalysisShape &shape : rule.shapes) {
        DrawDoubleLineInfo pair;
        pair.first = overlayLine(shape.line, shape.direction, false);
        pair.second = overlayLine(shape.secondLine, shape.secondDirection, false);
        out.append(pair);
    }
    return out;
}

ScheduleTimeParam scheduleOf(const QVector<RuleScheduleEntry> &entries)
{
    return ScheduleSections::toSchedule(entries);
}

QVector<RuleScheduleEntry> entriesOf(const ScheduleTimeParam &schedule)
{
    return ScheduleSections::fromSchedule<QVector<RuleScheduleEntry>>(schedule);
}

// Builds a rule for a kind that has none: switched off, armed the whole week, and, where the kind
// has shapes, with one shape for merge to start from. Lower limits take the smallest value offered
// and upper limits the largest, so the filters begin as wide as the camera allows: with minSize
// offered from 5 to 50 and maxSize from 10 to 100, the shape starts at 5 and 100.
IntelligentAnalysisParam firstRule(int kind, const IntelligentAnalysisAbility &ability)
{
    IntelligentAnalysisParam rule;
    rule.common.schedule = entriesOf(ScheduleSections::wholeWeek());
    if (kind == SignalAbnormalKind)
        return rule;
    IntelligentAnalysisShape shape;
    shape.targetType = ability.targetType.min;
    shape.minSize = ability.minSize.min;
    shape.maxSize = ability.maxSize.max;
    shape.minPeoples = ability.minPeoples.min;
    shape.maxPeoples = ability.maxPeoples.max;
    shape.time = ability.time.min;
    shape.crossingTime = ability.crossingTime.min;
    rule.shapes.append(shape);
    return rule;
}

// Folds the form's settings and the drawn figures into the kind's first rule; later rules are not
// touched. The figures replace the stored shapes altogether, and each takes the same form
// settings. It refuses, with a text in error, when a shape is missing or when the rule is switched
// on with nothing drawn.
bool merge(int kind, IntelligentAnalysisParamInfo &info, const IntelligentAnalysisParam &form,
    const DrawnFigures &drawn, QString &error)
{
    // The first rule of a kind: the form's rule, given the figures like any
    // stored rule, so that what was drawn is what is written. A refusal
    // leaves the kind without rules.
    if (info.rules.isEmpty()) {
        // The copy already holds one rule, so the nested call skips this branch and the recursion
        // ends there. info receives the copy only on success.
        IntelligentAnalysisParamInfo withFirst = info;
        withFirst.rules.append(form);
        if (!merge(kind, withFirst, form, drawn, error))
            return false;
        info = withFirst;
        return true;
    }
    IntelligentAnalysisParam &stored = info.rules.first();
    stored.common.schedule = form.common.schedule;
    // This kind must be finished before the shape check below, which would refuse it for having no
    // shapes. It can be switched on without a figure.
    if (kind == SignalAbnormalKind) {
        stored.common.opening = form.common.opening;
        return true;
    }
    // Calling first() on an empty QVector is not allowed, so both lists are checked before they
    // are read.
    if (stored.shapes.isEmpty() || form.shapes.isEmpty()) {
        error = mergeText(QT_TRANSLATE_NOOP("IntelligentAnalysis", "TK_RegionListNull"));
        return false;
    }
    stored.uploadInfo = form.uploadInfo;
    // A copy, because stored.shapes is cleared further down and a reference would then dangle.
    // Starting from the stored shape carries over what is not taken from the form, such as
    // perimeterValue1 to perimeterValue4.
    IntelligentAnalysisShape model = stored.shapes.first();
    const IntelligentAnalysisShape &edited = form.shapes.first();
    model.limitTargetType = edited.limitTargetType;
    model.targetType = edited.targetType;
    model.limitSize = edited.limitSize;
    model.minSize = edited.minSize;
    model.maxSize = edited.maxSize;
    model.pathJudgment = edited.pathJudgment;
    model.limitPeoples = edited.limitPeoples;
    model.minPeoples = edited.minPeoples;
    model.maxPeoples = edited.maxPeoples;
    model.time = edited.time;
    model.crossingTime = edited.crossingTime;
    // Written to the rule only after the figures have been checked, so that a rule with nothing
    // drawn is not switched on.
    const bool isOn = form.common.opening;

    if (isRegionKind(kind)) {
        // The refusal comes before the shapes are cleared, so the stored figures survive it.
        if (isOn && drawn.polygons.isEmpty()) {
            error = mergeText(QT_TRANSLATE_NOOP("IntelligentAnalysis", "TK_UndefineAlarmRegion"));
            return false;
        }
        stored.shapes.clear();
        // Switched off with nothing drawn is allowed. One shape without points stays, so the
        // settings are kept and the next merge still finds a first shape.
        if (drawn.polygons.isEmpty()) {
            stored.common.opening = false;
            model.points.clear();
            stored.shapes.append(model);
            return true;
        }
        stored.common.opening = isOn;
        for (const QPolygonF &polygon : drawn.polygons) {
            // model is reused for each polygon; without this the second of two triangles would be
            // stored with six corners.
            model.points.clear();
            for (const QPointF &corner : polygon)
                model.points.append({ overlayPercent(corner.x()), overlayPercent(corner.y()) });
            stored.shapes.append(model);
        }
        return true;
    }

    const bool isPair = kind == MultiTripwireKind;
    const bool isDrawn = isPair ? !drawn.doubleLines.isEmpty() : !drawn.lines.isEmpty();
    if (isOn && !isDrawn) {
        error = mergeText(QT_TRANSLATE_NOOP("IntelligentAnalysis", "TK_UndefineAlarmLine"));
        return false;
    }
    stored.shapes.clear();
    // As with regions, one shape stays to hold the settings, and its line is set to zeros because
    // none is drawn.
    if (!isDrawn) {
        stored.common.opening = false;
        model.line = { 0, 0, 0, 0 };
        stored.shapes.append(model);
        return true;
    }
    stored.common.opening = isOn;
    if (isPair) {
        // Both lines and both directions are overwritten on each pass, so model needs no clearing.
        // Two drawn pairs give two shapes that can differ only in these four fields.
        for (const DrawDoubleLineInfo &pair : drawn.doubleLines) {
            takeLine(pair.first, model.line, model.direction);
            takeLine(pair.second, model.secondLine, model.secondDirection);
            stored.shapes.append(model);
        }
    } else {
        for (const DrawLineInfo &line : drawn.lines) {
            // Whether a line counts both ways comes from the drawn line, not from the form, so the
            // lines of one rule can differ in it.
            model.bidirection = line.bothWays;
            takeLine(line, model.line, model.direction);
            stored.shapes.append(model);
        }
    }
    return true;
}

} // namespace RuleConversion

#include "RuleConversion.h"

#include "ScheduleTimeText.h"

#include <QCoreApplication>

#include <cmath>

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

IntelligentAnalysisCommon commonOf(const ST_MSGRuleBlock &block)
{
    IntelligentAnalysisCommon common;
    common.opening = block.opening;
    common.flag = block.flag;
    common.valueA = block.value_a;
    common.valueB = block.value_b;
    common.valueC = block.value_c;
    common.text = block.text;
    common.schedule = QVector<RuleScheduleEntry>(block.schedule.begin(), block.schedule.end());
    common.pairs = block.pairs;
    common.links = block.links;
    common.actions = block.actions;
    common.targets = block.targets;
    return common;
}

ST_MSGRuleBlock blockOf(const IntelligentAnalysisCommon &common)
{
    ST_MSGRuleBlock block;
    block.value_a = common.valueA;
    block.value_b = common.valueB;
    block.text = common.text;
    block.opening = common.opening;
    block.value_c = common.valueC;
    block.flag = common.flag;
    block.schedule.assign(common.schedule.begin(), common.schedule.end());
    block.pairs = common.pairs;
    block.links = common.links;
    block.actions = common.actions;
    block.targets = common.targets;
    return block;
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

// The shape entries of the four families, both ways; fields an entry does
// not have keep the fresh shape's values and are not written.
IntelligentAnalysisShape shapeOf(const ST_MSGPerimeterRegion &entry)
{
    IntelligentAnalysisShape shape;
    shape.perimeterValue1 = entry.value1;
    shape.limitTargetType = entry.limit_target_type;
    shape.targetType = entry.target_type;
    shape.perimeterValue2 = entry.value2;
    shape.perimeterValue3 = entry.value3;
    shape.perimeterValue4 = entry.value4;
    shape.limitSize = entry.limit_size;
    shape.minSize = entry.min_size;
    shape.maxSize = entry.max_size;
    shape.points = pointsOf(entry.points);
    return shape;
}

void write(const IntelligentAnalysisShape &shape, ST_MSGPerimeterRegion &entry)
{
    entry.value1 = shape.perimeterValue1;
    entry.limit_target_type = shape.limitTargetType;
    entry.target_type = shape.targetType;
    entry.value2 = shape.perimeterValue2;
    entry.value3 = shape.perimeterValue3;
    entry.value4 = shape.perimeterValue4;
    entry.limit_size = shape.limitSize;
    entry.min_size = shape.minSize;
    entry.max_size = shape.maxSize;
    entry.points = libraryPoints(shape.points);
}

IntelligentAnalysisShape shapeOf(const ST_MSGLoiterRegion &entry)
{
    IntelligentAnalysisShape shape;
    shape.limitTargetType = entry.limit_target_type;
    shape.targetType = entry.target_type;
    shape.limitSize = entry.limit_size;
    shape.minSize = entry.min_size;
    shape.maxSize = entry.max_size;
    shape.time = entry.time;
    shape.pathJudgment = entry.path_judgment;
    shape.limitPeoples = entry.limit_peoples;
    shape.minPeoples = entry.min_peoples;
    shape.maxPeoples = entry.max_peoples;
    shape.points = pointsOf(entry.points);
    return shape;
}

void write(const IntelligentAnalysisShape &shape, ST_MSGLoiterRegion &entry)
{
    entry.limit_target_type = shape.limitTargetType;
    entry.target_type = shape.targetType;
    entry.limit_size = shape.limitSize;
    entry.min_size = shape.minSize;
    entry.max_size = shape.maxSize;
    entry.time = shape.time;
    entry.path_judgment = shape.pathJudgment;
    entry.limit_peoples = shape.limitPeoples;
    entry.min_peoples = shape.minPeoples;
    entry.max_peoples = shape.maxPeoples;
    entry.points = libraryPoints(shape.points);
}

IntelligentAnalysisShape shapeOf(const ST_MSGObjectRegion &entry)
{
    IntelligentAnalysisShape shape;
    shape.minSize = entry.min_size;
    shape.maxSize = entry.max_size;
    shape.time = entry.time;
    shape.points = pointsOf(entry.points);
    return shape;
}

void write(const IntelligentAnalysisShape &shape, ST_MSGObjectRegion &entry)
{
    entry.min_size = shape.minSize;
    entry.max_size = shape.maxSize;
    entry.time = shape.time;
    entry.points = libraryPoints(shape.points);
}

IntelligentAnalysisShape shapeOf(const ST_MSGTripLine &entry)
{
    IntelligentAnalysisShape shape;
    shape.limitTargetType = entry.limit_target_type;
    shape.targetType = entry.target_type;
    shape.limitSize = entry.limit_size;
    shape.minSize = entry.min_size;
    shape.maxSize = entry.max_size;
    shape.bidirection = entry.bidirection;
    shape.crossingTime = entry.crossing_time;
    shape.direction = entry.direction;
    shape.secondDirection = entry.second_direction;
    shape.line = lineOf(entry.line);
    shape.secondLine = lineOf(entry.second_line);
    return shape;
}

void write(const IntelligentAnalysisShape &shape, ST_MSGTripLine &entry)
{
    entry.limit_target_type = shape.limitTargetType;
    entry.target_type = shape.targetType;
    entry.limit_size = shape.limitSize;
    entry.min_size = shape.minSize;
    entry.max_size = shape.maxSize;
    entry.bidirection = shape.bidirection;
    entry.crossing_time = shape.crossingTime;
    entry.direction = shape.direction;
    entry.second_direction = shape.secondDirection;
    entry.line = libraryLine(shape.line);
    entry.second_line = libraryLine(shape.secondLine);
}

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
    return float(std::round(value * 10000.0) / 10000.0);
}

QString mergeText(const char *key)
{
    return QCoreApplication::translate("IntelligentAnalysis", key);
}

} // namespace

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
    if (kind == TripwireKind)
        to.bidirectionSupported = from.bidirection_supported;
    if (kind == LoiterKind || kind == MultiLoiterKind)
        to.pathJudgmentSupported = from.path_judgment_supported;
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

IntelligentAnalysisParamInfo load(const ST_MSGPerimeterParamInfo &info) { return loadWithShapes(info); }
IntelligentAnalysisParamInfo load(const ST_MSGTripWireParamInfo &info) { return loadWithShapes(info); }
IntelligentAnalysisParamInfo load(const ST_MSGLoiterParamInfo &info) { return loadWithShapes(info); }
IntelligentAnalysisParamInfo load(const ST_MSGObjLeftParamInfo &info) { return loadWithShapes(info); }
IntelligentAnalysisParamInfo load(const ST_MSGObjMovedParamInfo &info) { return loadWithShapes(info); }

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
    QVector<ScheduleTimeSegment> segments;
    for (const RuleScheduleEntry &entry : entries) {
        segments.append(ScheduleTimeSegment(entry.day, timeStringToSeconds(QString::fromStdString(entry.start_time)),
            timeStringToSeconds(QString::fromStdString(entry.end_time))));
    }
    ScheduleTimeParam schedule;
    schedule.setTimeSegments(segments);
    return schedule;
}

QVector<RuleScheduleEntry> entriesOf(const ScheduleTimeParam &schedule)
{
    QVector<RuleScheduleEntry> entries;
    for (const ScheduleTimeSegment &segment : schedule.getTimeSegments()) {
        RuleScheduleEntry entry;
        entry.day = segment.getDay();
        entry.start_time = secondsToTimeString(segment.getStartTime()).toStdString();
        entry.end_time = secondsToTimeString(segment.getEndTime()).toStdString();
        entries.append(entry);
    }
    return entries;
}

bool merge(int kind, IntelligentAnalysisParamInfo &info, const IntelligentAnalysisParam &form,
    const DrawnFigures &drawn, QString &error)
{
    if (info.rules.isEmpty()) {
        info.rules.append(form);
        return true;
    }
    IntelligentAnalysisParam &stored = info.rules.first();
    stored.common.schedule = form.common.schedule;
    if (kind == SignalAbnormalKind) {
        stored.common.opening = form.common.opening;
        return true;
    }
    if (stored.shapes.isEmpty() || form.shapes.isEmpty()) {
        error = mergeText(QT_TRANSLATE_NOOP("IntelligentAnalysis", "TK_RegionListNull"));
        return false;
    }
    stored.uploadInfo = form.uploadInfo;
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
    const bool isOn = form.common.opening;

    if (isRegionKind(kind)) {
        if (isOn && drawn.polygons.isEmpty()) {
            error = mergeText(QT_TRANSLATE_NOOP("IntelligentAnalysis", "TK_UndefineAlarmRegion"));
            return false;
        }
        stored.shapes.clear();
        if (drawn.polygons.isEmpty()) {
            stored.common.opening = false;
            model.points.clear();
            stored.shapes.append(model);
            return true;
        }
        stored.common.opening = isOn;
        for (const QPolygonF &polygon : drawn.polygons) {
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
    if (!isDrawn) {
        stored.common.opening = false;
        model.line = { 0, 0, 0, 0 };
        stored.shapes.append(model);
        return true;
    }
    stored.common.opening = isOn;
    if (isPair) {
        for (const DrawDoubleLineInfo &pair : drawn.doubleLines) {
            takeLine(pair.first, model.line, model.direction);
            takeLine(pair.second, model.secondLine, model.secondDirection);
            stored.shapes.append(model);
        }
    } else {
        for (const DrawLineInfo &line : drawn.lines) {
            model.bidirection = line.bothWays;
            takeLine(line, model.line, model.direction);
            stored.shapes.append(model);
        }
    }
    return true;
}

} // namespace RuleConversion

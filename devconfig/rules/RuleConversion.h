#pragma once

#include "DrawDoubleLineInfo.h"
#include "DrawLineInfo.h"
#include "IntelligentAnalysisRecords.h"
#include "ScheduleTimeParam.h"

#include <QPolygonF>
#include <QString>
#include <QVector>

// Between the message library's rule records and the page's own, between the
// page's rules and the drawing overlay's figures, and the merge of what the
// operator edited into the stored rules. No widget: the page calls these
// with what it read from its form and its overlay.
namespace RuleConversion {

// Copies the items of the library's ability that the kind uses; the others
// stay as they are (the page resets the ability before each request).
void copyAbility(int kind, const ST_IntelligentAbility &from, IntelligentAnalysisAbility &to);

// A library parameter info into the page's records, and back into a record
// that starts from the library's defaults. Every carried value travels
// unchanged, the leading flag included.
IntelligentAnalysisParamInfo load(const ST_MSGPerimeterParamInfo &info);
IntelligentAnalysisParamInfo load(const ST_MSGTripWireParamInfo &info);
IntelligentAnalysisParamInfo load(const ST_MSGLoiterParamInfo &info);
IntelligentAnalysisParamInfo load(const ST_MSGObjLeftParamInfo &info);
IntelligentAnalysisParamInfo load(const ST_MSGObjMovedParamInfo &info);
IntelligentAnalysisParamInfo load(const ST_MSGSignalBadParamInfo &info);
void save(const IntelligentAnalysisParamInfo &from, ST_MSGPerimeterParamInfo &info);
void save(const IntelligentAnalysisParamInfo &from, ST_MSGTripWireParamInfo &info);
void save(const IntelligentAnalysisParamInfo &from, ST_MSGLoiterParamInfo &info);
void save(const IntelligentAnalysisParamInfo &from, ST_MSGObjLeftParamInfo &info);
void save(const IntelligentAnalysisParamInfo &from, ST_MSGObjMovedParamInfo &info);
void save(const IntelligentAnalysisParamInfo &from, ST_MSGSignalBadParamInfo &info);

// A rule's figures for the overlay, in percent: its regions; its lines
// (platform direction 1 is overlay direction 0, any other 1); its line
// pairs (both-ways false).
QVector<QPolygonF> polygonsOf(const IntelligentAnalysisParam &rule);
QVector<DrawLineInfo> linesOf(const IntelligentAnalysisParam &rule);
QVector<DrawDoubleLineInfo> doubleLinesOf(const IntelligentAnalysisParam &rule);

// Schedule entries and the schedule editors' segments ("HH-MM" texts
// through secondsToTimeString and timeStringToSeconds).
ScheduleTimeParam scheduleOf(const QVector<RuleScheduleEntry> &entries);
QVector<RuleScheduleEntry> entriesOf(const ScheduleTimeParam &schedule);

// What the overlay holds when the operator applies; the merge reads the
// list of the kind's figures.
struct DrawnFigures {
    QVector<QPolygonF> polygons;
    QVector<DrawLineInfo> lines;
    QVector<DrawDoubleLineInfo> doubleLines;
};

// The rule a kind starts with when the camera holds none yet: off, armed
// the whole week, one shape (for kinds with figures) whose numbers are the
// lowest the camera offers (the largest for the maximum size and people).
IntelligentAnalysisParam firstRule(int kind, const IntelligentAnalysisAbility &ability);

// Folds the rule read from the form (opening, upload flag, schedule and one
// shape with the form's settings) and the drawn figures into the first
// stored rule of the kind; when there is none the form's rule becomes the
// first, with the drawn figures all the same. Later rules are not touched.
// False with a translated error text when the stored rule has no shape, or
// the rule is on with nothing drawn.
bool merge(int kind, IntelligentAnalysisParamInfo &info, const IntelligentAnalysisParam &form,
    const DrawnFigures &drawn, QString &error);

} // namespace RuleConversion

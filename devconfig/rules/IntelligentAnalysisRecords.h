#pragma once

#include <OstrelMessages.h>

#include <QVector>

#include <array>
#include <string>

// The intelligent-analysis page's own copies of a camera's rules: what the
// camera offers for the current rule kind, and the kind's rules with the
// settings of the forms and the geometry of the drawing overlay. Points are
// in percent of the picture. Plain values: copies are deep.

// The rule kinds, numbered by their row in the page's list. Kinds 0 and 3
// to 6 hold regions, 1 lines, 2 line pairs, 7 nothing.
enum IntelligentRuleKind {
    PerimeterKind = 0,
    TripwireKind = 1,
    MultiTripwireKind = 2,
    LoiterKind = 3,
    MultiLoiterKind = 4,
    ObjectLeftKind = 5,
    ObjectRemovedKind = 6,
    SignalAbnormalKind = 7,
    RuleKindCount = 8,
};

bool isRegionKind(int kind);
bool isLineKind(int kind);

// One offered setting: whether, and its bounds.
struct AbilityRange {
    bool supported = false;
    qint32 min = 0;
    qint32 max = 0;
};

struct IntelligentAnalysisAbility {
    bool openingSupported = false;
    bool limitSizeSupported = false;
    bool pathJudgmentSupported = false;
    bool limitPeoplesSupported = false;
    bool uploadInfoSupported = false;
    bool directionSupported = false;
    bool bidirectionSupported = false;
    AbilityRange shapeCount;
    AbilityRange targetType;
    AbilityRange limitType;
    AbilityRange minSize;
    AbilityRange maxSize;
    AbilityRange crossingTime;
    AbilityRange time;
    AbilityRange minPeoples;
    AbilityRange maxPeoples;
};

// One armed time range as the platform exchanges it: day (0 Sunday .. 6
// Saturday) and "HH-MM" start and end texts.
using RuleScheduleEntry = ST_TimeSection;

struct IntelligentAnalysisPoint {
    float x = 0;
    float y = 0;
};

// One region, line or line pair of a rule with its own settings. The
// perimeter values are carried unchanged; lines are x1, y1, x2, y2 in whole
// percent; directions are the platform's 1 or 2.
struct IntelligentAnalysisShape {
    bool limitTargetType = false;
    bool bidirection = false;
    bool limitPeoples = false;
    bool pathJudgment = false;
    qint32 perimeterValue1 = 0;
    qint32 targetType = 0;
    qint32 perimeterValue2 = 0;
    qint32 perimeterValue3 = 0;
    qint32 perimeterValue4 = 0;
    qint32 time = 0;
    qint32 crossingTime = 0;
    qint32 direction = 0;
    qint32 secondDirection = 0;
    qint32 minPeoples = 0;
    qint32 maxPeoples = 0;
    bool limitSize = false;
    qint32 minSize = 0;
    qint32 maxSize = 0;
    std::array<qint32, 4> line {};
    std::array<qint32, 4> secondLine {};
    QVector<IntelligentAnalysisPoint> points;
};

// What a rule holds whatever its kind: its opening, its schedule and the
// values the client only carries back (flag, integers A to C, text, lists).
struct IntelligentAnalysisCommon {
    bool opening = false;
    bool flag = false;
    qint32 valueA = 0;
    qint32 valueB = 0;
    qint32 valueC = 0;
    std::string text;
    QVector<RuleScheduleEntry> schedule;
    std::vector<ST_RuleCarriedPair> pairs;
    std::vector<ST_RuleCarriedLink> links;
    std::vector<ST_RuleCarriedAction> actions;
    std::vector<ST_RuleCarriedTarget> targets;
};

// One rule.
struct IntelligentAnalysisParam {
    bool uploadInfo = false;
    IntelligentAnalysisCommon common;
    QVector<IntelligentAnalysisShape> shapes;
};

// A kind's rules as the page keeps them, in the platform's order.
struct IntelligentAnalysisParamInfo {
    bool leadingFlag = false;
    QVector<IntelligentAnalysisParam> rules;
};

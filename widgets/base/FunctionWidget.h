#pragma once

#include <QMap>
#include <QString>

// The ids of the function pages. The same numbers are the platform's menu
// privilege ids and the entries of the stored card order; 0 and every id
// outside 1..25 open the function-card page.
enum FunctionWidget : int {
    FunctionCards = 0,
    Preview = 1,
    Playback = 2,
    DevManager = 3,
    LayoutManager = 4,
    ServerManager = 5,
    LogManager = 6,
    Map = 7,
    LiveAlarm = 8,
    Organization = 9,
    UserManager = 10,
    AlarmSearch = 11,
    DataStatistic = 12,
    AIPersonManagement = 13,
    AIPreview = 14,
    AISearch = 15,
    DeviceConfiguration = 16,
    ServerManagerAlias = 17, // the server manager page under its second id
    OverTemperature = 18,
    CompareSearch = 19,
    StrategyConfiguration = 20,
    ThermalDeviceTemperature = 21,
    AttendanceManagement = 22,
    AIRecognition = 23,
    HealthArchive = 24,
    LicensePlateDiscern = 25, // live plate recognition
};

// Whether two function ids open the same page (the server manager answers to
// two): a page open under one of them is the page asked for by the other.
inline bool isSameFunctionPage(int first, int second)
{
    const auto pageOf = [](int id) { return id == ServerManagerAlias ? int(ServerManager) : id; };
    return pageOf(first) == pageOf(second);
}

// Parameters of a page-to-page request (for example "deviceUid" with a device
// id); the tab frame sets each entry as a dynamic property of the target page
// before it calls the page's processSpecialParam.
using ParamMap = QMap<QString, QString>;

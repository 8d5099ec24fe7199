#pragma once

// The menu privileges the platform checks, numbered as the client numbers
// its function pages: a user holding menu N is offered page N, and every
// request that page sends needs menu N. Sub-menus (rights inside a page)
// take ids from 101. Every module names these; none keeps its own number.
namespace demo::menu {

constexpr int kLiveView = 1;
constexpr int kPlayback = 2;
constexpr int kDeviceManagement = 3;
constexpr int kLayouts = 4;
constexpr int kServerManagement = 5;
constexpr int kLogs = 6;
constexpr int kEMap = 7;
constexpr int kLiveAlarm = 8;
constexpr int kOrganizations = 9;
constexpr int kUsersAndRoles = 10;
constexpr int kAlarmSearch = 11;
constexpr int kStatistics = 12;
constexpr int kPersonManagement = 13;
constexpr int kAnalysisPreview = 14;
constexpr int kAnalysisSearch = 15;
constexpr int kDeviceConfiguration = 16;
constexpr int kServerManagementAlias = 17; // the server page under its second id
constexpr int kOverTemperature = 18;
constexpr int kCompareSearch = 19;
constexpr int kStrategyConfiguration = 20;
constexpr int kThermalTemperature = 21;
constexpr int kAttendance = 22;
constexpr int kRecognition = 23;
constexpr int kHealthRecords = 24;
constexpr int kPlateRecognition = 25;

constexpr int kFirstFunction = kLiveView;
constexpr int kLastFunction = kPlateRecognition;

// Sub-menus.
constexpr int kLiveViewTour = 101; // under live view
constexpr int kPlaybackDownload = 102; // under playback
constexpr int kAlarmProcess = 103; // under live alarm: accepting alarms
constexpr int kFileTransfer = 104; // under server management

} // namespace demo::menu

namespace demo::channelright {

// The channel privileges a role holds per channel (the user-channel
// answer's privilege codes).
constexpr int kLiveView = 1;
constexpr int kPlayback = 2;
constexpr int kPtz = 3;
constexpr int kTalk = 4;
constexpr int kDownload = 5;

} // namespace demo::channelright

/*
 * Fills the registries by calling each subsystem's register function in a fixed order.
 * Startup::run calls it once the style sheet, translation and font are set and before it builds
 * the main window, then counts the function numbers that have a page.
 */
#include "RegisterPages.h"

#include "RegisterLayoutPages.h"
#include "RegisterFaceLibrary.h"
#include "RegisterDevConfig.h"
#include "RegisterVideoWindowKinds.h"
#include "LiveViewPages.h"
#include "AdminPages.h"
#include "RegisterDevicePages.h"
#include "RegisterPtzTools.h"
#include "RegisterPlaybackPages.h"
#include "RegisterRecorderConfig.h"
#include "AlarmPages.h"
#include "RegisterIntelligentRules.h"
#include "StatisticsPages.h"
#include "RegisterFacePreview.h"
#include "RegisterEMapPages.h"
#include "RegisterThermalPages.h"
#include "RegisterPlatePages.h"
#include "RegisterAttendancePages.h"

void registerPages()
{
    // One line per subsystem, bottom of the stack first.
    registerVideoWindowKinds();
    registerLayoutPages();
    // Must stay ahead of registerPlatePages, whose page for function 13 has to be the one that
    // remains.
    registerFaceLibrary();
    registerDevConfigPages();
    registerLiveViewPages();
    registerAdminPages();
    registerDevicePages();
    registerPtzTools();
    registerPlaybackPages();
    registerRecorderConfigPages();
    registerAlarmPages();
    registerIntelligentRules();
    registerStatisticsPages();
    registerFacePreviewPages();
    registerEMapPages();
    registerThermalPages();
    registerPlatePages(); // after the face library: function 13 becomes the library tab page
    registerAttendancePages();
}

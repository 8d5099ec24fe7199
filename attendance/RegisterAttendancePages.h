#pragma once

// Offers the attendance page (function 22) to the tab frame and the
// attendance card to the comparison list of the face pages.
void registerAttendancePages();

#pragma once

// Registers the licence-plate pages: function 13 becomes the library tab
// page, which hosts the face library page as its first tab; function 25 is
// live plate recognition; the alarm search's kind 5 is the plate alarm
// page. Must run after the face library's registration, whose factory for
// 13 it replaces.
void registerPlatePages();

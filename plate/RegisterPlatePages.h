#pragma once

// Registers the licence-plate pages: function 13 becomes the library tab
// page, which hosts the face library page as its first tab. Must run after
// the face library's registration, whose factory for 13 it replaces.
void registerPlatePages();

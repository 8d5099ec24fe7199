#pragma once

// Registers the recorder configuration frame with the device configuration
// page. Call once at start-up, on the GUI thread.
void registerRecorderConfigPages();

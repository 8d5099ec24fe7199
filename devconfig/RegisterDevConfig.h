#pragma once

// Registers the device configuration page as function 16. The program's
// start-up calls it once; tests call it instead.
void registerDevConfigPages();

#pragma once

// Offers the thermal pages to the pages that host them: the alarm search's
// over-temperature kind, the processing dialogs' reason editor and the
// configuration area's thermal tab.
void registerThermalPages();

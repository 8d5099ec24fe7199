#pragma once

// Registers the statistics function page and the snapshot figures that the
// intelligent preview shows as a neighbour.
void registerStatisticsPages();

#pragma once

// Registers the e-map: the map page (function 7), the map tree (tool-box
// page kind 1), the map video window (window kind 7) and the track replay
// dialog as the face pages' neighbour. Called by registerPages().
void registerEMapPages();

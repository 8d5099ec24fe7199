#pragma once

// Hands every subsystem's pages, windows and tools to their registries
// (FunctionPageRegistry, the tool box's pages, the video window kinds). Each
// subsystem keeps one register function of its own; this calls them all, in
// the program before the main window exists. Tests call the subsystem's own
// function instead.
void registerPages();

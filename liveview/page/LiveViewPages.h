#pragma once

// Hands the live view's pages to the registries of the tab frame and the
// side tool box. Called once by the program's start-up, before the main
// window exists. GUI thread.
void registerLiveViewPages();

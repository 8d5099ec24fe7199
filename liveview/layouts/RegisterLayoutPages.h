#pragma once

// Hands the saved-layout pages to their registries: the live view's side
// tool box gets Layoutwidget as its layout page (kind 2), the tab frame the
// layout manager page as function 4. Called once by the program's
// registerPages() before the main window exists; tests call it themselves.
void registerLayoutPages();

#pragma once

// Hands playback to the shared registries: the playback window as window
// kind 2 of every window factory and, once the page exists, the playback
// page as function 2 of the tab frame. Called once by the program's
// registerPages() before the main window exists; tests call it themselves.
void registerPlaybackPages();
// The window kind alone (grid tests that need no page).
void registerPlaybackWindowKind();
// The backup dialog as every navigation window's backup window.
void registerBackupWindowKind();

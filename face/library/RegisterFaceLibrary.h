#pragma once

// Hands the face-library pieces to the program before the main window
// exists: the person query the filter sends between pages.
void registerFaceLibrary();

#pragma once

// Registers the live window as window kinds 1 (live grids) and 14 (the AI
// preview). Called once by the program's start-up.
void registerVideoWindowKinds();

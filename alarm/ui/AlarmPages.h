#pragma once

// Registers the alarm pages and the alarm processing dialog.
void registerAlarmPages();

// Registers the alarm video window as window kinds 8 and 11 (also done by
// registerAlarmPages).
void registerAlarmWindowKinds();

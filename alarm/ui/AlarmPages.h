#pragma once

// Registers the alarm pages and the alarm processing dialog.
void registerAlarmPages();

#pragma once

// The intervals of the video windows, in milliseconds. Tests divide them
// (setDivisorForTests) so that no test waits through them.
namespace VideoWindowTimings {

int reconnectMs(); // 5 s from a failed stream to its reopening
int alarmTickMs(); // 500 ms between two colours of the alarm frame
int alarmMaximizeMs(); // 10 s an alarm keeps its window maximised
int secondMs(); // one second (the configured alarm delay counts in these)
int streamInfoMs(); // 1 s between two stream-information requests
int temperatureMs(); // 600 ms between two temperature requests
int longPressMs(); // 300 ms before a press becomes a swap drag
int snapshotLabelMs(); // 1 s the snapshot path stays shown

// Every interval is divided by divisor (1 restores them).
void setDivisorForTests(int divisor);

} // namespace VideoWindowTimings

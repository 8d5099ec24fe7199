#pragma once

#include <QByteArray>

// One encoded frame of a demo-platform stream, as it goes to a viewer.
struct MediaFrame {
    QByteArray data; // Annex B
    bool isKey = false;
    int64_t timeStampUs = 0; // microseconds since 1970
    int sequenceId = 0;
    int frameRate = 0; // as the frame states it (0 or -1 for some devices)
    bool isHevc = false;
    int width = 0;
    int height = 0;
};

/*
 * Gives a stream id its starting profile; ids other than 2 and 3 keep the struct's own defaults.
 */
#include "StreamProfile.h"

StreamProfile StreamProfile::defaultFor(int streamId)
{
    StreamProfile profile;
    switch (streamId) {
    case 2:
        profile.size = QSize(640, 360);
        break;
    case 3:
        profile.size = QSize(320, 180);
        profile.frameRate = 15;
        break;
    default:
        break;
    }
    return profile;
}

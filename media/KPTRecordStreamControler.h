#pragma once

#include "KPTStreamControler.h"

// A record stream, played or downloaded: KPT_PlayBackOpen, KPT_PlayBackClose
// and the playback controls. Threads: as its ParseKPTFile.
class KPTRecordStreamControler : public KPTStreamControler
{
public:
    int open(const OpenArgs &args) override;
    int close(int handle, bool flag) override;
    // Sets the request's download field from the flag first.
    int playbackControl(
        int handle, OstrelPlayBackRequestMessage &request, OstrelPlayBackResponseMessage &response) override;
};

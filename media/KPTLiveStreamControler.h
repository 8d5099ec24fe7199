#pragma once

#include "KPTStreamControler.h"

// A live stream: KPT_LiveOpen and KPT_LiveClose, with talk on its
// connection. Threads: as its ParseKPTFile.
class KPTLiveStreamControler : public KPTStreamControler
{
public:
    int open(const OpenArgs &args) override;
    int close(int handle, bool flag) override;
    int openTalk(int handle, int encoderType) override;
    int closeTalk(int handle, bool flag) override;
    int sendMedia(int handle, const ST_SDKAVFrameInfo &frame) override;
};

#pragma once

#include "ZizariSdk.h"

#include <string>

class OstrelPlayBackRequestMessage;
class OstrelPlayBackResponseMessage;

// The platform SDK calls of one stream kind, live or record. Each takes the
// stream handle first; the base answers 0 for talk, media sending and
// playback control, which only one kind has.
//
// Threads: as its ParseKPTFile.
class KPTStreamControler
{
public:
    struct OpenArgs {
        std::string address;
        int port = 0;
        std::string user;
        std::string password;
        std::string channelUid;
        int streamId = 0;
        KPT_AVFrameCallBack frameCallback = nullptr;
        KPT_SocketEventCallBack socketCallback = nullptr;
        void *userData = nullptr;
        int *handle = nullptr;
        long long windowId = 0;
    };

    virtual ~KPTStreamControler() = default;

    virtual int open(const OpenArgs &args) = 0;
    virtual int close(int handle, bool flag) = 0;
    virtual int openTalk(int handle, int encoderType) { return 0; }
    virtual int closeTalk(int handle, bool flag) { return 0; }
    virtual int sendMedia(int handle, const ST_SDKAVFrameInfo &frame) { return 0; }
    virtual int playbackControl(
        int handle, OstrelPlayBackRequestMessage &request, OstrelPlayBackResponseMessage &response)
    {
        return 0;
    }

    // The record kind's range and position, as the play URL gives them.
    std::string m_strStartTime;
    std::string m_strEndTime;
    std::string m_strPlayRecTime;
    // Record kind: 1 for a download (frames as fast as they come).
    int m_nDownloadFlag = 0;
};

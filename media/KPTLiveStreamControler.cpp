/*
 * Forwards the live stream calls to the platform SDK and returns its result codes unchanged.
 */
#include "KPTLiveStreamControler.h"

#include "KptMediaFrame.h"

int KPTLiveStreamControler::open(const OpenArgs &args)
{
    // The C strings point into args and are valid only as long as it is; the SDK gets args.handle
    // as a pointer, so the caller owns that int.
    return KPT_LiveOpen(args.address.c_str(), args.port, args.user.c_str(), args.password.c_str(),
        args.channelUid.c_str(), args.streamId, args.frameCallback, args.socketCallback, args.userData,
        args.handle, args.windowId);
}

int KPTLiveStreamControler::close(int handle, bool flag)
{
    return KPT_LiveClose(handle, flag);
}

int KPTLiveStreamControler::openTalk(int handle, int encoderType)
{
    return KPT_TalkOpen(handle, encoderType);
}

int KPTLiveStreamControler::closeTalk(int handle, bool flag)
{
    return KPT_TalkClose(handle, flag);
}

int KPTLiveStreamControler::sendMedia(int handle, const ST_SDKAVFrameInfo &frame)
{
    return KPT_SendMediaData(handle, &frame);
}

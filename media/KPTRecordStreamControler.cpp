/*
 * Forwards record playback and download calls to the platform SDK and returns its result codes
 * unchanged.
 */
#include "KPTRecordStreamControler.h"

#include "OstrelMessages.h"

// Range, position and download flag come from the base class's members, so they must be set before
// this call.
int KPTRecordStreamControler::open(const OpenArgs &args)
{
    return KPT_PlayBackOpen(args.address.c_str(), args.port, args.user.c_str(), args.password.c_str(),
        args.channelUid.c_str(), args.streamId, m_nDownloadFlag, args.frameCallback, args.socketCallback,
        m_strStartTime.c_str(), m_strEndTime.c_str(), m_strPlayRecTime.c_str(), args.userData, args.handle,
        args.windowId);
}

int KPTRecordStreamControler::close(int handle, bool flag)
{
    return KPT_PlayBackClose(handle, flag);
}

int KPTRecordStreamControler::playbackControl(
    int handle, OstrelPlayBackRequestMessage &request, OstrelPlayBackResponseMessage &response)
{
    // Overwrites whatever the caller put there, so the request matches the mode the stream uses.
    request.download = m_nDownloadFlag;
    return KPT_PlayBackCtrl(handle, request, response);
}

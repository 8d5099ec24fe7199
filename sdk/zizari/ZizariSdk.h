#pragma once

// The platform's client SDK as the program calls it: plain functions with
// int results (0 success; see the codes below) and C function pointers as
// callbacks. Handles are positive, chosen by the SDK and never reused within
// a process.
//
// Threads: no callback runs on a thread that called into the SDK. Each
// session delivers its notifications, connection-state reports and
// asynchronous answers on its own dispatcher thread, in arrival order; each
// LAN search and each transfer has a thread of its own. A callback may call
// any SDK function. Blocking calls wait on the calling thread and call the
// idle callback about every 20 ms while they wait.
//
// Codes returned by the SDK itself: -7009 a null argument, -7017 an answer
// that cannot be decoded or does not fit the response object, -7021 the
// handle is not a live session, -4004 nothing listening, -4005 no connection
// within 5 s, -4010 no answer in time (30 s for blocking calls, or
// ZIZARI_SYNC_TIMEOUT_MS; 15 s for a login, connection included, or
// ZIZARI_LOGIN_TIMEOUT_MS), -4011 the session was lost while waiting (also
// when the platform sent nothing for 15 s, or ZIZARI_SILENCE_MS), -5004 a
// file cannot be opened, -4007 a request too large to send (over 16 MiB
// encoded; nothing is sent and the session stays up). Every other code is
// the platform's answer; the platform answers -4007 in turn when its answer
// would be over 16 MiB.

#include "OstrelMessage.h"

#include <string>
#include <vector>

class OstrelSearchDeviceInfo;
class OstrelPlayBackRequestMessage;
class OstrelPlayBackResponseMessage;

typedef int (*KPT_IdleCallBack)(void *user);
// The message stays the SDK's; copy what is needed before returning.
typedef int (*KPT_NotifyCallBack)(OstrelMessage *message, void *user);
// eventType 4: the platform closed the session; 5: the connection broke or
// fell silent. Both mean the handle is dead. Other types are reports only.
typedef int (*KPT_ConnectionStateCallBack)(int eventType, int handle);
// Called exactly once per accepted request: with the answer (the receiver
// owns the response), or with a null response and -4010 at the timeout or
// -4011 when the session was lost first.
typedef int (*KPT_AsyncMessageCallBack)(
    long requestId, int result, OstrelResponseMessage *response, void *user);
// The batch belongs to the SDK and is valid during the call only.
typedef int (*KPT_SearchCallBack)(long handle, std::vector<OstrelSearchDeviceInfo> *devices, void *user);
// States: 1 opened, 2 transferring (bytes so far), 4 finished, 5 finished
// (only when the platform says so), 6 failed.
typedef int (*KPT_FileTransCallBack)(
    int handle, long transferHandle, int state, long long transferredBytes, void *user);

// Writes 16 random hex characters and a terminating zero (never more than
// length bytes).
int KPT_GenerateUID(char *buffer, int length);
// May be called any number of times; the first non-null idle callback stays.
int KPT_SDKInit(const char *clientId, KPT_IdleCallBack idle, void *user);
int KPT_SetDefaultNotifyCallbackFun(KPT_NotifyCallBack callback, void *user);
int KPT_StartConnectionStateCallBack(KPT_ConnectionStateCallBack callback);

// One session per call (analysis servers included). Platform codes: -7001
// unknown user, -7002 wrong password, -7004 too many sessions, -7006 locked.
// An answer that is not the platform's (bytes that do not decode) ends the
// login at once with -7017; one that never completes, with -4010 at the
// login's time-out.
int KPT_Login(const char *address, int port, const char *user, const char *password, int *handle, int *userId,
    std::string *cmuId);
// Ends the session quietly (no connection-state report).
void KPT_Logout(const char *userName, int handle);

// Blocking exchange. When an answer arrives the result is the platform's
// code and the response is filled whatever the code. The response must be
// of the answer's class, one of its bases, or plain OstrelResponseMessage
// (then only the code is filled); otherwise -7017.
int KPT_SendReqAndRecvResp(int handle, OstrelRequestMessage &request, OstrelResponseMessage &response);

// The typed blocking exchanges: the same as KPT_SendReqAndRecvResp for one
// request class each (another class gives -7009).
#define ZIZARI_TYPED_EXCHANGES(X)                                                                            \
    X(KPT_GetUsers, "OstrelGetUserRequestMessage")                                                           \
    X(KPT_GetOrgas, "OstrelGetOrgaRequestMessage")                                                           \
    X(KPT_GetUserChannel, "OstrelGetUserChannelRequestMessage")                                              \
    X(KPT_AddDevice, "OstrelAddDeviceRequestMessage")                                                        \
    X(KPT_GetDevice, "OstrelGetDeviceRequestMessage")                                                        \
    X(KPT_ModifyDevice, "OstrelModifyDeviceRequestMessage")                                                  \
    X(KPT_DeleteDevice, "OstrelDelDeviceRequestMessage")                                                     \
    X(KPT_AddOrga, "OstrelAddOrgaRequestMessage")                                                            \
    X(KPT_ModifyOrga, "OstrelModifyOrgaRequestMessage")                                                      \
    X(KPT_DeleteOrgas, "OstrelDelOrgaRequestMessage")                                                        \
    X(KPT_AddRole, "OstrelAddRoleRequestMessage")                                                            \
    X(KPT_GetRoles, "OstrelGetRoleRequestMessage")                                                           \
    X(KPT_GetRolesByUser, "OstrelGetRoleRequestMessage")                                                     \
    X(KPT_GetRoleChannel, "OstrelGetRoleChannelRequestMessage")                                              \
    X(KPT_ModifyRole, "OstrelModifyRoleRequestMessage")                                                      \
    X(KPT_DeleteRoles, "OstrelDelRoleRequestMessage")                                                        \
    X(KPT_AddUser, "OstrelAddUserRequestMessage")                                                            \
    X(KPT_ModifyUser, "OstrelModifyUserRequestMessage")                                                      \
    X(KPT_DeleteUsers, "OstrelDelUserRequestMessage")

#define ZIZARI_DECLARE_EXCHANGE(name, requestClass)                                                          \
    int name(int handle, OstrelRequestMessage &request, OstrelResponseMessage &response);
ZIZARI_TYPED_EXCHANGES(ZIZARI_DECLARE_EXCHANGE)
#undef ZIZARI_DECLARE_EXCHANGE

// Returns 0 and a positive, increasing request id, or a non-zero code (the
// callback then never runs). A timeout of 0 or less means 10 s; an answer
// after the timeout is dropped.
int KPT_AsyncMessageReq(int handle, OstrelRequestMessage &request, KPT_AsyncMessageCallBack callback,
    long *requestId, void *user, int timeoutSeconds);

// LAN discovery through the platform. Batches arrive on the search thread
// until KPT_StopSearch; a second start on a handle replaces the first.
int KPT_StartSearch(int handle, OstrelRequestMessage &request, KPT_SearchCallBack callback, void *user);
int KPT_StopSearch(int handle);

// File transfers. The callback reports 1 before the open returns. A
// download is written to exactly localName; when it fails or is closed
// before its end, nothing stays there. Closing twice, or an unknown
// transfer, is harmless; an ended transfer that is never closed is freed
// after 60 s.
int KPT_uploadFileOpen(int handle, const char *localName, const char *remoteName,
    KPT_FileTransCallBack callback, void *user, long *transferHandle);
int KPT_downloadFileOpen(int handle, const char *localName, const char *remoteName,
    KPT_FileTransCallBack callback, void *user, long *transferHandle, long long *fileSize);
void KPT_uploadFileClose(long transferHandle);
void KPT_downloadFileClose(long transferHandle);

// The transform of passwords kept on this machine (keyed per local user; see
// TransCrypt). A text without the encrypted marker decrypts to itself.
std::string KPT_TransEncrypt(const std::string &plain);
std::string KPT_TransDecrypt(const std::string &text);

// Ends every session and SDK thread. For tests; the program never calls it.
void KPT_SDKCleanup();

// Streams. Each stream has its own connection to the media server (opened
// with the user name and grant of the platform's media-server answer for
// that channel and kind of stream; an unknown grant gives -7002, an open the
// grant does not name -6047) and its own
// thread, which calls the stream's callbacks in order. A frame record and its
// data are valid during the callback only; a record whose sequenceId is
// negative is a stream event (for example -4011 or -5019) and carries no
// frame. A lost connection gives socket event 4, once. Stream connections
// never reach the connection-state callback. Codes: -7014 unknown channel,
// -6004 channel offline.
struct ST_SDKAVFrameInfo;
typedef int (*KPT_AVFrameCallBack)(int handle, ST_SDKAVFrameInfo *frame, void *user);
typedef int (*KPT_SocketEventCallBack)(int handle, int eventType, void *user);

int KPT_LiveOpen(const char *address, int port, const char *user, const char *password,
    const char *channelUid, int streamId, KPT_AVFrameCallBack frameCallback,
    KPT_SocketEventCallBack socketCallback, void *userData, int *handle, long long windowId);
// Returns when no callback of the stream runs any more (called from one of
// them: once that callback returns); none follows. The flag is accepted.
int KPT_LiveClose(int handle, bool flag);

// A record stream of [startTime, endTime] from playRecordTime (the start when
// empty), times as "yyyy-MM-dd HH:mm:ss". Frames exist only inside record
// segments; the end of the range comes as event -5020. With the download flag
// the frames come as fast as the connection takes them. Codes besides
// KPT_LiveOpen's: -7013 a channel that never recorded, -5021 a range without
// any record.
int KPT_PlayBackOpen(const char *address, int port, const char *user, const char *password,
    const char *channelUid, int streamId, int downloadFlag, KPT_AVFrameCallBack frameCallback,
    KPT_SocketEventCallBack socketCallback, const char *startTime, const char *endTime,
    const char *playRecordTime, void *userData, int *handle, long long windowId);
int KPT_PlayBackClose(int handle, bool flag);
// Playback control: the request's control code, time and speed (codes 12 to
// 20); unknown codes give -7009.
int KPT_PlayBackCtrl(
    int handle, OstrelPlayBackRequestMessage &request, OstrelPlayBackResponseMessage &response);

// Talk on a live stream: the operator's encoded audio goes to the device over
// the stream's connection. KPT_TalkOpen takes the encoder type (102: G.711
// A-law); -13 when the channel does not talk, -7009 on a record stream.
// KPT_SendMediaData sends one encoded frame (its bytes are copied before it
// returns) and does not wait for the platform; -7009 without open talk or
// without data. The close flag is accepted. Unknown handles give -7021.
int KPT_TalkOpen(int handle, int encoderType);
int KPT_TalkClose(int handle, bool flag);
int KPT_SendMediaData(int handle, const ST_SDKAVFrameInfo *frame);

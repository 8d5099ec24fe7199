/*
 * Implements the SDK's plain functions as a layer over the SdkCore singleton. Requests are encoded
 * into CBOR items and passed to the core; answers come back as envelopes, which are decoded into
 * the caller's response object or handed to a callback. C function pointers and their user
 * pointers are wrapped in lambdas for asynchronous requests, searches and transfers. The
 * notification and connection-state callbacks are process-wide: each login passes the same two
 * sinks, which look up the registered callback at every event, so registration may come before or
 * after a login.
 */
#include "ZizariSdk.h"

#include "SdkCore.h"
#include "TransCrypt.h"

#include "OstrelJson.h"
#include "OstrelMessageRegistry.h"
#include "OstrelMessages.h"
#include "OstrelWire.h"

#include <QCborArray>
#include <QDebug>

#include <mutex>
#include <openssl/rand.h>

using zizari::SdkCore;
using zizari::WireEnvelope;

namespace {

// The callbacks registered for the whole process.
struct Callbacks {
    // Guards the pointers below, so that notify and notifyUser are read and replaced as a pair.
    std::mutex mutex;
    KPT_NotifyCallBack notify = nullptr;
    void *notifyUser = nullptr;
    KPT_ConnectionStateCallBack state = nullptr;
};

Callbacks &callbacks()
{
    // Built on first use, which C++ makes thread-safe, so it does not depend on the order of
    // static initialization.
    static Callbacks instance;
    return instance;
}

QCborValue encodeItem(const OstrelMessage &message)
{
    return QCborValue(ostrel::encodeMessage(message));
}

// A message of an unknown class is kept and delivered instead of being dropped. The message is
// freed when this function returns, so the callback must not keep the pointer.
void deliverNotify(int handle, const QCborValue &item)
{
    ostrel::WireError error;
    std::unique_ptr<OstrelMessage> message
        = ostrel::decodeMessage(item.toByteArray(), &error, ostrel::UnknownClassPolicy::KeepAsUnknown);
    if (!message) {
        qWarning().noquote() << "zizari: undecodable notification on session" << handle << error.reason;
        return;
    }
    KPT_NotifyCallBack notify = nullptr;
    void *user = nullptr;
    {
        // Copy under the lock, call after releasing it: the callback may register another
        // callback, which would deadlock on this mutex if it were still held. A callback being
        // replaced at this moment can therefore still run once with its old user pointer.
        std::lock_guard<std::mutex> lock(callbacks().mutex);
        notify = callbacks().notify;
        user = callbacks().notifyUser;
    }
    if (notify)
        notify(message.get(), user);
}

void deliverState(int eventType, int handle)
{
    qInfo("zizari: connection state %d on session %d", eventType, handle);
    KPT_ConnectionStateCallBack state = nullptr;
    {
        // Released before the call for the same reason as in deliverNotify.
        std::lock_guard<std::mutex> lock(callbacks().mutex);
        state = callbacks().state;
    }
    if (state)
        state(eventType, handle);
}

// Decodes an answer item into a message of its own class; null when it
// cannot be decoded.
std::unique_ptr<OstrelMessage> decodeAnswer(const WireEnvelope &answer)
{
    ostrel::WireError error;
    std::unique_ptr<OstrelMessage> message = ostrel::decodeMessage(answer.msg.toByteArray(), &error);
    if (!message)
        qWarning().noquote() << "zizari: undecodable answer:" << error.reason;
    return message;
}

// Fills the caller's response from an answer; returns the result of the
// exchange.
int fillResponse(const WireEnvelope &answer, OstrelResponseMessage &response)
{
    // A plain response takes only the code; the payload is not decoded, so its class or absence
    // does not matter.
    if (response.getClassName() == "OstrelResponseMessage") {
        response.setCode(answer.code);
        return answer.code;
    }
    std::unique_ptr<OstrelMessage> decoded = decodeAnswer(answer);
    if (!decoded || !decoded->IsType(response.getClassName()))
        return -7017;
    // Relabelling the JSON with the base's class name makes fromJson build an object of exactly
    // the caller's class for assignFrom.
    if (decoded->getClassName() != response.getClassName()) {
        // The caller holds a base of the answer's class: take the base's
        // fields only (the decoder ignores fields it does not know).
        QJsonObject json = ostrel::toJson(*decoded);
        json.insert(QStringLiteral("c"), QString::fromStdString(response.getClassName()));
        ostrel::WireError error;
        decoded = ostrel::fromJson(json, &error);
        if (!decoded)
            return -7017;
    }
    if (!response.assignFrom(*decoded))
        return -7017;
    // A successful exchange keeps the code the answer carries itself.
    if (answer.code != 0)
        response.setCode(answer.code);
    // The result is the envelope's code even where the message carries another: with 0 in the
    // envelope and 5 in the message, this returns 0 and the response keeps 5.
    return answer.code;
}

int exchange(int handle, OstrelRequestMessage &request, OstrelResponseMessage &response)
{
    WireEnvelope answer;
    const int transport = SdkCore::instance().exchange(handle, encodeItem(request), answer);
    // On a transport failure there is no answer to read, and the response stays as the caller
    // passed it.
    return transport != 0 ? transport : fillResponse(answer, response);
}

zizari::SessionSinks sinks()
{
    zizari::SessionSinks result;
    result.onNotify = deliverNotify;
    result.onState = deliverState;
    return result;
}

int openTransfer(zizari::SdkTransfer::Direction direction, int handle, const char *localName,
    const char *remoteName, KPT_FileTransCallBack callback, void *user, long *transferHandle,
    long long *fileSize)
{
    if (!localName || !remoteName || !transferHandle)
        return -7009;
    // State 1 is reported before the open returns, so it can come before *transferHandle is
    // written; the callback should identify the transfer by its own handle argument. A null
    // callback is allowed.
    auto progress = [callback, handle, user](qint64 id, int state, qint64 bytes) {
        if (callback)
            callback(handle, long(id), state, bytes, user);
    };
    // Locals receive the core's results, so the caller's outputs change only on success.
    qint64 id = 0;
    qint64 size = 0;
    const int code = SdkCore::instance().openTransfer(
        handle, direction, QString::fromUtf8(localName), QString::fromUtf8(remoteName), progress, id, &size);
    if (code != 0)
        return code;
    *transferHandle = long(id);
    if (fileSize)
        *fileSize = size;
    return 0;
}

} // namespace

int KPT_GenerateUID(char *buffer, int length)
{
    if (!buffer || length <= 0)
        return -7009;
    unsigned char random[8];
    // On failure the buffer is left unwritten, without even a terminator.
    if (RAND_bytes(random, sizeof random) != 1)
        return -7999;
    static const char hex[] = "0123456789abcdef";
    // Room for the terminator comes first: length 17 or more gives all 16 digits, 5 gives four,
    // and 1 gives an empty text.
    const int count = qMin(16, length - 1);
    // Two digits per byte, high half first: 0xA7 gives 'a' at an even index and '7' at the odd one
    // after it.
    for (int i = 0; i < count; ++i)
        buffer[i] = hex[(random[i / 2] >> ((i % 2) ? 0 : 4)) & 0xf];
    buffer[count] = '\0';
    return 0;
}

int KPT_SDKInit(const char *clientId, KPT_IdleCallBack idle, void *user)
{
    // The client id is read as Latin-1, unlike the UTF-8 names elsewhere; a null one becomes an
    // empty text.
    SdkCore::instance().init(clientId ? QString::fromLatin1(clientId) : QString(), idle, user);
    return 0;
}

int KPT_SetDefaultNotifyCallbackFun(KPT_NotifyCallBack callback, void *user)
{
    // One lock covers both fields, so deliverNotify cannot pair a new function with an old user
    // pointer. A null callback turns delivery off.
    std::lock_guard<std::mutex> lock(callbacks().mutex);
    callbacks().notify = callback;
    callbacks().notifyUser = user;
    return 0;
}

int KPT_StartConnectionStateCallBack(KPT_ConnectionStateCallBack callback)
{
    std::lock_guard<std::mutex> lock(callbacks().mutex);
    callbacks().state = callback;
    return 0;
}

int KPT_Login(const char *address, int port, const char *user, const char *password, int *handle, int *userId,
    std::string *cmuId)
{
    // Only userId and cmuId may be null; outputs are written on success alone.
    if (!address || !user || !password || !handle)
        return -7009;
    SdkCore::LoginResult result;
    const int code = SdkCore::instance().login(
        QString::fromUtf8(address), port, QString::fromUtf8(user), QByteArray(password), sinks(), result);
    qInfo("zizari: login of %s to %s:%d: %d", user, address, port, code);
    if (code != 0)
        return code;
    *handle = result.handle;
    if (userId)
        *userId = result.userId;
    if (cmuId)
        *cmuId = result.cmuId.toStdString();
    return 0;
}

// The handle alone selects the session; the user name is ignored.
void KPT_Logout(const char *, int handle)
{
    SdkCore::instance().logout(handle);
}

int KPT_SendReqAndRecvResp(int handle, OstrelRequestMessage &request, OstrelResponseMessage &response)
{
    return exchange(handle, request, response);
}

// A request of the wrong class is refused before anything is encoded or sent. Names sharing a
// class, such as KPT_GetRoles and KPT_GetRolesByUser, behave identically.
#define ZIZARI_DEFINE_EXCHANGE(name, requestClass)                                                           \
    int name(int handle, OstrelRequestMessage &request, OstrelResponseMessage &response)                     \
    {                                                                                                        \
        return request.IsType(requestClass) ? exchange(handle, request, response) : -7009;                   \
    }
ZIZARI_TYPED_EXCHANGES(ZIZARI_DEFINE_EXCHANGE)
#undef ZIZARI_DEFINE_EXCHANGE

int KPT_AsyncMessageReq(int handle, OstrelRequestMessage &request, KPT_AsyncMessageCallBack callback,
    long *requestId, void *user, int timeoutSeconds)
{
    if (!callback || !requestId)
        return -7009;
    // Runs on the session's dispatcher thread, possibly before *requestId is written below, so the
    // callback should rely on the id it receives.
    auto onDone = [callback, user](qint64 id, int transport, const WireEnvelope &answer) {
        if (transport != 0) {
            callback(long(id), transport, nullptr, user);
            return;
        }
        std::unique_ptr<OstrelMessage> decoded = decodeAnswer(answer);
        auto *response = dynamic_cast<OstrelResponseMessage *>(decoded.get());
        // One test covers both a failed decode and a message that is no response, since a
        // dynamic_cast of null gives null; decoded still frees the latter.
        if (!response) {
            callback(long(id), -7017, nullptr, user);
            return;
        }
        // From here the receiver of the callback owns the response, so the unique_ptr must let go
        // of it.
        decoded.release();
        if (answer.code != 0)
            response->setCode(answer.code);
        callback(long(id), answer.code, response, user);
    };
    qint64 id = 0;
    const int code
        = SdkCore::instance().asyncRequest(handle, encodeItem(request), timeoutSeconds, onDone, id);
    if (code == 0)
        *requestId = long(id);
    return code;
}

int KPT_StartSearch(int handle, OstrelRequestMessage &request, KPT_SearchCallBack callback, void *user)
{
    if (!callback)
        return -7009;
    auto onBatch = [callback, user](int sessionHandle, const QCborArray &items) {
        std::vector<OstrelSearchDeviceInfo> devices;
        devices.reserve(size_t(items.size()));
        for (const QCborValue &item : items) {
            OstrelSearchDeviceInfo device;
            ostrel::WireError error;
            // A device that cannot be decoded is skipped, so the batch may be shorter than the
            // items received, or empty.
            if (ostrel::decodeRecord(item.toByteArray(), device, &error))
                devices.push_back(device);
        }
        callback(sessionHandle, &devices, user);
    };
    return SdkCore::instance().startSearch(handle, encodeItem(request), onBatch);
}

int KPT_StopSearch(int handle)
{
    return SdkCore::instance().stopSearch(handle);
}

int KPT_uploadFileOpen(int handle, const char *localName, const char *remoteName,
    KPT_FileTransCallBack callback, void *user, long *transferHandle)
{
    // An upload has no size to report, hence the null fileSize.
    return openTransfer(zizari::SdkTransfer::Direction::Upload, handle, localName, remoteName, callback, user,
        transferHandle, nullptr);
}

int KPT_downloadFileOpen(int handle, const char *localName, const char *remoteName,
    KPT_FileTransCallBack callback, void *user, long *transferHandle, long long *fileSize)
{
    return openTransfer(zizari::SdkTransfer::Direction::Download, handle, localName, remoteName, callback,
        user, transferHandle, fileSize);
}

void KPT_uploadFileClose(long transferHandle)
{
    SdkCore::instance().closeTransfer(transferHandle);
}

void KPT_downloadFileClose(long transferHandle)
{
    // The same call as for uploads: the transfer id is enough, whatever the direction.
    SdkCore::instance().closeTransfer(transferHandle);
}

std::string KPT_TransEncrypt(const std::string &plain)
{
    // Bytes are carried by length, so embedded zeros survive. An empty result means no key was
    // available, not an encrypted empty text.
    return zizari::TransCrypt::encrypt(QByteArray::fromStdString(plain)).toStdString();
}

std::string KPT_TransDecrypt(const std::string &text)
{
    return zizari::TransCrypt::decrypt(QByteArray::fromStdString(text)).toStdString();
}

void KPT_SDKCleanup()
{
    // The callbacks registered in this process stay set; a later login would deliver to them
    // again.
    SdkCore::instance().cleanup();
}

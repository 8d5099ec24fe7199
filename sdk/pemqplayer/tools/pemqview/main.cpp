// pemqview: plays a stream of the demo platform's media server in a window,
// through the client SDK's stream functions and the player library, so a
// person can look at it:
//
//   pemqview --url "kpt://127.0.0.1:10088/?username=..&password=..&channelUid=..&streamId=2&type=0"
//   pemqview [--address A] [--port P] --user U --password W --channel UID [--stream S]
//            [--start T --end T [--time T] [--download]]
//   either form with [--grab first.png [--grab second.png ...] --after-ms 3000]
//
// The first form plays a play URL as the program makes it. The second logs
// in to the platform (A:P, 127.0.0.1:10086 by default) as user U, asks for
// the channel's media server, whose answer carries a grant for this channel
// and kind of stream, as the program does to make a play URL, and plays that.
// The media server has no password of its own to give here. Without --start
// it plays live; with --start and --end, the record stream of that range from
// --time (its start when absent). Times are "yyyy-MM-dd HH:mm:ss". --grab
// saves the window the given time after the first picture was shown, each
// further --grab a second later, then it quits. Stream events and a lost
// connection are printed.

#include "KptMediaFrame.h"
#include "PemqPlayerSDK.h"
#include "PlayUrl.h"
#include "ZizariSdk.h"

#include "OstrelMessages.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QMap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cstdio>

namespace {

struct StreamRequest {
    QByteArray address;
    int port = 0;
    QByteArray user;
    QByteArray password;
    QByteArray channelUid;
    int streamId = 2;
    QByteArray startTime; // empty: live
    QByteArray endTime;
    QByteArray playRecordTime;
    bool isDownload = false;
};

// Runs on the stream's SDK thread. user: the player handle.
int onFrame(int, ST_SDKAVFrameInfo *frame, void *user)
{
    const int player = int(reinterpret_cast<intptr_t>(user));
    if (frame->sequenceId < 0) {
        std::fprintf(stderr, "pemqview: stream event %d\n", frame->sequenceId);
        return 0;
    }
    if (!frame->data)
        return 0;
    const ST_AVFrameData record = toPlayerFrame(*frame);
    if (Player_InputAVFrame(player, &record) == PEMQ_ERR_QUEUE_FULL)
        Player_Reset(player);
    return 0;
}

constexpr qint64 kFirstPictureTimeoutMs = 60000;
std::atomic<bool> g_hasPicture { false };

// Runs on the player's decode thread.
int onPicture(int, const uint8_t *, int, const ST_PemqDecodedFrameInfo *, void *)
{
    g_hasPicture = true;
    return 0;
}

int onSocketEvent(int, int eventType, void *)
{
    std::fprintf(stderr, "pemqview: socket event %d (4: the connection is lost)\n", eventType);
    return 0;
}

bool fromUrl(const QString &url, StreamRequest &out)
{
    QMap<QString, QString> fields;
    if (!PlayUrl::parse(url, fields))
        return false;
    out.address = fields.value("serverIp").toUtf8();
    out.port = fields.value("serverPort").toInt();
    out.user = fields.value("username").toUtf8();
    out.password = fields.value("password").toUtf8();
    out.channelUid = fields.value("channelUid").toUtf8();
    out.streamId = fields.value("streamId").toInt();
    const int type = fields.value("type").toInt();
    if (type == 1 || type == 2) {
        out.startTime = fields.value("startTime").toUtf8();
        out.endTime = fields.value("endTime").toUtf8();
        out.playRecordTime = fields.value("playRecTime").toUtf8();
        out.isDownload = type == 2;
    }
    return out.port > 0;
}

// Logs in to the platform as the options' user and makes the play URL of
// the channel the way the program does: the media-server answer gives the
// address, port, user name and grant. An empty text (and the reason
// printed) when the platform refuses.
QString urlOf(const QCommandLineParser &parser)
{
    const QByteArray address = parser.value("address").toUtf8();
    int session = 0;
    int userId = 0;
    std::string cmuId;
    int code = KPT_Login(address.constData(), parser.value("port").toInt(),
        parser.value("user").toUtf8().constData(), parser.value("password").toUtf8().constData(), &session,
        &userId, &cmuId);
    if (code != 0) {
        std::fprintf(stderr, "pemqview: the platform refused the login: %d\n", code);
        return QString();
    }
    PlayUrl::Parts parts;
    parts.channelUid = parser.value("channel");
    parts.streamId = parser.value("stream").toInt();
    parts.startTime = parser.value("start");
    parts.endTime = parser.value("end");
    parts.playRecTime = parser.value("time");
    parts.type = parts.startTime.isEmpty() ? 0 : parser.isSet("download") ? 2 : 1;
    OstrelGetMediaServerRequestMessage request;
    request.setChannelUID(parts.channelUid.toStdString());
    request.stream_id = parts.streamId;
    request.play_type = parts.type;
    OstrelGetMediaServerResponseMessage media;
    code = KPT_SendReqAndRecvResp(session, request, media);
    // The grant stays valid as long as this session: it is kept until the
    // viewer ends.
    if (code != 0) {
        std::fprintf(stderr, "pemqview: no media server for the channel: %d\n", code);
        return QString();
    }
    parts.host = QString::fromStdString(media.server_ip);
    if (parts.host == QLatin1String("127.0.0.1"))
        parts.host = QString::fromUtf8(address);
    parts.port = media.server_port;
    parts.userName = QString::fromStdString(media.user_name);
    parts.password = QString::fromStdString(media.password);
    return PlayUrl::build(parts);
}

int openStream(const StreamRequest &r, int player, int *handle)
{
    void *user = reinterpret_cast<void *>(intptr_t(player));
    if (r.startTime.isEmpty()) {
        return KPT_LiveOpen(r.address.constData(), r.port, r.user.constData(), r.password.constData(),
            r.channelUid.constData(), r.streamId, &onFrame, &onSocketEvent, user, handle, 0);
    }
    return KPT_PlayBackOpen(r.address.constData(), r.port, r.user.constData(), r.password.constData(),
        r.channelUid.constData(), r.streamId, r.isDownload ? 1 : 0, &onFrame, &onSocketEvent,
        r.startTime.constData(), r.endTime.constData(), r.playRecordTime.constData(), user, handle, 0);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({
        { "url", "Play URL kpt://host:port/?username=..&password=..&channelUid=..&streamId=..&type=..",
            "url" },
        { "address", "Platform address (127.0.0.1).", "address", "127.0.0.1" },
        { "port", "Platform port (10086).", "port", "10086" },
        { "user", "User of the platform who holds the channel.", "name" },
        { "password", "That user's password.", "password" },
        { "channel", "Channel uid, for example DEV00002_001.", "uid" },
        { "stream", "Stream id: 1, 2 or 3 (2).", "id", "2" },
        { "start", "Record range start: plays the record stream.", "yyyy-MM-dd HH:mm:ss" },
        { "end", "Record range end.", "yyyy-MM-dd HH:mm:ss" },
        { "time", "Where in the range to start.", "yyyy-MM-dd HH:mm:ss" },
        { "download", "Record stream as fast as the connection takes it." },
        { "grab", "Save the window to this file and quit; again: one second later.", "file" },
        { "after-ms", "When to grab, in ms after the first picture (3000).", "ms", "3000" },
    });
    parser.process(app);
    if (!parser.isSet("url")
        && (!parser.isSet("channel") || !parser.isSet("user") || !parser.isSet("password")
            || parser.isSet("start") != parser.isSet("end"))) {
        std::fprintf(stderr,
            "pemqview: give --url, or --user, --password and --channel (and both --start and --end for a "
            "record stream)\n");
        return 2;
    }

    char clientId[17] = {};
    KPT_GenerateUID(clientId, sizeof clientId);
    KPT_SDKInit(clientId, nullptr, nullptr);

    const QString url = parser.isSet("url") ? parser.value("url") : urlOf(parser);
    if (url.isEmpty())
        return 1;
    StreamRequest request;
    if (!fromUrl(url, request)) {
        std::fprintf(stderr, "pemqview: not a play URL with address, port, user, password, channel\n");
        return 2;
    }

    QWidget window;
    window.setWindowTitle(
        QString("pemqview - %1, stream %2").arg(QString::fromUtf8(request.channelUid)).arg(request.streamId));
    window.setAttribute(Qt::WA_NativeWindow);
    window.setAttribute(Qt::WA_OpaquePaintEvent); // the player draws the picture, Qt paints nothing
    window.setAttribute(Qt::WA_NoSystemBackground);
    window.resize(640, 360);
    window.show();

    int player = 0;
    if (Player_OpenStream(&player, 0, 0, 0) != 0)
        return 1;
    Player_SetUseTimeStamp(player, 1);
    if (request.startTime.isEmpty()) {
        Player_SetLivePlayFlag(player, 1);
        Player_SetMaxDelayTime(player, 1000);
    }
    Player_Play(player, window.winId());

    int stream = 0;
    if (const int code = openStream(request, player, &stream)) {
        std::fprintf(stderr, "pemqview: the stream did not open: %d\n", code);
        Player_CloseStream(player);
        return 1;
    }
    const QStringList grabs = parser.values("grab");
    QTimer firstPicture;
    if (!grabs.isEmpty()) {
        Player_SetDecodeCallBack(player, &onPicture, nullptr);
        QElapsedTimer waited;
        waited.start();
        QObject::connect(&firstPicture, &QTimer::timeout, &app, [&] {
            if (!g_hasPicture) {
                if (waited.elapsed() > kFirstPictureTimeoutMs) {
                    std::fprintf(stderr, "pemqview: no picture came\n");
                    app.exit(3);
                }
                return;
            }
            firstPicture.stop();
            for (int i = 0; i < grabs.size(); ++i) {
                QTimer::singleShot(parser.value("after-ms").toInt() + 1000 * i, &app, [&, i] {
                    const QImage shot
                        = QGuiApplication::primaryScreen()->grabWindow(window.winId()).toImage();
                    if (!shot.save(grabs.at(i)))
                        app.exit(2);
                    else if (i == grabs.size() - 1)
                        app.exit(0);
                });
            }
        });
        firstPicture.start(50);
    }
    const int result = app.exec();
    KPT_LiveClose(stream, true); // no frame reaches the player after this
    Player_CloseStream(player);
    return result;
}

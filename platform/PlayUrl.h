#pragma once

#include <QMap>
#include <QString>

// The play URL that names every video the program plays:
//
//   kpt://<host>:<port>/?username=..&password=..&channelUid=..&streamId=..
//         &startTime=..&endTime=..&playRecTime=..&type=..
//
// with the keys always in that order. Every value is percent-encoded, so any
// character of a credential or uid survives the round trip. type: 0 live,
// 1 playback, 2 download. Any thread.
class PlayUrl
{
public:
    struct Parts {
        QString host;
        int port = 0;
        QString userName;
        QString password;
        QString channelUid;
        int streamId = 0;
        QString startTime;
        QString endTime;
        QString playRecTime;
        int type = 0;
    };

    static QString build(const Parts &parts);

    // Fills fields with "scheme", "serverIp", "serverPort" (the text of -1
    // without a port) and the ten query keys (empty when absent). False
    // when the scheme is not "kpt" (fields untouched), when there is no
    // query, or when username, password, channelUid or streamId is empty;
    // the three address entries are then already in fields.
    static bool parse(const QString &url, QMap<QString, QString> &fields);

    // The URL with its password value replaced by "***", for log lines.
    static QString maskPassword(const QString &url);
};

#pragma once

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QString>

// Draws the pictures of the demo platform's streams: the channel name, the
// stream id, the stream's own time "yyyy-MM-dd HH:mm:ss" and the frame's
// number within its second, over a background of the channel's own colour,
// with a marker that moves across the picture once per second. The same
// moment always gives the same picture. Needs a QGuiApplication (fonts).
class StreamPictureRenderer
{
public:
    StreamPictureRenderer(const QSize &size, const QString &channelName, int streamId);

    // shownTime: the wall-clock fields to print, whatever zone it is marked with.
    // caption: an extra line under the time (a PTZ camera's position), or
    // empty.
    QImage render(const QDateTime &shownTime, int frameInSecond, int framesPerSecond,
        const QString &caption = QString()) const;

private:
    const QSize m_size;
    const QString m_channelName;
    const int m_streamId;
    const QColor m_background;
};

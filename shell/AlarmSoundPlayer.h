#pragma once

#include <QObject>

class QMediaPlayer;

// Plays the alarm sound file. The title bar owns one; tests hand it a
// subclass that only counts what was asked. GUI thread only.
class AlarmSoundPlayer : public QObject
{
    Q_OBJECT

public:
    explicit AlarmSoundPlayer(QObject *parent = nullptr);

    // audio/AlarmSound.wav in the current folder (the program's folder).
    static QString soundFilePath();

    // Plays from where it stands: a sound still playing is not restarted.
    virtual void play();
    virtual void stop();

private:
    QMediaPlayer *m_player = nullptr;
};

/*
 * Plays the alarm sound through one media player, created at the first play() and kept for later
 * ones.
 */
#include "AlarmSoundPlayer.h"

#include <QDir>
#include <QMediaPlayer>
#include <QUrl>

AlarmSoundPlayer::AlarmSoundPlayer(QObject *parent)
    : QObject(parent)
{
}

QString AlarmSoundPlayer::soundFilePath()
{
    return QDir::toNativeSeparators(QDir::currentPath() + QStringLiteral("/audio/AlarmSound.wav"));
}

void AlarmSoundPlayer::play()
{
    if (!m_player) {
        m_player = new QMediaPlayer(this);
        // The path is taken once, here; a later change of folder has no effect.
        m_player->setMedia(QUrl::fromLocalFile(soundFilePath()));
        m_player->setVolume(50);
    }
    if (m_player->state() != QMediaPlayer::PlayingState)
        m_player->play();
}

void AlarmSoundPlayer::stop()
{
    if (m_player)
        m_player->stop();
}

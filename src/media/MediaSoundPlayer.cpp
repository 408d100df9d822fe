/*
 * Plays one local file at a time through a Qt media player and turns its signals into finished and
 * failed.
 */
#include "media/MediaSoundPlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

MediaSoundPlayer::MediaSoundPlayer(QObject* parent)
    : SoundPlayer(parent)
    , player_(new QMediaPlayer(this))
    , output_(new QAudioOutput(this))
{
    player_->setAudioOutput(output_);
    connect(
        player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString& text) {
            if (error != QMediaPlayer::NoError)
                Q_EMIT failed(text);
        });
    // Media that cannot be played is reported through the status as well as through errorOccurred,
    // so listeners must accept failed twice for one file.
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia)
            Q_EMIT finished();
        else if (status == QMediaPlayer::InvalidMedia)
            Q_EMIT failed(player_->errorString());
    });
}

void MediaSoundPlayer::play(const QString& path)
{
    // Stopping first lets a repeated request for the same file start from the beginning.
    player_->stop();
    player_->setSource(QUrl::fromLocalFile(path));
    player_->play();
}

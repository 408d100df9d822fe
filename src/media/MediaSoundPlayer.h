#pragma once
#include "media/EventSounds.h"

class QMediaPlayer;
class QAudioOutput;

// SoundPlayer over Qt Multimedia (GStreamer): WAV and MP3, in the background.
// A new request replaces a sound still playing.
class MediaSoundPlayer final : public SoundPlayer {
    Q_OBJECT
public:
    explicit MediaSoundPlayer(QObject* parent = nullptr);
    void play(const QString& path) override;

private:
    QMediaPlayer* player_;
    QAudioOutput* output_;
};

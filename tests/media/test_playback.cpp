// Real playback through Qt Multimedia of the shipped default sounds. The
// machine may have no audio device at all: playing must still end cleanly.
#include "media/EventSounds.h"
#include "media/MediaSoundPlayer.h"
#include "support/ScriptedPrompter.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Plays one file and waits for whichever signal comes first, for up to 15 seconds. Running out of
// time gives false just as a failure does, so a player that never reports can't pass.
bool playsToTheEnd(const QString& file)
{
    MediaSoundPlayer player;
    bool done = false;
    bool failed = false;
    QObject::connect(&player, &SoundPlayer::finished, [&] { done = true; });
    QObject::connect(&player, &SoundPlayer::failed, [&] { failed = true; });
    player.play(file);
    waitUntil([&] { return done || failed; }, 15000);
    return done && !failed;
}
} // namespace

TEST(Playback, ShippedWavAndMp3ReachTheEnd)
{
    EXPECT_TRUE(playsToTheEnd(sourceDir() + "/sounds/ding.wav"));
    EXPECT_TRUE(playsToTheEnd(sourceDir() + "/sounds/connected.mp3"));
}

TEST(Playback, ADamagedFileTurnsSoundsOffWithTheMessage)
{
    QTemporaryDir dir;
    QFile bad(dir.filePath(QStringLiteral("bad.mp3")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Repeats the text so that the decoder gets more than a few bytes to reject.
    for (int i = 0; i < 64; ++i)
        bad.write("\x13\x37garbage-not-audio");
    // Closing flushes the data, so the player finds the whole file on disk.
    bad.close();
    bool active = true;
    ScriptedPrompter prompter;
    MediaSoundPlayer player;
    EventSounds sounds(active, prompter, player, dir.path());
    // The bare name is looked up in the station directory given above.
    sounds.PlaySoundFile(QStringLiteral("bad.mp3"));
    // Decoding runs in the event loop, so the failure arrives some time after the call returns.
    ASSERT_TRUE(waitUntil([&] { return !active; }, 15000));
    EXPECT_EQ(prompter.texts(), QStringList { "There is a problem with the sound card" });
}

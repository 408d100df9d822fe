#include "media/EventSounds.h"
#include "media/MediaSoundPlayer.h"
#include "support/ScriptedPrompter.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class RecordingPlayer final : public SoundPlayer {
public:
    void play(const QString& path) override { played << path; }
    QStringList played;
};

struct Fixture {
    QTemporaryDir dir;
    bool active = true;
    ScriptedPrompter prompter;
    RecordingPlayer player;
    EventSounds sounds { active, prompter, player, dir.path() };
    Fixture()
    {
        QDir(dir.path()).mkdir(QStringLiteral("sounds"));
        QFile f(dir.filePath(QStringLiteral("sounds/connected.mp3")));
        f.open(QIODevice::WriteOnly);
        f.write("x");
    }
};
} // namespace

TEST(EventSounds, PlaysTableEntriesOnlyWhenActiveAndPresent)
{
    Fixture f;
    f.sounds.PlayEventSound(SoundConnected);
    ASSERT_EQ(f.player.played.size(), 1);
    EXPECT_TRUE(f.player.played[0].endsWith("sounds/connected.mp3"));
    f.sounds.PlayEventSound(SoundBusy); // no such file
    f.sounds.PlayEventSound(SoundAlarmCall); // empty entry
    f.sounds.PlayEventSound(99);
    EXPECT_EQ(f.player.played.size(), 1);
    EXPECT_TRUE(f.active) << "a missing file does not turn sounds off";
    EXPECT_TRUE(f.prompter.shown.empty());

    f.active = false;
    f.sounds.PlayEventSound(SoundConnected);
    EXPECT_EQ(f.player.played.size(), 1);
    EXPECT_TRUE(f.prompter.shown.empty()) << "event sounds are dropped silently";
    f.sounds.PlaySoundOrWarn(QStringLiteral("sounds\\connected.mp3"));
    EXPECT_EQ(f.prompter.texts(), QStringList { "Sounds are Inhibited" });
}

TEST(EventSounds, APlayerFailureTurnsSoundsOffOnce)
{
    Fixture f;
    bool shownState = true;
    QObject::connect(&f.sounds, &EventSounds::stateChanged, [&](bool on) { shownState = on; });
    Q_EMIT f.player.failed(QStringLiteral("broken"));
    Q_EMIT f.player.failed(QStringLiteral("broken again"));
    EXPECT_FALSE(f.active);
    EXPECT_FALSE(shownState);
    EXPECT_EQ(f.prompter.texts(), QStringList { "There is a problem with the sound card" });
    f.sounds.ToggleSounds();
    EXPECT_TRUE(f.active);
}

TEST(EventSounds, TheTableHas27EntriesWithTheContestDingNeverStored)
{
    EXPECT_EQ(kSoundEvents.size(), 27u);
    EXPECT_STREQ(kSoundEvents[SoundContestLog].key, "");
    EXPECT_STREQ(kSoundEvents[SoundCqReply].event, "CQ reply");
}

/*
 * Checks which sound file is chosen for an event or a stored name, and when playing is suppressed.
 * A recording player takes the place of the real one, so a test compares paths and needs no sound
 * hardware. The active flag is shared: EventSounds reads it before playing and clears it when the
 * player reports a failure. Files are created in temporary station and data directories, and their
 * presence decides the path handed to the player.
 */
#include "media/EventSounds.h"
#include "media/MediaSoundPlayer.h"
#include "support/ScriptedPrompter.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Keeps the paths instead of playing them. It does not fail by itself; a test emits the inherited
// failed signal to act out a broken device.
class RecordingPlayer final : public SoundPlayer {
public:
    void play(const QString& path) override { played << path; }
    QStringList played;
};

// Members are constructed in the order declared, so the flag, prompter, player and directory have
// to stay above sounds, which is built from them.
struct Fixture {
    QTemporaryDir dir;
    bool active = true;
    ScriptedPrompter prompter;
    RecordingPlayer player;
    // A station without the shipped sound set.
    EventSounds sounds { active, prompter, player, dir.path(), {} };
    Fixture()
    {
        // sounds is already constructed when this file is made, so the lookup has to happen at
        // play time. The QFile closes at the end of the constructor, which puts the byte on disk.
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
    // Three ways to play nothing: an entry whose file is missing, an entry without a file name,
    // and a number outside the 27 entries.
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
    // The same file by name, but through the call that tells the operator why nothing is heard.
    f.sounds.PlaySoundOrWarn(QStringLiteral("sounds\\connected.mp3"));
    EXPECT_EQ(f.prompter.texts(), QStringList { "Sounds are Inhibited" });
}

TEST(EventSounds, APlayerFailureTurnsSoundsOffOnce)
{
    Fixture f;
    // Starts as true, so false afterwards shows that the signal was emitted.
    bool shownState = true;
    QObject::connect(&f.sounds, &EventSounds::stateChanged, [&](bool on) { shownState = on; });
    // The first failure clears the flag, warns and emits stateChanged. The second finds sounds
    // already off and must not bring another message.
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
    // An empty key means there is no setting to store this entry under.
    EXPECT_STREQ(kSoundEvents[SoundContestLog].key, "");
    EXPECT_STREQ(kSoundEvents[SoundCqReply].event, "CQ reply");
}

namespace {
// Makes the parent directories as well, so a nested name such as mine/busy.mp3 works in an empty
// directory.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
}
} // namespace

TEST(EventSounds, AFileMissingFromTheStationIsTakenFromTheShippedSet)
{
    QTemporaryDir station;
    QTemporaryDir installed;
    QTemporaryDir other;
    touch(station.filePath(QStringLiteral("sounds/connected.mp3")));
    touch(station.filePath(QStringLiteral("mine/busy.mp3")));
    // connected.mp3 also exists in the station and page.mp3 in the other data directory, so those
    // two cases show which place wins.
    for (const char* name :
        { "sounds/connected.mp3", "sounds/dupe.mp3", "sounds/ding.wav", "sounds/page.mp3" })
        touch(installed.filePath(QString::fromLatin1(name)));
    touch(other.filePath(QStringLiteral("sounds/aprs.mp3")));
    touch(other.filePath(QStringLiteral("sounds/page.mp3")));
    bool active = true;
    ScriptedPrompter prompter;
    RecordingPlayer player;
    EventSounds sounds(active, prompter, player, station.path(), { installed.path(), other.path() });
    struct Case {
        const char* name;
        const char* stored;
        QString played; // empty: nothing plays
    };
    // The stored path is tried in the station first, then in the data directories in the order
    // given, with backslashes taken as separators. A foreign path like c:\Windows\Media\Ding.wav
    // is reduced to its file name and found as sounds/ding.wav. The station is not searched by
    // bare file name: sounds\busy.mp3 plays nothing although mine/busy.mp3 exists.
    const Case cases[] = {
        { "the station's own file first", "sounds\\connected.mp3", station.filePath("sounds/connected.mp3") },
        { "a station file anywhere", "mine\\busy.mp3", station.filePath("mine/busy.mp3") },
        { "the installed file", "sounds\\dupe.mp3", installed.filePath("sounds/dupe.mp3") },
        { "any case", "SOUNDS\\Dupe.MP3", installed.filePath("sounds/dupe.mp3") },
        { "a path from another machine by its file name", "c:\\Windows\\Media\\Ding.wav",
            installed.filePath("sounds/ding.wav") },
        { "the first data directory that has it", "sounds\\page.mp3", installed.filePath("sounds/page.mp3") },
        { "the next data directory", "sounds\\aprs.mp3", other.filePath("sounds/aprs.mp3") },
        { "in none", "sounds\\busy.mp3", {} },
        { "an absolute path that is not there", "/nowhere/sounds/busy.mp3", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player.played.clear();
        sounds.PlaySoundFile(QString::fromLatin1(c.stored));
        EXPECT_EQ(player.played, c.played.isEmpty() ? QStringList() : QStringList { c.played });
    }
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_TRUE(active);
}

TEST(EventSounds, AStationWithoutSoundFilesPlaysTheShippedSet)
{
    // The tests run from the build tree, where the program finds the set in
    // the source tree when it is not installed.
    QTemporaryDir station;
    bool active = true;
    ScriptedPrompter prompter;
    RecordingPlayer player;
    // The list of data directories is left out, so the default search is what gets tested here.
    EventSounds sounds(active, prompter, player, station.path());
    sounds.PlayEventSound(SoundConnected);
    ASSERT_EQ(player.played.size(), 1);
    // Canonical paths are compared because the same file may be reached through a link or a
    // relative step.
    EXPECT_EQ(QFileInfo(player.played[0]).canonicalFilePath(),
        QFileInfo(sourceDir() + "/sounds/connected.mp3").canonicalFilePath());
}

TEST(EventSounds, TheInstalledSetIsFoundFromTheProgramsOwnPlace)
{
    // Whatever the installation prefix, share/halvix beside the program's bin/.
    struct Case {
        QString programDir;
        QStringList dirs;
    };
    // The last part of the program directory is replaced by share/halvix, with or without a
    // trailing slash: /opt/ham/bin/ gives /opt/ham/share/halvix.
    const Case cases[] = {
        { QStringLiteral("/usr/bin"), { QStringLiteral("/usr/share/halvix") } },
        { QStringLiteral("/usr/local/bin"), { QStringLiteral("/usr/local/share/halvix") } },
        { QStringLiteral("/opt/ham/bin/"), { QStringLiteral("/opt/ham/share/halvix") } },
        // Only a program of the build tree looks in the source tree too.
        { binaryDir() + QStringLiteral("/apps/halvix"),
            { binaryDir() + QStringLiteral("/apps/share/halvix"), sourceDir() } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(EventSounds::shippedDataDirs(c.programDir), c.dirs) << qPrintable(c.programDir);
}

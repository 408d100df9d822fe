/*
 * Turns numbered station events into sound files and hands the path found to a SoundPlayer. An
 * event index picks a name from table_, PlaySoundFile drops blank names, resolve() looks for the
 * file in the station directory and then in the shipped set, and the player gets the result. The
 * table starts with the built-in names, and loadTable() lays the configured ones over them. The
 * switch is a reference to the caller's bool, so toggling it here, or a failure reported by the
 * player, changes the caller's setting as well.
 */
#include "media/EventSounds.h"

#include "config/Settings.h"
#include "platform/Prompter.h"
#include "platform/StationDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// The row number is the event's index: SoundIndex, table_ and the pointer list in loadTable() rely
// on the same order, so a row added or moved here must move there too. SoundBusy is 2, for
// example, and finds the "Busy" row. The last row has no built-in file and stays silent until one
// is configured.
const std::array<SoundEvent, kSoundEventCount> kSoundEvents = { {
    { "Connected", "On Connected", "sounds\\connected.mp3" },
    { "Disconnected", "On Disconnected", "sounds\\disconnected.mp3" },
    { "Busy", "On Busy", "sounds\\busy.mp3" },
    { "QTC", "On QTC", "sounds\\qtc.mp3" },
    { "Digi detected", "On Digi Detected", "sounds\\digipeat.mp3" },
    { "Sarex detected", "On Sarex", "sounds\\sarex.mp3" },
    { "Page", "On Page", "sounds\\page.mp3" },
    { "DX Alert", "On DX Alert", "sounds\\dx.mp3" },
    { "Dupe", "On Dupe", "sounds\\dupe.mp3" },
    { "File sent", "On Send File Completion", "sounds\\filesent.mp3" },
    { "Start up", "On Start Up", "sounds\\hal-vix.mp3" },
    { "Event", "On Event Alarm", "sounds\\ding.mp3" },
    { "Alert Call heard", "On Alert Call", "sounds\\alert.mp3" },
    { "DX QSL", "On DX Already QSL'ed", "sounds\\dxqsl.mp3" },
    { "DX Worked", "On DX Worked", "sounds\\worked.mp3" },
    { "DX New", "On DX New Country", "sounds\\newone.mp3" },
    { "PBBS Zapp Completed", "On BBS Zapp Complete", "sounds\\bbszappcomplete.mp3" },
    { "Zapp", "On Zapp", "sounds\\bbszapp.mp3" },
    { "CQ reply", "On Reply to CQ", "sounds\\replycq.mp3" },
    { "Voice CQ", "Voice CQ", "sounds\\cq.mp3" },
    { "Voice File 1", "Voice File 1", "sounds\\q5bbb.mp3" },
    { "Voice File 2", "Voice File 2", "sounds\\qsltnx.mp3" },
    { "Voice File 3", "Voice File 3", "sounds\\qsl5930.mp3" },
    { "Voice File 4", "Voice File 4", "sounds\\cqcontest.mp3" },
    { "APRS Specific Call", "On APRS Specific Call", "sounds\\aprs.mp3" },
    { "Log in Contest", "", "c:\\Windows\\Media\\Ding.wav" },
    { "Alarm Call", "On Alarm Call", "" },
} };

// The bool, the prompter and the player are held by reference and must outlive this object.
EventSounds::EventSounds(
    bool& active, Prompter& prompter, SoundPlayer& player, QString baseDir, QStringList dataDirs)
    : active_(active)
    , prompter_(prompter)
    , player_(player)
    , baseDir_(std::move(baseDir))
    , dataDirs_(std::move(dataDirs))
{
    resetTable();
    connect(&player_, &SoundPlayer::failed, this, &EventSounds::playerFailed);
}

void EventSounds::resetTable()
{
    for (int i = 0; i < kSoundEventCount; ++i)
        table_[i] = QString::fromLatin1(kSoundEvents[i].defaultFile);
}

void EventSounds::loadTable(const Settings& s)
{
    // Position in this list is the table index; the nullptr stands at 25, the row with an empty
    // key, and leaves that entry as it was. A stored empty string is copied like any other and so
    // silences its event.
    const QString* stored[kSoundEventCount] = { &s.onConnected, &s.onDisconnected, &s.onBusy, &s.onQtc,
        &s.onDigiDetected, &s.onSarex, &s.onPage, &s.onDxAlert, &s.onDupe, &s.onSendFileCompletion,
        &s.onStartUp, &s.onEventAlarm, &s.onAlertCall, &s.onDxAlreadyQsled, &s.onDxWorked, &s.onDxNewCountry,
        &s.onBbsZappComplete, &s.onZapp, &s.onReplyToCq, &s.voiceCq, &s.voiceFile1, &s.voiceFile2,
        &s.voiceFile3, &s.voiceFile4, &s.onAprsSpecificCall, nullptr, &s.onAlarmCall };
    for (int i = 0; i < kSoundEventCount; ++i)
        if (stored[i])
            table_[i] = *stored[i];
}

QStringList EventSounds::shippedDataDirs()
{
    return shippedDataDirs(QCoreApplication::applicationDirPath());
}

QStringList EventSounds::shippedDataDirs(const QString& programDir)
{
    // Found from the program's own place, so the installed set is found
    // whatever the prefix (/usr, /usr/local, a private one).
    QStringList dirs { QDir::cleanPath(
        programDir + QLatin1Char('/') + QStringLiteral(HALVIX_DATA_FROM_BIN)) };
    // A program that was built but not installed finds the set in its source tree.
    const QString buildTree = QDir(QStringLiteral(HALVIX_BUILD_DIR)).canonicalPath();
    // Both paths are canonical, so symbolic links do not hide a match. canonicalPath() is empty
    // for a directory that does not exist, and without the isEmpty() test an empty build path
    // would match any absolute path. The added slash keeps /src/build2 from passing as a place
    // inside /src/build.
    const QString program = QDir(programDir).canonicalPath();
    if (!buildTree.isEmpty() && (program == buildTree || program.startsWith(buildTree + QLatin1Char('/'))))
        dirs << QStringLiteral(HALVIX_SOURCE_DIR);
    return dirs;
}

QString EventSounds::resolve(const QString& name) const
{
    const QString own = resolveStationFile(baseDir_, name);
    if (QFileInfo(own).isFile())
        return own;
    // The shipped set, by the stored name ("sounds\\busy.mp3") or by its
    // file name alone (a path from another machine).
    QString fileName = name;
    // Stored names may use Windows separators: "c:\\Windows\\Media\\Ding.wav" is cut down to
    // "Ding.wav". A name without a separator comes through whole.
    fileName.replace(QLatin1Char('\\'), QLatin1Char('/'));
    fileName = fileName.section(QLatin1Char('/'), -1);
    for (const QString& dir : dataDirs_) {
        if (dir.isEmpty())
            continue;
        // The full stored name is tried first, so a file in a subfolder wins over one that merely
        // shares its file name in "sounds".
        for (const QString& candidate : { name, QStringLiteral("sounds/") + fileName }) {
            const QString path = resolveStationFile(dir, candidate);
            if (QFileInfo(path).isFile())
                return path;
        }
    }
    return {};
}

void EventSounds::PlayEventSound(int index)
{
    // The array index operator does no range check, so a bad index has to stop here.
    if (!active_ || index < 0 || index >= kSoundEventCount)
        return;
    PlaySoundFile(table_[index]);
}

void EventSounds::PlaySoundFile(const QString& name)
{
    // An empty table entry means no sound for that event.
    if (!active_ || name.trimmed().isEmpty())
        return;
    const QString path = resolve(name.trimmed());
    if (path.isEmpty())
        return; // a missing file is skipped without a word
    player_.play(path);
}

void EventSounds::PlaySoundOrWarn(const QString& name)
{
    if (!active_) {
        prompter_.error(QStringLiteral("Sounds are Inhibited"));
        return;
    }
    // The warning covers the switch alone; a missing file is passed over silently here too.
    PlaySoundFile(name);
}

void EventSounds::ToggleSounds()
{
    // Writes through the reference, so the caller's setting has changed before the signal goes
    // out.
    active_ = !active_;
    Q_EMIT stateChanged(active_);
}

void EventSounds::playerFailed()
{
    // Later events stay silent until the operator turns sounds on again.
    const bool wasActive = active_;
    // Switched off before the message, so an event that comes in while it is shown stays silent. A
    // second failure then finds wasActive false and brings up no second message, though
    // stateChanged is sent again.
    active_ = false;
    Q_EMIT stateChanged(false);
    if (wasActive)
        prompter_.error(QStringLiteral("There is a problem with the sound card"));
}

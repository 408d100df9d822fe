#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

class Prompter;
struct Settings;

// One entry of the sound table: the event, its configuration key (empty
// when not stored) and its built-in file.
struct SoundEvent {
    const char* event;
    const char* key;
    const char* defaultFile;
};
constexpr int kSoundEventCount = 27;
extern const std::array<SoundEvent, kSoundEventCount> kSoundEvents;

enum SoundIndex {
    SoundConnected = 0,
    SoundDisconnected = 1,
    SoundBusy = 2,
    SoundQtc = 3,
    SoundDigi = 4,
    SoundSarex = 5,
    SoundPage = 6,
    SoundDxAlert = 7,
    SoundDupe = 8,
    SoundFileSent = 9,
    SoundStartUp = 10,
    SoundEventAlarm = 11,
    SoundAlertCall = 12,
    SoundDxQsl = 13,
    SoundDxWorked = 14,
    SoundDxNew = 15,
    SoundBbsZappComplete = 16,
    SoundZapp = 17,
    SoundCqReply = 18,
    SoundVoiceCq = 19,
    SoundVoice1 = 20,
    SoundVoice2 = 21,
    SoundVoice3 = 22,
    SoundVoice4 = 23,
    SoundAprsCall = 24,
    SoundContestLog = 25,
    SoundAlarmCall = 26
};

// Plays a sound file in the background; reports a failure once per file.
class SoundPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void play(const QString& path) = 0;
Q_SIGNALS:
    void failed(const QString& reason);
    void finished();
};

// The event sounds: the table of 27 files and the one switch.
class EventSounds : public QObject {
    Q_OBJECT
public:
    // `active` is the "Sounds Active" setting; `baseDir` the station directory.
    // A sound file not found there is looked for in `dataDirs` in turn, each
    // of which holds the shipped "sounds" folder.
    EventSounds(bool& active, Prompter& prompter, SoundPlayer& player, QString baseDir,
        QStringList dataDirs = shippedDataDirs());

    // Where the shipped sound set is: the installed data directory
    // (share/halvix beside the program's bin/), then, for a program run
    // from the build tree, the source tree. Without `programDir`: this
    // program's directory.
    static QStringList shippedDataDirs();
    static QStringList shippedDataDirs(const QString& programDir);

    std::array<QString, kSoundEventCount>& table() { return table_; }
    void resetTable();
    // Takes the 26 stored entries from the configuration; entry 25 keeps
    // its built-in file.
    void loadTable(const Settings& settings);

    void PlayEventSound(int index);
    void PlaySoundFile(const QString& name);
    void PlaySoundOrWarn(const QString& name);
    void ToggleSounds();
    bool active() const { return active_; }
    // The file a stored name stands for (backslashes, any case): in the
    // station directory, else the shipped file of that name; empty when none.
    QString resolve(const QString& name) const;

Q_SIGNALS:
    void stateChanged(bool active);

private:
    void playerFailed();

    bool& active_;
    Prompter& prompter_;
    SoundPlayer& player_;
    QString baseDir_;
    QStringList dataDirs_;
    std::array<QString, kSoundEventCount> table_;
};

#pragma once
#include "log/LogOperations.h"
#include "log/LogTable.h"

#include <QObject>

struct Settings;

// The log as a running station uses it: the open log table, the operations
// the log window runs on it, and automatic logging on a connect. Windows
// follow its signals; the station hands it the settings whenever they change.
class LogSession final : public QObject {
    Q_OBJECT
public:
    // What the log needs from the rest of the station.
    struct StationHooks {
        std::function<QByteArray()> currentCall;
        std::function<void(const QByteArray&)> setCurrentCall;
        std::function<void(const QString& name)> playSound; // "dupe", "newone"
        // The log mode name of the current communication mode.
        std::function<QByteArray()> logModeName;
    };

    LogSession(Prompter& prompter, const Clock& clock, const QString& stationDir, StationHooks hooks,
        QObject* parent = nullptr);
    ~LogSession() override;

    LogBook& book() { return book_; }
    const LogBook& book() const { return book_; }
    LogOperations& operations() { return ops_; }
    // What the log window (and later the QSL label window) does for the
    // operations: set by those windows, cleared when they go.
    LogOperations::Hooks& hooks() { return ops_.hooks(); }

    // The log files and options follow the station's settings: called once
    // each time the settings change.
    void applySettings(const Settings& settings);
    // A new station directory has no logs: the four standard log tables are
    // created where they are missing.
    void createMissingLogs();
    // Start-up: the VHF flag from the settings, then Open default log.
    bool openAtStartUp(bool vhfFlag);
    bool openDefaultLog();
    // After an operation changed rows, order or the open log: the views rebuild.
    void updated();
    // After an operation that may have switched between the HF and VHF logs.
    void followVhfFlag();

    // The log window's options that are settings. Each changes `settings`,
    // follows it here at once and asks the station to apply its settings
    // again (settingsEdited).
    // "Contest mode": the contest-mode switch as far as the log goes: in
    // contest mode "Log auto search" on and "Show DX spot" off, "Auto clear
    // entry" := the mode; then the contest log, or the everyday log ("VHF
    // Contest" picks the VHF log).
    void switchContestMode(Settings& settings, bool on);
    // "Auto clear entry": the same options without changing logs.
    void setAutoClear(Settings& settings, bool on);
    // "Show DX spot in log".
    void setShowDxSpot(Settings& settings, bool on);
    // Any other setting the log window changed ("Log n' hide").
    void applyEditedSettings(const Settings& settings);

    // "Clear current entry": the call, the entry line's comments, mode,
    // reports, QSL boxes and satellite, and the current QSO's comments and
    // QSL letters; then entryCleared, so the contest window clears its part.
    // Installed as the operations' clearEntry hook.
    void clearEntry();
    // Another window wrote into the entry line: the log window shows it.
    void entryEdited() { Q_EMIT entryChanged(); }

    // SetCurrentCall, as the log window's call box asks for it.
    void setCurrentCall(const QByteArray& call);
    // The station's current call changed: the entry line follows it.
    void followCurrentCall(const QByteArray& call);

    // Automatic QSO logging on a connect: `call` in the current mode, with
    // `note` after the entry line's comments. No box for a connect without a
    // usable call; the entry line's options are not applied.
    bool autoLogQso(const QByteArray& call, const QByteArray& note);
    QByteArray logModeName() const;

    // The entry line's date and time follow the clock.
    void clockTick(const QDateTime& utcNow);

    // "#R" and "#P" as the entry line last published them.
    QByteArray reportSent() const { return reportSent_; }
    QByteArray power() const { return power_; }
    void publishMacroValues(const QByteArray& reportSent, const QByteArray& power);

Q_SIGNALS:
    // A log was opened (the order is back to date order).
    void opened();
    // Rows, order or filter changed: views read the log again.
    void changed();
    // One row was added to the open log.
    void rowAppended(qint64 recNo);
    // The VHF flag changed ("VHF Log" in the settings follows it).
    void vhfFlagChanged(bool vhf);
    // The entry line's date and time were set to now.
    void clockTicked();
    // The entry line's call followed the station's current call.
    void currentCallChanged(const QByteArray& call);
    // The log window changed settings: the station applies them again.
    void settingsEdited();
    // The contest-mode switch has opened its log (the contest window follows).
    void contestModeSwitched(bool on);
    // clearEntry() ran.
    void entryCleared();
    // The entry line was written by another window than the log window.
    void entryChanged();

private:
    void applyContestOptions(Settings& settings, bool on);

    LogBook book_;
    LogOperations ops_;
    StationHooks station_;
    bool vhf_ = false;
    QByteArray reportSent_;
    QByteArray power_;
};

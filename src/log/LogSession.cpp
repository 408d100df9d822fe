/*
 * Joins the open log, the operations on it and the rest of the station. Station callbacks are
 * copied into the operations' hooks, and what happens in the log goes out as Qt signals. Settings
 * are copied into the book and the operations, so an edited Settings value takes effect here only
 * through applySettings. The book owns the VHF flag, while vhf_ holds the value last announced,
 * and comparing the two decides whether vhfFlagChanged is sent.
 */
#include "log/LogSession.h"

#include "config/Settings.h"
#include "core/UtcTexts.h"

#include <QDir>
#include <QFileInfo>

// The operations start with empty hooks, because station_ is initialised after ops_; the body
// fills them in once both exist.
LogSession::LogSession(
    Prompter& prompter, const Clock& clock, const QString& stationDir, StationHooks hooks, QObject* parent)
    : QObject(parent)
    , book_(prompter, clock, stationDir)
    , ops_(book_, {})
    , station_(std::move(hooks))
{
    LogOperations::Hooks& h = ops_.hooks();
    h.currentCall = station_.currentCall;
    h.setCurrentCall = station_.setCurrentCall;
    h.playSound = station_.playSound;
    h.publishMacroValues = [this](const QByteArray& reportSent, const QByteArray& power) {
        publishMacroValues(reportSent, power);
    };
    h.clearEntry = [this] { clearEntry(); };
    // Open log refreshes the entry line as showing the window would.
    book_.entryLineRefresh = [this] {
        // The entry line is refreshed before opened() goes out, so a slot reading it finds the
        // values for the new log.
        ops_.showWindow(logModeName());
        Q_EMIT opened();
    };
    book_.rowAppended = [this](qint64 recNo) { Q_EMIT rowAppended(recNo); };
}

LogSession::~LogSession()
{
    // These callbacks use ops_, station_ and this object's signals, and book_ is destroyed after
    // the other two. Dropping them first keeps the book from calling into members that are gone.
    book_.entryLineRefresh = nullptr;
    book_.rowAppended = nullptr;
}

QByteArray LogSession::logModeName() const
{
    return station_.logModeName ? station_.logModeName() : QByteArray();
}

void LogSession::applySettings(const Settings& s)
{
    LogSettings& l = book_.settings();
    l.hfLog = s.hfLog;
    l.vhfLog = s.vhfLogFile;
    l.contestLog = s.contestLog;
    l.internetLog = s.internetLog;
    l.contestActive = s.contestActive;
    l.writeLogToDisk = s.writeLogToDisk;
    l.announceNew = s.announceNew;
    ops_.options.logAndHide = s.logandhideoption;
    ops_.options.autoClear = s.autoclearLogEntry;
}

void LogSession::applyContestOptions(Settings& s, bool on)
{
    // The forced values depend on s.contestActive, not on `on`, which sets auto clear alone.
    // Turning auto clear off during a contest therefore still forces these two. Leaving contest
    // mode does not restore them.
    if (s.contestActive) {
        s.autoDupCheck = true;
        s.showDxCallInLog = false;
    }
    s.autoclearLogEntry = on;
}

void LogSession::applyEditedSettings(const Settings& s)
{
    applySettings(s);
    Q_EMIT settingsEdited();
}

void LogSession::switchContestMode(Settings& s, bool on)
{
    // Must come first, since applyContestOptions reads it; applySettings then gives the book the
    // new state before openLog runs.
    s.contestActive = on;
    applyContestOptions(s, on);
    applySettings(s);
    using Kind = LogOperations::LogKind;
    // Contest mode takes precedence: with `on` true the contest log is asked for even if
    // vhfContest is set.
    ops_.openLog(on ? Kind::Contest : s.vhfContest ? Kind::Vhf : Kind::Hf);
    updated();
    applyEditedSettings(s);
    Q_EMIT contestModeSwitched(on);
}

void LogSession::clearEntry()
{
    // entry.call is not written here; it follows when the station answers through
    // followCurrentCall. Date, time, band and power are left alone.
    setCurrentCall(QByteArray());
    LogEntryLine& e = ops_.entry;
    e.comments.clear();
    book_.current.comments = "";
    ops_.resetModeAndReports(logModeName());
    book_.current.qslSent = "-";
    book_.current.qslReceived = "-";
    e.qslSent = e.qslReceived = "-";
    e.satellite.clear();
    Q_EMIT entryCleared();
    Q_EMIT entryChanged();
}

void LogSession::setAutoClear(Settings& s, bool on)
{
    applyContestOptions(s, on);
    applyEditedSettings(s);
}

void LogSession::setShowDxSpot(Settings& s, bool on)
{
    s.showDxCallInLog = on;
    applyEditedSettings(s);
}

void LogSession::createMissingLogs()
{
    const LogSettings& l = book_.settings();
    for (const QString& stored : { l.hfLog, l.vhfLog, l.contestLog, l.internetLog }) {
        if (stored.trimmed().isEmpty())
            continue;
        // Works on the names already in the book, so applySettings has to run first. An existing
        // file is never replaced, and a log whose directory is absent is skipped.
        const QFileInfo file(book_.logPath(stored));
        if (!file.exists() && file.dir().exists())
            logtable::createLogTable(file.absolutePath() + QLatin1Char('/') + file.completeBaseName());
    }
}

bool LogSession::openAtStartUp(bool vhfFlag)
{
    book_.setVhfFlag(vhfFlag);
    // Recording the start-up flag as already announced means a signal follows only if opening the
    // log changes it.
    vhf_ = vhfFlag;
    return openDefaultLog();
}

bool LogSession::openDefaultLog()
{
    const bool ok = book_.openDefaultLog();
    updated();
    return ok;
}

void LogSession::followVhfFlag()
{
    if (book_.vhfFlag() != vhf_) {
        // Stored before the signal, so a slot that calls back in here sees no difference and does
        // not announce it again.
        vhf_ = book_.vhfFlag();
        Q_EMIT vhfFlagChanged(vhf_);
    }
}

void LogSession::updated()
{
    followVhfFlag();
    Q_EMIT changed();
}

void LogSession::setCurrentCall(const QByteArray& call)
{
    if (station_.setCurrentCall)
        station_.setCurrentCall(call);
}

void LogSession::followCurrentCall(const QByteArray& call)
{
    ops_.entry.call = call;
    Q_EMIT currentCallChanged(call);
}

void LogSession::clockTick(const QDateTime& utcNow)
{
    ops_.entry.date = UtcTexts::date(utcNow);
    ops_.entry.time = UtcTexts::time(utcNow);
    Q_EMIT clockTicked();
}

void LogSession::publishMacroValues(const QByteArray& reportSent, const QByteArray& power)
{
    // Longer texts are cut: "599+10" is kept as "599".
    reportSent_ = reportSent.left(3);
    power_ = power.left(6);
}

bool LogSession::autoLogQso(const QByteArray& rawCall, const QByteArray& note)
{
    const QByteArray call = rawCall.trimmed().toUpper();
    // A connect line without a call (or a test call) is the other side's
    // doing: nothing is logged and no box is raised.
    if (call.isEmpty() || call == "TEST")
        return false;
    // The entry line shows the call and mode just logged; its comments and
    // options stay the operator's.
    LogEntryLine& shown = ops_.entry;
    shown.call = call;
    shown.mode = logModeName();
    // A copy, so that the note reaches the logged row but not the comments box.
    LogEntryLine logged = shown;
    // With comments "Joe" and note "auto" the row gets "Joe auto"; with no comments the trim
    // removes the leading space. The end of the note is lost beyond 20 characters.
    logged.comments = (shown.comments + ' ' + note).trimmed().left(20);
    const bool ok = ops_.logQso(logged, LogOperations::Options {});
    // The grid has the row from rowAppended; only the flag and the entry line follow.
    followVhfFlag();
    return ok;
}

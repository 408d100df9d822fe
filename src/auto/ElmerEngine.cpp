/*
 * Runs a loaded script table against received lines. A line handed to match() either starts a pass
 * or waits in pending_ while a command of an earlier line is still busy. matchOne() walks the line
 * from left to right, lets findMatch() pick a table entry, moves state_ on and passes the entry's
 * command to runCommand(), which acts mostly through the hooks. Loading fills the table and can
 * switch matching off, but does not switch it on: setActive(true) has to follow before match()
 * does anything. A command can itself load another script, so the table may change in the middle
 * of a line.
 */
#include "auto/ElmerEngine.h"

#include "core/Station.h"
#include "platform/ProgramStarter.h"
#include "platform/Prompter.h"
#include "platform/StationDir.h"

#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Values of the script's Command Type field. The range tests below compare against Send and
// TransmitSendOver, so the values must stay consecutive.
enum Command {
    Send = 0,
    StartProgram = 1,
    LoadScript = 2,
    TransmitSend = 3,
    SendOver = 4,
    TransmitSendOver = 5
};

// The warning after a load names at most this many lines; a file full of
// faults still gives a box that fits on the screen.
constexpr int kMaxProblemsShown = 20;

} // namespace

ElmerEngine::ElmerEngine(Station& station)
    : station_(station)
{
}

QString ElmerEngine::scriptPath() const
{
    return resolveStationFile(station_.stationDir, station_.settings.elmerConfigurationFile);
}

QString ElmerEngine::folder() const
{
    return resolveStationFile(station_.stationDir, QString::fromLatin1(kFolder));
}

void ElmerEngine::setActive(bool on)
{
    // Done before the test for a change, so waiting lines go even when the machine was already
    // off.
    if (!on)
        pending_.clear();
    if (active_ == on)
        return;
    active_ = on;
    changed();
}

void ElmerEngine::setState(int state)
{
    // Any number is accepted. A state that no entry names leaves the entries of state 0 eligible.
    if (state_ == state)
        return;
    state_ = state;
    changed();
}

void ElmerEngine::changed()
{
    if (hooks_.changed)
        hooks_.changed();
}

void ElmerEngine::notice(const QString& text)
{
    if (hooks_.notice)
        hooks_.notice(text);
}

void ElmerEngine::report(Asker who, Report kind, const QString& text)
{
    if (who == Asker::Station)
        notice(text);
    else if (kind == Report::Warning)
        station_.prompter.warning(text);
    else
        station_.prompter.error(text);
}

bool ElmerEngine::load(Asker who)
{
    return loadScript(who, false);
}

bool ElmerEngine::loadScript(Asker who, bool keepPending)
{
    const QString path = scriptPath();
    ElmerScript script = ElmerScript::read(path);
    // Returns before anything is touched: the old table, its state and the waiting lines stay in
    // use.
    if (script.status == ElmerScript::Status::Missing) {
        report(who, Report::Error, path + QStringLiteral(" does not exist"));
        return false;
    }
    // Lines still waiting belong to the QSO before this load.
    if (!keepPending)
        pending_.clear();
    state_ = 0;
    matchPosition_ = -1;
    // The old table is already out of step with the reset state, so a failed read leaves it empty
    // and the machine off. The loop in match() sees that and stops.
    if (script.status == ElmerScript::Status::ReadError) {
        lines_.clear();
        active_ = false;
        changed();
        QString text = QStringLiteral("Reading ") + path;
        if (!script.reason.isEmpty())
            text += QStringLiteral(": ") + script.reason;
        report(who, Report::Error, text);
        return false;
    }
    // Must come before the move below, which empties script.lines.
    const QString problems = problemsOf(script);
    lines_ = std::move(script.lines);
    if (lines_.isEmpty())
        active_ = false;
    changed();
    if (!problems.isEmpty())
        report(who, Report::Warning, problems);
    // A file with comments or faulty lines alone gives false, though its problems were still
    // reported.
    return !lines_.isEmpty();
}

// Gathers pairs of line number and text from the short lines, the entries and the cut-off point,
// then sorts them into file order. One entry can appear twice, once for its empty string and once
// for its command.
QString ElmerEngine::problemsOf(const ElmerScript& script) const
{
    QList<std::pair<int, QString>> found;
    for (int n : script.shortLines)
        found.append({ n, QStringLiteral("fewer than six fields; the line is left out") });
    const QString dir = folder();
    for (const ElmerLine& l : script.lines) {
        const QString name = QString::fromLatin1(l.file);
        // As written the machine would match an empty string at every
        // position of every line, without end.
        if (l.match.isEmpty())
            found.append(
                { l.lineNumber, QStringLiteral("the String to Match is empty; the line never matches") });
        if (l.file.startsWith('*'))
            continue;
        // The file is not looked at for an unknown type, since runCommand() refuses the type first
        // as well.
        if (l.commandType < Send || l.commandType > TransmitSendOver) {
            found.append(
                { l.lineNumber, QStringLiteral("Command Type %1 is not one of 0 to 5").arg(l.commandType) });
            continue;
        }
        const QString path = resolvePeerFile(dir, name);
        if (name.isEmpty())
            found.append({ l.lineNumber, QStringLiteral("no File is named") });
        else if (path.isEmpty())
            found.append(
                { l.lineNumber, name + QStringLiteral(" is not a plain file name in the Elmer folder") });
        else if (!QFileInfo(path).isFile())
            found.append({ l.lineNumber, name + QStringLiteral(" does not exist in the Elmer folder") });
        else if (l.commandType == StartProgram && !station_.settings.elmerStartPrograms)
            found.append(
                { l.lineNumber, QStringLiteral("starts %1, but \"Elmer Start Programs\" is off").arg(name) });
    }
    if (script.firstLineLeftOut > 0)
        found.append({ script.firstLineLeftOut,
            QStringLiteral("left out with all that follows: a script holds at most %1 lines")
                .arg(ElmerScript::kMaxLines) });
    if (found.isEmpty())
        return {};

    // Stable, so two problems of one line keep the order in which they were found.
    std::stable_sort(
        found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QString text = scriptPath() + QLatin1Char(':');
    for (int i = 0; i < found.size() && i < kMaxProblemsShown; ++i)
        text += QStringLiteral("\nline %1: %2").arg(found[i].first).arg(found[i].second);
    // With 23 problems the box lists 20 and ends with "... and 3 more".
    if (found.size() > kMaxProblemsShown)
        text += QStringLiteral("\n... and %1 more").arg(found.size() - kMaxProblemsShown);
    return text;
}

void ElmerEngine::match(const QByteArray& line)
{
    if (!active_)
        return;
    // A command may run the event loop (a send waits for the TNC), and the
    // lines dispatched meanwhile come back here: they wait their turn.
    if (matching_) {
        // When the queue is full the new line is dropped and the older ones keep their place.
        if (pending_.size() < kMaxPendingLines)
            pending_.append(line);
        return;
    }
    // Clears the flag on every way out, an exception included. Left set, it would send each later
    // line to the queue and none would be matched.
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard { matching_ };
    matching_ = true;
    matchOne(line);
    // active_ is tested again each round because a command may switch the machine off. Lines
    // queued during these rounds are taken too, oldest first.
    while (active_ && !pending_.isEmpty())
        matchOne(pending_.takeFirst());
    pending_.clear();
}

// Table order decides, not the place in the text. With "AB" as the first entry and "X" as the
// second, "X AB" gives the first entry at 2, and the "X" before it is passed over.
int ElmerEngine::findMatch(QByteArrayView text, qsizetype& at) const
{
    for (int i = 0; i < lines_.size(); ++i) {
        const ElmerLine& l = lines_[i];
        if (l.match.isEmpty() || (l.once && l.fired) || (l.state != 0 && l.state != state_))
            continue;
        // glibc's memmem takes a short needle two bytes at a time: half the
        // time of QByteArrayView::indexOf on a line of 80.
        const void* hit
            = memmem(text.data(), std::size_t(text.size()), l.match.constData(), std::size_t(l.match.size()));
        if (hit) {
            // Counted from the start of the slice passed in; matchOne() adds its own start.
            at = static_cast<const char*>(hit) - text.data();
            return i;
        }
    }
    return -1;
}

void ElmerEngine::matchOne(const QByteArray& line)
{
    // The match strings are upper case: with "Ignore Case" off, lower-case
    // text never matches.
    const QByteArray text = station_.settings.elmerIgnoreCase ? line.toUpper() : line;
    qsizetype from = 0;
    // Each round starts after the text matched before, so it ends with the line.
    for (;;) {
        qsizetype at = -1;
        const int i = findMatch(QByteArrayView(text).sliced(from), at);
        if (i < 0)
            return;
        ElmerLine& won = lines_[i];
        if (won.once)
            won.fired = true;
        // Set before the command runs: a command that loads a script puts the state back to 0, and
        // setting it later would undo that.
        state_ = won.nextState;
        // With from at 5, a hit at 3 and a string of 4 bytes, the match position is 8 and the next
        // search starts at 12.
        matchPosition_ = from + at;
        from += at + won.match.size();
        // The command may load another script: nothing of the line is used after it.
        const int type = won.commandType;
        const QByteArray file = won.file;
        changed();
        if (!file.startsWith('*'))
            runCommand(type, file);
        // A single byte left over is not searched. After a script load the rest of the line is
        // matched against the new table.
        if (!active_ || text.size() - from <= 1)
            return;
    }
}

void ElmerEngine::runCommand(int type, const QByteArray& file)
{
    // Repeats the checks of problemsOf() because settings and files may have changed since the
    // load.
    if (type < Send || type > TransmitSendOver) {
        notice(QStringLiteral("Illegal Elmer State"));
        return;
    }
    const QString name = QString::fromLatin1(file);
    if (type == StartProgram && !station_.settings.elmerStartPrograms) {
        notice(QStringLiteral("Elmer does not start %1: starting programs is off (\"Elmer Start Programs\")")
                   .arg(name));
        return;
    }
    const QString path = resolvePeerFile(folder(), name);
    if (path.isEmpty()) {
        notice(name + QStringLiteral(" is not a plain file name in the Elmer folder"));
        return;
    }
    if (!QFileInfo(path).isFile()) {
        notice(path + QStringLiteral(" does not exist"));
        return;
    }
    switch (type) {
    case Send:
        if (hooks_.sendFile)
            hooks_.sendFile(path);
        break;
    case StartProgram:
        startProgram(path);
        break;
    case LoadScript:
        // loadScript() finds its file through this setting, so it is written first. It keeps the
        // new name even if the load then fails.
        station_.settings.elmerConfigurationFile
            = QString::fromLatin1(kFolder) + QLatin1Char('\\') + QFileInfo(path).fileName();
        loadScript(Asker::Station, true);
        break;
    case TransmitSend:
        if (hooks_.transmit)
            hooks_.transmit();
        if (hooks_.sendFile)
            hooks_.sendFile(path);
        break;
    case SendOver:
    // Both end with the hand-over; type 5 differs by keying the transmitter first.
    case TransmitSendOver:
        if (type == TransmitSendOver && hooks_.transmit)
            hooks_.transmit();
        if (hooks_.sendFileThenOver)
            hooks_.sendFileThenOver(path);
        break;
    }
}

void ElmerEngine::startProgram(const QString& path)
{
    // A hook replaces the built-in starter completely. It reports failure as false, the built-in
    // one as a text that is empty on success.
    if (hooks_.startProgram) {
        if (!hooks_.startProgram(path))
            notice(path + QStringLiteral(" could not be started"));
        return;
    }
    const QString failure = startExternalProgram(path);
    if (!failure.isEmpty())
        notice(failure);
}

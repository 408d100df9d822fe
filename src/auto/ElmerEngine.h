#pragma once
#include "auto/ElmerScript.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

struct Station;

// Elmer, the QSO machine: a script of states answers a caller on its own.
// Each received line is searched for the match strings of the current
// state; a match moves to the line's next state and runs its command,
// mostly sending a prepared text from the "Elmer" folder.
//
// What a match does is caused by another station, so it never opens a box
// (failures go to `notice`), names only plain files inside the "Elmer"
// folder, and starts a program only with "Elmer Start Programs" on.
class ElmerEngine {
public:
    // Who asked for a load: the operator may get a box, the station (a
    // disconnect, a script that loads another) reports through `notice`.
    enum class Asker { Operator, Station };

    struct Hooks {
        // Starts sending a file; false when the send did not start.
        std::function<bool(const QString& path)> sendFile;
        // As sendFile, with the hand-over and Over after the last line.
        std::function<bool(const QString& path)> sendFileThenOver;
        // The TNC's transmit operation.
        std::function<void()> transmit;
        // Starts a program without a shell and without arguments; false
        // when it did not start. By default startExternalProgram.
        std::function<bool(const QString& program)> startProgram;
        // A failure a remote station caused: the receive window and status bar.
        std::function<void(const QString& text)> notice;
        // The state, the table or the active flag changed.
        std::function<void()> changed;
    };

    // Where the script's commands find their files, inside the station directory.
    static constexpr const char* kFolder = "Elmer";
    // Lines that arrive while a command is running (a send waits with the
    // event loop running) are matched afterwards, at most this many.
    static constexpr int kMaxPendingLines = 64;

    explicit ElmerEngine(Station& station);
    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    Hooks& hooks() { return hooks_; }

    // Reads the script named by "Elmer Configuration File" into the table,
    // the state back to 0. False when no line was loaded (Elmer is then
    // off) or the file is missing (nothing changes).
    bool load(Asker who);
    // One received line; nothing while inactive.
    void match(const QByteArray& line);

    bool active() const { return active_; }
    void setActive(bool on);
    int state() const { return state_; }
    // The operator's choice of the state to go on from.
    void setState(int state);
    // Where the last match began in its line, -1 before any.
    qsizetype matchPosition() const { return matchPosition_; }
    const QList<ElmerLine>& lines() const { return lines_; }
    // The script file and the folder of the commands' files, resolved.
    QString scriptPath() const;
    QString folder() const;

private:
    enum class Report { Warning, Error };
    // A script loaded by a command keeps the lines that wait: they follow
    // the line that loaded it.
    bool loadScript(Asker who, bool keepPending);
    void report(Asker who, Report kind, const QString& text);
    void notice(const QString& text);
    void changed();
    void matchOne(const QByteArray& line);
    // The first eligible line whose string occurs in `text`, or -1.
    int findMatch(QByteArrayView text, qsizetype& at) const;
    void runCommand(int type, const QByteArray& file);
    void startProgram(const QString& path);
    QString problemsOf(const ElmerScript& script) const;

    Station& station_;
    Hooks hooks_;
    QList<ElmerLine> lines_;
    bool active_ = false;
    int state_ = 0;
    qsizetype matchPosition_ = -1;
    bool matching_ = false;
    QList<QByteArray> pending_;
};

#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// One line of an Elmer script: in `state` (0: in every state), a received
// line holding `match` moves the machine to `nextState` and runs the
// command of `commandType` on `file`.
struct ElmerLine {
    int state = 0;
    int nextState = 0;
    bool once = false; // may fire only once until the script is loaded again
    int commandType = 0;
    QByteArray match; // upper case, at most kMaxMatchLength
    QByteArray file; // upper case, trimmed; "*..." runs no command
    bool fired = false;
    int lineNumber = 0; // in the script file, from 1
};

// A ".QSO" script as read from its file: comma-separated lines of State,
// Next State, Once, Command Type, String to Match and File; "#" starts a
// comment line; a line of state 666 ends the script.
struct ElmerScript {
    static constexpr int kMaxLines = 63;
    static constexpr int kMaxTextLength = 80;
    static constexpr int kMaxMatchLength = 20;
    static constexpr int kMaxFileLength = 20;
    static constexpr int kEndState = 666;

    enum class Status { Ok, Missing, ReadError };
    Status status = Status::Ok;
    QString reason; // the system's words for a read error
    QList<ElmerLine> lines;
    // Lines without six fields, left out.
    QList<int> shortLines;
    // The first script line beyond kMaxLines, 0 when the file held no more.
    int firstLineLeftOut = 0;

    static ElmerScript read(const QString& path);

    enum class LineKind { Entry, Skipped, Short, End };
    // One text line of the file; `line` is filled for an Entry.
    static LineKind parseLine(const QString& text, int lineNumber, ElmerLine& line);
};

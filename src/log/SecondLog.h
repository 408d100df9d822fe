#pragma once
#include "log/QsoRecord.h"
#include "platform/tables/DbfTable.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

struct Station;

// The second log: another log table looked into beside the open one (an
// older log, the everyday log while the contest log is open). It has its
// own handle on the table, so the open log's cursor never moves for it, and
// it opens read-only: nothing is written while "Read only" is on.
//
// Messages go through the station's Prompter. The path is the station's
// [Log files] "Secondary Log" setting and two-digit years follow its
// [Settings] "Second Log Y2K conversion" pivot. SetCurrentCall, the sound
// and the log window's selected date are reached through Hooks.
class SecondLog final : public QObject {
    Q_OBJECT
public:
    // How rows are read: by position, with the log's two tags, or by
    // position without them (a log of the DOS program, two-digit years).
    enum class Reader { Indexed, Plain };
    enum class Order { Date, Call };
    enum class RowColour { Normal, Red };

    // Each hook may be empty.
    struct Hooks {
        std::function<void(const QByteArray& call)> setCurrentCall; // SetCurrentCall
        std::function<void(const QString& name)> playSound; // "dupe"
        std::function<void(const QByteArray& date)> setSelectedDate; // the log window's selected date
    };

    explicit SecondLog(Station& station, QObject* parent = nullptr);
    ~SecondLog() override;

    Hooks hooks;

    // --- opening ---
    // Opens a log in date order. A table without the log's tags (or one
    // whose dates have two-digit years) is opened plain after the warning
    // "Opening " + path. On any other failure: the error "Opening " + path,
    // and the table that was open stays open. The path is remembered as the
    // "Secondary Log" setting.
    bool open(const QString& path);
    // Opens a log without its tags (a DOS log).
    bool openPlain(const QString& path);
    // The remembered log, unless it is open already. Quiet: no box at all,
    // and a log that failed quietly is not tried quietly again until the
    // path changes (the DX spots look calls up many times a minute).
    bool openRemembered(bool quiet = false);
    void close();
    bool isOpen() const { return table_.isOpen(); }
    // The table's path while open.
    QString path() const { return isOpen() ? path_ : QString(); }
    // The "Secondary Log" setting as a path; empty when none is set.
    QString rememberedPath() const;
    // "Second Logbook: " + path; "Second Logbook" while none is open.
    QString caption() const;
    Reader reader() const { return reader_; }

    // "Read only" (on at first). Changing it reopens the table in that mode,
    // keeping the order and the row. False when the table cannot be opened
    // writable; it then stays read-only.
    bool readOnly() const { return readOnly_; }
    bool setReadOnly(bool on);

    // --- rows ---
    dbf::DbfTable& table() { return table_; }
    const dbf::DbfTable& table() const { return table_; }
    // The second-log record: the current row, fields by position, each cut
    // to its width; a plain log's date with four digits.
    TQsoRecord record() const;
    // A field of a row as the grid shows it: a plain log's date with four
    // digits, a date field as yyyy/mm/dd, a memo as its text.
    QByteArray cellText(const dbf::Record& row, int field) const;
    // A date with a two-digit year ("79/12/31") with the century the pivot
    // gives it: below the pivot 20xx, else 19xx. Other texts stay as they are.
    static QByteArray fourDigitYear(const QByteArray& date, int pivot);
    int pivot() const;

    // Writes one field of a row (the grid, with "Read only" off). False,
    // with "Writing to " + path, when it cannot; refused while read-only.
    bool writeField(qint64 recNo, int field, const QByteArray& text);
    // Whether the grid may change that field: not while read-only, and not
    // a plain log's date, which the grid shows with a century it lacks.
    bool canWriteField(int field) const;

    // --- order and searches ---
    // "Display": only for a log opened with its tags; false otherwise.
    bool setOrder(Order order);
    Order order() const { return order_; }
    // "&Callsign": with an empty search call, or one equal to the current
    // call, asks "Find ?" (input box "Search") first. Found: the sound
    // "dupe" and the warning call + " is in the log"; else the information
    // call + " is not in the Log". The order comes back; the cursor stays on
    // the call found.
    bool search();
    // Enter or a double click in the call box: its text becomes the search
    // call, then search().
    bool searchFor(const QByteArray& boxText);
    // Find call (the log, contest and DX windows): the call becomes the
    // search call; call order; found() tells whether it is there, else the
    // cursor is on the nearest call after it. No message but "Logbook is not
    // indexed". With `show` the window is asked to show itself first.
    bool findCall(const QByteArray& call, bool show = false);
    // Whether the log holds `call`, for the DX spot check: no message, no
    // change of order, row or search call. A closed log is opened quietly.
    bool contains(const QByteArray& call);
    // "&Prefix": input box "Search", "Find ?", the current call's first three
    // characters; the window shows and the cursor goes to the nearest call at
    // or after the answer.
    bool prefix();
    bool found() const { return found_; }
    QByteArray searchCall() const { return searchCall_; }

    // --- grid ---
    // Red for rows whose call begins with the current call, and for rows
    // whose call, cut to the current call's length, is the search call.
    RowColour rowColour(const QByteArray& rowCall) const;
    // Double click on the current row: its date becomes the log window's
    // selected date and its call the current call.
    void rowDoubleClicked();

    // "&Erase data": refused while read-only (in contest mode the second log
    // is the everyday log); else "Are you sure ?" and the table is emptied
    // ("Error clearing table" when it cannot be).
    bool erase();

Q_SIGNALS:
    // A table was opened, reopened or closed, or rows changed: views read
    // the log again.
    void changed();
    // The cursor was moved by a search or a step: views follow it.
    void moved();
    // A search asks for the window to be shown.
    void showRequested();

private:
    bool openTable(const QString& path, Reader wanted, bool quiet);
    // The same table again in `mode`, in the same order, on row `recNo`.
    bool reopen(dbf::DbfTable::Mode mode, qint64 recNo);
    // The open log, else the remembered one (with its messages).
    bool ensureOpen();
    // The call order for a search; "Logbook is not indexed" when the log has no tags.
    bool callOrder();
    dbf::DbfTable::Mode openMode() const;
    QByteArray currentCall() const;
    QByteArray displayForm(int field, const QByteArray& value) const;

    Station& station_;
    dbf::DbfTable table_;
    QString path_;
    Reader reader_ = Reader::Indexed;
    Order order_ = Order::Date;
    bool readOnly_ = true;
    bool found_ = false;
    QByteArray searchCall_;
    QString quietFailure_; // the path a quiet open last failed on
};

#pragma once
#include "log/QsoRecord.h"
#include "platform/tables/DbfTable.h"

#include <QByteArray>
#include <QString>
#include <optional>

// How the rows of another logbook table become log rows.
enum class SourceKind {
    // A log table of this program: the eleven fields by position, in date
    // order when the table has its DATE and TIME fields.
    Indexed,
    // A log of the DOS program: the same fields by position, in the order
    // they were written, dates with two-digit years.
    Plain,
    // A LogVRR logbook: fields by name, the band from the frequency.
    LogVrr,
};

namespace logsource {

// [Settings] "Second Log Y2K conversion" when nothing else is set.
inline constexpr int kDefaultPivot = 80;

// The band of a frequency in MHz, as LogVRR stores it: empty when there is
// no number, it is not above zero or it lies at 460 MHz or higher.
QByteArray bandForFrequency(std::optional<double> mhz);

// LogVRR's NAME and CITY as the comments: "NAME,CITY" (the city and its
// comma only when there is one), at most 20 characters.
QByteArray nameCityComments(const QByteArray& name, const QByteArray& city);

// LogVRR's MANAGER and COMMENT as a card note: "Q=" + manager + CR LF +
// comment when there is a manager, else the comment; empty when both are.
QByteArray cardNoteText(const QByteArray& manager, const QByteArray& comment);

// The current row of `table` by position (date, time, band, call, report
// received, report sent, mode, power, QSL sent, QSL received, comments);
// fields the table does not have stay empty, a dBase date field reads as
// "yyyy/mm/dd". With `twoDigitYears` a date "yy/mm/dd" gets its century
// from the pivot (SecondLog::fourDigitYear); one with four digits is kept.
TQsoRecord readPositional(const dbf::DbfTable& table, bool twoDigitYears, int pivot);

// The current row of a LogVRR table by field name; `cardNote` (when given)
// gets the card note text, empty when the row has none.
TQsoRecord readLogVrr(const dbf::DbfTable& table, QByteArray* cardNote = nullptr);

} // namespace logsource

// A source table on its own read-only handle, stepped in the order of its
// kind: nothing done with it moves the cursor of the open log or any window.
class LogSourceReader {
public:
    explicit LogSourceReader(SourceKind kind, int pivot = logsource::kDefaultPivot);

    // False with errorString() when the table cannot be read, or when a
    // LogVRR table has no CALL field (it is not a logbook of that kind).
    bool open(const QString& path);
    bool isOpen() const { return table_.isOpen(); }
    SourceKind kind() const { return kind_; }
    QString path() const { return table_.path(); }
    QString errorString() const { return error_; }

    // Whether the rows come in date order (DATE_TIME), and so seekDate works.
    bool dateOrdered() const { return dateOrdered_; }
    bool first();
    bool next();
    bool onRow() const { return table_.onRow(); }
    // The first row whose date is at or after `date` (date order only);
    // false when there is none.
    bool seekDate(const QByteArray& date);
    qint64 rowCount() { return table_.rowCount(); }

    // The current row as a log row; for LogVRR `cardNote` gets the note text.
    TQsoRecord read(QByteArray* cardNote = nullptr) const;

    dbf::DbfTable& table() { return table_; }

private:
    SourceKind kind_;
    int pivot_;
    dbf::DbfTable table_;
    bool dateOrdered_ = false;
    QString error_;
};

#pragma once
#include "log/AdifReader.h"
#include "log/LogTable.h"

#include <QFile>
#include <QString>
#include <memory>

// The files "Tools", "Import Log" reads besides the log tables.
enum class AdifSource { Adif, Digipan };

namespace adif {

// A value as the log keeps it: 8-bit Latin-1, control characters as blanks.
// UTF-8 text is decoded; a character Latin-1 has no room for becomes its
// Latin-1 look-alike (letters without their accents, "L" for "Ł", straight
// quotes and dashes), or "?" when it has none (Cyrillic, CJK...).
QByteArray storedText(QByteArrayView value, bool utf8);

// A record as a log row, or refused (`usable` false): a record without a
// call, or without a valid date (yyyymmdd) or time (hhmm or hhmmss).
struct ImportedQso {
    TQsoRecord qso;
    bool usable = false;
    bool bandEmpty = false; // no band the log's field can hold
};

// The call upper-cased; the date as yyyy/mm/dd and the time as hhmm; the
// band from APP_HALVIX_BAND, else BAND, else FREQ; the mode from MODE and
// SUBMODE; reports and TX_PWR as the power; QSL letters from this program's
// own fields, else QSL_SENT "Y" ("B", "D", "M" or "E" after QSL_SENT_VIA,
// "X" without), EQSL_QSL_SENT "Y" ("E"), QSL_RCVD "Y" ("R"), EQSL_QSL_RCVD
// "Y" ("E"), else "-". The comments: "Q=" and QSL_VIA when the comment does
// not name the manager itself, NAME, QTH and COMMENT (or RX_PWR without a
// COMMENT), one blank between them, cut to 20.
ImportedQso qsoFromAdif(const RawRecord& record, bool utf8);
// The same for a Digipan line: the band from its frequency, power empty,
// QSL letters "-".
ImportedQso qsoFromDigipan(const DigipanRecord& record, bool utf8);

struct ImportCounts {
    qint64 imported = 0;
    qint64 refused = 0;
    qint64 emptyBand = 0; // of the imported
};
// "12 imported, 1 refused (no call, date or time), 2 with the band left empty".
QString countsText(const ImportCounts& counts);

// An import into the open log, a slice at a time (a window runs it under a
// progress dialog with Cancel). Rows go through LogBook::writeRow inside a
// LogBook::BulkWrite, so no row plays a sound or sends a DX alert; stopping
// between two slices leaves every row written so far in the log, with its
// tags. The operator's current QSO comes back at the end.
class ImportJob {
public:
    enum class State { Running, Finished, Damaged, WriteFailed, LogChanged };

    // Opens the file and passes over an ADIF header. Nothing (nullptr) after
    // its message: "Opening " + path for a file that cannot be read, "Bad
    // header in ADI File", "Error writing to logbook" without an open log.
    static std::unique_ptr<ImportJob> start(LogBook& book, AdifSource source, const QString& path);
    ~ImportJob();
    ImportJob(const ImportJob&) = delete;
    ImportJob& operator=(const ImportJob&) = delete;

    // About `sliceMs` of work (at least one record); true while more remains.
    bool step(int sliceMs);
    void runToEnd();
    // Bytes read and the file's size, for a progress bar.
    qint64 done() const;
    qint64 total() const;

    State state() const { return state_; }
    const ImportCounts& counts() const { return counts_; }
    QString path() const { return path_; }
    // The bulk write ends: the rows reach the disk and the views may read
    // the log. The operator's current QSO is back.
    void endWrites();
    // endWrites, then the closing message through the log's prompter:
    // "Import from " + path + " Complete: " and the counts; for a damaged
    // record its number and why, the counts of what came before it; after
    // a Cancel, "cancelled" with the counts. Returns the message shown.
    QString finish();

private:
    ImportJob(LogBook& book, AdifSource source, QString path);
    bool open();
    bool take(const ImportedQso& row);

    LogBook& book_;
    AdifSource source_;
    QString path_;
    QString target_;
    QFile file_;
    QByteArray bytes_; // the file's text when it cannot be mapped
    QByteArrayView text_;
    std::unique_ptr<AdifReader> adif_;
    std::unique_ptr<DigipanReader> digipan_;
    std::unique_ptr<LogBook::BulkWrite> bulk_;
    TQsoRecord operatorQso_;
    ImportCounts counts_;
    State state_ = State::Running;
    QString damage_;
    qint64 damagedRecord_ = 0;
    bool finished_ = false;
};

} // namespace adif

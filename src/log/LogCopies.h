#pragma once
#include "log/LogSourceReader.h"
#include "log/LogTable.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class LogOperations;

// The log window's tools that write many rows at once: "Save Logbook as",
// "Extract Selection", "Adjust data elements" and "Import Log". Each start
// function asks its questions, checks and prepares, and gives a job that
// does the rows a slice at a time (a window runs it under a progress dialog
// with Cancel); stopping a job between two slices leaves every row written
// so far in the log, with its tags. Rows are written through
// LogBook::writeRow inside a LogBook::BulkWrite, so no row plays a sound or
// sends a DX alert. Afterwards the caller has the views read the log once.
namespace logcopies {

// The "Import Log" entries.
enum class ImportKind { HalVixWindows, HalVixContest, HalVixDos, LogVrr };
SourceKind sourceKind(ImportKind kind);
// The menu caption of each entry ("Hal-Vix Windows"...).
QString importCaption(ImportKind kind);

// Adds a note to a call's card in the card file; false when it could not.
using CardNoteHook
    = std::function<bool(const QByteArray& call, const QByteArray& text, const QByteArray& date)>;

// Work done a slice at a time.
class Job {
public:
    virtual ~Job() = default;
    // Does about `sliceMs` of work (at least one row); true while more remains.
    virtual bool step(int sliceMs) = 0;
    void runToEnd()
    {
        while (step(1000)) { }
    }
    // Rows dealt with so far and the rows there are, for a progress bar.
    qint64 done() const { return done_; }
    qint64 total() const { return total_; }
    // The job stopped before its end: a row could not be written (its
    // message has been shown), or another log was opened meanwhile.
    bool failed() const { return failed_; }

protected:
    qint64 done_ = 0;
    qint64 total_ = 0;
    bool failed_ = false;
};

// Rows from a source table appended to the open log. The bulk write lasts
// as long as the job: destroying it (finished or not) flushes the rows and
// puts "Write Log to disk" and the current QSO back.
class RowCopy final : public Job {
public:
    // Rows are copied from the reader's current row on, while `condition`
    // holds for the row read (every row when it is empty). With `cardNote`,
    // a row that carries a note (LogVRR) adds it to the card file.
    RowCopy(LogBook& book, std::unique_ptr<LogSourceReader> source,
        std::function<bool(const TQsoRecord&)> condition = {}, CardNoteHook cardNote = {});
    ~RowCopy() override;

    bool step(int sliceMs) override;
    // Rows written into the log.
    qint64 copied() const { return copied_; }

private:
    LogBook& book_;
    std::unique_ptr<LogSourceReader> source_;
    std::function<bool(const TQsoRecord&)> condition_;
    CardNoteHook cardNote_;
    std::unique_ptr<LogBook::BulkWrite> bulk_;
    QString target_;
    TQsoRecord current_;
    qint64 copied_ = 0;
    bool more_ = true;
};

// "Save Logbook as": input box "Save Logbook as", prompt "New Name ?". The
// name is cut before its first dot; an existing name + ".dbf" is refused
// (the name followed by ".dbf" and " exists"). The new log is created and
// opened, and the job copies every row of the log that was open into it in
// date order. Nothing (nullptr) for an empty answer or a refusal.
std::unique_ptr<RowCopy> startSaveLogbookAs(LogBook& book);

// What the "Select extract" dialog gives.
struct ExtractChoice {
    QString name; // the new log, without ".dbf"
    QByteArray startDate;
    QByteArray endDate;
};
// The new log's name as typed: ".dbf" at its end, in any case, removed.
QString extractName(const QString& typed);
// "Extract Selection": the new log is created and opened (an existing one:
// "New logbook exists", nothing else), and the job copies the rows of the
// log that was open from the first row at or after the start date, in date
// order, while their date is not after the end date; an empty end date
// copies nothing. Nothing (nullptr) for an empty name or a refusal.
std::unique_ptr<RowCopy> startExtractSelection(LogBook& book, const ExtractChoice& choice);

// "Import Log" from the table at `sourcePath` into the open log. A source
// that is the open log (by canonical path, or the same file by another
// name) is refused with "Cannot import self"; one that cannot be read with
// "Opening " + path. `pivot` is [Settings] "Second Log Y2K conversion".
std::unique_ptr<RowCopy> startImport(
    LogBook& book, ImportKind kind, const QString& sourcePath, int pivot, CardNoteHook cardNote = {});

// "Adjust data elements": one band, mode or power value replaced by another.
struct Adjustment {
    struct Element {
        bool checked = false;
        QByteArray current; // compared with the field's text exactly
        QByteArray replacement;
    };
    Element band;
    Element mode;
    Element power;
    bool any() const { return band.checked || mode.checked || power.checked; }
};

// The rows of the open log changed in place while the log is held for
// exclusive use. When the job goes the table is reopened shared, in the
// order it had, on its last row, after "N Records adjusted" or, when a row
// could not be changed, "Error adjusting data" (rows changed so far stay).
class AdjustJob final : public Job {
public:
    // Asks "Are you sure, this action changes logbook entries permanently?"
    // and takes the log for exclusive use. Nothing (nullptr) when no element
    // is checked, the answer is No, or the log cannot be held (then "Error
    // adjusting data" and the log is open shared as before).
    static std::unique_ptr<AdjustJob> start(LogBook& book, const Adjustment& adjustment);
    ~AdjustJob() override;

    bool step(int sliceMs) override;
    qint64 adjusted() const { return adjusted_; }

private:
    AdjustJob(LogBook& book, const Adjustment& adjustment);
    void end();

    LogBook& book_;
    Adjustment adjustment_;
    QString path_;
    LogBook::Order order_;
    std::function<bool(const dbf::RecordView&)> filter_;
    qint64 nextRec_ = 1;
    qint64 lastRec_ = 0;
    qint64 adjusted_ = 0;
    bool ended_ = false;
};

// The lists of the "Data adjust" dialog: bands from "logfilterband.sys"
// (none without it), modes from "logfiltermode.sys" (else the built-in
// list), and the current power's choices.
QList<QByteArray> adjustBandList(const LogOperations& ops, const QString& stationDir);
QList<QByteArray> adjustModeList(const LogOperations& ops, const QString& stationDir);
QList<QByteArray> adjustPowerList();

} // namespace logcopies

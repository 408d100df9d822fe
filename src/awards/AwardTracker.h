#pragma once
#include "awards/AwardTable.h"
#include "awards/AwardTypes.h"
#include "awards/TabFiles.h"
#include "log/LogTable.h"
#include "platform/tables/DbfTable.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct Station;

namespace awards {

enum class LogOrder { Date, Call };
// The log half's "View filter".
enum class LogFilter { All, Qsld, Eqsld };
// The award half's "View filter".
enum class AwardFilter { All, ByBand, ByMode, ByBandMode, ByQslState, ByContacts, ByStillNeeded };
// How a WAS panel label is drawn: the window colour, the worked colour, the
// QSL'd colour, or the menu highlight (the record whose data was just cleared).
enum class StateMark { None, Worked, Confirmed, Cleared };
// How a grid row is drawn: as usual, in the worked colour, in the got-card colour.
enum class RowColour { Normal, Worked, GotCard };

// The award window's counters.
struct Counters {
    int worked = 0;
    int qsld = 0;
    int eqsld = 0;
    int total() const { return worked + qsld; }
};

// The award "View filter" with its boxes ("ALL" lets everything through).
struct AwardView {
    AwardFilter filter = AwardFilter::All;
    QByteArray band = "ALL";
    QByteArray mode = "ALL";
    QByteArray qslState = "ALL";
};

// The "Ingest" boxes: the band and mode the automatic passes take ("ALL": any).
struct Ingest {
    QByteArray band = "ALL";
    QByteArray mode = "ALL";
};

class AwardTracker;

// One automatic pass over the tables, done a slice at a time so the window
// stays responsive: the window calls step() (or stepFor()) from a zero timer
// under a progress dialog and cancel() for its Cancel button. Every claim is
// posted as it is made, so a pass that is cancelled (or destroyed while
// running) leaves the claims made so far, the counters agreeing with them.
// The window runs a pass modally: while it runs nothing else opens, closes or
// moves the tracker's tables. A pass left when its tracker goes does nothing.
class AwardPass {
public:
    enum class Kind {
        Dxcc, // "DXCC Auto enter contest log": award records matched to calls by prefix
        Contest, // "WAS Auto enter contest log" and the WAZ one: the last word of the comments
        Sweepstakes, // "WAS Auto enter Sweepstakes  log": the last word as an ARRL section
    };

    ~AwardPass();
    AwardPass(const AwardPass&) = delete;
    AwardPass& operator=(const AwardPass&) = delete;

    Kind kind() const { return kind_; }
    // Does up to `items` items (award records for Dxcc, log rows otherwise);
    // true while more remain. The last step finishes the pass.
    bool step(int items);
    // Does items until about `milliseconds` have passed; true while more remain.
    bool stepFor(int milliseconds);
    // The whole rest of the pass at once.
    void runToEnd();
    // Ends the pass now: the claims made stay, the view filter comes back.
    void cancel();
    bool running() const { return running_; }
    bool cancelled() const { return cancelled_; }
    // Items done and items in all, for a progress bar.
    qint64 progress() const { return qint64(next_); }
    qint64 total() const { return qint64(items_.size()); }

private:
    friend class AwardTracker;
    AwardPass(AwardTracker& tracker, Kind kind);
    bool start();
    void doItem(qint64 recNo);
    void doDxccItem(qint64 awardRecNo);
    void doContestRow(qint64 logRecNo);
    void finish();
    void failed();

    AwardTracker* tracker_;
    Kind kind_;
    std::vector<qint64> items_; // record numbers, in the order the pass takes them
    size_t next_ = 0;
    bool running_ = false;
    bool cancelled_ = false;
    bool errorShown_ = false;
    QByteArray band_;
    QByteArray mode_;
};

// The award window without its widgets: a log (its own handle, opened by
// path) beside an award table, the claims of items by QSOs, the counters, the
// WAS panel and the searches. Messages and questions go through the station's
// Prompter; the window reads the state back after each call.
class AwardTracker {
public:
    explicit AwardTracker(Station& station);
    ~AwardTracker();
    AwardTracker(const AwardTracker&) = delete;
    AwardTracker& operator=(const AwardTracker&) = delete;

    // --- opening ---
    // The window is shown: fixes the award folder ("Awards" on the first show),
    // makes "Award database" that folder's file and "Logbook" the log window's
    // log, then opens both (no log when `logWindowLogPath` is empty). Either
    // half that fails says so and the other works.
    void show(const QString& logWindowLogPath);
    // Opens a log in date order on its last row ("Opening <path>" on failure,
    // the log that was open stays); it becomes "Logbook".
    bool openLog(const QString& path);
    bool isLogOpen() const { return log_.isOpen(); }
    // Lets the log go while the window is hidden, so the log window can take
    // it for itself (pack, clear); the Show steps open it again.
    void releaseLog() { log_.close(); }
    QString logPath() const { return log_.isOpen() ? log_.path() : QString(); }
    // Opens an award table and sets the type from its file name (or `type`):
    // the view filter back to "All entries", the counters and the "Callsign to
    // insert" cleared, Statistics when "Autocompute" is on. It becomes "Award
    // database" and its folder the award folder.
    bool openAwardTable(const QString& path, std::optional<AwardType> type = std::nullopt);
    // Choosing a tab of the award tab strip: award folder + caption + ".dbf".
    bool openAwardTab(const QString& caption);
    // "Open DXCC database" and the others: the configured table of the type
    // from the award folder.
    bool openConfigured(AwardType type);
    // "Close Award database".
    void closeAwardTable();
    // "Load new configuration": the award keys from `iniPath` (".ini" forced),
    // then the configured log and award table opened; an award table whose
    // stored path is not there is looked for by its file name in the award
    // folder. False when the file could not be read (nothing changes then).
    bool loadConfiguration(const QString& iniPath);
    // "Sync database": the open table becomes the configured table of `type`
    // (Other only sets the type). The window reloads the item tabs.
    bool syncDatabase(AwardType type);

    AwardType type() const { return type_; }
    const AwardFolder& folder() const { return folder_; }
    dbf::DbfTable& log() { return log_; }
    AwardTable& award() { return award_; }

    // --- tab strips ---
    // The item tabs of the open award's type: its tab file in the award folder
    // or the "Tabs" characters.
    TabSet itemTabs() const;
    // The award tab strip: the award list of the award folder and, in
    // *selected, the tab of the open table (added when the list lacks it; -1
    // with no table open).
    QStringList awardTabs(int* selected) const;

    // --- the log half ---
    // "Display by"; false after "Old log, not indexed".
    bool setLogOrder(LogOrder order);
    LogOrder logOrder() const { return logOrder_; }
    // The log "View filter"; "All entries" also sets the Ingest boxes to "ALL".
    void setLogFilter(LogFilter filter);
    LogFilter logFilter() const { return logFilter_; }
    Ingest ingest;

    // --- the award half ---
    void setAwardView(const AwardView& view);
    const AwardView& awardView() const { return awardView_; }
    const Counters& counters() const { return counters_; }

    // --- claims ---
    // The current log row claims the current award record (double click on
    // a log row). "Error writing Award database" when it cannot be written;
    // the award table is then reopened and the counters keep their values.
    bool transfer();
    // "Callsign to insert" (kept upper case); it colours the log rows.
    void setInsertCall(const QString& text);
    QByteArray insertCall() const { return insertCall_; }
    // Enter in "Callsign to insert": the log in call order on that call
    // (exact, else the nearest).
    bool findInsertCall();
    // "Insert": finds the call as above and transfers that row, provided its
    // call begins with the text typed (a nearest row of another call is never
    // claimed). The window then locks the item and descriptor edits.
    bool insert();
    // "New": an empty award record appended and made current; "Callsign to
    // insert" cleared. The window unlocks its edits.
    bool newRecord();
    // The item and descriptor edits write into the current award record.
    bool editCurrentRecord(const QByteArray& item, const QByteArray& descript);
    // "Clear data fields": asks, then empties the claim of the current record
    // (for WAS the panel is reset and the record's label marked Cleared).
    bool clearDataFields();

    // --- moving about ---
    // Double click on an award record: the log in call order at the record's
    // ITEM (DXCC) or CALL (every other type), nearest row.
    bool locate();
    // "Find Callsign", "Find Date", "Find Prefix": ask in an input box, then seek.
    bool findCallsign();
    bool findDate();
    bool findPrefix();
    // A log tab: the nearest call at or after the caption, in call order.
    bool seekLogTab(const QString& caption);
    // An item tab: the nearest ITEM at or after the caption.
    bool seekItemTab(const QString& caption);
    // A WAS label: the nearest record to its code (caption without blanks);
    // "Callsign to insert" is cleared.
    bool seekStateLabel(const QString& caption);

    // --- counting ---
    // The "Statistics" button: asks "Are you sure ?", then recounts.
    bool statistics();
    // Recounts every award record, whatever the view filter (Autocompute and
    // the end of the contest passes): confirmed when STATE is "R", worked when
    // CALL is filled and STATE is not "R", eQSL'd when worked with STATE "E".
    void computeStatistics();
    // Asks "Are you sure ?" and starts a pass; nullptr when declined, when a
    // pass is running already, or when the tables cannot be used.
    std::unique_ptr<AwardPass> startPass(AwardPass::Kind kind);

    // --- drawing ---
    // A WAS label's mark (None for every code when the type is not WAS).
    StateMark stateMark(const QByteArray& code) const;
    // Award rows with STATE "R" in the got-card colour.
    RowColour awardRowColour(const dbf::RecordView& row) const;
    // While "Callsign to insert" holds text: log rows whose CALL begins with it
    // in the worked colour, or the got-card colour when their R begins with "R".
    RowColour logRowColour(const dbf::RecordView& row) const;
    // The colour setting of a row colour; nullopt for Normal.
    std::optional<ColourValue> colourValue(RowColour colour) const;

    // Told after the counters or the WAS marks changed.
    std::function<void()> countersChanged;
    std::function<void()> marksChanged;

private:
    friend class AwardPass;

    bool useLogOrder(LogOrder order);
    bool needAward();
    bool seekLog(const QByteArray& key, bool exactFirst);
    bool seekAward(const QByteArray& key);
    bool claim(const dbf::RecordView& logRow);
    void count(const QByteArray& state, const QByteArray& item);
    void reopenAward();
    void applyAwardFilter();
    void applyLogFilter();
    void resetMarks();
    void mark(const QByteArray& item, StateMark m);
    void notifyCounters();
    QByteArray logValue(const dbf::RecordView& row, logtable::Field field) const
    {
        return row.value(logIndex_[field]);
    }

    Station& station_;
    Prompter& prompter_;
    AwardFolder folder_;
    bool shown_ = false;
    dbf::DbfTable log_;
    std::array<int, logtable::FieldCount> logIndex_;
    LogOrder logOrder_ = LogOrder::Date;
    LogFilter logFilter_ = LogFilter::All;
    AwardTable award_;
    AwardType type_ = AwardType::Other;
    AwardView awardView_;
    Counters counters_;
    QHash<QByteArray, StateMark> marks_;
    QByteArray insertCall_;
    QByteArray lastCall_;
    AwardPass* activePass_ = nullptr;
};

} // namespace awards

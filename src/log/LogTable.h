#pragma once
#include "log/QsoRecord.h"
#include "platform/tables/DbfTable.h"

#include <QString>
#include <functional>

class Clock;
class Prompter;

// The log table layout: eleven character fields and two tags.
namespace logtable {

enum Field { Date, Time, Band, Call, Rx, Tx, Mode, Power, S, R, Comments, FieldCount };

const QList<dbf::FieldDesc>& fields();
const QList<dbf::TagDesc>& tags(); // DATE_TIME, then CALL_BAND
inline constexpr const char* kDateTag = "Date_time";
inline constexpr const char* kCallTag = "Call_Band";

// The band and mode vocabularies of the log window.
const QList<QByteArray>& bands();
const QList<QByteArray>& filterModes();

// Creates name + ".dbf" with the log layout. When the table already exists it
// is rebuilt instead: the production index flag is cleared, a foreign index
// file removed, and deleted rows packed away. On failure *error says why.
bool createLogTable(const QString& nameWithoutExtension, QString* error = nullptr);

// The row's fields in and out of a TQsoRecord.
void loadRow(const dbf::DbfTable& table, TQsoRecord& qso);
bool storeRow(dbf::DbfTable& table, const TQsoRecord& qso);
// One row as tab-separated field texts, in table order.
QByteArray rowText(const dbf::DbfTable& table);

} // namespace logtable

// The settings the log tables use (configuration keys in brackets); the
// station fills them from its settings.
struct LogSettings {
    QString hfLog = QStringLiteral("hflog.dbf"); // [Log files] HF Log
    QString vhfLog = QStringLiteral("vhflog.dbf"); // [Log files] VHF Log
    QString contestLog = QStringLiteral("contest.dbf"); // [Contest] Contest Log
    QString internetLog = QStringLiteral("internet.dbf"); // [Log files] Internet Log
    bool contestActive = false; // [Contest] Active
    bool writeLogToDisk = false; // [My Station] Write Log to disk
    bool announceNew = false; // [Contest] Announce New
};

// The open log table and the state kept with it: path, VHF flag, row count
// and the current QSO. Messages go through the Prompter.
class LogBook {
public:
    enum class Order { Date, Call };
    enum class BandRule { AnyBand, SameBand };

    LogBook(Prompter& prompter, const Clock& clock, QString stationDir);

    LogSettings& settings() { return settings_; }
    const LogSettings& settings() const { return settings_; }
    // [My Station] VHF Log: the VHF log is the default log.
    bool vhfFlag() const { return vhf_; }
    void setVhfFlag(bool on) { vhf_ = on; }

    // A stored log name (relative to the station directory, any case) as a path.
    QString logPath(const QString& storedName) const;

    // Opens a log. On failure shows "Opening " + path and keeps the log that
    // was open, so the next automatic write is not lost.
    bool openLog(const QString& path);
    bool openDefaultLog();
    bool isOpen() const { return table_.isOpen(); }
    QString openPath() const { return path_; }
    QString caption() const { return QStringLiteral("Logbook: ") + path_; }
    qint64 rowCount() const { return rowCount_; }

    // Date order (DATE_TIME) or call order (CALL_BAND); false for a log without tags.
    bool setOrder(Order order);
    Order order() const { return order_; }

    void loadRow() { logtable::loadRow(table_, current); }
    void loadBandModePower();
    void loadBandCall();

    // Appends the current QSO as a row in date order (the Write row steps).
    // False after "Error writing to logbook".
    bool writeRow();
    // A bulk write (an import, a copy) for as long as it lives: "Write Log to
    // disk" is off and rows are not announced one by one (rowAppended); at
    // the end the rows are flushed and the settings and hook put back. The
    // caller then has the views read the log once (LogSession::updated).
    class BulkWrite {
    public:
        explicit BulkWrite(LogBook& book);
        ~BulkWrite();
        BulkWrite(const BulkWrite&) = delete;
        BulkWrite& operator=(const BulkWrite&) = delete;

    private:
        LogBook& book_;
        bool writeLogToDisk_;
        std::function<void(qint64)> rowAppended_;
    };

    // Deletes the row under the cursor and keeps the row count.
    bool deleteCurrentRow();
    // Whether `call` is in the log (on `band` with the same-band rule); sets
    // lastWorkedDate(). Plays no sound: that is the caller's.
    bool workedBefore(const QByteArray& call, const QByteArray& band, BandRule rule);
    QByteArray lastWorkedDate() const { return lastWorked_; }

    // Maintenance, each asking "Are you sure ?" first.
    bool pack();
    bool clearAllRecords();
    bool testIntegrity();

    dbf::DbfTable& table() { return table_; }
    Prompter& prompter() { return prompter_; }
    const Clock& clock() const { return clock_; }
    QString stationDir() const { return stationDir_; }

    TQsoRecord current; // the current QSO

    // The window hooks: entry line reset after a failed open, the entry line
    // refreshed after an open, the contest window's counter after a clear.
    std::function<void()> entryLineReset;
    std::function<void()> entryLineRefresh;
    std::function<void(qint64)> contestCounter;
    // A row was written (its physical row number).
    std::function<void(qint64 recNo)> rowAppended;

private:
    bool reopenShared();
    QString tableName() const;

    Prompter& prompter_;
    const Clock& clock_;
    QString stationDir_;
    LogSettings settings_;
    dbf::DbfTable table_;
    QString path_;
    bool vhf_ = false;
    qint64 rowCount_ = 0;
    Order order_ = Order::Date;
    QByteArray lastWorked_;
};

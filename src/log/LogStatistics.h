#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace dbf {
class DbfTable;
class RecordView;
} // namespace dbf

// Counts of the log's QSOs by band, by mode and by QSL state, and per UTC
// hour, computed over a table without moving its cursor.
namespace logstats {

// The rows of the statistics grids, in order. Bands and modes end with
// "Other", which takes every value not listed before it.
const QList<QByteArray>& bandRows();
const QList<QByteArray>& modeRows();
// The QSL-state rows: pairs of S and R, then five totals (cards sent and
// received, eQSLs sent, received and marked for export).
const QStringList& qslRows();

class Statistics {
public:
    Statistics();
    void clear();
    // One QSO. Blank S and R count as "-" (not sent, not received).
    void count(
        const QByteArray& band, const QByteArray& mode, const QByteArray& sent, const QByteArray& received);
    void count(const dbf::RecordView& row);

    // One count per row of bandRows(), modeRows() and qslRows().
    const QList<qint64>& bands() const { return bands_; }
    const QList<qint64>& modes() const { return modes_; }
    const QList<qint64>& qsl() const { return qsl_; }
    qint64 contacts() const { return contacts_; }

private:
    QList<qint64> bands_;
    QList<qint64> modes_;
    QList<qint64> qsl_;
    qint64 contacts_ = 0;
};

// QSOs per UTC hour, from the first two characters of TIME (blanks left
// out). Hours 0 to 24 are counted (24 is shown nowhere, as "2400" is no time
// of day); an empty hour is passed over and one that is not a number is
// passed over and counted as unreadable, so one bad row does not spoil the
// chart.
class HourlyRate {
public:
    static constexpr int kCounters = 25;
    void clear();
    void count(const QByteArray& time);
    void count(const dbf::RecordView& row);
    qint64 at(int hour) const { return hours_[size_t(hour)]; }
    // Hours 0 to 23.
    qint64 total() const;
    qint64 unreadable() const { return unreadable_; }

private:
    std::array<qint64, kCounters> hours_ {};
    qint64 unreadable_ = 0;
};

// Every row of a table a slice at a time, by physical row number, so the
// cursor, order and view filter of the log window stay as they are while
// the window keeps working between slices. The rows are those there when
// the walk began; deleted ones are passed over.
class RowWalk {
public:
    explicit RowWalk(const dbf::DbfTable& table);
    // Visits rows until about `budgetMs` have passed (at least one row) or
    // the end; true while rows remain.
    bool step(const std::function<void(const dbf::RecordView&)>& visit, int budgetMs);
    // All the rest at once.
    void run(const std::function<void(const dbf::RecordView&)>& visit);
    // Rows visited (deleted ones not included) and rows in the walk.
    qint64 visited() const { return visited_; }
    qint64 position() const { return next_ - 1; }
    qint64 total() const { return total_; }
    bool atEnd() const { return next_ > total_; }
    // The table was closed or another file opened on it before the end.
    bool interrupted() const { return interrupted_; }

private:
    bool stillSameTable();

    const dbf::DbfTable& table_;
    QString path_;
    bool interrupted_ = false;
    qint64 total_ = 0;
    qint64 next_ = 1; // physical row number
    qint64 visited_ = 0;
};

} // namespace logstats

/*
 * Sorts QSOs into counters by band, mode, QSL state and hour, and steps through a table in timed
 * slices to feed them. RowWalk fetches rows by physical number and hands each one still there to a
 * visitor, which can pass it on to Statistics::count or HourlyRate::count. Both counters add to
 * what they hold until clear(), so a fresh walk needs a clear() first. Grid counters are matched
 * to their names by position alone.
 */
#include "log/LogStatistics.h"

#include "log/LogTable.h"
#include "platform/tables/DbfTable.h"

#include <QElapsedTimer>

namespace logstats {

namespace {

    // The values index qsl_, and a grid pairs them with the texts of qslRows() by position, so
    // both lists must keep the same order. QslRowCount stays last because it sizes qsl_.
    enum QslRow {
        BR,
        DR,
        MR,
        NoneR,
        BNone,
        MNone,
        XNone,
        EE,
        ENone,
        ER,
        NoneE,
        eNone,
        CardsSent,
        CardsReceived,
        EqslsSent,
        EqslsReceived,
        EqslsMarked,
        QslRowCount
    };

    // The rows each (S, R) pair counts in; any other pair counts nowhere.
    struct QslPair {
        char sent;
        char received;
        std::array<int, 3> rows; // -1: unused
    };
    // Each entry lists its own pair row first, then the totals it adds to. S "E" with R "R" raises
    // three rows: ER, CardsReceived and EqslsSent, an eQSL sent and a card received.
    constexpr QslPair kPairs[] = {
        { 'B', 'R', { BR, CardsSent, CardsReceived } },
        { 'D', 'R', { DR, CardsSent, CardsReceived } },
        { 'M', 'R', { MR, CardsSent, CardsReceived } },
        { '-', 'R', { NoneR, CardsReceived, -1 } },
        { 'E', 'R', { ER, CardsReceived, EqslsSent } },
        { 'B', '-', { BNone, CardsSent, -1 } },
        { 'M', '-', { MNone, CardsSent, -1 } },
        { 'X', '-', { XNone, -1, -1 } },
        { 'E', 'E', { EE, EqslsSent, EqslsReceived } },
        { 'E', '-', { ENone, EqslsSent, -1 } },
        { '-', 'E', { NoneE, EqslsReceived, -1 } },
        { 'e', '-', { eNone, EqslsMarked, -1 } },
    };

    // A one-letter QSL field; blank is "-", anything longer matches no pair.
    char qslLetter(const QByteArray& v)
    {
        const QByteArray t = v.trimmed();
        if (t.isEmpty())
            return '-';
        return t.size() == 1 ? t.at(0) : '\0';
    }

    // The search stops before the last row, so an unlisted value such as band "V/U" falls through
    // to "Other".
    qsizetype rowOf(const QList<QByteArray>& rows, const QByteArray& value)
    {
        const qsizetype last = rows.size() - 1; // "Other"
        for (qsizetype i = 0; i < last; ++i)
            if (rows.at(i) == value)
                return i;
        return last;
    }

} // namespace

const QList<QByteArray>& bandRows()
{
    static const QList<QByteArray> rows { "160", "80", "75", "60", "40", "30", "20", "17", "15", "12", "10",
        "6", "4", "2", "0.7", "Other" };
    return rows;
}

const QList<QByteArray>& modeRows()
{
    static const QList<QByteArray> rows { "SSB", "CW", "FM", "RTTY", "PSK31", "AMTR", "PCTR", "PCKT", "ASCII",
        "GTOR", "NVTX", "SSTV", "PSK63", "PSK125", "Other" };
    return rows;
}

const QStringList& qslRows()
{
    static const QStringList rows { QStringLiteral("B   R"), QStringLiteral("D   R"), QStringLiteral("M   R"),
        QStringLiteral("-     R"), QStringLiteral("B    -"), QStringLiteral("M    -"),
        QStringLiteral("X    -"), QStringLiteral("E   E"), QStringLiteral("E   -"), QStringLiteral("E   R"),
        QStringLiteral("-     E"), QStringLiteral("e    -"), QStringLiteral("Cards S"),
        QStringLiteral("Cards R"), QStringLiteral("eQSLs S"), QStringLiteral("eQSLs R"),
        QStringLiteral("eQSLs e") };
    return rows;
}

Statistics::Statistics()
{
    clear();
}

void Statistics::clear()
{
    // Clearing also gives the lists their length; count() indexes them directly, which is why the
    // constructor calls clear().
    bands_ = QList<qint64>(bandRows().size(), 0);
    modes_ = QList<qint64>(modeRows().size(), 0);
    qsl_ = QList<qint64>(QslRowCount, 0);
    contacts_ = 0;
}

void Statistics::count(
    const QByteArray& band, const QByteArray& mode, const QByteArray& sent, const QByteArray& received)
{
    // Band and mode always find a row, so each of those grids adds up to contacts_. The QSL pairs
    // may add up to less, as an unlisted pair raises none of them.
    ++contacts_;
    ++bands_[rowOf(bandRows(), band)];
    ++modes_[rowOf(modeRows(), mode)];
    const char s = qslLetter(sent);
    const char r = qslLetter(received);
    for (const QslPair& p : kPairs) {
        if (p.sent != s || p.received != r)
            continue;
        for (int row : p.rows)
            if (row >= 0)
                ++qsl_[row];
        return;
    }
}

void Statistics::count(const dbf::RecordView& row)
{
    count(
        row.value(logtable::Band), row.value(logtable::Mode), row.value(logtable::S), row.value(logtable::R));
}

void HourlyRate::clear()
{
    hours_.fill(0);
    unreadable_ = 0;
}

void HourlyRate::count(const QByteArray& time)
{
    // " 930" gives " 9", then "9", and counts in hour 9.
    QByteArray hour = time.left(2);
    hour.replace(' ', QByteArray());
    if (hour.isEmpty())
        return;
    int value = 0;
    for (char c : hour) {
        if (c < '0' || c > '9') {
            ++unreadable_;
            return;
        }
        value = value * 10 + (c - '0');
    }
    // Two digits can reach 99; 25 and above have no counter and are not added to unreadable_
    // either.
    if (value < kCounters)
        ++hours_[size_t(value)];
}

void HourlyRate::count(const dbf::RecordView& row)
{
    count(row.raw(logtable::Time));
}

qint64 HourlyRate::total() const
{
    qint64 sum = 0;
    for (int h = 0; h < 24; ++h)
        sum += hours_[size_t(h)];
    return sum;
}

RowWalk::RowWalk(const dbf::DbfTable& table)
    : table_(table)
    , path_(table.path())
    , total_(table.isOpen() ? qint64(table.header().recordCount) : 0)
{
}

// Moving next_ past total_ ends the walk for good: atEnd() becomes true, and interrupted() tells
// this end from a normal one.
bool RowWalk::stillSameTable()
{
    if (table_.isOpen() && table_.path() == path_)
        return true;
    interrupted_ = true;
    next_ = total_ + 1;
    return false;
}

// The table is checked once per slice, before the first row, so the visitor must not close or
// reopen it.
bool RowWalk::step(const std::function<void(const dbf::RecordView&)>& visit, int budgetMs)
{
    if (atEnd() || !stillSameTable())
        return false;
    QElapsedTimer clock;
    clock.start();
    // The clock is read every few hundred rows: reading it costs more than a row.
    constexpr int kRowsBetweenLooks = 256;
    int sinceLook = 0;
    while (next_ <= total_) {
        if (const auto row = table_.rowAt(next_)) {
            visit(row->view());
            ++visited_;
        }
        // Advances before the clock can break the loop, so the next slice starts on a new row.
        // Deleted rows count towards the 256 too.
        ++next_;
        if (++sinceLook == kRowsBetweenLooks) {
            sinceLook = 0;
            if (clock.elapsed() >= budgetMs)
                break;
        }
    }
    return !atEnd();
}

void RowWalk::run(const std::function<void(const dbf::RecordView&)>& visit)
{
    while (step(visit, 1000)) { }
}

} // namespace logstats

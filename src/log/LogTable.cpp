/*
 * Defines the layout of a log table and runs the one log that is open: opening, ordering,
 * appending, searching and maintenance. LogBook keeps one shared table handle, and `current`
 * carries a QSO between that table and the entry line. openLog comes first, since it sets path_,
 * which maintenance later uses to close the table, open it exclusively and open it shared again.
 * rowCount_ is a stored copy, refreshed after each operation here that changes the rows. Results
 * reach the user through the Prompter and the windows through optional hooks.
 */
#include "log/LogTable.h"

#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/StationDir.h"

#include <QFile>
#include <QFileInfo>

namespace logtable {

const QList<dbf::FieldDesc>& fields()
{
    using dbf::FieldType;
    // The order must match enum Field, because loadRow and storeRow address the columns by number.
    static const QList<dbf::FieldDesc> f = {
        { "DATE", FieldType::Character, 13, 0 },
        { "TIME", FieldType::Character, 4, 0 },
        { "BAND", FieldType::Character, 3, 0 },
        { "CALL", FieldType::Character, 10, 0 },
        { "RX", FieldType::Character, 3, 0 },
        { "TX", FieldType::Character, 3, 0 },
        { "MODE", FieldType::Character, 5, 0 },
        { "POWER", FieldType::Character, 4, 0 },
        { "S", FieldType::Character, 1, 0 },
        { "R", FieldType::Character, 1, 0 },
        { "COMMENTS", FieldType::Character, 20, 0 },
    };
    return f;
}

const QList<dbf::TagDesc>& tags()
{
    static const QList<dbf::TagDesc> t
        = { { "DATE_TIME", { "DATE", "TIME" } }, { "CALL_BAND", { "CALL", "BAND" } } };
    return t;
}

const QList<QByteArray>& bands()
{
    static const QList<QByteArray> b = { "160", "80", "75", "60", "40", "30", "20", "17", "15", "12", "10",
        "6", "4", "2", "0.7", "V/U", "U/V" };
    return b;
}

const QList<QByteArray>& filterModes()
{
    static const QList<QByteArray> m = { "AMTR", "ASCII", "CW", "FM", "GTOR", "NVTX", "PCKT", "PCTR", "PSK12",
        "PSK31", "PSK63", "RTTY", "SSB", "SSTV" };
    return m;
}

bool createLogTable(const QString& name, QString* error)
{
    auto failWith = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    const QString wanted = name + QStringLiteral(".dbf");
    const QFileInfo info(wanted);
    const QString existing = resolveStationFile(info.absolutePath(), info.fileName());
    // Looks for the resolved name, not the wanted one, so a table already there under that name is
    // rebuilt and not created a second time.
    if (!QFileInfo::exists(existing)) {
        QString why;
        if (!dbf::DbfTable::create(wanted, fields(), tags(), &why))
            return failWith(why);
        return true;
    }
    // Rebuild: the tags are rebuilt on every open; what is left is to stop
    // trusting a foreign index file and to pack the deleted rows away.
    dbf::DbfTable t;
    if (!t.open(existing, dbf::DbfTable::Mode::Exclusive))
        return failWith(t.errorString());
    for (const auto& tag : tags())
        if (!t.addTag(tag))
            return failWith(t.errorString());
    if (!t.pack())
        return failWith(t.errorString());
    // The table is closed before its index file is removed, so the handle no longer holds any of
    // its files.
    t.close();
    const QString mdx = dbf::DbfTable::companionPath(existing, ".mdx");
    if (QFileInfo::exists(mdx))
        QFile::remove(mdx);
    return true;
}

void loadRow(const dbf::DbfTable& t, TQsoRecord& q)
{
    q.date = t.value(Date);
    q.time = t.value(Time);
    q.band = t.value(Band);
    q.call = t.value(Call);
    q.reportReceived = t.value(Rx);
    q.reportSent = t.value(Tx);
    q.mode = t.value(Mode);
    q.power = t.value(Power);
    q.qslSent = t.value(S);
    q.qslReceived = t.value(R);
    q.comments = t.value(Comments);
}

bool storeRow(dbf::DbfTable& t, const TQsoRecord& q)
{
    // The chain stops at the first field that fails and leaves the earlier ones set, so the caller
    // has to cancel the row, as writeRow does.
    return t.setValue(Date, q.date) && t.setValue(Time, q.time) && t.setValue(Band, q.band)
        && t.setValue(Call, q.call) && t.setValue(Rx, q.reportReceived) && t.setValue(Tx, q.reportSent)
        && t.setValue(Mode, q.mode) && t.setValue(Power, q.power) && t.setValue(S, q.qslSent)
        && t.setValue(R, q.qslReceived) && t.setValue(Comments, q.comments);
}

QByteArray rowText(const dbf::DbfTable& t)
{
    QByteArray out;
    // Counts the fields of the table itself, so a table with another layout gives its own number
    // of columns.
    const int n = int(t.header().fields.size());
    for (int i = 0; i < n; ++i) {
        if (i)
            out += '\t';
        out += t.value(i);
    }
    return out;
}

} // namespace logtable

LogBook::LogBook(Prompter& prompter, const Clock& clock, QString stationDir)
    : prompter_(prompter)
    , clock_(clock)
    , stationDir_(std::move(stationDir))
{
}

QString LogBook::logPath(const QString& storedName) const
{
    return resolveStationFile(stationDir_, storedName);
}

QString LogBook::tableName() const
{
    return QFileInfo(path_).fileName();
}

bool LogBook::openLog(const QString& path)
{
    const QString resolved = logPath(path);
    // Open beside the current log first: a log that fails to open leaves the
    // one that was open in place.
    dbf::DbfTable fresh;
    bool ok = fresh.open(resolved, dbf::DbfTable::Mode::Shared);
    if (ok) {
        for (const auto& tag : logtable::tags()) {
            bool fieldsThere = true;
            // A tag whose fields are missing is skipped and the log still opens; setOrder then
            // reports false for that order. A tag that has its fields but cannot be added makes
            // the opening fail.
            for (const auto& f : tag.fields)
                fieldsThere = fieldsThere && fresh.fieldIndex(f) >= 0;
            if (fieldsThere && !fresh.addTag(tag))
                ok = false;
        }
    }
    if (!ok) {
        prompter_.error(QStringLiteral("Opening ") + path);
        if (entryLineReset)
            entryLineReset();
        return false;
    }
    // The flag follows the file opened, whatever name it was opened by, so openDefaultLog later
    // returns to the same kind of log.
    vhf_ = QFileInfo(resolved) == QFileInfo(logPath(settings_.vhfLog));
    table_.close();
    table_.open(resolved, dbf::DbfTable::Mode::Shared); // joins the rows `fresh` holds
    path_ = resolved;
    // Date order has to be set before last(), so that the band, mode and power taken over are
    // those of the latest QSO by date.
    setOrder(Order::Date);
    if (table_.last())
        loadBandModePower();
    rowCount_ = table_.rowCount();
    if (entryLineRefresh)
        entryLineRefresh();
    return true;
}

bool LogBook::openDefaultLog()
{
    if (settings_.contestActive)
        return openLog(settings_.contestLog);
    return openLog(vhf_ ? settings_.vhfLog : settings_.hfLog);
}

bool LogBook::setOrder(Order order)
{
    // Remembered even when the tag cannot be set, since reopenShared applies order_ again.
    order_ = order;
    return table_.setTag(order == Order::Date ? logtable::kDateTag : logtable::kCallTag);
}

void LogBook::loadBandModePower()
{
    current.band = table_.value(logtable::Band);
    current.mode = table_.value(logtable::Mode);
    current.power = table_.value(logtable::Power);
}

void LogBook::loadBandCall()
{
    current.band = table_.value(logtable::Band);
    current.call = table_.value(logtable::Call);
}

bool LogBook::writeRow()
{
    qint64 written = 0;
    bool ok = false;
    {
        // The order and the filter come back; the cursor stays on the last row.
        dbf::CursorGuard keep(table_, dbf::CursorGuard::Tag | dbf::CursorGuard::Filter);
        // With the filter on, a new row that does not match it could be hidden from last() below.
        table_.clearFilter();
        table_.setTag(logtable::kDateTag);
        table_.setSyncWrites(settings_.writeLogToDisk);
        // Each step runs only if the one before it worked; on any failure cancel() drops the
        // half-filled row.
        ok = table_.isOpen() && table_.append() && logtable::storeRow(table_, current) && table_.post();
        if (!ok) {
            table_.cancel();
            prompter_.error(QStringLiteral("Error writing to logbook"));
        } else {
            // Read before last() moves the cursor. A QSO dated 2001 added to a log that ends in
            // 2005 is not the last row in date order, so its number would be lost.
            written = table_.recNo();
            table_.last();
            rowCount_ = table_.rowCount();
        }
    }
    // Told once the order and filter are back, so a reader sees them as before.
    if (written > 0 && rowAppended)
        rowAppended(written);
    return ok;
}

LogBook::BulkWrite::BulkWrite(LogBook& book)
    : book_(book)
    , writeLogToDisk_(book.settings_.writeLogToDisk)
    , rowAppended_(std::move(book.rowAppended))
{
    book.settings_.writeLogToDisk = false;
    // A moved-from std::function has no defined content, so it is emptied explicitly; writeRow
    // tests it before calling.
    book.rowAppended = nullptr;
}

LogBook::BulkWrite::~BulkWrite()
{
    // Flushes while the hook is still off, then restores what the constructor saved. Nested bulk
    // writes therefore work: the inner one puts back "off" and the outer one the real values. The
    // LogBook must outlive this object.
    book_.table_.flush();
    book_.settings_.writeLogToDisk = writeLogToDisk_;
    book_.rowAppended = std::move(rowAppended_);
}

bool LogBook::deleteCurrentRow()
{
    const bool ok = table_.deleteRow();
    // Read again whether or not the deletion worked, so the count matches the table either way.
    rowCount_ = table_.rowCount();
    return ok;
}

bool LogBook::workedBefore(const QByteArray& call, const QByteArray& band, BandRule rule)
{
    lastWorked_.clear();
    if (call.isEmpty() || !table_.isOpen())
        return false;
    // The order comes back; the cursor stays where the search left it.
    dbf::CursorGuard keep(table_, dbf::CursorGuard::Tag);
    bool worked = false;
    // The call is compared as stored: cut to the field's width, so both band
    // rules agree about a call longer than the field.
    const QByteArray wanted = call.trimmed().left(10);
    if (table_.setTag(logtable::kCallTag) && table_.seekExact(wanted)) {
        // Set as soon as the call is found, before the band is looked at. With SameBand the result
        // can be false while lastWorkedDate() still holds the date of a QSO on another band.
        lastWorked_ = table_.value(logtable::Date);
        if (rule == BandRule::AnyBand) {
            worked = true;
        } else {
            // In call order the rows of one call stand together, so the walk ends at the first
            // other call. Testing !worked stops it at the first match; without that, a following
            // row on another band would set worked back to false.
            table_.walkWhile(
                [&](const dbf::RecordView& v) {
                    return !worked && v.value(logtable::Call).trimmed() == wanted;
                },
                [&](const dbf::RecordView& v) { worked = v.value(logtable::Band) == band; });
        }
    }
    return worked;
}

bool LogBook::reopenShared()
{
    table_.close();
    if (!table_.open(path_, dbf::DbfTable::Mode::Shared))
        return false;
    // The tags are added before setOrder, which selects one of them.
    for (const auto& tag : logtable::tags())
        table_.addTag(tag);
    setOrder(order_);
    table_.last();
    rowCount_ = table_.rowCount();
    return true;
}

bool LogBook::pack()
{
    if (!prompter_.confirm(QStringLiteral("Are you sure ?")))
        return false;
    // The shared handle is closed first, as this program's own handle would stand in the way of
    // exclusive use.
    table_.close();
    const bool ok = table_.open(path_, dbf::DbfTable::Mode::Exclusive) && table_.pack();
    if (ok)
        prompter_.information(QStringLiteral("Packing Complete"));
    else
        prompter_.error(QStringLiteral("Unknown BDE error"));
    // Runs after a failure too, so that the log is open for writing again.
    reopenShared();
    return ok;
}

bool LogBook::clearAllRecords()
{
    if (!prompter_.confirm(QStringLiteral("Are you sure ?")))
        return false;
    table_.close();
    const bool ok = table_.open(path_, dbf::DbfTable::Mode::Exclusive) && table_.empty();
    if (!ok)
        prompter_.error(QStringLiteral("Error clearing table"));
    reopenShared();
    // rowCount_ was refreshed by reopenShared, so a cleared log gives number 1, while a log of 40
    // rows that could not be cleared gives 41.
    if (contestCounter)
        contestCounter(rowCount_ + 1);
    return ok;
}

bool LogBook::testIntegrity()
{
    if (!prompter_.confirm(QStringLiteral("Are you sure ?")))
        return false;
    // Read the file afresh, then step through every row of the open table.
    bool ok = table_.isOpen() && dbf::DbfTable::verifyFile(path_);
    if (ok) {
        qint64 seen = 0;
        for (bool more = table_.first(); more; more = table_.next())
            ++seen;
        // A filter hides rows from first() and next(), so the number of rows seen is compared with
        // rowCount() only when there is none.
        ok = table_.hasFilter() || seen == table_.rowCount();
        table_.last();
    }
    if (ok)
        prompter_.information(tableName() + QStringLiteral(" seems fine"));
    else
        prompter_.warning(tableName() + QStringLiteral(" contains errors"));
    return ok;
}

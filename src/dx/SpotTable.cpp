/*
 * Keeps the spots in a dBase table that is normally open in shared mode. The AGE field holds the
 * minute a spot was filed, not its age; ages are computed from the current minute when rows are
 * expired or filtered. Operations that search or change rows first clear the window's filter, so
 * hidden rows are handled too. Emptying and packing close the table, open it exclusively and then
 * return to shared mode.
 */
#include "dx/SpotTable.h"

#include "platform/StationDir.h"

#include <QFileInfo>
#include <cmath>

namespace dx {

// The limits are tested from the oldest down, so each age gets one state. With hot 10, warm 20 and
// cold 30, age 9 is Hot, 10 is Warm, 20 is Cold and 30 is Expired.
SpotHeat heatOf(qint64 ageMinutes, const FadeTimes& fade)
{
    if (ageMinutes >= fade.cold)
        return SpotHeat::Expired;
    if (ageMinutes >= fade.warm)
        return SpotHeat::Cold;
    if (ageMinutes < fade.hot)
        return SpotHeat::Hot;
    return SpotHeat::Warm;
}

const QList<dbf::FieldDesc>& SpotTable::fields()
{
    using dbf::FieldType;
    static const QList<dbf::FieldDesc> f = {
        { "DXFREQ", FieldType::Numeric, 12, 1 },
        { "DXCALL", FieldType::Character, 13, 0 },
        { "TIME", FieldType::Character, 4, 0 },
        { "AGE", FieldType::Numeric, 10, 0 },
        { "WHOHEARD", FieldType::Character, 10, 0 },
        { "STATUS", FieldType::Character, 1, 0 },
        { "INLOG", FieldType::Logical, 1, 0 },
        { "R", FieldType::Character, 1, 0 },
    };
    return f;
}

const QList<dbf::TagDesc>& SpotTable::tags()
{
    static const QList<dbf::TagDesc> t
        = { { "DXCALL", { "DXCALL" } }, { "DXFREQ", { "DXFREQ" } }, { "TIME", { "TIME" } },
              { "AGE", { "AGE" } }, { "WHOHEARD", { "WHOHEARD" } }, { "STATUS", { "STATUS" } } };
    return t;
}

bool SpotTable::open(const QString& path)
{
    // An open table is closed first, so after a failure the old one is no longer available.
    table_.close();
    error_.clear();
    const QFileInfo info(path);
    path_ = resolveStationFile(info.absolutePath(), info.fileName());
    // No installer ships the table: a station without one starts empty.
    if (!QFileInfo::exists(path_) && !dbf::DbfTable::create(path_, fields(), tags(), &error_))
        return false;
    return table_.open(path_, dbf::DbfTable::Mode::Shared, tags());
}

bool SpotTable::file(const SpotRow& spot)
{
    if (!table_.isOpen())
        return false;
    // Filed whatever the window shows.
    dbf::CursorGuard keep(table_, dbf::CursorGuard::Filter);
    table_.clearFilter();
    // The chain stops at the first step that fails, and cancel() then discards the unfinished row.
    const bool ok = table_.append() && table_.setNumber(DxFreq, spot.kHz)
        && table_.setValue(DxCall, spot.call) && table_.setValue(Time, spot.time)
        && table_.setNumber(Age, double(spot.filedMinute)) && table_.setValue(WhoHeard, spot.spotter)
        && table_.setValue(Status, spot.status) && table_.setLogical(InLog, spot.inLog)
        && table_.setValue(R, spot.inSecondLog ? "2" : "") && table_.post();
    if (!ok)
        table_.cancel();
    return ok;
}

// Deletes the call's rows in the same whole MHz: a new spot on 14025 kHz removes one on 14200 but
// not one on 7025. Returns the number deleted, 0 also for an empty call or a closed table.
int SpotTable::deleteEarlier(const QByteArray& call, double kHz)
{
    if (!table_.isOpen() || call.isEmpty())
        return 0;
    dbf::CursorGuard keep(table_, dbf::CursorGuard::Tag | dbf::CursorGuard::Filter);
    table_.clearFilter();
    const double mhz = std::floor(kHz / 1000.0);
    int deleted = 0;
    if (!table_.setTag("DXCALL") || !table_.seekExact(call))
        return 0;
    // Rows with the same call are adjacent under this tag, so the first other call ends the
    // search.
    while (table_.onRow() && table_.value(DxCall) == call) {
        const auto f = table_.number(DxFreq);
        if (f && std::floor(*f / 1000.0) == mhz) {
            table_.deleteRow(); // moves on
            ++deleted;
        } else if (!table_.next()) {
            break;
        }
    }
    return deleted;
}

// Deletes rows that have reached the cold time and returns how many. A row without a readable
// filing minute is kept.
int SpotTable::age(qint64 nowMinute, const FadeTimes& fade)
{
    if (!table_.isOpen())
        return 0;
    dbf::CursorGuard keep(table_, dbf::CursorGuard::Tag | dbf::CursorGuard::Filter);
    table_.clearFilter();
    table_.setTag({});
    int deleted = 0;
    for (table_.first(); table_.onRow();) {
        const auto filed = table_.number(Age);
        if (filed && heatOf(nowMinute - qint64(*filed), fade) == SpotHeat::Expired) {
            // Deleting already moves to the following row; calling next() here as well would skip
            // one.
            table_.deleteRow();
            ++deleted;
        } else if (!table_.next()) {
            break;
        }
    }
    return deleted;
}

bool SpotTable::deleteEntry(const QByteArray& answeredCall)
{
    if (!table_.isOpen())
        return false;
    const QByteArray wanted = answeredCall.trimmed().toUpper();
    if (wanted.isEmpty())
        return false;
    // The row under the cursor is preferred when its call matches, ignoring case, so the entry
    // being answered goes even if the same call has other rows. Otherwise the first row found by
    // call is deleted.
    if (!table_.onRow() || table_.value(DxCall).toUpper() != wanted) {
        dbf::CursorGuard keep(table_, dbf::CursorGuard::Tag | dbf::CursorGuard::Filter);
        table_.clearFilter();
        if (!table_.setTag("DXCALL") || !table_.seekExact(wanted))
            return false;
        return table_.deleteRow();
    }
    return table_.deleteRow();
}

bool SpotTable::reopenShared()
{
    const QByteArray tag = table_.currentTag();
    table_.close();
    if (!table_.open(path_, dbf::DbfTable::Mode::Shared, tags()))
        return false;
    table_.setTag(tag);
    // The reopened table stands on its last row, not where the cursor was before.
    table_.last();
    return true;
}

bool SpotTable::clear()
{
    table_.close();
    bool ok = table_.open(path_, dbf::DbfTable::Mode::Exclusive) && table_.empty();
    // The error text is taken before the table is reopened, while it still belongs to the failed
    // step.
    if (!ok)
        error_ = table_.errorString();
    // reopenShared() stands first so that it runs even when emptying failed; the other order would
    // leave the table out of shared mode.
    return reopenShared() && ok;
}

bool SpotTable::pack()
{
    table_.close();
    bool ok = table_.open(path_, dbf::DbfTable::Mode::Exclusive) && table_.pack();
    if (!ok)
        error_ = table_.errorString();
    return reopenShared() && ok;
}

// Builds the row test for the window. The choice is captured by value, so the returned function
// may outlive the argument. An empty function stands for no filter.
std::function<bool(const dbf::RecordView&)> SpotTable::filterFor(const FilterChoice& c)
{
    auto ageOf = [c](const dbf::RecordView& v) { return c.nowMinute - v.value(Age).trimmed().toLongLong(); };
    switch (c.filter) {
    case SpotFilter::All:
        return {};
    case SpotFilter::Hot:
        return [=](const dbf::RecordView& v) { return ageOf(v) <= c.fade.hot; };
    case SpotFilter::Warm:
        return [=](const dbf::RecordView& v) {
            const qint64 a = ageOf(v);
            // This range runs on to the cold time and so overlaps the Cold filter: with hot 10,
            // warm 20 and cold 30, a spot aged 25 passes both.
            return a > c.fade.hot && a < c.fade.cold;
        };
    case SpotFilter::Cold:
        // Spots that have reached the warm time: the cold time deletes them.
        return [=](const dbf::RecordView& v) { return ageOf(v) >= c.fade.warm; };
    case SpotFilter::Freq: {
        // The box holds MHz and the rows kHz: "14.2" becomes 14 and matches 14025 kHz. Text that
        // is not a number counts as 0.
        const double box = std::floor(c.freqBox.trimmed().toDouble());
        return [=](const dbf::RecordView& v) {
            return std::floor(v.value(DxFreq).trimmed().toDouble() / 1000.0) == box;
        };
    }
    case SpotFilter::PrefixHeard:
        return [=](const dbf::RecordView& v) {
            // The comparison is case-sensitive, and an empty prefix lets every row through.
            return v.value(c.heardBy ? WhoHeard : DxCall).startsWith(c.prefix);
        };
    }
    return {};
}

} // namespace dx

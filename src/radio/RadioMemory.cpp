/*
 * Keeps a table of calls with their frequencies and a worked flag, and reports changes through
 * changed(). open() has to come first: it sets the path that clear() and pack() use to reopen the
 * table. Both store() and importSpots() add rows through storeRow(), which looks for duplicates,
 * while markWorked() and restoreWorked() bring the flags in line with a log lookup supplied by the
 * caller. The table is normally open in shared mode; clearing and packing switch to exclusive mode
 * for the one operation and then back.
 */
#include "radio/RadioMemory.h"

#include "core/Callsigns.h"
#include "platform/Prompter.h"
#include "platform/StationDir.h"

#include <QFileInfo>
#include <cmath>
#include <cstdlib>

namespace radio {

namespace {

    // Operators know these words; they stay as they always were.
    const char* const kAppendError = "Appending to Radio Mmory File";
    const char* const kModifyError = "Modifying to Radio Mmory File";

    // Frequencies are compared in whole hertz: a kHz figure read back from
    // the table is never bit-equal to the one computed from the radio.
    qint64 hertzOf(double kHz)
    {
        return std::llround(kHz * 1000.0);
    }

    QByteArray tagOf(RadioMemory::Order order)
    {
        return order == RadioMemory::Order::Call ? QByteArrayLiteral("CALL") : QByteArrayLiteral("FREQUENCY");
    }

    // Storing and looking up share this cleaning and cut, so a call that was shortened when stored
    // is still found by its full form.
    QByteArray cleanCall(const QByteArray& call)
    {
        return Callsigns::keepCallCharacters(call).left(RadioMemory::kCallLength);
    }

} // namespace

// Rounds to tenths of a kHz in integers: 14070.25 kHz is 14070250 Hz, then 140703 tenths, shown as
// "14,070.3". Below 1 kHz no digit stands before the point: 0.5 gives ".5".
QString memoryFrequencyText(double kHz)
{
    const qint64 hz = hertzOf(kHz);
    const qint64 tenths = (std::llabs(hz) + 50) / 100;
    QString digits = tenths >= 10 ? QString::number(tenths / 10) : QString();
    // Working from the right keeps the positions still to come valid after each insertion.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return (hz < 0 ? QStringLiteral("-") : QString()) + digits + QLatin1Char('.')
        + QString::number(tenths % 10);
}

const QList<dbf::FieldDesc>& RadioMemory::fields()
{
    using dbf::FieldType;
    // Three decimals keep the hertz the radio reports.
    static const QList<dbf::FieldDesc> f = {
        { "FREQUENCY", FieldType::Float, 12, 3 },
        { "CALL", FieldType::Character, kCallLength, 0 },
        { "WORKED", FieldType::Logical, 1, 0 },
    };
    return f;
}

const QList<dbf::TagDesc>& RadioMemory::tags()
{
    static const QList<dbf::TagDesc> t = { { "FREQUENCY", { "FREQUENCY" } }, { "CALL", { "CALL" } } };
    return t;
}

RadioMemory::RadioMemory(Prompter& prompter, QObject* parent)
    : QObject(parent)
    , prompter_(prompter)
{
}

bool RadioMemory::open(const QString& path)
{
    table_.close();
    error_.clear();
    const QFileInfo info(path);
    path_ = resolveStationFile(info.absolutePath(), info.fileName());
    // No installer ships the table: a station without one starts empty.
    if (!QFileInfo::exists(path_) && !dbf::DbfTable::create(path_, fields(), tags(), &error_))
        return false;
    // changed() follows even if opening fails, because the previous table is closed by then.
    const bool ok = reopen(dbf::DbfTable::Mode::Shared);
    Q_EMIT changed();
    return ok;
}

// Only the shared mode restores the chosen order and goes to the last row; clear() and pack() need
// neither during their exclusive step.
bool RadioMemory::reopen(dbf::DbfTable::Mode mode)
{
    table_.close();
    if (mode != dbf::DbfTable::Mode::Shared)
        return table_.open(path_, mode);
    if (!table_.open(path_, mode, tags()))
        return false;
    table_.setTag(tagOf(order_));
    table_.last();
    return true;
}

// Adds one row unless the same call already has the same whole-hertz frequency. The cursor's place
// is not among the guarded parts, so the callers move to the last row themselves.
RadioMemory::Stored RadioMemory::storeRow(const QByteArray& call, double kHz)
{
    dbf::CursorGuard keep(table_, dbf::CursorGuard::Tag | dbf::CursorGuard::Filter);
    table_.clearFilter();
    const qint64 hz = hertzOf(kHz);
    QList<qint64> older;
    if (table_.setTag("CALL") && table_.seekExact(call)) {
        // In call order the rows of one call lie together, so the walk can stop at the first
        // different call.
        for (; table_.onRow() && table_.value(Call) == call; table_.next()) {
            const auto stored = table_.number(Frequency);
            if (stored && hertzOf(*stored) == hz)
                return Stored::Already;
            // Only noted here: a duplicate found further on must return with nothing deleted.
            older << table_.recNo();
        }
    }
    bool ok = true;
    if (deletePreQsy_) {
        // After a failure the remaining deletions are skipped, and so is the append below.
        for (qint64 recNo : older)
            ok = ok && table_.goTo(recNo) && table_.deleteRow();
    }
    // Stored as the whole hertz, so reading it back gives the same figure.
    ok = ok && table_.append() && table_.setNumber(Frequency, double(hz) / 1000.0)
        && table_.setValue(Call, call) && table_.setLogical(Worked, false) && table_.post();
    if (ok)
        return Stored::Appended;
    table_.cancel();
    prompter_.error(QString::fromLatin1(kAppendError));
    return Stored::Failed;
}

bool RadioMemory::store(const QByteArray& call, double kHz)
{
    const QByteArray clean = cleanCall(call);
    // The finite test comes before any conversion to hertz, since llround() has no defined result
    // for NaN or infinity.
    if (clean.isEmpty() || !std::isfinite(kHz) || kHz <= 0.0)
        return false;
    if (!isOpen()) {
        prompter_.error(QString::fromLatin1(kAppendError));
        return false;
    }
    const Stored result = storeRow(clean, kHz);
    if (result == Stored::Already)
        return false;
    // Also reached after a failure, because older rows may have been deleted before the append
    // went wrong.
    table_.last();
    Q_EMIT changed();
    return result == Stored::Appended;
}

bool RadioMemory::markWorked(const QByteArray& call, const InLog& inLog)
{
    const QByteArray clean = cleanCall(call);
    // The order matters: an empty function must be ruled out before it is called.
    if (clean.isEmpty() || !inLog || !isOpen() || !inLog(clean))
        return false;
    bool ok = true;
    bool marked = false;
    {
        // The guard's block ends before the message and the signal, so neither runs while the
        // cursor is still on loan.
        dbf::CursorGuard keep(table_);
        table_.clearFilter();
        // Record numbers are collected first so that no row is edited in the middle of the index
        // walk.
        QList<qint64> rows;
        if (table_.setTag("CALL") && table_.seekExact(clean)) {
            for (; table_.onRow() && table_.value(Call) == clean; table_.next())
                rows << table_.recNo();
        }
        for (qint64 recNo : rows) {
            // A row without a flag value does not equal true, so it is marked as well.
            if (!table_.goTo(recNo) || table_.logical(Worked) == true)
                continue;
            ok = table_.edit() && table_.setLogical(Worked, true) && table_.post();
            if (!ok)
                break;
            marked = true;
        }
        if (!ok)
            table_.cancel();
    }
    if (!ok)
        prompter_.error(QString::fromLatin1(kModifyError));
    // Rows marked before a failure stay marked, so the signal is sent although the result is then
    // false.
    if (marked)
        Q_EMIT changed();
    return ok && marked;
}

// Sets the flag in both directions: a row whose call is no longer in the log loses it. Returns the
// number of rows written, including those before a failure.
int RadioMemory::restoreWorked(const InLog& inLog)
{
    if (!inLog || !isOpen())
        return 0;
    int changedRows = 0;
    bool ok = true;
    {
        dbf::CursorGuard keep(table_);
        table_.clearFilter();
        table_.setTag({});
        QList<qint64> rows;
        for (bool more = table_.first(); more; more = table_.next())
            rows << table_.recNo();
        for (qint64 recNo : rows) {
            if (!table_.goTo(recNo))
                continue;
            const bool worked = inLog(table_.value(Call));
            // A missing flag counts as not worked, so such a row is written only if the call is in
            // the log.
            if (table_.logical(Worked).value_or(false) == worked)
                continue;
            ok = table_.edit() && table_.setLogical(Worked, worked) && table_.post();
            if (!ok)
                break;
            ++changedRows;
        }
        if (!ok)
            table_.cancel();
    }
    if (!ok)
        prompter_.error(QString::fromLatin1(kModifyError));
    if (changedRows > 0)
        Q_EMIT changed();
    return changedRows;
}

int RadioMemory::importSpots(const QList<MemorySpot>& spots, const ImportChoice& choice)
{
    if (spots.isEmpty()) {
        prompter_.error(QStringLiteral("no DX records to import"));
        return 0;
    }
    if (!isOpen()) {
        prompter_.error(QString::fromLatin1(kAppendError));
        return 0;
    }
    // If nothing is left of the prefix, every call starts with it and the prefix filter lets all
    // calls through.
    const QByteArray prefix = Callsigns::keepCallCharacters(choice.prefix);
    const qint64 mhz = choice.radioHz / 1'000'000;
    int appended = 0;
    bool tried = false;
    for (const MemorySpot& spot : spots) {
        const QByteArray call = cleanCall(spot.call);
        if (call.isEmpty() || !std::isfinite(spot.kHz) || spot.kHz <= 0.0)
            continue;
        // The band is the whole megahertz: with the radio at 14070000 Hz a spot at 14230 kHz
        // matches (14 and 14), one at 21074 kHz does not.
        if (choice.filter == ImportFilter::OnBand && hertzOf(spot.kHz) / 1'000'000 != mhz)
            continue;
        if (choice.filter == ImportFilter::ByPrefix && !call.startsWith(prefix))
            continue;
        const Stored result = storeRow(call, spot.kHz);
        if (result == Stored::Already)
            continue;
        // Set for a failure too, since storeRow() may have deleted rows by then.
        tried = true;
        if (result == Stored::Failed)
            break; // said so already; one box is enough
        ++appended;
    }
    if (tried) {
        table_.last();
        Q_EMIT changed();
    }
    return appended;
}

bool RadioMemory::clear()
{
    if (path_.isEmpty())
        return false;
    bool ok = reopen(dbf::DbfTable::Mode::Exclusive) && table_.empty();
    // Fetched before the table is opened again, while the message still belongs to the failed
    // step.
    if (!ok)
        error_ = table_.errorString();
    // reopen() stands left of && so that the shared table is brought back even when clearing
    // failed.
    ok = reopen(dbf::DbfTable::Mode::Shared) && ok;
    if (!ok)
        prompter_.error(QStringLiteral("Error clearing table"));
    Q_EMIT changed();
    return ok;
}

// Follows the same steps as clear(), including the return to shared mode after a failure.
bool RadioMemory::pack()
{
    if (path_.isEmpty())
        return false;
    bool ok = reopen(dbf::DbfTable::Mode::Exclusive) && table_.pack();
    if (!ok)
        error_ = table_.errorString();
    ok = reopen(dbf::DbfTable::Mode::Shared) && ok;
    if (ok)
        prompter_.information(QStringLiteral("Packing Complete"));
    else
        prompter_.error(QStringLiteral("Unknown BDE error"));
    Q_EMIT changed();
    return ok;
}

void RadioMemory::setOrder(Order order)
{
    // Remembered even without an open table; the next shared reopen() applies it.
    order_ = order;
    if (isOpen())
        table_.setTag(tagOf(order));
    Q_EMIT changed();
}

} // namespace radio

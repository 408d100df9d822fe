/*
 * Keeps one award table, a DBF file of items with the contact that fills each, open for its
 * callers and runs the file operations on it. Opening goes through openQuietly, which checks the
 * columns and sets table_, index_ and path_ together. Everyday use is shared; packing, erasing and
 * renaming first take the table exclusively, and the first two then go back to shared use.
 * Failures are told through the prompter, and the calls that destroy data ask for confirmation
 * first.
 */
#include "awards/AwardTable.h"

#include "awards/AwardTypes.h"
#include "awards/TabFiles.h"
#include "platform/Prompter.h"
#include "platform/StationDir.h"

#include <QFile>
#include <QFileInfo>
#include <sys/file.h>

namespace awardtable {

// The order matters: openQuietly walks this list by Field number and stores each column's position
// in the slot of the same number. The widths add up to 59 characters a row.
const QList<dbf::FieldDesc>& fields()
{
    using dbf::FieldType;
    static const QList<dbf::FieldDesc> f = {
        { "ITEM", FieldType::Character, 6, 0 },
        { "DESCRIPT", FieldType::Character, 20, 0 },
        { "CALL", FieldType::Character, 10, 0 },
        { "DATE", FieldType::Character, 10, 0 },
        { "TIME", FieldType::Character, 4, 0 },
        { "BAND", FieldType::Character, 3, 0 },
        { "MODE", FieldType::Character, 5, 0 },
        { "STATE", FieldType::Character, 1, 0 },
    };
    return f;
}

const QList<dbf::TagDesc>& tags()
{
    static const QList<dbf::TagDesc> t = { { kItemTag, { "ITEM" } } };
    return t;
}

// Splits at the first comma only, so "A1,Bath, city" gives item "A1" and description "Bath, city".
// The description is trimmed but the item is not. A line without a comma becomes a description
// with an empty item.
ItemLine parseItemLine(const QByteArray& line)
{
    const qsizetype comma = line.indexOf(',');
    if (comma < 0)
        return { QByteArray(), line };
    return { line.left(comma), line.mid(comma + 1).trimmed() };
}

} // namespace awardtable

using namespace awardtable;

namespace {

QString existingPath(const QString& path)
{
    const QFileInfo info(path);
    return resolveStationFile(info.absolutePath(), info.fileName());
}

// True when no handle, here or in another program, holds the table open: an
// exclusive lock on a descriptor of our own is refused while any other holds
// one of its shared locks.
bool nobodyHoldsOpen(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true; // nothing can hold what cannot be opened; removing it says the rest
    // LOCK_NB makes a held lock refuse at once instead of waiting for the other holder to let go.
    const bool free = ::flock(file.handle(), LOCK_EX | LOCK_NB) == 0;
    if (free)
        ::flock(file.handle(), LOCK_UN);
    return free;
}

} // namespace

AwardTable::AwardTable(Prompter& prompter)
    : prompter_(prompter)
{
    // -1 marks a column whose position is not known, which is the state of every slot while no
    // table is open.
    index_.fill(-1);
}

bool AwardTable::needOpen()
{
    if (table_.isOpen())
        return true;
    prompter_.error(QStringLiteral("Open the Award database first"));
    return false;
}

// Reports failure through the return value and *why, never through the prompter, so each caller
// words its own message. A failure leaves path_ as it was, which lets pack and eraseAll return to
// the same table through reopenShared.
bool AwardTable::openQuietly(const QString& path, dbf::DbfTable::Mode mode, QString* why)
{
    auto fieldsOf = [](const dbf::DbfTable& t, std::array<int, FieldCount>& idx) {
        for (int f = 0; f < FieldCount; ++f) {
            // Columns are found by name, so a file may order them differently or hold more: if
            // ITEM, entry 0 here, is the file's third column, slot 0 gets 2. A missing column or
            // one that is not Character turns the table down.
            idx[size_t(f)] = t.fieldIndex(fields()[f].name);
            if (idx[size_t(f)] < 0 || t.header().fields[idx[size_t(f)]].type != dbf::FieldType::Character)
                return false;
        }
        return true;
    };
    std::array<int, FieldCount> idx;
    if (mode == dbf::DbfTable::Mode::Exclusive) {
        // Exclusive use is only taken with the table already closed here.
        table_.close();
        if (!table_.open(path, mode, tags()) || !fieldsOf(table_, idx)) {
            *why = table_.errorString();
            table_.close();
            index_.fill(-1);
            return false;
        }
    } else {
        // Read beside the open table first, so a table that fails leaves the
        // one that was open in place.
        dbf::DbfTable fresh;
        if (!fresh.open(path, mode, tags())) {
            *why = fresh.errorString();
            return false;
        }
        if (!fieldsOf(fresh, idx)) {
            *why = QStringLiteral("not an award table");
            return false;
        }
        // Only now is the old table given up, after the new one has opened and its columns have
        // been checked.
        table_.close();
        if (!table_.open(fresh.path(), mode, tags())) { // joins the rows `fresh` holds
            *why = table_.errorString();
            index_.fill(-1);
            return false;
        }
    }
    // The positions were gathered in a local array, so index_ never holds a half-filled set from a
    // table that was turned down.
    index_ = idx;
    path_ = table_.path();
    table_.setTag(kItemTag);
    table_.first();
    return true;
}

bool AwardTable::create(const QString& pathIn)
{
    const QString path = awards::withExtension(pathIn, QStringLiteral(".dbf"));
    if (QFileInfo::exists(existingPath(path))) {
        prompter_.error(path + QStringLiteral(" exists"));
        return false;
    }
    QString why;
    if (!dbf::DbfTable::create(path, fields(), tags(), &why)) {
        prompter_.error(QStringLiteral("BDE Error: ") + why);
        return false;
    }
    return open(path);
}

bool AwardTable::open(const QString& pathIn)
{
    const QString path = awards::withExtension(pathIn, QStringLiteral(".dbf"));
    if (!QFileInfo(existingPath(path)).isFile()) {
        prompter_.error(path + QStringLiteral(" does not exist"));
        return false;
    }
    QString why;
    if (!openQuietly(path, dbf::DbfTable::Mode::Shared, &why)) {
        prompter_.error(QStringLiteral("Opening ") + path);
        return false;
    }
    return true;
}

void AwardTable::close()
{
    table_.close();
    path_.clear();
    index_.fill(-1);
}

// Relies on path_ still naming the table. If the table cannot be opened again, close() clears
// path_ too, so nothing is left half open.
bool AwardTable::reopenShared()
{
    QString why;
    if (openQuietly(path_, dbf::DbfTable::Mode::Shared, &why))
        return true;
    prompter_.error(QStringLiteral("Opening ") + path_);
    close();
    return false;
}

bool AwardTable::rename(const QString& newPathIn)
{
    if (!needOpen())
        return false;
    const QString newPath = awards::withExtension(newPathIn, QStringLiteral(".dbf"));
    if (QFileInfo::exists(existingPath(newPath))) {
        prompter_.error(newPath + QStringLiteral(" exists"));
        return false;
    }
    // A copy, because a successful openQuietly assigns path_ anew and the old name is still needed
    // for the rename.
    const QString old = path_;
    table_.close();
    QString why;
    // The exclusive open is only a test that the table can be had alone; it is closed again before
    // the files are renamed. When it fails, the rename is skipped and no table stays open.
    bool ok = openQuietly(old, dbf::DbfTable::Mode::Exclusive, &why);
    table_.close();
    ok = ok && dbf::DbfTable::rename(old, newPath, &why);
    if (!ok) {
        close();
        prompter_.error(QStringLiteral("Error renaming ") + newPath);
        return false;
    }
    return open(newPath);
}

bool AwardTable::remove(const QString& pathIn)
{
    const QString path = awards::withExtension(pathIn, QStringLiteral(".dbf"));
    const QString target = existingPath(path);
    if (!QFileInfo(target).isFile()) {
        prompter_.error(path + QStringLiteral(" does not exist"));
        return false;
    }
    if (!prompter_.confirm(QStringLiteral("Are you sure ?")))
        return false;
    // Taken before close() clears path_, both to compare with the target and to reopen the table
    // afterwards.
    const QString previous = path_;
    const bool deletingOpen = !previous.isEmpty() && QFileInfo(previous) == QFileInfo(target);
    // Our own table has to be closed first, since its shared lock would make nobodyHoldsOpen
    // refuse just as another program's would.
    close();
    // A table that another window (the log, say) holds open is not pulled
    // from under it.
    const QString index = dbf::DbfTable::companionPath(target, ".mdx");
    const bool removed = nobodyHoldsOpen(target) && QFile::remove(target);
    // The index goes only once the table itself is gone, so a refused deletion leaves the pair
    // complete.
    if (removed && QFileInfo::exists(index))
        QFile::remove(index);
    if (!removed)
        prompter_.error(QStringLiteral("Error deleting ") + path);
    // The earlier table comes back unless it was the one deleted, so also when its own deletion
    // failed.
    if (!previous.isEmpty() && !(removed && deletingOpen))
        open(previous);
    return removed;
}

bool AwardTable::pack()
{
    if (!needOpen() || !prompter_.confirm(QStringLiteral("Are you sure ?")))
        return false;
    QString why;
    const bool ok = openQuietly(path_, dbf::DbfTable::Mode::Exclusive, &why) && table_.pack();
    if (ok)
        prompter_.information(QStringLiteral("Packing Complete"));
    else
        prompter_.error(QStringLiteral("Unknown BDE error"));
    // Exclusive use ends here whether or not packing worked, and the result returned speaks for
    // the packing alone.
    table_.close();
    reopenShared();
    return ok;
}

bool AwardTable::eraseAll()
{
    if (!needOpen() || !prompter_.confirm(QStringLiteral("Are you sure ?")))
        return false;
    QString why;
    const bool ok = openQuietly(path_, dbf::DbfTable::Mode::Exclusive, &why) && table_.empty();
    if (!ok)
        prompter_.error(QStringLiteral("Error clearing table"));
    table_.close();
    reopenShared();
    return ok;
}

bool AwardTable::clearAwardData()
{
    if (!needOpen() || !prompter_.confirm(QStringLiteral("Are you sure ?")))
        return false;
    bool ok = true;
    {
        // Physical order: the rows keep their items, so nothing moves under the walk.
        dbf::CursorGuard keep(table_, dbf::CursorGuard::Tag | dbf::CursorGuard::Filter);
        // With no filter and no tag the walk reaches rows that the current view may leave out.
        table_.clearFilter();
        table_.setTag(QByteArray());
        for (bool more = table_.first(); ok && more; more = table_.next()) {
            ok = table_.edit();
            // ITEM and DESCRIPT are left out, so the list of items survives. After the first
            // failure the remaining writes and the post are skipped, and rows already posted stay
            // blank.
            for (Field f : { Call, Date, Time, Band, Mode, State })
                ok = ok && setValue(f, QByteArray());
            ok = ok && table_.post();
            if (!ok)
                table_.cancel();
        }
    }
    table_.first();
    if (!ok)
        prompter_.error(QStringLiteral("Error writing Award database"));
    return ok;
}

// Appends to what the table already holds and returns the number of rows added, or -1 on failure.
// Rows posted before a failing line remain in the table.
int AwardTable::loadItems(const QString& itemListPath)
{
    if (!needOpen())
        return -1;
    const auto lines = awards::readTextLines(itemListPath);
    if (!lines) {
        prompter_.error(QStringLiteral("Opening ") + itemListPath);
        return -1;
    }
    int added = 0;
    for (const QString& line : *lines) {
        const ItemLine parsed = parseItemLine(line.toLatin1());
        const bool ok = table_.append() && setValue(Item, parsed.item) && setValue(Descript, parsed.descript)
            && table_.post();
        if (!ok) {
            table_.cancel();
            prompter_.error(QStringLiteral("Error writing Award database"));
            table_.first();
            return -1;
        }
        ++added;
    }
    table_.first();
    return added;
}

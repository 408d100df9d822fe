#pragma once
#include "platform/tables/DbfTable.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>

class Prompter;

// The award table layout: one row per award item, with room for the QSO that
// claims it.
namespace awardtable {

enum Field { Item, Descript, Call, Date, Time, Band, Mode, State, FieldCount };

const QList<dbf::FieldDesc>& fields();
const QList<dbf::TagDesc>& tags(); // the primary tag "Item" on ITEM
inline constexpr const char* kItemTag = "Item";

// The item list format: everything before the first comma is the item, the
// rest, without the blanks around it, the description; a line without a comma
// is all description.
struct ItemLine {
    QByteArray item;
    QByteArray descript;
};
ItemLine parseItemLine(const QByteArray& line);

} // namespace awardtable

// The open award table and the table-level operations of the award window.
// Every failure is told through the Prompter and leaves the table that was
// open as it was, except where a comment says otherwise.
class AwardTable {
public:
    explicit AwardTable(Prompter& prompter);

    // "New Award database": creates an empty award table at `path` (".dbf"
    // forced) and opens it. Refuses an existing table ("<path> exists"); a
    // failed creation gives "BDE Error: " + reason.
    bool create(const QString& path);
    // Opens `path` with its extension forced to ".dbf", in ITEM order on the
    // first row. "<path> does not exist" for a missing file, "Opening <path>"
    // for a table that cannot be read or lacks the award fields.
    bool open(const QString& path);
    void close();
    bool isOpen() const { return table_.isOpen(); }
    // The open table's path; empty while closed.
    QString path() const { return path_; }

    // "Rename Award database": renames the open table (and its companions) to
    // `newPath` with ".dbf" forced and reopens it. "Open the Award database
    // first" without a table, "<path> exists" for a taken name; when the
    // rename itself fails the table stays closed ("Error renaming <name>").
    bool rename(const QString& newPath);
    // "Delete Award database": asks "Are you sure ?", deletes the table at
    // `path` (and its index file) and reopens the table that was open before,
    // unless that was the one deleted.
    bool remove(const QString& path);
    // "Pack Award database": asks, packs with exclusive use ("Packing Complete"
    // or "Unknown BDE error") and reopens the table shared.
    bool pack();
    // "Erase all Award records": asks, empties the table with exclusive use
    // ("Error clearing table" on failure) and reopens it shared.
    bool eraseAll();
    // "Clear Award data": asks, then empties CALL, DATE, TIME, BAND, MODE and
    // STATE of every row; items and descriptions stay.
    bool clearAwardData();
    // "Load Award items (txt)": appends one row per line of the item list
    // file. Returns the rows added; -1 when the file could not be read
    // ("Opening <path>") or a row could not be written.
    int loadItems(const QString& itemListPath);

    // Where each award field is in the open table (tables written elsewhere
    // may order their fields differently); -1 while closed.
    int index(awardtable::Field field) const { return index_[field]; }
    QByteArray value(awardtable::Field field) const { return table_.value(index_[field]); }
    QByteArray value(const dbf::RecordView& row, awardtable::Field field) const
    {
        return row.value(index_[field]);
    }
    bool setValue(awardtable::Field field, const QByteArray& value)
    {
        return table_.setValue(index_[field], value);
    }

    // The table itself, for grids and the CSV exchange. Its tag stays "Item".
    dbf::DbfTable& table() { return table_; }
    Prompter& prompter() { return prompter_; }

private:
    bool openQuietly(const QString& path, dbf::DbfTable::Mode mode, QString* why);
    bool reopenShared();
    bool needOpen();

    Prompter& prompter_;
    dbf::DbfTable table_;
    QString path_;
    std::array<int, awardtable::FieldCount> index_;
};

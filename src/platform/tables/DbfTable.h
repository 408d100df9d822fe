#pragma once
#include "platform/tables/DbfHeader.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace dbf {

class SharedTable;

// A read-only look at one row, handed to filters.
class RecordView {
public:
    RecordView(const Header& header, const char* row)
        : header_(header)
        , row_(row)
    {
    }
    // The stored bytes of a field, blanks and all.
    QByteArray raw(int field) const;
    // The field as text: character fields without trailing blanks, numbers
    // without the blanks around them; memo fields give their block number.
    QByteArray value(int field) const;
    bool deleted() const { return row_[0] == '*'; }
    const Header& header() const { return header_; }

private:
    const Header& header_;
    const char* row_;
};

// One row read by its number, with its own copy of the bytes (and of the memo
// texts), so it stays valid whatever the table does afterwards.
class Record {
public:
    Record(Header header, QByteArray row, QHash<int, QByteArray> memos = {});
    QByteArray raw(int field) const { return view().raw(field); }
    QByteArray value(int field) const; // memo fields: the memo text
    // Valid while this Record lives (and is not moved from).
    RecordView view() const { return RecordView(header_, row_.constData()); }
    const Header& header() const { return header_; }

private:
    Header header_;
    QByteArray row_;
    QHash<int, QByteArray> memos_;
};

// One handle on a dBase table: a cursor, a selected tag and a filter over rows
// that every handle on the same file in this process shares. Writes go to the
// file at once; a row is written before the header count that makes it
// visible, so a crash never loses a row that post() reported written.
//
// Handles in other processes are seen through the file: each positioning call
// (first, last, seek, goTo, refresh) and rowAt notice a change made elsewhere
// and reload.
class DbfTable {
public:
    enum class Mode { Shared, Exclusive, ReadOnly };
    enum class State { Browse, Insert, Edit };

    DbfTable();
    ~DbfTable();
    DbfTable(const DbfTable&) = delete;
    DbfTable& operator=(const DbfTable&) = delete;

    // Creates a new table. A path without an extension gets ".dbf"; a path
    // whose table (in any letter case) exists is refused. Tags are checked
    // against the fields here; they live in memory and are given again to
    // open(), which builds them (no index file is written).
    static bool create(const QString& path, QList<FieldDesc> fields, const QList<TagDesc>& tags = {},
        QString* error = nullptr);
    // Renames a table and its memo and index companions. The table must not be open here.
    static bool rename(const QString& from, const QString& to, QString* error = nullptr);
    // The path of a table's companion file (".dbt", ".mdx") in whatever case
    // it exists; the lower-case name when there is none.
    static QString companionPath(const QString& dbfPath, const char* lowerExtension);

    // Opens a table and builds the given tags in memory. A tag that names a
    // missing field fails the open.
    bool open(const QString& path, Mode mode = Mode::Shared, const QList<TagDesc>& tags = {});
    void close();
    // Adds a tag to an open table (built at once, shared with the other handles).
    bool addTag(const TagDesc& tag);
    // Reads the whole file afresh, as a new open would, and checks every row.
    static bool verifyFile(const QString& path, QString* error = nullptr);
    bool isOpen() const { return bool(shared_); }
    Mode mode() const { return mode_; }
    QString path() const { return path_; }
    QString errorString() const { return error_; }
    const Header& header() const;
    QList<TagDesc> tags() const;

    // --- rows ---
    // Changes whenever the rows may have changed (a write by any handle, a
    // change made elsewhere, a reload, a reopening); 0 while closed. What a
    // cache learnt from the rows holds while it stays the same.
    quint64 version();
    // Rows that are not deleted (the filter does not change it).
    qint64 rowCount();
    bool isEmpty() { return rowCount() == 0; }
    bool first();
    bool last();
    bool next(); // false and eof() at the end
    bool prior(); // false and bof() at the start
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    // True when the cursor stands on a row.
    bool onRow() const { return rec_ >= 0 && !eof_; }
    qint64 recNo() const { return rec_ + 1; } // physical row number, 1-based; 0 when none
    bool goTo(qint64 recNo);
    // Reloads when another process changed the file.
    bool refresh();

    // --- tags ---
    // Selects a tag by name without regard to case; an empty name selects the
    // physical order. False (order unchanged) when there is no such tag.
    bool setTag(const QByteArray& name);
    QByteArray currentTag() const;
    bool hasTag(const QByteArray& name) const;
    // Seeks on the current tag's first field; the value is padded with blanks
    // to the field's width. Exact: the first row whose first field equals it.
    // Nearest: the first row at or after it (eof() when none). False without a tag.
    bool seekExact(const QByteArray& value);
    bool seekNearest(const QByteArray& value);
    // Steps forward from the current row while `condition` holds for it,
    // calling `visit` on each; stops on the first row where it does not.
    void walkWhile(const std::function<bool(const RecordView&)>& condition,
        const std::function<void(const RecordView&)>& visit = {});

    // --- filter ---
    void setFilter(std::function<bool(const RecordView&)> filter);
    void clearFilter() { setFilter({}); }
    bool hasFilter() const { return bool(filter_); }
    const std::function<bool(const RecordView&)>& filter() const { return filter_; }

    // --- reading the current row ---
    int fieldIndex(const QByteArray& name) const;
    QByteArray raw(int field) const;
    QByteArray value(int field) const; // memo fields: the memo text
    QByteArray value(const QByteArray& name) const;
    std::optional<double> number(int field) const;
    QDate date(int field) const;
    std::optional<bool> logical(int field) const;
    RecordView view() const;

    // --- reading any row, the cursor left alone ---
    // The stored row `recNo` (physical, 1-based), read as goTo would find it;
    // nullopt for a deleted row, a number out of range or a closed table. The
    // filter and the tag do not apply: what to show is the caller's business.
    // An edit in progress on this handle is not seen until it is posted.
    std::optional<Record> rowAt(qint64 recNo) const;

    // --- writing ---
    State state() const { return state_; }
    bool append(); // starts a new blank row
    bool edit(); // starts editing the current row
    // Sets a field of the row being appended or edited. Character fields are
    // cut to their width; numbers that do not fit are refused.
    bool setValue(int field, const QByteArray& value);
    bool setValue(const QByteArray& name, const QByteArray& value);
    bool setNumber(int field, double value);
    bool setDate(int field, const QDate& date);
    bool setLogical(int field, bool value);
    bool post();
    void cancel();
    bool deleteRow(); // marks the current row deleted and moves to the next
    // With sync on, every write reaches the disk before it returns.
    void setSyncWrites(bool on) { sync_ = on; }
    bool syncWrites() const { return sync_; }
    bool flush(); // forces what was written to the disk

    // --- maintenance (need Exclusive) ---
    bool pack(); // removes deleted rows
    bool empty(); // removes every row

private:
    friend class CursorGuard;

    bool fail(const QString& text);
    bool needOpen();
    bool needWritable();
    bool resolve(); // re-finds the cursor position after changes
    bool accept(qint64 rec) const;
    bool stepFrom(qint64 pos, int dir);
    const char* currentRow() const;
    bool seek(const QByteArray& value, bool exact);

    std::shared_ptr<SharedTable> shared_;
    QString path_;
    Mode mode_ = Mode::Shared;
    QString error_;
    int tag_ = -1;
    qint64 rec_ = -1; // physical row index, -1 when none
    qint64 pos_ = -1; // position in the order (tag or physical)
    quint64 seenGeneration_ = 0;
    bool eof_ = true;
    bool bof_ = true;
    bool sync_ = false;
    std::function<bool(const RecordView&)> filter_;
    State state_ = State::Browse;
    QByteArray buffer_;
    QHash<int, QByteArray> pendingMemo_;
};

// Keeps a handle's tag, filter and row (or its place past the end or before
// the start) while code moves the cursor for a while, and puts back the parts
// asked for when it goes out of scope: the tag first, then the filter, then
// the row. Rows written meanwhile are seen as another handle's writes would
// be: the cursor goes back to the same physical row, wherever the order now
// has it. Putting back the tag or the row cancels an edit or append left open
// (it would be posted to the wrong row); the row is not put back when the
// table was closed or another file opened meanwhile.
class CursorGuard {
public:
    enum Part : unsigned { Tag = 1, Filter = 2, Row = 4, Everything = Tag | Filter | Row };

    explicit CursorGuard(DbfTable& table, unsigned parts = Everything);
    ~CursorGuard();
    CursorGuard(const CursorGuard&) = delete;
    CursorGuard& operator=(const CursorGuard&) = delete;

private:
    DbfTable& table_;
    unsigned parts_;
    std::weak_ptr<SharedTable> shared_;
    QByteArray tag_;
    std::function<bool(const RecordView&)> filter_;
    qint64 rec_;
    qint64 pos_;
    bool eof_;
    bool bof_;
};

} // namespace dbf

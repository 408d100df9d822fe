/*
 * Two Qt table models present record tables to views: one shows a second log, the other the
 * callsigns of a card file. rebuild() walks the table once and notes the record numbers, and from
 * then on a view row is a position in that list, which recNoAt() and rowOf() translate. The log
 * model reads its cells on demand through fetch() and a cache, while the card model copies each
 * callsign during the walk. Edits go from setData() to the log or card file with storing_ set, so
 * whoever hears of the change can tell that an editor is still open. Both models are empty until
 * the first rebuild().
 */
#include "log/gui/SecondLogGridModel.h"

#include "log/LogTable.h"

#include <QBrush>
#include <QScopedValueRollback>

namespace {

// More rows than any screen holds; dropped whole when full.
constexpr int kCacheRows = 4096;

} // namespace

// --- the second log ---

SecondLogGridModel::SecondLogGridModel(SecondLog& log, QObject* parent)
    : QAbstractTableModel(parent)
    , log_(log)
{
}

int SecondLogGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(recNos_.size());
}

int SecondLogGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns_;
}

QVariant SecondLogGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The header belongs to the table as it is now, while columns_ dates from the last rebuild, so
    // the section is checked against both.
    const dbf::Header& h = log_.table().header();
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= columns_
        || section >= h.fields.size())
        return {};
    return QString::fromLatin1(h.fields.at(section).name);
}

Qt::ItemFlags SecondLogGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && log_.canWriteField(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool SecondLogGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Asking flags() again applies the per-column write rule here too, so a caller that bypasses
    // the view cannot write a locked field.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // The log says it changed: the grid is rebuilt from there.
    const QScopedValueRollback busy(storing_, true);
    return log_.writeField(recNoAt(index.row()), index.column(), value.toString().toLatin1());
}

void SecondLogGridModel::rebuild()
{
    beginResetModel();
    recNos_.clear();
    // Cached cells are keyed by record number alone, and the same number may hold other data after
    // a change.
    cache_.clear();
    dbf::DbfTable& t = log_.table();
    // A closed table gives no columns and no rows.
    columns_ = t.isOpen() ? int(t.header().fields.size()) : 0;
    if (t.isOpen()) {
        // The walk moves the table's own cursor, hence the guard around it.
        dbf::CursorGuard keep(t);
        recNos_.reserve(size_t(t.rowCount()));
        for (bool more = t.first(); more; more = t.next())
            recNos_.push_back(t.recNo());
    }
    endResetModel();
}

void SecondLogGridModel::recolour()
{
    // The red flag is cached together with the cells, so a new colour needs the whole row fetched
    // again.
    cache_.clear();
    // Without a row and a column there are no valid corners to report. With 3 rows and 5 columns
    // the range runs from (0, 0) to (2, 4).
    if (!recNos_.empty() && columns_ > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columns_ - 1), { Qt::ForegroundRole });
}

qint64 SecondLogGridModel::recNoAt(int row) const
{
    // 0 stands for "no such row".
    return row >= 0 && size_t(row) < recNos_.size() ? recNos_[size_t(row)] : 0;
}

int SecondLogGridModel::rowOf(qint64 recNo) const
{
    // The numbers follow the table's current order and need not ascend, so the search is linear.
    for (size_t i = 0; i < recNos_.size(); ++i)
        if (recNos_[i] == recNo)
            return int(i);
    return -1;
}

// The pointer leads into cache_ and holds only until the next fetch, recolour or rebuild, so use
// it at once and don't store it.
const SecondLogGridModel::CachedRow* SecondLogGridModel::fetch(qint64 recNo) const
{
    if (auto it = cache_.constFind(recNo); it != cache_.constEnd())
        return &it.value();
    const auto record = log_.table().rowAt(recNo);
    if (!record)
        return nullptr;
    CachedRow row;
    for (int f = 0; f < columns_; ++f)
        row.cells << log_.cellText(*record, f);
    row.red = log_.rowColour(row.cells.value(logtable::Call)) == SecondLog::RowColour::Red;
    // With 4096 rows cached, the next new row empties the cache and is then its only entry.
    if (cache_.size() >= kCacheRows)
        cache_.clear();
    return &cache_.insert(recNo, row).value();
}

QVariant SecondLogGridModel::data(const QModelIndex& index, int role) const
{
    // Other roles are turned away before fetch(), so they cost no table read.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ForegroundRole))
        return {};
    const CachedRow* row = fetch(recNoAt(index.row()));
    if (!row)
        return {};
    if (role == Qt::ForegroundRole)
        return row->red ? QVariant(QBrush(Qt::red)) : QVariant();
    return QString::fromLatin1(row->cells.value(index.column()));
}

// --- the card file ---

CardGridModel::CardGridModel(CardFile& cards, QObject* parent)
    : QAbstractTableModel(parent)
    , cards_(cards)
{
}

int CardGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int CardGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant CardGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section != 0)
        return {};
    return QStringLiteral("CALLSIGN");
}

Qt::ItemFlags CardGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid())
        f |= Qt::ItemIsEditable;
    return f;
}

bool CardGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    const QScopedValueRollback busy(storing_, true);
    return cards_.setCallsign(recNoAt(index.row()), value.toString().toLatin1());
}

QVariant CardGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const size_t row = size_t(index.row());
    // A row beyond the collected list gives an empty value.
    return row < rows_.size() ? QString::fromLatin1(rows_[row].call) : QVariant();
}

void CardGridModel::rebuild()
{
    beginResetModel();
    rows_.clear();
    dbf::DbfTable& t = cards_.table();
    if (t.isOpen()) {
        // A card's call is read from the row itself; the memos are not.
        dbf::CursorGuard keep(t);
        // This only sets aside room; rows_ ends up with as many entries as the walk visits.
        rows_.reserve(size_t(t.rowCount()));
        for (bool more = t.first(); more; more = t.next())
            rows_.push_back({ t.recNo(), t.view().value(CardFile::Callsign) });
    }
    endResetModel();
}

qint64 CardGridModel::recNoAt(int row) const
{
    return row >= 0 && size_t(row) < rows_.size() ? rows_[size_t(row)].recNo : 0;
}

int CardGridModel::rowOf(qint64 recNo) const
{
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].recNo == recNo)
            return int(i);
    return -1;
}

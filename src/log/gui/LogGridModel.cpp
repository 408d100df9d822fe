/*
 * Presents the open log as a table. recNos_ holds the record number of each shown row in view
 * order, while texts and colour are read only when a cell is asked for and then cached by record
 * number. rebuild() walks the log again, rowAppended() places one new row without that walk, and
 * reread() keeps the rows but drops what was cached. Text typed into the row under edit lives in
 * the operations and takes precedence over the cached fields.
 */
#include "log/gui/LogGridModel.h"

#include <QBrush>
#include <QColor>

namespace {

// More rows than any screen holds; dropped whole when full.
constexpr int kCacheRows = 4096;

} // namespace

LogGridModel::LogGridModel(LogBook& book, LogOperations& ops, QObject* parent)
    : QAbstractTableModel(parent)
    , book_(book)
    , ops_(ops)
{
}

int LogGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(recNos_.size());
}

int LogGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(logtable::FieldCount);
}

QVariant LogGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0
        || section >= logtable::FieldCount)
        return {};
    return QString::fromLatin1(logtable::fields().at(section).name);
}

Qt::ItemFlags LogGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Only the row the operations are editing takes input; setData asks flags() too, so an edit of
    // another row is refused.
    if (index.isValid() && ops_.editing() && recNoAt(index.row()) == ops_.editedRecNo())
        f |= Qt::ItemIsEditable;
    return f;
}

bool LogGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    ops_.setEditedField(index.column(), value.toString().toLatin1());
    Q_EMIT dataChanged(index, index);
    return true;
}

void LogGridModel::rebuild()
{
    beginResetModel();
    recNos_.clear();
    cache_.clear();
    auto& t = book_.table();
    // A row being edited is not interrupted: the grid is rebuilt afterwards.
    if (t.isOpen() && t.state() == dbf::DbfTable::State::Browse) {
        // The walk follows the log's order and filter on its own cursor; the
        // guard puts the cursor back where the operations left it.
        dbf::CursorGuard keep(t);
        recNos_.reserve(size_t(t.rowCount()));
        for (bool more = t.first(); more; more = t.next())
            recNos_.push_back(t.recNo());
    }
    endResetModel();
}

void LogGridModel::rowAppended(qint64 recNo)
{
    auto& t = book_.table();
    // The rowOf test drops a row that a rebuild has already picked up, so it is not listed twice.
    if (!t.isOpen() || t.state() != dbf::DbfTable::State::Browse || rowOf(recNo) >= 0)
        return;
    int at = 0;
    {
        // A row the view filter hides is not shown.
        const std::optional<dbf::Record> row = t.rowAt(recNo);
        if (!row || (t.hasFilter() && !t.filter()(row->view())))
            return;
        // The row before it in the current order tells where it goes.
        dbf::CursorGuard keep(t);
        if (!t.goTo(recNo))
            return;
        // With no row before it, the new row goes to the top. With recNos_ 7, 3, 9 and record 3
        // before it, rowOf gives 1 and the row is inserted at 2.
        if (t.prior() && t.onRow()) {
            const int before = rowOf(t.recNo());
            // The neighbour is not in the list, so no position can be derived from it and the
            // whole view is read again.
            if (before < 0) {
                rebuild();
                return;
            }
            at = before + 1;
        }
    }
    // By now the guard has put the cursor back, so a view that reads during these signals finds
    // the table as it was. Qt needs the insertion announced before recNos_ changes.
    beginInsertRows({}, at, at);
    recNos_.insert(recNos_.begin() + at, recNo);
    endInsertRows();
}

void LogGridModel::recolour()
{
    reread();
}

void LogGridModel::reread()
{
    // Colours are cached with the texts, so a new colour rule needs the same drop. The row list
    // stays, which avoids a model reset and the loss of the selection.
    cache_.clear();
    if (!recNos_.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

qint64 LogGridModel::recNoAt(int row) const
{
    // Record numbers start at 1, so 0 stands for no row.
    return row >= 0 && size_t(row) < recNos_.size() ? recNos_[size_t(row)] : 0;
}

int LogGridModel::rowOf(qint64 recNo) const
{
    for (size_t i = 0; i < recNos_.size(); ++i)
        if (recNos_[i] == recNo)
            return int(i);
    return -1;
}

const LogGridModel::CachedRow* LogGridModel::fetch(qint64 recNo) const
{
    // The pointer returned is for immediate use: a later insert or clear of the cache may
    // invalidate it.
    if (auto it = cache_.constFind(recNo); it != cache_.constEnd())
        return &it.value();
    auto& t = book_.table();
    // A row being written is shown once it is posted: the grid is rebuilt then.
    if (!t.isOpen() || t.state() != dbf::DbfTable::State::Browse)
        return nullptr;
    const auto record = t.rowAt(recNo);
    if (!record)
        return nullptr;
    CachedRow row;
    for (int f = 0; f < logtable::FieldCount; ++f)
        row.fields << record->value(f);
    row.colour = ops_.rowColour(record->view());
    // Cleared before the insert, so the entry whose address is returned is not dropped with the
    // rest.
    if (cache_.size() >= kCacheRows)
        cache_.clear();
    return &cache_.insert(recNo, row).value();
}

QVariant LogGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ForegroundRole && role != Qt::EditRole))
        return {};
    const qint64 recNo = recNoAt(index.row());
    // Typed text is looked up before fetch(), which cannot read an uncached row while the table is
    // outside Browse.
    if (role != Qt::ForegroundRole) {
        if (const auto typed = ops_.editedField(recNo, index.column()))
            return QString::fromLatin1(*typed);
    }
    const CachedRow* row = fetch(recNo);
    if (!row)
        return {};
    if (role == Qt::ForegroundRole) {
        switch (row->colour) {
        case LogOperations::RowColour::Red:
            return QBrush(Qt::red);
        case LogOperations::RowColour::Green:
            return QBrush(Qt::darkGreen);
        case LogOperations::RowColour::Normal:
            // An empty value lets the view use its own text colour.
            return {};
        }
        return {};
    }
    return QString::fromLatin1(row->fields.value(index.column()));
}

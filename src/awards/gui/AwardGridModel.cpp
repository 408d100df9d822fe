/*
 * Serves a grid in two steps: rebuild walks the table once and keeps only record numbers, and data
 * fetches a row's texts and colours by number when a cell is asked for, keeping them in a cache.
 * Both steps read the table only while it is open and in Browse state. reread drops just the
 * cache, so it suits changed field contents, while a changed set of columns, order or filter needs
 * rebuild.
 */
#include "awards/gui/AwardGridModel.h"

#include <QBrush>

namespace {

// More rows than any screen holds; dropped whole when full.
constexpr int kCacheRows = 2048;

} // namespace

AwardGridModel::AwardGridModel(dbf::DbfTable& table, std::function<QList<Column>()> columns,
    std::function<Look(const dbf::RecordView&)> look, QObject* parent)
    : QAbstractTableModel(parent)
    , table_(table)
    , columnsOf_(std::move(columns))
    , lookOf_(std::move(look))
{
    columns_ = columnsOf_();
}

int AwardGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(recNos_.size());
}

int AwardGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant AwardGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return {};
    return columns_.at(section).title;
}

void AwardGridModel::rebuild()
{
    beginResetModel();
    columns_ = columnsOf_();
    recNos_.clear();
    rows_.clear();
    cache_.clear();
    // A row being written is shown once it is posted.
    if (table_.isOpen() && table_.state() == dbf::DbfTable::State::Browse) {
        dbf::CursorGuard keep(table_);
        recNos_.reserve(size_t(table_.rowCount()));
        for (bool more = table_.first(); more; more = table_.next()) {
            // The size is taken before the push, so it is the zero-based grid row: the third
            // record visited gets row 2.
            rows_.insert(table_.recNo(), int(recNos_.size()));
            recNos_.push_back(table_.recNo());
        }
    }
    endResetModel();
}

void AwardGridModel::reread()
{
    cache_.clear();
    if (!recNos_.empty() && !columns_.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

qint64 AwardGridModel::recNoAt(int row) const
{
    return row >= 0 && size_t(row) < recNos_.size() ? recNos_[size_t(row)] : 0;
}

int AwardGridModel::rowOf(qint64 recNo) const
{
    return rows_.value(recNo, -1);
}

// The pointer leads into cache_ and holds only until the next fetch, reread or rebuild, so data
// uses it at once and does not keep it.
const AwardGridModel::CachedRow* AwardGridModel::fetch(qint64 recNo) const
{
    if (auto it = cache_.constFind(recNo); it != cache_.constEnd())
        return &it.value();
    if (!table_.isOpen() || table_.state() != dbf::DbfTable::State::Browse)
        return nullptr;
    const auto record = table_.rowAt(recNo);
    if (!record)
        return nullptr;
    CachedRow row;
    for (const Column& c : columns_)
        row.texts << record->value(c.field);
    if (lookOf_)
        row.look = lookOf_(record->view());
    // Emptied before the insert, so the row handed back is still there: with 2048 rows held, the
    // next new one leaves a cache of one.
    if (cache_.size() >= kCacheRows)
        cache_.clear();
    return &cache_.insert(recNo, row).value();
}

QVariant AwardGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()
        || (role != Qt::DisplayRole && role != Qt::ForegroundRole && role != Qt::BackgroundRole))
        return {};
    const CachedRow* row = fetch(recNoAt(index.row()));
    if (!row)
        return {};
    switch (role) {
    case Qt::ForegroundRole:
        return row->look.text ? QVariant(QBrush(*row->look.text)) : QVariant();
    case Qt::BackgroundRole:
        return row->look.background ? QVariant(QBrush(*row->look.background)) : QVariant();
    default:
        return QString::fromLatin1(row->texts.value(index.column()));
    }
}

/*
 * Feeds the spot table to a Qt view. rebuild() walks the table once and keeps the record numbers
 * in display order; data() maps a grid row to its record number and lets fetch() read and cache
 * the fields. Ages are worked out against now_, which changes only in rebuild() and recolour(), so
 * all cells agree on the time. After the table's contents, order or filter change, rebuild() must
 * run, since the row list and the cache do not follow by themselves.
 */
#include "dx/gui/SpotGridModel.h"

#include "core/gui/ColourConvert.h"

#include <QBrush>
#include <QFont>

namespace {

// More rows than any screen holds; dropped whole when full.
constexpr int kCacheRows = 2048;

} // namespace

SpotGridModel::SpotGridModel(
    dx::SpotTable& table, const Settings& settings, std::function<qint64()> nowMinute, QObject* parent)
    : QAbstractTableModel(parent)
    , table_(table)
    , settings_(settings)
    , nowMinute_(std::move(nowMinute))
{
}

int SpotGridModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells in a flat table have no children.
    return parent.isValid() ? 0 : int(recNos_.size());
}

int SpotGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(dx::SpotColumnCount);
}

QVariant SpotGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    const QByteArray title = dx::columnTitle(section);
    return title.isEmpty() ? QVariant() : QVariant(QString::fromLatin1(title));
}

void SpotGridModel::rebuild()
{
    beginResetModel();
    recNos_.clear();
    // Cached fields may be out of date by now, so they are dropped with the row list.
    cache_.clear();
    now_ = nowMinute_();
    dbf::DbfTable& t = table_.table();
    // The rows are walked only while the table is browsing; in another state the grid stays empty
    // until the next rebuild.
    if (t.isOpen() && t.state() == dbf::DbfTable::State::Browse) {
        // The walk uses the table's own order and filter; the guard puts
        // the cursor back where the commands left it.
        dbf::CursorGuard keep(t);
        recNos_.reserve(size_t(t.rowCount()));
        for (bool more = t.first(); more; more = t.next())
            recNos_.push_back(t.recNo());
    }
    endResetModel();
}

void SpotGridModel::recolour()
{
    // Cached rows can stay, because they hold the filing minute and not the age; moving now_ and
    // announcing the change is enough.
    now_ = nowMinute_();
    // An empty grid has no last row to name in the signal, so it is left out.
    if (!recNos_.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

qint64 SpotGridModel::recNoAt(int row) const
{
    return row >= 0 && size_t(row) < recNos_.size() ? recNos_[size_t(row)] : 0;
}

int SpotGridModel::rowOf(qint64 recNo) const
{
    for (size_t i = 0; i < recNos_.size(); ++i)
        if (recNos_[i] == recNo)
            return int(i);
    return -1;
}

// Returns a pointer into the cache, good only until the next fetch or rebuild, as an insert or
// clear may move or destroy the row. Use it at once and do not store it. Null means the table gave
// no record.
const SpotGridModel::CachedRow* SpotGridModel::fetch(qint64 recNo) const
{
    if (auto it = cache_.constFind(recNo); it != cache_.constEnd())
        return &it.value();
    const auto record = table_.table().rowAt(recNo);
    if (!record)
        return nullptr;
    CachedRow row;
    for (int f = 0; f <= dx::SpotTable::R; ++f)
        row.fields << record->value(f);
    row.filedMinute = row.fields.value(dx::SpotTable::Age).toLongLong();
    // Clearing before the insert keeps the row about to be returned alive.
    if (cache_.size() >= kCacheRows)
        cache_.clear();
    return &cache_.insert(recNo, row).value();
}

dx::SpotFacts SpotGridModel::factsOf(const CachedRow& row) const
{
    using dx::SpotTable;
    dx::SpotFacts f;
    // A spot filed at minute 1000 and seen at minute 1012 is 12 minutes old.
    f.ageMinutes = now_ - row.filedMinute;
    f.call = row.fields.value(SpotTable::DxCall);
    f.spotter = row.fields.value(SpotTable::WhoHeard);
    f.status = row.fields.value(SpotTable::Status);
    const QByteArray inLog = row.fields.value(SpotTable::InLog).toUpper();
    f.inLog = inLog == "T" || inLog == "Y";
    // The R field marks the second log with the text "2"; any other value counts as not in it.
    f.inSecondLog = row.fields.value(SpotTable::R) == "2";
    return f;
}

dx::SpotFacts SpotGridModel::factsAt(int row) const
{
    const CachedRow* cached = fetch(recNoAt(row));
    return cached ? factsOf(*cached) : dx::SpotFacts {};
}

double SpotGridModel::kHzAt(int row) const
{
    const CachedRow* cached = fetch(recNoAt(row));
    return cached ? cached->fields.value(dx::SpotTable::DxFreq).toDouble() : 0.0;
}

QVariant SpotGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const CachedRow* row = fetch(recNoAt(index.row()));
    if (!row)
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // The table stores the filing minute in this field, so the age is computed here instead of
        // showing the raw value.
        if (column == dx::ColAge)
            return QString::number(now_ - row->filedMinute);
        return QString::fromLatin1(row->fields.value(dx::fieldOfColumn(column)));
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
    case Qt::FontRole: {
        // The context is built from the settings on each request, so a changed fade time or alert
        // call shows at the next repaint without a rebuild.
        const dx::CellLook look = dx::cellLook(factsOf(*row), dx::LookContext::from(settings_), column);
        if (role == Qt::FontRole) {
            if (!look.bold)
                return {};
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        const auto colour = dx::colourOf(role == Qt::ForegroundRole ? look.text : look.background, settings_);
        // An invalid QVariant leaves the view to use its own colour, which is how the Default role
        // works.
        return colour ? QVariant(QBrush(toQColor(*colour))) : QVariant();
    }
    case Qt::TextAlignmentRole:
        if (column == dx::ColFreq || column == dx::ColAge)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

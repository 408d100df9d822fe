/*
 * Presents the station table to a Qt view as a list of record numbers, with the fields read on
 * demand. rebuild walks the table in its current order and keeps only the numbers; data, callAt
 * and marksAt turn a row into its number and get the fields through fetch, which caches them.
 * Distance and bearing are worked out at each paint from the stored position and the station's
 * own. Since cached fields are not reread, a changed record shows only after the next rebuild.
 */
#include "aprs/gui/AprsGridModel.h"

#include "config/Settings.h"
#include "core/gui/ColourConvert.h"

#include <QBrush>
#include <cmath>

namespace {

// More rows than any screen holds; dropped whole when full.
constexpr int kCacheRows = 2048;

// An unmarked row yields no colour, and data then returns an empty value so that the view uses its
// default.
std::optional<ColourValue> textColour(aprs::TextMark mark, const Settings& s)
{
    switch (mark) {
    case aprs::TextMark::MyCall:
        return s.aprsWindowMyCall;
    case aprs::TextMark::Buddy:
        return s.aprsWindowBuddyCall;
    case aprs::TextMark::Alert:
        return s.aprsWindowAlertCall;
    case aprs::TextMark::None:
        break;
    }
    return std::nullopt;
}

std::optional<ColourValue> backColour(aprs::BackMark mark, const Settings& s)
{
    switch (mark) {
    case aprs::BackMark::Current:
        return s.aprsCurrentPacket;
    case aprs::BackMark::Moved:
        return s.aprsDataChanged;
    case aprs::BackMark::None:
        break;
    }
    return std::nullopt;
}

} // namespace

// The table and the settings are held by reference and must outlive the model.
AprsGridModel::AprsGridModel(
    aprs::AprsTable& table, const Settings& settings, std::function<aprs::MarkCalls()> marks, QObject* parent)
    : QAbstractTableModel(parent)
    , table_(table)
    , settings_(settings)
    , marks_(std::move(marks))
{
}

int AprsGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(recNos_.size());
}

int AprsGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(ColumnCount);
}

QVariant AprsGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    if (section == ColDistance)
        return QStringLiteral("Distance");
    if (section == ColBearing)
        return QStringLiteral("Bearing");
    // The stored fields come first, so a column number below ColDistance is also the field's
    // index.
    const auto& fields = aprs::AprsTable::fields();
    return section >= 0 && section < fields.size() ? QVariant(QString::fromLatin1(fields[section].name))
                                                   : QVariant();
}

void AprsGridModel::rebuild()
{
    beginResetModel();
    recNos_.clear();
    // A stored report can change a record under the same number, so the cached fields go along
    // with the row list.
    cache_.clear();
    dbf::DbfTable& t = table_.table();
    // A table that is closed or not browsing leaves the model empty.
    if (t.isOpen() && t.state() == dbf::DbfTable::State::Browse) {
        // The walk moves the table's cursor; the guard puts it back for the table's other users.
        dbf::CursorGuard keep(t);
        recNos_.reserve(size_t(t.rowCount()));
        for (bool more = t.first(); more; more = t.next())
            recNos_.push_back(t.recNo());
    }
    endResetModel();
}

void AprsGridModel::recolour()
{
    // With no rows there is no valid corner index to announce.
    if (!recNos_.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

qint64 AprsGridModel::recNoAt(int row) const
{
    // 0 stands for no row, for instance when the grid has no current index and passes -1.
    return row >= 0 && size_t(row) < recNos_.size() ? recNos_[size_t(row)] : 0;
}

int AprsGridModel::rowOf(qint64 recNo) const
{
    for (size_t i = 0; i < recNos_.size(); ++i)
        if (recNos_[i] == recNo)
            return int(i);
    return -1;
}

// The returned pointer leads into the cache and holds only until a later fetch inserts or clears,
// so use it at once. It is null when the record cannot be read, and such a failure is not cached.
const QList<QByteArray>* AprsGridModel::fetch(qint64 recNo) const
{
    if (auto it = cache_.constFind(recNo); it != cache_.constEnd())
        return &it.value();
    const auto record = table_.table().rowAt(recNo);
    if (!record)
        return nullptr;
    QList<QByteArray> fields;
    for (int f = 0; f <= aprs::AprsTable::Moved; ++f)
        fields << record->value(f);
    // Clearing comes before the insert, so the entry whose address is returned survives.
    if (cache_.size() >= kCacheRows)
        cache_.clear();
    return &cache_.insert(recNo, fields).value();
}

QByteArray AprsGridModel::callAt(int row) const
{
    const auto* fields = fetch(recNoAt(row));
    return fields ? fields->value(aprs::AprsTable::Call).trimmed() : QByteArray();
}

aprs::RowMarks AprsGridModel::marksAt(int row) const
{
    const auto* fields = fetch(recNoAt(row));
    if (!fields)
        return {};
    // The call is trimmed because stored fields may carry padding. Without a marks function the
    // calls are all empty, and no row is marked.
    return aprs::rowMarks(fields->value(aprs::AprsTable::Call).trimmed(),
        fields->value(aprs::AprsTable::Moved), marks_ ? marks_() : aprs::MarkCalls {});
}

QVariant AprsGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const auto* fields = fetch(recNoAt(index.row()));
    if (!fields)
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole: {
        if (column != ColDistance && column != ColBearing)
            return QString::fromLatin1(fields->value(column));
        const auto lat = aprs::storedLatitude(fields->value(aprs::AprsTable::Lat));
        const auto lon = aprs::storedLongitude(fields->value(aprs::AprsTable::Long));
        // A row whose latitude or longitude cannot be read shows a blank instead of a figure
        // worked out from a false position.
        if (!lat || !lon)
            return QString();
        const double value = column == ColDistance
            ? aprs::distanceKm(settings_.myLat, settings_.myLong, *lat, *lon)
            : aprs::bearingDegrees(settings_.myLat, settings_.myLong, *lat, *lon);
        // 359.6 degrees is shown as north, not as 360.
        const double shown = std::round(value);
        return QString::number(column == ColBearing && shown >= 360.0 ? 0.0 : shown, 'f', 0);
    }
    case Qt::ForegroundRole:
    case Qt::BackgroundRole: {
        const aprs::RowMarks marks = marksAt(index.row());
        const auto colour = role == Qt::ForegroundRole ? textColour(marks.text, settings_)
                                                       : backColour(marks.back, settings_);
        return colour ? QVariant(QBrush(toQColor(*colour))) : QVariant();
    }
    case Qt::TextAlignmentRole:
        if (column == aprs::AprsTable::Packets || column == ColDistance || column == ColBearing)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

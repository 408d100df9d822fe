/*
 * Feeds the grid from a copy of the radio memory, so painting does not touch the table or its
 * cursor. A rebuild walks the table once and fills two parallel vectors, one of record numbers and
 * one of rows, which the lookups and data() then read. The current call comes through a callback
 * and is cached at a rebuild or a recolour, while the colours are read from the settings at each
 * paint.
 */
#include "radio/gui/RadioMemoryGridModel.h"

#include "config/Settings.h"
#include "core/gui/ColourConvert.h"

#include <QBrush>

RadioMemoryGridModel::RadioMemoryGridModel(radio::RadioMemory& memory, const Settings& settings,
    std::function<QByteArray()> currentCall, QObject* parent)
    : QAbstractTableModel(parent)
    , memory_(memory)
    , settings_(settings)
    , currentCall_(std::move(currentCall))
{
}

int RadioMemoryGridModel::rowCount(const QModelIndex& parent) const
{
    // A flat table has no child rows: Qt expects 0 under a valid parent, here and in
    // columnCount().
    return parent.isValid() ? 0 : int(rows_.size());
}

int RadioMemoryGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(ColumnCount);
}

QVariant RadioMemoryGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    switch (section) {
    case ColFrequency:
        return QStringLiteral("Frequency");
    case ColCall:
        return QStringLiteral("DX call");
    default:
        return {};
    }
}

void RadioMemoryGridModel::rebuild()
{
    beginResetModel();
    recNos_.clear();
    rows_.clear();
    // Normalised once here, so that data() needs only a plain comparison for each cell.
    current_ = currentCall_ ? currentCall_().trimmed().toUpper() : QByteArray();
    dbf::DbfTable& t = memory_.table();
    // A table that is closed or not in the Browse state leaves the grid empty, as both vectors are
    // already cleared.
    if (t.isOpen() && t.state() == dbf::DbfTable::State::Browse) {
        // The loop moves the table's cursor, and TFormRadioMemory::refresh() asks for recNo()
        // right after the rebuild, so the guard has to span the whole walk.
        dbf::CursorGuard keep(t);
        for (bool more = t.first(); more; more = t.next()) {
            // Both vectors grow together: index i must mean the same record in each, or recNoAt()
            // and rowOf() would point at the wrong row.
            recNos_.push_back(t.recNo());
            rows_.push_back({ t.number(radio::RadioMemory::Frequency).value_or(0.0),
                t.value(radio::RadioMemory::Call), t.logical(radio::RadioMemory::Worked).value_or(false) });
        }
    }
    endResetModel();
}

void RadioMemoryGridModel::recolour()
{
    current_ = currentCall_ ? currentCall_().trimmed().toUpper() : QByteArray();
    // No model reset here, so the selection and the scroll position stay. With no rows the last
    // index would be row -1, hence the test.
    if (!rows_.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

RadioMemoryGridModel::Row RadioMemoryGridModel::rowAt(int row) const
{
    // An out-of-range row gives a default Row, whose empty call goToRow() takes as nothing to do.
    return row >= 0 && size_t(row) < rows_.size() ? rows_[size_t(row)] : Row {};
}

qint64 RadioMemoryGridModel::recNoAt(int row) const
{
    return row >= 0 && size_t(row) < recNos_.size() ? recNos_[size_t(row)] : 0;
}

int RadioMemoryGridModel::rowOf(qint64 recNo) const
{
    for (size_t i = 0; i < recNos_.size(); ++i)
        if (recNos_[i] == recNo)
            return int(i);
    return -1;
}

QVariant RadioMemoryGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= rows_.size())
        return {};
    const Row& row = rows_[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return index.column() == ColFrequency ? radio::memoryFrequencyText(row.kHz)
                                              : QString::fromLatin1(row.call);
    case Qt::BackgroundRole:
        return row.worked ? QVariant(QBrush(toQColor(settings_.dxRowcolourWorked))) : QVariant();
    case Qt::ForegroundRole:
        // Without the empty test, rows with a blank call would be coloured whenever there is no
        // current call.
        return !current_.isEmpty() && row.call == current_
            ? QVariant(QBrush(toQColor(settings_.colours.dxAlertCallLine)))
            : QVariant();
    case Qt::TextAlignmentRole:
        return index.column() == ColFrequency ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    default:
        return {};
    }
}

#pragma once
#include "dx/SpotView.h"

#include <QAbstractTableModel>
#include <QHash>
#include <functional>
#include <vector>

// The spot table as the DX window's grid shows it: DXFREQ, DXCALL, TIME, AGE
// (in minutes), WHOHEARD and STATUS, in the table's order and through its
// filter, coloured by age and log status. A rebuild collects only the row
// numbers; a row's fields are read when the grid paints it.
class SpotGridModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    SpotGridModel(dx::SpotTable& table, const Settings& settings, std::function<qint64()> nowMinute,
        QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Collects the rows afresh, in the table's current order and filter.
    void rebuild();
    // Ages and colours again (the clock moved, a colour or fade time changed).
    void recolour();

    // The physical row shown at a grid row, 0 when none; the grid row of a
    // physical row, -1 when not shown.
    qint64 recNoAt(int row) const;
    int rowOf(qint64 recNo) const;
    // What the colouring reads from a grid row, and the row's stored frequency.
    dx::SpotFacts factsAt(int row) const;
    double kHzAt(int row) const;

private:
    struct CachedRow {
        QList<QByteArray> fields; // DXFREQ .. R, as stored
        qint64 filedMinute = 0;
    };
    const CachedRow* fetch(qint64 recNo) const;
    dx::SpotFacts factsOf(const CachedRow& row) const;

    dx::SpotTable& table_;
    const Settings& settings_;
    std::function<qint64()> nowMinute_;
    std::vector<qint64> recNos_;
    mutable QHash<qint64, CachedRow> cache_;
    mutable qint64 now_ = 0; // one minute for a whole paint
};

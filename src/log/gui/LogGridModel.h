#pragma once
#include "log/LogOperations.h"

#include <QAbstractTableModel>
#include <QHash>
#include <vector>

// The rows of the open log as the grid shows them: in the table's order and
// through its filter. Only the row numbers are collected when the grid is
// rebuilt; a row's fields are read by row number when the grid paints it, and
// a small cache keeps the rows on screen. Painting leaves the log's cursor
// alone; the rebuild walks the log's own order and filter and puts the cursor
// back, so what the grid shows is exactly what the log operations see.
class LogGridModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    LogGridModel(LogBook& book, LogOperations& ops, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // The row the navigator's Edit took can be typed into; what is typed is
    // kept by the log operations until Post.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Collects the rows afresh (after an open, an order or filter change).
    void rebuild();
    // One row was added to the log: it is inserted where the order puts it,
    // if the filter lets it through.
    void rowAppended(qint64 recNo);
    // Row colours depend on the current call and band: repaint with fresh ones.
    void recolour();
    // Field texts changed in place (QSL passes): read them again.
    void reread();

    // The physical row number shown at a grid row, 0 when none.
    qint64 recNoAt(int row) const;
    // The grid row showing a physical row, -1 when it is not shown.
    int rowOf(qint64 recNo) const;

private:
    struct CachedRow {
        QList<QByteArray> fields;
        LogOperations::RowColour colour = LogOperations::RowColour::Normal;
    };
    const CachedRow* fetch(qint64 recNo) const;

    LogBook& book_;
    LogOperations& ops_;
    std::vector<qint64> recNos_;
    mutable QHash<qint64, CachedRow> cache_;
};

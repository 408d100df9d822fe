#pragma once
#include "platform/tables/DbfTable.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <functional>
#include <optional>
#include <vector>

// One of the award window's tables as its grid shows it: in the table's order
// and through its filter. A rebuild collects only the row numbers, on the
// table's own cursor, which it puts back; a row's fields are read by number
// when the grid paints it, so painting never moves the cursor the award
// operations and passes work with.
class AwardGridModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        int field = -1; // in the open table; -1 when the table lacks it
        QString title;
    };
    struct Look {
        std::optional<QColor> text;
        std::optional<QColor> background;
    };
    // The columns are asked for at each rebuild: they depend on the table open then.
    AwardGridModel(dbf::DbfTable& table, std::function<QList<Column>()> columns,
        std::function<Look(const dbf::RecordView&)> look, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Collects the rows afresh (after an open, an order or filter change, new rows).
    void rebuild();
    // The shown rows' texts and colours read again (claims written in place).
    void reread();

    // The physical row shown at a grid row, 0 when none; the grid row of a
    // physical row, -1 when it is not shown.
    qint64 recNoAt(int row) const;
    int rowOf(qint64 recNo) const;

private:
    struct CachedRow {
        QList<QByteArray> texts; // one per column
        Look look;
    };
    const CachedRow* fetch(qint64 recNo) const;

    dbf::DbfTable& table_;
    std::function<QList<Column>()> columnsOf_;
    std::function<Look(const dbf::RecordView&)> lookOf_;
    QList<Column> columns_;
    std::vector<qint64> recNos_;
    QHash<qint64, int> rows_; // recNo -> grid row
    mutable QHash<qint64, CachedRow> cache_;
};

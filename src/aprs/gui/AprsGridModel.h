#pragma once
#include "aprs/AprsTable.h"

#include <QAbstractTableModel>
#include <QHash>
#include <functional>
#include <vector>

struct Settings;

// The station list as the APRS window's grid shows it: the stored fields in
// the table's current order, then the distance (km) and bearing (degrees)
// from the station's own position. A rebuild collects only the row numbers;
// a row's fields are read when the grid paints it.
class AprsGridModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColDistance = aprs::AprsTable::Moved + 1, ColBearing, ColumnCount };

    // `marks` gives the calls the rows are coloured by, read at each paint.
    AprsGridModel(aprs::AprsTable& table, const Settings& settings, std::function<aprs::MarkCalls()> marks,
        QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Collects the rows afresh, in the table's current order.
    void rebuild();
    // Colours again (a call or colour setting changed).
    void recolour();

    qint64 recNoAt(int row) const;
    int rowOf(qint64 recNo) const;
    QByteArray callAt(int row) const;
    aprs::RowMarks marksAt(int row) const;

private:
    const QList<QByteArray>* fetch(qint64 recNo) const;

    aprs::AprsTable& table_;
    const Settings& settings_;
    std::function<aprs::MarkCalls()> marks_;
    std::vector<qint64> recNos_;
    mutable QHash<qint64, QList<QByteArray>> cache_;
};

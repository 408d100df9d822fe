#pragma once
#include "radio/RadioMemory.h"

#include <QAbstractTableModel>
#include <functional>
#include <vector>

struct Settings;

// The radio memory as its grid shows it: the frequency and the call, in the
// table's order. A worked row has the "DX rowcolour worked" background; the
// rows of the current call have their text in the "DX Alert call line"
// colour.
class RadioMemoryGridModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColFrequency, ColCall, ColumnCount };

    struct Row {
        double kHz = 0.0;
        QByteArray call;
        bool worked = false;
    };

    RadioMemoryGridModel(radio::RadioMemory& memory, const Settings& settings,
        std::function<QByteArray()> currentCall, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Reads the rows afresh in the table's order.
    void rebuild();
    // Colours again (the current call or a colour changed).
    void recolour();

    Row rowAt(int row) const;
    // The physical row shown at a grid row, 0 when none; the grid row of a
    // physical row, -1 when not shown.
    qint64 recNoAt(int row) const;
    int rowOf(qint64 recNo) const;

private:
    radio::RadioMemory& memory_;
    const Settings& settings_;
    std::function<QByteArray()> currentCall_;
    // A memory holds a screenful or two: every row is read at a rebuild.
    std::vector<qint64> recNos_;
    std::vector<Row> rows_;
    QByteArray current_; // the current call while painting
};

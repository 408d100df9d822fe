#pragma once
#include "log/CardFile.h"
#include "log/SecondLog.h"

#include <QAbstractTableModel>
#include <QHash>
#include <vector>

// The second log as its grid shows it: every field of the table in table
// order, the rows in the table's order. Only row numbers are collected at a
// rebuild; a row is read by number when it is painted, so painting leaves
// the cursor alone. A field can be typed into while "Read only" is off.
class SecondLogGridModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SecondLogGridModel(SecondLog& log, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Collects the rows afresh (an open, an order change, rows written).
    void rebuild();
    // True while a value typed into the grid is being stored: the grid's
    // editor is still open, so the view must not be reset now.
    bool storing() const { return storing_; }
    // The current call or the search call changed: colours again.
    void recolour();

    qint64 recNoAt(int row) const;
    int rowOf(qint64 recNo) const;

private:
    struct CachedRow {
        QList<QByteArray> cells;
        bool red = false;
    };
    const CachedRow* fetch(qint64 recNo) const;

    SecondLog& log_;
    int columns_ = 0;
    bool storing_ = false;
    std::vector<qint64> recNos_;
    mutable QHash<qint64, CachedRow> cache_;
};

// The card file's list of callsigns, in call order. A callsign can be typed
// over; it is stored in capitals.
class CardGridModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CardGridModel(CardFile& cards, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    void rebuild();
    // As SecondLogGridModel::storing().
    bool storing() const { return storing_; }
    qint64 recNoAt(int row) const;
    int rowOf(qint64 recNo) const;

private:
    struct Card {
        qint64 recNo = 0;
        QByteArray call;
    };
    CardFile& cards_;
    std::vector<Card> rows_;
    bool storing_ = false;
};

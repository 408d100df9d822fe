#pragma once
#include "psk/SignalScanner.h"

#include <QAbstractTableModel>
#include <QDockWidget>
#include <vector>

class QTableView;

namespace halvix::psk {
class SoundcardPsk;
}

// The scanner's rows as a table of three columns: "Hz", "SNR" and "Text".
// Frequency and SNR are plain integers and the text is shown as decoded, so
// a script that reads the grid gets "frequency<TAB>SNR<TAB>text" per signal.
class SignalRowsModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColHz, ColSnr, ColText, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    // Takes the rows in place of the old ones: rows that stay are updated,
    // so the view keeps its current row and a double click in progress.
    void setRows(std::vector<halvix::psk::SignalRow> rows);
    const std::vector<halvix::psk::SignalRow>& rows() const { return rows_; }
    // The frequency of a row, 0 outside the table.
    int frequencyAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<halvix::psk::SignalRow> rows_;
};

// The PSK window's "Signal browser": every PSK31 signal the scanner finds in
// the passband, with what it decodes. A double click on a row tunes the
// receiver there.
class SignalBrowserView final : public QDockWidget {
    Q_OBJECT
public:
    SignalBrowserView(
        halvix::psk::SignalScanner& scanner, halvix::psk::SoundcardPsk& psk, QWidget* parent = nullptr);

    QTableView* table() const { return table_; }
    SignalRowsModel* model() const { return model_; }

public Q_SLOTS:
    // The table as the scanner's rows are now.
    void refresh();
    // A double click on a row (the operator's or a script's).
    void tuneToRow(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    halvix::psk::SignalScanner& scanner_;
    halvix::psk::SoundcardPsk& psk_;
    SignalRowsModel* model_ = nullptr;
    QTableView* table_ = nullptr;
};

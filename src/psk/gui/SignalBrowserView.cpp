/*
 * Shows the scanner's signals in a docked table and tunes the receiver to the row chosen. Each
 * rowsChanged signal makes the view pass the scanner's rows to the model, which announces added,
 * removed and changed rows in place of a full reset. A double click or Return goes the other way:
 * the model turns the row number into a frequency, which is handed to the receiver. The view holds
 * scanner and receiver by reference, so both must exist while it can still refresh or tune.
 */
#include "psk/gui/SignalBrowserView.h"

#include "core/gui/WindowHelpers.h"
#include "psk/SoundcardPsk.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

using halvix::psk::SignalRow;

void SignalRowsModel::setRows(std::vector<SignalRow> rows)
{
    const int before = int(rows_.size());
    const int after = int(rows.size());
    // Going from 5 rows to 3 takes out rows 3 and 4. The vector is cut between the begin and end
    // calls, because the view may ask for rowCount as soon as the end call signals.
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        rows_.resize(size_t(after));
        endRemoveRows();
    }
    const int kept = std::min(before, after);
    if (after > before) {
        // Going from 3 rows to 5 announces rows 3 and 4. The move also replaces rows 0 to 2, which
        // the dataChanged below makes known.
        beginInsertRows({}, before, after - 1);
        rows_ = std::move(rows);
        endInsertRows();
    } else {
        rows_ = std::move(rows);
    }
    // With no kept row there is nothing to update, and an index for row -1 would be invalid.
    if (kept > 0)
        Q_EMIT dataChanged(index(0, 0), index(kept - 1, ColumnCount - 1), { Qt::DisplayRole });
}

int SignalRowsModel::frequencyAt(int row) const
{
    // A row number can be out of date by the time it is used; 0 tells tuneToRow to leave the
    // receiver alone.
    return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].frequencyHz : 0;
}

int SignalRowsModel::rowCount(const QModelIndex& parent) const
{
    // A table has no children: a valid parent is a cell, and must report none.
    return parent.isValid() ? 0 : int(rows_.size());
}

int SignalRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SignalRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    const SignalRow& r = rows_[size_t(index.row())];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case ColHz:
            return QString::number(r.frequencyHz);
        case ColSnr:
            return QString::number(r.snrDb);
        case ColText:
            return QString::fromLatin1(r.text);
        default:
            return {};
        }
    }
    if (role == Qt::TextAlignmentRole && index.column() != ColText)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ToolTipRole)
        return QStringLiteral("Double click to tune the receiver to %1 Hz").arg(r.frequencyHz);
    return {};
}

QVariant SignalRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole) {
        switch (section) {
        case ColHz:
            return QStringLiteral("Hz");
        case ColSnr:
            return QStringLiteral("SNR");
        case ColText:
            return QStringLiteral("Text");
        default:
            return {};
        }
    }
    if (role == Qt::ToolTipRole) {
        switch (section) {
        case ColHz:
            return QStringLiteral("Audio frequency of the signal");
        case ColSnr:
            return QStringLiteral("Signal to noise ratio in dB (noise in 2500 Hz)");
        case ColText:
            return QStringLiteral("The last characters decoded from the signal");
        default:
            return {};
        }
    }
    return {};
}

SignalBrowserView::SignalBrowserView(
    halvix::psk::SignalScanner& scanner, halvix::psk::SoundcardPsk& psk, QWidget* parent)
    : QDockWidget(QStringLiteral("Signal browser"), parent)
    , scanner_(scanner)
    , psk_(psk)
{
    // QMainWindow::saveState and restoreState find a dock by its object name.
    setObjectName(QStringLiteral("SignalBrowserDock"));
    toggleViewAction()->setObjectName(QStringLiteral("SignalBrowserShown"));
    setFeatures(
        QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    model_ = new SignalRowsModel(this);
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("SignalBrowser"));
    table_->setModel(model_);
    setUpRecordGrid(table_);
    table_->setToolTip(
        QStringLiteral("Every PSK31 signal in the spectrum; double click a row (or Return) to tune to it"));
    table_->horizontalHeader()->setSectionResizeMode(SignalRowsModel::ColHz, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(SignalRowsModel::ColSnr, QHeaderView::ResizeToContents);
    table_->setMinimumWidth(280);
    setWidget(table_);

    connect(table_, &QTableView::doubleClicked, this, [this](const QModelIndex& at) { tuneToRow(at.row()); });
    // Return on a row does what a double click does, for the keyboard.
    table_->installEventFilter(this);
    // Nothing is loaded here: the table stays empty until the first rowsChanged or a call of
    // refresh.
    connect(&scanner_, &halvix::psk::SignalScanner::rowsChanged, this, &SignalBrowserView::refresh);
}

bool SignalBrowserView::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == table_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // The keypad's Enter counts too. With no current row, as in an empty table, the key goes
        // on to the normal handling.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && table_->currentIndex().isValid()) {
            tuneToRow(table_->currentIndex().row());
            return true;
        }
    }
    return QDockWidget::eventFilter(watched, e);
}

void SignalBrowserView::refresh()
{
    model_->setRows(scanner_.rows());
}

void SignalBrowserView::tuneToRow(int row)
{
    const int hz = model_->frequencyAt(row);
    if (hz > 0)
        psk_.tuneTo(hz);
}

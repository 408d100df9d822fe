/*
 * Puts an ElmerEngine's script, state and switches on screen and passes the operator's changes
 * back. Data runs two ways: the widgets' signals write to the engine or to the station's settings,
 * and refresh() copies the values from there into the grid, the state box and the check boxes.
 * That copying runs with signals blocked, so it is not mistaken for operator input. The engine and
 * the station are held by reference and must outlive the panel.
 */
#include "auto/gui/ElmerPanel.h"

#include "auto/ElmerEngine.h"
#include "core/Station.h"
#include "core/gui/HelpWindow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <limits>

namespace {
// The header labels and the texts array in fillGrid() follow this order. A new column has to go
// into all three, ahead of ColumnCount, which sizes both the grid and the array.
enum Column { State, Match, File, NextState, CommandType, Repeat, ColumnCount };
} // namespace

ElmerPanel::ElmerPanel(ElmerEngine& engine, Station& station, QWidget* parent)
    : QWidget(parent)
    , engine_(engine)
    , station_(station)
{
    setObjectName(QStringLiteral("ElmerPanel"));
    setWindowTitle(QStringLiteral("ELMER (QSO Machine)"));
    resize(620, 420);

    grid_ = new QTableWidget(0, ColumnCount, this);
    grid_->setObjectName(QStringLiteral("ElmerGrid"));
    grid_->setHorizontalHeaderLabels(
        { QStringLiteral("State"), QStringLiteral("String to Match"), QStringLiteral("File"),
            QStringLiteral("Next State"), QStringLiteral("Command Type"), QStringLiteral("Repeat") });
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(true);

    state_ = new QSpinBox(this);
    state_->setObjectName(QStringLiteral("SpinEditElmerState"));
    // A spin box covers 0 to 99 unless told otherwise and clamps what it is given, so state 150
    // would show as 99.
    state_->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    // A typed number takes effect when it is complete, not digit by digit.
    state_->setKeyboardTracking(false);
    state_->setToolTip(QStringLiteral("The state the next received line is matched in"));
    auto* stateLabel = new QLabel(QStringLiteral("Current ELMER State"), this);
    stateLabel->setBuddy(state_);

    active_ = new QCheckBox(QStringLiteral("ELMER Active"), this);
    active_->setObjectName(QStringLiteral("CheckBoxElmerActive"));
    ignoreCase_ = new QCheckBox(QStringLiteral("Ignore Case"), this);
    ignoreCase_->setObjectName(QStringLiteral("CheckBoxElmerIgnoreCase"));
    load_ = new QPushButton(QStringLiteral("Load"), this);
    load_->setObjectName(QStringLiteral("ButtonElmerLoad"));
    load_->setToolTip(QStringLiteral("Read the script again, from state 0"));

    auto* controls = new QHBoxLayout;
    controls->addWidget(stateLabel);
    controls->addWidget(state_);
    controls->addSpacing(12);
    controls->addWidget(active_);
    controls->addWidget(ignoreCase_);
    controls->addStretch(1);
    controls->addWidget(load_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(controls);

    connect(state_, &QSpinBox::valueChanged, this, [this](int v) { engine_.setState(v); });
    connect(active_, &QCheckBox::toggled, this, [this](bool on) {
        // As the menu's Active: switched on with nothing loaded, the script is read first.
        if (on && engine_.lines().isEmpty() && !engine_.load(ElmerEngine::Asker::Operator)) {
            // The box is already ticked by now; this sets it back to what the engine reports.
            refresh();
            return;
        }
        engine_.setActive(on);
        refresh();
    });
    connect(
        ignoreCase_, &QCheckBox::toggled, this, [this](bool on) { station_.settings.elmerIgnoreCase = on; });
    connect(load_, &QPushButton::clicked, this, [this] {
        engine_.load(ElmerEngine::Asker::Operator);
        refresh();
    });

    setHelpKey(this, QStringLiteral("elmer.html"));
    // Has to come last, because it writes to every widget made above.
    refresh();
}

void ElmerPanel::refresh()
{
    fillGrid();
    // Unblocked, a changed value would call the engine's setState() or setActive() from within the
    // refresh, and the latter would start another refresh.
    const QSignalBlocker a(state_), b(active_), c(ignoreCase_);
    state_->setValue(engine_.state());
    active_->setChecked(engine_.active());
    ignoreCase_->setChecked(station_.settings.elmerIgnoreCase);
    load_->setToolTip(QStringLiteral("Read %1 again, from state 0").arg(engine_.scriptPath()));
}

void ElmerPanel::fillGrid()
{
    const QList<ElmerLine>& lines = engine_.lines();
    // Dropped rows take their items with them, and added rows start without any: going from 5
    // lines to 8, item() returns null for rows 5 to 7.
    grid_->setRowCount(static_cast<int>(lines.size()));
    for (int row = 0; row < lines.size(); ++row) {
        const ElmerLine& l = lines[row];
        const QString texts[ColumnCount] = { QString::number(l.state), QString::fromLatin1(l.match),
            QString::fromLatin1(l.file), QString::number(l.nextState), QString::number(l.commandType),
            l.once ? QStringLiteral("Yes") : QStringLiteral("No") };
        // A line that fired under its once flag waits for the next load.
        const bool spent = l.once && l.fired;
        for (int column = 0; column < ColumnCount; ++column) {
            QTableWidgetItem* item = grid_->item(row, column);
            if (!item) {
                item = new QTableWidgetItem;
                // The grid owns the item from here on, and later refreshes reuse it.
                grid_->setItem(row, column, item);
            }
            item->setText(texts[column]);
            // Reused items keep their old colour, so both cases must set it: the empty brush
            // returns a line that is armed again to the normal text colour.
            item->setForeground(spent ? palette().brush(QPalette::Disabled, QPalette::Text) : QBrush());
            item->setToolTip(spent
                    ? QStringLiteral("Fired once; armed again by the next load (line %1)").arg(l.lineNumber)
                    : QStringLiteral("Script line %1").arg(l.lineNumber));
        }
    }
}

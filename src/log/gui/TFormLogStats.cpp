/*
 * Counts the log's rows in short slices driven by a zero-interval timer, then writes the totals to
 * three grids and a bar chart. computeStatistics resets the shared stats_ and walk_ and starts the
 * timer; countSlice advances the walk on each tick, and finish stops the timer and publishes the
 * result. The running timer is itself the "counting" state, so opened or changed signals from the
 * session restart a count only while it runs. Grid rows, chart bars and count lists are matched
 * purely by index.
 */
#include "log/gui/TFormLogStats.h"

#include "core/Station.h"
#include "core/gui/HelpWindow.h"
#include "core/gui/ProgressRun.h"
#include "log/LogSession.h"
#include "log/gui/TFormchart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {

const QString kHelpPage = QStringLiteral("qsl-and-statistics.html#statistics");

// Builds a read-only grid of two columns, with the row names filled in and the counts blank. An
// empty heading hides the header row altogether.
QTableWidget* countGrid(QWidget* parent, const char* name, const QStringList& rows, const QString& heading)
{
    auto* grid = new QTableWidget(int(rows.size()), 2, parent);
    grid->setObjectName(QLatin1String(name));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    if (heading.isEmpty())
        grid->horizontalHeader()->hide();
    else
        grid->setHorizontalHeaderLabels({ heading, QStringLiteral("QSOs") });
    grid->horizontalHeader()->setStretchLastSection(true);
    for (int r = 0; r < rows.size(); ++r) {
        grid->setItem(r, 0, new QTableWidgetItem(rows.at(r)));
        // The count cell is created now because computeStatistics and fillGrids call setText on
        // item(r, 1) without a null check.
        auto* count = new QTableWidgetItem;
        count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->setItem(r, 1, count);
    }
    grid->resizeColumnToContents(0);
    return grid;
}

QStringList texts(const QList<QByteArray>& rows)
{
    QStringList out;
    for (const QByteArray& r : rows)
        out << QString::fromLatin1(r);
    return out;
}

} // namespace

TFormLogStats::TFormLogStats(Station& station, LogSession& session, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , station_(station)
    , session_(&session)
{
    setObjectName(QStringLiteral("TFormLogStats"));
    setWindowTitle(QStringLiteral("Log Statistics"));
    setHelpKey(this, kHelpPage);

    // The row texts must stay in the order of the count lists in stats_, since fillGrids and
    // fillChart look up a count by its row number.
    grids_[Bands] = countGrid(this, "Bands", texts(logstats::bandRows()), QStringLiteral("Band"));
    grids_[Modes] = countGrid(this, "Modes", texts(logstats::modeRows()), QStringLiteral("Mode"));
    grids_[QslStatus] = countGrid(this, "QSLStatus", logstats::qslRows(), QString());

    auto* counts = new QWidget(this);
    auto* countsLayout = new QHBoxLayout(counts);
    // The titles follow the order of the Grid enum. They also fill the chart's combo box, so its
    // index can be used directly as a Grid value.
    const char* const titles[GridCount] = { "Bands", "Modes", "QSL status" };
    for (int g = 0; g < GridCount; ++g) {
        auto* box = new QGroupBox(QLatin1String(titles[g]), counts);
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->addWidget(grids_[g]);
        countsLayout->addWidget(box);
    }

    auto* chartPage = new QWidget(this);
    auto* chartLayout = new QVBoxLayout(chartPage);
    chartChoice_ = new QComboBox(chartPage);
    chartChoice_->setObjectName(QStringLiteral("ChartOf"));
    for (const char* t : titles)
        chartChoice_->addItem(QLatin1String(t));
    // Connected after the items are added: the first addItem moves the current index from -1 to 0,
    // and the signal would run fillChart before chart_ exists.
    connect(chartChoice_, &QComboBox::currentIndexChanged, this, [this] { fillChart(); });
    chart_ = new QChart;
    chart_->legend()->hide();
    // The view takes ownership of the chart.
    chartView_ = new QChartView(chart_, chartPage);
    chartView_->setObjectName(QStringLiteral("StatisticsChart"));
    chartView_->setRenderHint(QPainter::Antialiasing);
    chartView_->setMinimumSize(480, 320);
    chartLayout->addWidget(chartChoice_);
    chartLayout->addWidget(chartView_, 1);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("StatisticsPages"));
    tabs_->addTab(counts, QStringLiteral("Counts"));
    tabs_->addTab(chartPage, QStringLiteral("Chart"));

    gauge_ = new QProgressBar(this);
    gauge_->setObjectName(QStringLiteral("Gauge"));
    // A range of 0 to 1 shows an empty bar; 0 to 0 would show Qt's busy indicator.
    gauge_->setRange(0, 1);
    gauge_->setValue(0);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_, 1);
    layout->addWidget(gauge_);

    slices_ = new QTimer(this);
    // With interval 0 the timer fires whenever the event loop has dealt with its pending events,
    // so input and painting get their turn between slices.
    slices_->setInterval(0);
    connect(slices_, &QTimer::timeout, this, &TFormLogStats::countSlice);
    // Another log, or rows changed under the count: it starts over.
    const auto restart = [this] {
        if (computing())
            computeStatistics();
    };
    connect(&session, &LogSession::opened, this, restart);
    connect(&session, &LogSession::changed, this, restart);
    fillChart();
}

TFormLogStats::~TFormLogStats() = default;

bool TFormLogStats::computing() const
{
    return slices_->isActive();
}

void TFormLogStats::computeStatistics()
{
    if (!session_)
        return;
    // Read before the timer stops, because computing() is false afterwards. A restart thus does
    // not emit computingStarted a second time.
    const bool wasComputing = computing();
    slices_->stop();
    stats_.clear();
    for (QTableWidget* grid : grids_)
        for (int r = 0; r < grid->rowCount(); ++r)
            grid->item(r, 1)->setText(QString());
    LogBook& book = session_->book();
    setWindowTitle(QStringLiteral("Contacts in Log: ") + QString::number(book.rowCount()));
    // Replacing the walk drops the old position, so counting begins again at the table's start, in
    // step with the cleared stats_.
    walk_ = std::make_unique<logstats::RowWalk>(book.table());
    // The gauge goes in thousandths, so any number of rows fits.
    gauge_->setRange(0, 1000);
    gauge_->setValue(0);
    show();
    raise();
    if (!wasComputing)
        Q_EMIT computingStarted();
    slices_->start();
}

// Runs on each timer tick. walk_ is set here because computeStatistics creates it before starting
// the timer.
void TFormLogStats::countSlice()
{
    if (!session_) { // the log went at shut-down
        slices_->stop();
        return;
    }
    const bool more = walk_->step([this](const dbf::RecordView& row) { stats_.count(row); }, kSliceMs);
    // Multiplying first keeps the fraction in integer arithmetic: row 2500 of 10000 gives 250,
    // where dividing first would give 0. An empty table is skipped to avoid dividing by zero.
    if (walk_->total() > 0)
        gauge_->setValue(int(walk_->position() * 1000 / walk_->total()));
    if (!more)
        finish();
}

// The signal goes out last, so its receivers find computing() false and the grids and chart
// filled.
void TFormLogStats::finish()
{
    slices_->stop();
    gauge_->setValue(gauge_->maximum());
    fillGrids();
    fillChart();
    Q_EMIT computingFinished();
}

// QList::value gives 0 for an index past the end, so a row without a count shows 0.
void TFormLogStats::fillGrids()
{
    const QList<qint64>* counts[GridCount] = { &stats_.bands(), &stats_.modes(), &stats_.qsl() };
    for (int g = 0; g < GridCount; ++g)
        for (int r = 0; r < grids_[g]->rowCount(); ++r)
            grids_[g]->item(r, 1)->setText(QString::number(counts[g]->value(r)));
}

// Changing the combo box index redraws the chart through its signal; an unchanged index keeps the
// chart as last drawn. Tab 1 is the chart page.
void TFormLogStats::showChartOf(Grid g)
{
    chartChoice_->setCurrentIndex(g);
    tabs_->setCurrentIndex(1);
}

// Rebuilds the chart for the chosen grid straight from stats_, not from the grid's count cells, so
// choosing another grid during a count draws the totals reached so far.
void TFormLogStats::fillChart()
{
    const int g = std::max(0, chartChoice_->currentIndex());
    const QList<qint64>* counts[GridCount] = { &stats_.bands(), &stats_.modes(), &stats_.qsl() };
    chart_->removeAllSeries();
    for (QAbstractAxis* axis : chart_->axes())
        chart_->removeAxis(axis);
    chart_->setTitle(chartChoice_->itemText(g));

    auto* set = new QBarSet(QStringLiteral("QSOs"));
    set->setColor(QColor(0x00, 0x80, 0x80));
    QStringList categories;
    qint64 highest = 0;
    for (int r = 0; r < grids_[g]->rowCount(); ++r) {
        categories << grids_[g]->item(r, 0)->text();
        const qint64 n = counts[g]->value(r);
        *set << qreal(n);
        highest = std::max(highest, n);
    }
    auto* series = new QBarSeries;
    series->append(set);
    chart_->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(categories);
    // More than 16 categories get steeper labels to fit: 17 turn by -60 degrees, 16 by -45.
    x->setLabelsAngle(categories.size() > 16 ? -60 : -45);
    chart_->addAxis(x, Qt::AlignBottom);
    // A series can be attached to an axis only once both have been added to the chart.
    series->attachAxis(x);
    auto* y = new QValueAxis;
    y->setTitleText(QStringLiteral("QSOs"));
    setCountRange(y, highest);
    chart_->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
}

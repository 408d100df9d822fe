#pragma once
#include "log/LogStatistics.h"

#include <QPointer>
#include <QWidget>
#include <memory>

struct Station;
class LogSession;
class QChart;
class QChartView;
class QComboBox;
class QProgressBar;
class QTableWidget;
class QTabWidget;
class QTimer;

// The statistics window ("Log Statistics"): the open log's QSOs by band, by
// mode and by QSL state in three grids, and the same counts as a bar chart.
// The log is counted a slice at a time from the event loop, the gauge
// following, so the station keeps working on a big log.
class TFormLogStats final : public QWidget {
    Q_OBJECT
public:
    enum Grid { Bands, Modes, QslStatus, GridCount };

    TFormLogStats(Station& station, LogSession& session, QWidget* parent = nullptr);
    ~TFormLogStats() override;

    // Compute statistics: shows the window and starts counting the open log;
    // the grids are filled when the count ends (computingFinished). Asked
    // again while counting, it starts over.
    void computeStatistics();
    bool computing() const;
    const logstats::Statistics& statistics() const { return stats_; }

    QTableWidget* grid(Grid g) const { return grids_[g]; }
    QProgressBar* gauge() const { return gauge_; }
    QChart* chart() const { return chart_; }
    // The grid the chart shows.
    void showChartOf(Grid g);

Q_SIGNALS:
    // The count began and ended: the log window hides meanwhile and comes
    // back (whoever made the windows connects them).
    void computingStarted();
    void computingFinished();

private:
    void countSlice();
    void finish();
    void fillGrids();
    void fillChart();

    Station& station_;
    QPointer<LogSession> session_;
    QTableWidget* grids_[GridCount] = {};
    QProgressBar* gauge_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QComboBox* chartChoice_ = nullptr;
    QChartView* chartView_ = nullptr;
    QChart* chart_ = nullptr;
    QTimer* slices_ = nullptr;
    logstats::Statistics stats_;
    std::unique_ptr<logstats::RowWalk> walk_;
};

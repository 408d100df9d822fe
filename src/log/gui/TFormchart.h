#pragma once
#include "log/LogStatistics.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

struct Station;
class LogSession;
class QChart;
class QChartView;
class QLabel;
class QTableWidget;
class QValueAxis;

// The rate chart: the open log's QSOs per UTC hour as a grid ("Hour",
// "QSO's", "Total") and a bar chart, one bar per hour in its own colour.
class TFormchart final : public QWidget {
    Q_OBJECT
public:
    TFormchart(Station& station, LogSession& session, QWidget* parent = nullptr);

    // Plot chart: counts the open log's hours, fills the chart and shows it.
    void plotChart();
    // "Save" without its dialog: the chart as a picture, PNG or BMP by the
    // name's extension. An existing file is refused (its name followed by
    // " exists"); nothing is half-written.
    bool saveChart(const QString& path);

    const logstats::HourlyRate& rate() const { return rate_; }
    QTableWidget* grid() const { return grid_; }
    QChart* chart() const { return chart_; }
    QChartView* chartView() const { return chartView_; }

    // The colour of an hour's bar.
    static QColor hourColour(int hour);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void fillChart();
    void askAndSave();

    Station& station_;
    QPointer<LogSession> session_;
    QTableWidget* grid_ = nullptr;
    QChart* chart_ = nullptr;
    QChartView* chartView_ = nullptr;
    QLabel* unreadable_ = nullptr;
    logstats::HourlyRate rate_;
};

// A count axis: whole numbers from 0 to at least `highest`.
void setCountRange(QValueAxis* axis, qint64 highest);

/*
 * Counts the open log's contacts by hour and shows them as a grid and a bar chart that can be
 * saved as a picture. plotChart() walks the log's table into rate_; fillChart() draws both views
 * from rate_ alone, so redrawing does not read the log again. A hidden window is filled on its way
 * up by showEvent(), a visible one by plotChart() itself. Saving goes from the dialog in
 * askAndSave() to saveChart(), which writes a temporary file beside the target and then renames
 * it.
 */
#include "log/gui/TFormchart.h"

#include "core/Station.h"
#include "core/gui/HelpWindow.h"
#include "log/LogSession.h"
#include "platform/Prompter.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedBarSeries>
#include <QTableWidget>
#include <QTemporaryFile>
#include <QVBoxLayout>
#include <QValueAxis>
#include <unistd.h>

namespace {

const QString kHelpPage = QStringLiteral("qsl-and-statistics.html#rate-chart");
constexpr int kHours = 24;

const QString kPngFilter = QStringLiteral("PNG pictures (*.png)");
const QString kBmpFilter = QStringLiteral("Graphs and pictures (*.bmp)");

} // namespace

// Colours repeat through the day (hours 0, 3, 17 and 20 are all red), so a colour does not
// identify an hour; the category axis does that.
QColor TFormchart::hourColour(int hour)
{
    // The entries have no alpha byte. QColor::fromRgb() ignores alpha and gives an opaque colour,
    // so none is needed.
    static const QRgb colours[kHours] = {
        0xFF0000, // red
        0x008000, // green
        0xFFFF00, // yellow
        0xFF0000, // red
        0x00FF00, // lime
        0x808000, // olive
        0xA6CAF0, // sky blue
        0x000080, // navy
        0x800080, // purple
        0x008080, // teal
        0x808080, // grey
        0xC0C0C0, // silver
        0x00FF00, // lime
        0xFF00FF, // fuchsia
        0x00FFFF, // aqua
        0xC0DCC0, // money green
        0xA6CAF0, // sky blue
        0xFF0000, // red
        0x008000, // green
        0xFFFF00, // yellow
        0xFF0000, // red
        0x00FF00, // lime
        0x808000, // olive
        0xC0DCC0, // money green
    };
    // An hour outside 0 to 23 takes the nearest end instead of reading past the table: 24 gives
    // the colour of hour 23, -1 that of hour 0.
    return QColor::fromRgb(colours[std::clamp(hour, 0, kHours - 1)]);
}

void setCountRange(QValueAxis* axis, qint64 highest)
{
    // The axis works in reals; this format prints its labels as whole numbers, which is why the
    // ticks of a short axis must fall on whole numbers.
    axis->setLabelFormat(QStringLiteral("%d"));
    if (highest <= 10) {
        // One tick per contact, so no label repeats a rounded fraction.
        const int top = int(std::max<qint64>(highest, 1));
        // A highest of 3 gives the range 0 to 3 with four ticks. A highest of 0 is raised to 1,
        // giving two ticks, so an empty log still has an axis with some height.
        axis->setRange(0, top);
        axis->setTickCount(top + 1);
        return;
    }
    // Above 10 the tick values are left to Qt, which may move the upper end beyond `highest` to
    // reach a round number.
    axis->setRange(0, qreal(highest));
    axis->applyNiceNumbers();
}

// The session is held through a QPointer, which turns null if the session is destroyed first;
// plotChart() tests it before use.
TFormchart::TFormchart(Station& station, LogSession& session, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , station_(station)
    , session_(&session)
{
    setObjectName(QStringLiteral("TFormchart"));
    setWindowTitle(QStringLiteral("Hourly QSO rate"));
    setHelpKey(this, kHelpPage);

    // Rows 0 to 23 are the hours, so a row number is its hour, and row 24 is the total.
    // fillChart() relies on this and on each count cell having its item already.
    grid_ = new QTableWidget(kHours + 1, 2, this);
    grid_->setObjectName(QStringLiteral("HourGrid"));
    grid_->setHorizontalHeaderLabels({ QStringLiteral("Hour"), QStringLiteral("QSO's") });
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    grid_->horizontalHeader()->setStretchLastSection(true);
    for (int r = 0; r <= kHours; ++r) {
        grid_->setItem(r, 0, new QTableWidgetItem(r < kHours ? QString::number(r) : QStringLiteral("Total")));
        auto* count = new QTableWidgetItem;
        count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid_->setItem(r, 1, count);
    }
    // Wide enough for both columns and the scroll bar, never wider.
    grid_->resizeColumnsToContents();
    // The count cells are still empty here, so measuring the contents cannot allow for the numbers
    // to come; a six-digit sample text sets the least width instead.
    grid_->setColumnWidth(
        0, std::max(grid_->columnWidth(0), grid_->fontMetrics().horizontalAdvance("Total") + 16));
    grid_->setColumnWidth(
        1, std::max(grid_->columnWidth(1), grid_->fontMetrics().horizontalAdvance("100000") + 16));
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setFixedWidth(grid_->columnWidth(0) + grid_->columnWidth(1)
        + grid_->verticalScrollBar()->sizeHint().width() + 2 * grid_->frameWidth());

    // Created without a parent because the chart view below takes ownership of it.
    chart_ = new QChart;
    chart_->setTitle(QStringLiteral("Hourly QSO rate"));
    chart_->legend()->hide();
    chartView_ = new QChartView(chart_, this);
    chartView_->setObjectName(QStringLiteral("Chart1"));
    chartView_->setRenderHint(QPainter::Antialiasing);
    chartView_->setMinimumSize(560, 360);

    unreadable_ = new QLabel(this);
    unreadable_->setObjectName(QStringLiteral("Unreadable"));
    unreadable_->hide();

    auto* save = new QPushButton(QStringLiteral("Save"), this);
    save->setObjectName(QStringLiteral("Save"));
    save->setToolTip(QStringLiteral("Save the chart as a picture"));
    connect(save, &QPushButton::clicked, this, [this] { askAndSave(); });
    auto* help = new QPushButton(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("Help"));
    help->setToolTip(QStringLiteral("This window's page of the user guide"));
    connect(help, &QPushButton::clicked, this, [this] { showHelp(kHelpPage, HelpWindow::Contents, this); });
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("Close"));
    close->setToolTip(QStringLiteral("Close the chart"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto* top = new QHBoxLayout;
    top->addWidget(grid_);
    top->addWidget(chartView_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(unreadable_);
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(help);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    // Has to come last: it writes to the grid items, the chart and the unreadable label created
    // above.
    fillChart();
}

void TFormchart::plotChart()
{
    if (!session_)
        return;
    // Override cursors form a stack, so this needs exactly one restoreOverrideCursor() after the
    // walk.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Without this a second plot would add its counts to those of the first.
    rate_.clear();
    logstats::RowWalk walk(session_->book().table());
    walk.run([this](const dbf::RecordView& row) { rate_.count(row); });
    QApplication::restoreOverrideCursor();
    // show() sends no show event to a window that is already visible, so the new counts must be
    // drawn here in that case.
    if (isVisible())
        fillChart();
    show(); // fills the chart
    raise();
}

void TFormchart::showEvent(QShowEvent* e)
{
    fillChart();
    QWidget::showEvent(e);
}

void TFormchart::fillChart()
{
    // Gathered along with the grid texts and used further down to scale the count axis.
    qint64 highest = 0;
    for (int h = 0; h < kHours; ++h) {
        grid_->item(h, 1)->setText(QString::number(rate_.at(h)));
        highest = std::max(highest, rate_.at(h));
    }
    grid_->item(kHours, 1)->setText(QString::number(rate_.total()));
    if (rate_.unreadable() > 0) {
        unreadable_->setText(
            QStringLiteral("%1 contacts without a readable hour are not counted").arg(rate_.unreadable()));
        unreadable_->show();
    } else {
        unreadable_->hide();
    }

    chart_->removeAllSeries();
    for (QAbstractAxis* axis : chart_->axes())
        chart_->removeAxis(axis);
    // Bar colours go by set, so each hour is a set of its own with its count
    // in its own column; stacked, the zeros of the others take no room.
    auto* series = new QStackedBarSeries;
    QStringList hours;
    for (int h = 0; h < kHours; ++h) {
        hours << QString::number(h);
        auto* set = new QBarSet(QString::number(h));
        set->setColor(hourColour(h));
        set->setBorderColor(Qt::black);
        for (int column = 0; column < kHours; ++column)
            *set << (column == h ? qreal(rate_.at(h)) : 0.0);
        series->append(set);
    }
    series->setBarWidth(0.8);
    chart_->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(hours);
    x->setTitleText(QStringLiteral("Hour in the day (UTC)"));
    x->setTruncateLabels(false); // "23" is short enough; the axis would make it "..."
    chart_->addAxis(x, Qt::AlignBottom);
    // A series can only be attached to an axis when both are already in the chart, hence
    // addSeries() and addAxis() come first, here and for the count axis.
    series->attachAxis(x);
    auto* y = new QValueAxis;
    y->setTitleText(QStringLiteral("Contacts"));
    setCountRange(y, highest);
    chart_->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
}

void TFormchart::askAndSave()
{
    QString filter = kPngFilter;
    // The dialog's own overwrite question is turned off because saveChart() refuses an existing
    // file anyway. Asking would offer a choice that is not then honoured.
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save"), station_.stationDir,
        kPngFilter + QStringLiteral(";;") + kBmpFilter, &filter, QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty())
        return;
    // Only a png or bmp ending is kept as typed. Otherwise the chosen filter's ending is added,
    // not substituted: "rate.v2" with the PNG filter becomes "rate.v2.png".
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("png") && suffix != QLatin1String("bmp"))
        path += filter == kBmpFilter ? QStringLiteral(".bmp") : QStringLiteral(".png");
    saveChart(path);
}

bool TFormchart::saveChart(const QString& path)
{
    const QFileInfo target(path);
    if (target.exists()) {
        station_.prompter.error(QDir::toNativeSeparators(path) + QStringLiteral(" exists"));
        return false;
    }
    // Any ending other than bmp, in either case of letters, is written as PNG.
    const QByteArray format = target.suffix().toLower() == QLatin1String("bmp") ? "BMP" : "PNG";
    const QImage picture = chartView_->grab().toImage();
    // Made in the target's own directory so that the rename stays within one file system. The X's
    // are replaced to make the name unique.
    QTemporaryFile out(
        target.absolutePath() + QLatin1Char('/') + target.fileName() + QStringLiteral(".XXXXXX"));
    // The steps stop at the first failure. flush() hands Qt's buffer to the system before fsync()
    // forces it to disk, so the final name is given only to a completely written picture.
    bool ok
        = out.open() && picture.save(&out, format.constData()) && out.flush() && ::fsync(out.handle()) == 0;
    if (ok) {
        // Temporary files are created for their owner only; the saved picture should be readable
        // by others too.
        out.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        // Renaming never replaces a file that appeared meanwhile.
        ok = out.rename(path);
        // After the rename the object stands for the saved picture and would delete it on leaving
        // this function. If anything failed, automatic removal stays on and clears the temporary
        // file away.
        if (ok)
            out.setAutoRemove(false);
    }
    if (!ok) {
        // Looked up again because a file may have taken the name since the first test; that is
        // reported differently from a failed write.
        if (QFileInfo::exists(path))
            station_.prompter.error(QDir::toNativeSeparators(path) + QStringLiteral(" exists"));
        else
            station_.prompter.error(QStringLiteral("Writing to ") + QDir::toNativeSeparators(path));
    }
    return ok;
}

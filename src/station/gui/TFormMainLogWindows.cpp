// The main window's part of the log's companions: the second log and the
// card file, and who looks calls up in the second log.
#include "core/Station.h"
#include "dx/gui/TFormdx.h"
#include "log/CardFile.h"
#include "log/gui/TFormCardFile.h"
#include "log/gui/TFormLog.h"
#include "log/gui/TFormLogStats.h"
#include "log/gui/TFormQSL.h"
#include "log/gui/TFormchart.h"
#include "log/gui/TformSecondlog.h"
#include "station/TerminalCore.h"
#include "station/gui/TFormMain.h"

void TFormMain::wireLogWindows()
{
    SecondLog& second = core_->secondLog();
    secondLogWindow_ = new TformSecondlog(station_, second, this);
    cardFileWindow_ = new TFormCardFile(station_, core_->cardFile(), this);

    qslWindow_ = new TFormQSL(station_, core_->log(), this);
    statsWindow_ = new TFormLogStats(station_, core_->log(), this);
    chartWindow_ = new TFormchart(station_, core_->log(), this);
    connect(log_, &TFormLog::statisticsRequested, statsWindow_, &TFormLogStats::computeStatistics);
    // The log window makes way while the statistics are counted.
    connect(statsWindow_, &TFormLogStats::computingStarted, log_, &QWidget::hide);
    connect(statsWindow_, &TFormLogStats::computingFinished, this, [this] { showLogWindow(); });
    connect(log_, &TFormLog::chartRequested, chartWindow_, [this](bool plot) {
        if (plot) {
            chartWindow_->plotChart();
        } else {
            chartWindow_->show();
            chartWindow_->raise();
        }
    });

    auto showWindow = [](QWidget* w) {
        w->show();
        w->raise();
    };
    connect(log_, &TFormLog::secondLogRequested, this, [this, showWindow] { showWindow(secondLogWindow_); });
    connect(log_, &TFormLog::cardFileRequested, this, [this, showWindow] { showWindow(cardFileWindow_); });
    connect(log_, &TFormLog::findInSecondLogRequested, this,
        [&second](const QByteArray& call) { second.findCall(call, true); });
    log_->addCardNote = [this](const QByteArray& call, const QByteArray& text, const QByteArray& date) {
        return core_->cardFile().addNote(call, text, date);
    };
    spots_->hooks.findCallInSecondLog = [&second](const QByteArray& call) { second.findCall(call, true); };

    // A call clicked in the telnet window is checked in the contest window,
    // which may show the second log; it goes again when the call is not there.
    TelnetConsole::Hooks& telnet = core_->telnetConsole().hooks;
    telnet.dupeCheck = [this, &second, check = telnet.dupeCheck](const QByteArray& call) {
        if (check)
            check(call);
        if (!second.found())
            secondLogWindow_->hide();
    };
}

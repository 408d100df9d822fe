// The main window's part of the awards: the award window, shown from the
// log window's "Tools", "Awards" on the log open there.
#include "awards/gui/TFormAward.h"
#include "log/gui/TFormLog.h"
#include "station/TerminalCore.h"
#include "station/gui/TFormMain.h"

void TFormMain::wireAwards()
{
    awards_ = new TFormAward(station_, core_->log(), this);
    connect(log_, &TFormLog::awardsRequested, awards_, &TFormAward::showAwards);
}

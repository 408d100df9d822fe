// The main window's part of APRS: the APRS window and its Features entry.
#include "aprs/gui/TFormAPRS.h"
#include "core/Station.h"
#include "station/TerminalCore.h"
#include "station/gui/TFormMain.h"

#include <QAction>
#include <QMenu>

void TFormMain::wireAprs()
{
    aprsWindow_ = new TFormAPRS(station_, core_->aprsTable(), core_->aprsTracker(), this);
    aprsWindow_->hooks.setCurrentCall = [this](const QByteArray& call) { core_->setCurrentCall(call); };
    // Switched on in the window, tracking needs its table from the next line on.
    aprsWindow_->hooks.aprsActiveChanged = [this](bool on) {
        if (on)
            core_->openAprsTable();
    };
    connect(core_.get(), &TerminalCore::settingsApplied, aprsWindow_, &TFormAPRS::refreshFromSettings);

    QAction* show = featuresMenu_->addAction(QStringLiteral("APRS"), this, [this] {
        aprsWindow_->show();
        aprsWindow_->raise();
    });
    show->setObjectName(QStringLiteral("FeaturesAPRS"));
    show->setCheckable(true);
    // Packet modes only, ticked while tracking is on.
    connect(featuresMenu_, &QMenu::aboutToShow, show, [this, show] {
        show->setVisible(IsPacketMode(station_.commMode));
        show->setChecked(station_.settings.aprsActive);
    });
}

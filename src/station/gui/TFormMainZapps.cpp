// The main window's part of the robots and pictures: "Zapp BBS" and "Zapp
// BBS on beacon" in the Call menu, the SAREX indicators of the packet page,
// the Pictures menu and the picture viewer.
#include "auto/UuCodec.h"
#include "auto/gui/PicturesMenu.h"
#include "auto/gui/TFormJPG.h"
#include "core/Station.h"
#include "platform/Prompter.h"
#include "station/TerminalCore.h"
#include "station/gui/TFormMain.h"
#include "tnc/gui/ModePages.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

// Adds the two Zapp items to callMenu_ and links the SAREX watch with the packet page in both
// directions. core_, callMenu_ and pages_ have to exist before this runs, as they are used right
// here and not just in the lambdas.
void TFormMain::wireZapps()
{
    BbsZapp& zapp = core_->bbsZapp();
    QAction* zappBbs = callMenu_->addAction(QStringLiteral("&Zapp BBS"), this, [this] {
        core_->bbsZapp().start();
        core_->refreshStatusBar();
    });
    zappBbs->setObjectName(QStringLiteral("ZappBBS1"));
    QAction* onBeacon = callMenu_->addAction(QStringLiteral("Zapp BBS on beacon"));
    onBeacon->setObjectName(QStringLiteral("ZappBBSOnBeacon1"));
    onBeacon->setCheckable(true);
    // The lambda holds a reference obtained from core_, so core_ has to live as long as this
    // action can be toggled.
    connect(onBeacon, &QAction::toggled, this, [&zapp](bool on) { zapp.setZappOnBeacon(on); });
    // Visibility is worked out at each opening of the menu, so a mode change needs no call from
    // elsewhere. Hiding does not uncheck the beacon item: the value last given to setZappOnBeacon
    // stands.
    connect(callMenu_, &QMenu::aboutToShow, this, [this, zappBbs, onBeacon] {
        const bool packet = IsPacketMode(station_.commMode);
        zappBbs->setVisible(packet);
        onBeacon->setVisible(packet);
    });

    SarexWatch& sarex = core_->sarex();
    // showIndicator below hands the indicator over as a plain int, so the page has to number these
    // three texts as the enum does.
    pages_->setSarexIndicators({ SarexWatch::indicatorText(SarexWatch::Indicator::Heard),
        SarexWatch::indicatorText(SarexWatch::Indicator::Connected),
        SarexWatch::indicatorText(SarexWatch::Indicator::Busy) });
    SarexWatch::Hooks& h = sarex.hooks();
    h.showIndicator
        = [this](SarexWatch::Indicator which, bool shown) { pages_->showSarexIndicator(int(which), shown); };
    h.showIndicators = [this](bool shown) { pages_->showSarexGroup(shown); };
    h.monitorConnected = [this](bool on) { pages_->mconnected()->setChecked(on); };
    connect(pages_, &ModePages::sarexResetRequested, this, [&sarex] { sarex.resetIndicators(); });
}

// Builds the viewer and the Pictures menu, then fills the menu's hooks. radioMenu_ has to exist by
// now, because the new menu is inserted just before it.
void TFormMain::wirePictures()
{
    pictureWindow_ = new TFormJPG(station_.prompter, this);
    picturesMenu_ = new PicturesMenu(station_, this);
    menuBar()->insertMenu(radioMenu_->menuAction(), picturesMenu_->menu());
    // Worked out once and copied into the decode hook, so a later change of stationDir would not
    // move the target folder.
    const QString folder = QDir(station_.stationDir).filePath(QStringLiteral("Pictures"));
    PicturesMenu::Hooks& h = picturesMenu_->hooks;
    h.display = [this](const QString& path) { pictureWindow_->showPicture(path); };
    h.encode = [this](const QString& path) {
        const UuResult r = uuEncodeFile(path);
        if (r.ok)
            station_.prompter.information(QStringLiteral("Encoded to ") + r.path);
        else
            station_.prompter.error(r.message);
    };
    h.decode = [this, folder](const QString& path) {
        const UuResult r = uuDecodeFile(path, folder);
        if (r.ok)
            station_.prompter.information(QStringLiteral("Decoded to ") + r.path);
        else
            station_.prompter.error(r.message);
    };
    h.send = [this](const QString& path) {
        core_->pictures().send(path);
        core_->refreshStatusBar();
    };
    // Decoded during a line's dispatch: shown once it is through; a picture
    // that cannot be shown is a notice, as nobody may be at the station.
    connect(core_.get(), &TerminalCore::pictureReceived, this, [this](const QString& path) {
        // The path is copied, since the signal's reference may be gone when the timer runs. With
        // pictureWindow_ as the context object, the call is dropped if the viewer is destroyed
        // first.
        QTimer::singleShot(0, pictureWindow_, [this, path] {
            pictureWindow_->showPicture(path, [this](const QString& message) { core_->notice(message); });
        });
    });
}

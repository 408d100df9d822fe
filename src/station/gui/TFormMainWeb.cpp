// The main window's part of the web look-ups: the browser window, the
// Internet menu's "Lookup call", "Open web page" and "Open", and the
// look-ups the spot and log windows ask for.
#include "core/Station.h"
#include "dx/gui/TFormdx.h"
#include "log/gui/TFormLog.h"
#include "platform/Prompter.h"
#include "station/gui/TFormMain.h"
#include "web/WebLookups.h"
#include "web/gui/TFormbrowser.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>

// Creates the browser window and leads the web look-ups to it from the Internet menu, the call
// box, the spot window and the log window. Look-ups of a call share one handler, which turns away
// an empty call and passes on the others trimmed. The fixed pages go straight to the browser.
// internetMenu_, callBox_, spots_ and log_ must exist before this runs.
void TFormMain::wireWeb()
{
    browser_ = new TFormbrowser(station_, this);
    auto lookUp = [this](const QByteArray& call) {
        // The check is made here once for all callers, so a blank call brings a notice and no page
        // is opened.
        if (call.trimmed().isEmpty()) {
            station_.prompter.information(QStringLiteral("Sorry, no can do, no call entered"));
            return;
        }
        browser_->OpenWebPage(web::CallLookup, call.trimmed());
    };
    // The box is read at the click, not when the menu is built: " ab1cd " is looked up as "AB1CD".
    QAction* lookup = internetMenu_->addAction(QStringLiteral("Lookup call"), this,
        [this, lookUp] { lookUp(callBox_->currentText().trimmed().toUpper().toLatin1()); });
    lookup->setObjectName(QStringLiteral("Lookupcall1"));
    QMenu* pages = internetMenu_->addMenu(QStringLiteral("Open web page"));
    pages->setObjectName(QStringLiteral("Openwebpage1"));
    pages
        ->addAction(QStringLiteral("VHF/UHF Propagation charts"), this,
            [this] { browser_->OpenWebPage(web::TropoForecast); })
        ->setObjectName(QStringLiteral("Propagationcharts1"));
    pages
        ->addAction(
            QStringLiteral("Halvix home page"), this, [this] { browser_->OpenWebPage(web::HomePage); })
        ->setObjectName(QStringLiteral("Homepage1"));
    pages->addAction(QStringLiteral("eQSL"), this, [this] { browser_->OpenWebPage(web::EqslPage); })
        ->setObjectName(QStringLiteral("eQSL1"));
    pages
        ->addAction(QStringLiteral("Show browser window"), this,
            [this] {
                // This only brings the window to the front and asks for no page, unlike the
                // entries above.
                browser_->show();
                browser_->raise();
            })
        ->setObjectName(QStringLiteral("Showbrowserwindow1"));
    internetMenu_->addAction(QStringLiteral("Open"), this, [this] { browser_->OpenWebPage(web::NoPage); })
        ->setObjectName(QStringLiteral("OpenBrowser1"));

    // The call box's own menu.
    callBox_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position comes in the call box's own coordinates and has to be turned into screen
    // coordinates. The menu can live on the stack because exec() returns only after it has closed.
    connect(callBox_, &QWidget::customContextMenuRequested, this, [this, lookUp](const QPoint& at) {
        QMenu menu(callBox_);
        menu.addAction(QStringLiteral("Look up call"), callBox_,
            [this, lookUp] { lookUp(callBox_->currentText().trimmed().toUpper().toLatin1()); });
        menu.exec(callBox_->mapToGlobal(at));
    });
    // Calls from the spot and log windows are trimmed by the handler but not put into capitals,
    // which only the call box entries do.
    spots_->hooks.lookUpCall = lookUp;
    connect(log_, &TFormLog::lookUpCallRequested, this, lookUp);
}

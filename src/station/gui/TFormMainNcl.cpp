// The main window's NC/L menu: the words this station asks another one.
#include "auto/NclHost.h"
#include "core/LinkState.h"
#include "core/Station.h"
#include "platform/Prompter.h"
#include "station/TerminalCore.h"
#include "station/gui/TFormMain.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

// Fills the NC/L menu and passes the chosen request to the station's NclHost. Each action carries
// its own request word into nclRequest, which drops it outside packet mode, asks for a call or a
// file name where the word needs one, and then hands it over. The link state decides which entries
// can be clicked, and it is read afresh whenever the menu opens.
void TFormMain::buildNclMenu()
{
    nclMenu_ = menuBar()->addMenu(QStringLiteral("&NC/L"));
    nclMenu_->setObjectName(QStringLiteral("NCL1"));
    using R = NclHost::Request;
    struct Item {
        const char* caption;
        const char* name;
        R word;
    };
    const Item items[] = {
        { "QRA Who is on freq?", "QRA1", R::Qra },
        { "QSP Send Message", "QSP1", R::Qsp },
        { "QIC  Page operator", "QIC1", R::Qic },
        { "QTR What's the time?", "QTR1", R::Qtr },
        { "QMH Who have you heard?", "QMH1", R::Qmh },
        { "QBM File download", "QBM1", R::Qbm },
        { "QDB File upload", "QDB1", R::Qdb },
        { "QSM Send Message Again", "QSM1", R::Qsm },
        { "QRT Shut it down", "QRT1", R::Qrt },
    };
    QList<QAction*> linked;
    QAction* qra = nullptr;
    for (const Item& item : items) {
        QAction* a = nclMenu_->addAction(QString::fromLatin1(item.caption));
        a->setObjectName(QString::fromLatin1(item.name));
        connect(a, &QAction::triggered, this, [this, word = item.word] { nclRequest(word); });
        if (item.word == R::Qra)
            qra = a;
        else
            linked << a;
    }
    // "QRA" asks who is on the frequency; the others need a link.
    connect(nclMenu_, &QMenu::aboutToShow, this, [this, qra, linked] {
        // The two groups are never enabled together: while monitoring only QRA can be chosen, and
        // in every other link state only the eight remaining words.
        const bool idle = station_.linkState == LinkState::Monitoring;
        qra->setEnabled(idle);
        for (QAction* a : linked)
            a->setEnabled(!idle);
    });
}

void TFormMain::nclRequest(NclHost::Request word)
{
    // The menu's enabling looks only at the link state, so the check for a packet mode has to be
    // made here. In other modes the choice ends without a message.
    if (!IsPacketMode(station_.commMode))
        return;
    NclHost& ncl = core_->ncl();
    using R = NclHost::Request;
    const QString feature = QStringLiteral("NC/L Automatic LAN Feature: ");
    switch (word) {
    case R::Qsp: {
        const std::optional<QString> call
            = station_.prompter.input(QStringLiteral("Send :QSP: for ?"), feature, QString());
        // No answer sends nothing. An empty answer is still an answer and goes out with an empty
        // argument.
        if (call)
            ncl.request(word, call->trimmed().toLatin1());
        return;
    }
    case R::Qbm: {
        const QString path = QFileDialog::getOpenFileName(
            this, feature + QStringLiteral("File to Download ?"), station_.stationDir);
        // The dialog returns an empty path when it is cancelled.
        if (path.isEmpty())
            return;
        if (!QFileInfo::exists(path)) {
            station_.prompter.error(path + QStringLiteral(" does not exist"));
            return;
        }
        // Only the bare name is handed over, without its folder: "/data/files/list.txt" becomes
        // "list.txt".
        ncl.request(word, QFileInfo(path).fileName().toLatin1());
        return;
    }
    case R::Qdb: {
        // The dialog's own overwrite question is switched off because an existing file is refused
        // outright below, so a "yes" there would lead nowhere.
        const QString path = QFileDialog::getSaveFileName(this, feature + QStringLiteral("File to Upload ?"),
            station_.stationDir, QString(), nullptr, QFileDialog::DontConfirmOverwrite);
        if (path.isEmpty())
            return;
        if (QFileInfo::exists(path)) {
            station_.prompter.error(path + QStringLiteral(" File exists"));
            return;
        }
        ncl.request(word, QFileInfo(path).fileName().toLatin1());
        return;
    }
    default:
        // QRA, QIC, QTR, QMH, QSM and QRT take no argument and go out as they are.
        ncl.request(word);
        return;
    }
}

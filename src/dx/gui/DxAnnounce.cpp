/*
 * Builds an outgoing spot from the station's current call and hands it to the sender. The
 * frequency comes from the radio hook, from a typed answer when the radio yields none, or from the
 * dialog when there is no hook. Each way of giving up returns Route::Nothing before the current
 * call is touched or anything is sent.
 */
#include "dx/gui/DxAnnounce.h"

#include "core/Station.h"
#include "dx/gui/TFormDXAlert.h"
#include "platform/Prompter.h"

#include <QPointer>

DxAnnounce::DxAnnounce(Station& station, SpotSender& sender, Hooks hooks, QWidget* dialogParent)
    : station_(station)
    , sender_(sender)
    , hooks_(std::move(hooks))
    , dialogParent_(dialogParent)
{
}

SpotSender::Route DxAnnounce::announceSpot(bool withComment, bool forceAutomatic)
{
    dx::OutgoingSpot spot;
    spot.call = station_.currentCall;
    if (hooks_.radioFrequencyHz) {
        spot.frequencyText = dx::frequencyTextFromHz(hooks_.radioFrequencyHz());
        if (spot.frequencyText.isEmpty()) {
            const std::optional<QString> typed = station_.prompter.input(
                QStringLiteral("Manual Frequency"), QStringLiteral("Frequency [kHz] ?"), QString());
            if (!typed)
                return SpotSender::Route::Nothing;
            spot.frequencyText = dx::withoutControls(typed->trimmed().toLatin1());
        }
        if (withComment && !confirmInDialog(spot))
            return SpotSender::Route::Nothing;
    } else if (!confirmInDialog(spot)) {
        return SpotSender::Route::Nothing;
    }
    if (spot.frequencyText.trimmed().isEmpty())
        return SpotSender::Route::Nothing;
    // The dialog may have changed the call, so it is made current first; the contest report hook
    // then runs with the new call in place.
    makeCurrent(spot.call);
    if (hooks_.contestReport)
        spot.contestReport = hooks_.contestReport();
    return sender_.send(spot, forceAutomatic || station_.settings.automaticDxAlertOnLogging);
}

bool DxAnnounce::confirmInDialog(dx::OutgoingSpot& spot)
{
    // The dialog is made for each use; a parent closed while it is open
    // takes it along.
    QPointer<TFormDXAlert> dialog = new TFormDXAlert(station_, dialogParent_);
    dialog->setFields(spot.call, spot.frequencyText, lastGrid_);
    // The pointer is tested again after exec(), because the dialog may have been destroyed with
    // its parent while it was open, and its fields are read next.
    const bool confirmed = dialog->exec() == QDialog::Accepted && dialog;
    if (confirmed) {
        spot.call = dialog->call();
        spot.frequencyText = dialog->frequencyText();
        spot.comment = dialog->comment();
        lastGrid_ = dialog->grid();
    }
    delete dialog; // nothing when it went with its parent
    return confirmed;
}

void DxAnnounce::makeCurrent(const QByteArray& call)
{
    if (hooks_.setCurrentCall)
        hooks_.setCurrentCall(call);
    else
        station_.currentCall = call;
}

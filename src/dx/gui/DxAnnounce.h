#pragma once
#include "station/SpotSender.h"

#include <QByteArray>
#include <functional>
#include <optional>

struct Station;
class QWidget;

// AnnounceSpot for the windows: the frequency from the radio, or asked for,
// the "DX Alert" dialog when the operator is to check the spot, then the
// sending. Nothing is sent without a frequency or after Cancel.
class DxAnnounce {
public:
    struct Hooks {
        // The radio's frequency in Hz, 0 when it reports none. Empty: no rig
        // control, the dialog always opens.
        std::function<qint64()> radioFrequencyHz;
        // Makes the spotted call the current call everywhere it is shown.
        // Empty: only the station's current call is set.
        std::function<void(const QByteArray&)> setCurrentCall;
        // The contest report when contest mode and "DX spot rprt" are on.
        std::function<std::optional<QByteArray>()> contestReport;
    };

    DxAnnounce(Station& station, SpotSender& sender, Hooks hooks = {}, QWidget* dialogParent = nullptr);

    // `withComment`: the "Auto DX spot and comment" item, which shows the
    // dialog even when the radio gives the frequency. `forceAutomatic`: the
    // manual buttons, which send whatever "Automatic DX Alert on Logging" is.
    SpotSender::Route announceSpot(bool withComment, bool forceAutomatic);

    // The grid field of the last confirmed dialog, offered again next time.
    const QByteArray& lastGrid() const { return lastGrid_; }

private:
    // Runs the dialog; false when cancelled.
    bool confirmInDialog(dx::OutgoingSpot& spot);
    void makeCurrent(const QByteArray& call);

    Station& station_;
    SpotSender& sender_;
    Hooks hooks_;
    QWidget* dialogParent_;
    QByteArray lastGrid_;
};

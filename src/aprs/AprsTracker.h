#pragma once
#include "aprs/AprsParser.h"
#include "aprs/AprsTable.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

struct Station;

namespace aprs {

// How the receive window colours an APRS line.
enum class LineColour { Direct, Indirect, SpecificCall };

// What the window and the station do when a line has been examined. Any hook
// may be left empty.
struct TrackerHooks {
    std::function<void(LineColour)> colourLine;
    // A report from the station's own call: show and enable the own-call indicator.
    std::function<void()> ownCallHeard;
    // A report from the specific APRS call: show and enable its indicator...
    std::function<void()> specificCallHeard;
    // ...and play the "On APRS Specific Call" sound.
    std::function<void()> playSpecificCallSound;
    // The row just written, with the call the list marks as current.
    std::function<void(const Report&, const StoredRow&)> rowStored;
    // After every examined line: "APRS packets from N Stations".
    std::function<void(const QString&)> captionChanged;
};

// The receive-line entry of APRS tracking: the dispatcher passes each
// monitored header line and every idle-state line; positions are filed in
// the table while "APRS Active" is set.
class AprsTracker {
public:
    AprsTracker(Station& station, AprsTable& table);

    void setHooks(TrackerHooks hooks) { hooks_ = std::move(hooks); }
    // The station fills the colour and sound hooks, the APRS window the rest.
    TrackerHooks& hooks() { return hooks_; }
    // The APRS window's "Direct" and "Relayed".
    void setOptions(Options options) { options_ = options; }
    Options options() const { return options_; }

    // The last monitored header line; an empty one leaves the last kept.
    void setHeaderLine(QByteArrayView header);
    QByteArray headerLine() const { return header_; }

    // Examines one completed line; the row filed, if any.
    std::optional<StoredRow> receiveLine(QByteArrayView line);

    // The station of the report just stored (the list's current mark).
    QByteArray currentCall() const { return current_; }

private:
    Station& station_;
    AprsTable& table_;
    TrackerHooks hooks_;
    Options options_;
    QByteArray header_;
    QByteArray current_;
};

} // namespace aprs

/*
 * Turns one received line into a colour, a filed table row and a series of notices to the window.
 * receiveLine parses each line together with the header kept last, so a header must be handed over
 * before the lines that follow it. Colour comes first, then the table row, then the caption, and
 * each hook is tested before it is called.
 */
#include "aprs/AprsTracker.h"

#include "core/Station.h"
#include "platform/Clock.h"

namespace aprs {

namespace {

    // Blanks and case are ignored. An empty call matches nothing, so an unset call in the settings
    // never raises an indicator.
    bool sameCall(const QByteArray& a, const QByteArray& b)
    {
        const QByteArray x = a.trimmed();
        return !x.isEmpty() && x.compare(b.trimmed(), Qt::CaseInsensitive) == 0;
    }

    // The colour a line gets by its form alone, before it is parsed.
    std::optional<LineColour> formColour(QByteArrayView line, const Options& options)
    {
        if (line.isEmpty())
            return std::nullopt;
        if (line[0] == '}')
            return options.relayed ? std::optional(LineColour::Indirect) : std::nullopt;
        if (options.direct && QByteArrayView("!=;@>").contains(line[0]))
            return LineColour::Direct;
        return std::nullopt;
    }

} // namespace

AprsTracker::AprsTracker(Station& station, AprsTable& table)
    : station_(station)
    , table_(table)
{
}

void AprsTracker::setHeaderLine(QByteArrayView header)
{
    // A blank header is skipped, so later lines are still parsed with the previous one.
    if (!header.trimmed().isEmpty())
        header_ = header.toByteArray();
}

std::optional<StoredRow> AprsTracker::receiveLine(QByteArrayView line)
{
    const Settings& s = station_.settings;
    if (!s.aprsActive)
        return std::nullopt;

    const auto report = examineLine(line, header_, options_);
    auto colour = formColour(line, options_);
    // Forms the parser knows beyond the first-character ones (Mic-E) are heard direct.
    if (report && !colour)
        colour = report->kind == Kind::Relayed ? LineColour::Indirect : LineColour::Direct;
    if (colour && hooks_.colourLine)
        hooks_.colourLine(*colour);

    std::optional<StoredRow> stored;
    if (report) {
        if (sameCall(report->call, s.myCallsign) && hooks_.ownCallHeard)
            hooks_.ownCallHeard();
        stored = table_.store(*report, station_.clock.utcNow());
        if (stored) {
            // Moved on only when the row was filed, and before rowStored runs, so the hook already
            // sees the new current call.
            current_ = report->call;
            if (hooks_.rowStored)
                hooks_.rowStored(*report, *stored);
        }
        // Comes after the colour by form, and also when the table stored nothing.
        if (sameCall(s.aprsCall, report->call)) {
            if (hooks_.colourLine)
                hooks_.colourLine(LineColour::SpecificCall);
            if (hooks_.playSpecificCallSound)
                hooks_.playSpecificCallSound();
            if (hooks_.specificCallHeard)
                hooks_.specificCallHeard();
        }
    }
    if (hooks_.captionChanged)
        hooks_.captionChanged(table_.caption());
    return stored;
}

} // namespace aprs

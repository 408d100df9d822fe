/*
 * Cuts "DX de" node lines into fields by fixed columns, after stripping the bytes that would shift
 * those columns. Packet text goes through packetSpotLine() first, and parseSpotLine() expects its
 * input already clean. Calls are reduced to callsign characters before they leave the parser.
 */
#include "dx/SpotParser.h"

#include "core/Callsigns.h"

#include <cmath>

namespace dx {

namespace {

    // Columns [from, to] (1-based, inclusive) of the line, cut at its end.
    QByteArray columns(QByteArrayView line, qsizetype from, qsizetype to)
    {
        if (from > line.size() || to < from)
            return {};
        // A line of 36 characters asked for columns 27 to 39 yields the 10 characters from 27 to
        // 36.
        return line.sliced(from - 1, std::min(to, line.size()) - from + 1).toByteArray();
    }

} // namespace

namespace {
    // A call from a node's column goes into the table and the log check: its
    // first word, with only what a callsign may hold.
    QByteArray spottedCall(const QByteArray& column)
    {
        const QByteArray text = column.trimmed();
        const qsizetype blank = text.indexOf(' ');
        return Callsigns::keepCallCharacters(blank < 0 ? text : text.left(blank));
    }
} // namespace

QByteArray cleanNodeText(QByteArrayView text, bool keepEscape)
{
    QByteArray out;
    out.reserve(text.size());
    for (const char c : text) {
        // The unsigned value keeps bytes from 128 up, which a signed char would make negative and
        // so drop as controls.
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 && !(keepEscape && u == 27))
            continue;
        if (u == 127)
            continue;
        out.append(c);
    }
    return out;
}

bool isSpotLine(QByteArrayView line, int column)
{
    return line.size() > kRingKeyLength && line.indexOf("DX de") == column - 1;
}

ParseResult parseSpotLine(QByteArrayView line, ParsedSpot& spot)
{
    // Resetting clears the previous spot. After a failure the fields read so far remain, so use
    // them only when the result is Spot.
    spot = {};
    if (!isSpotLine(line))
        return ParseResult::NotASpot;
    const qsizetype colon = line.indexOf(':');
    if (colon < 0)
        return ParseResult::NoColon;
    const qsizetype colonColumn = colon + 1;
    // With the colon in column 12, the spotter is read from columns 6 to 11 and the frequency from
    // 13 to 26. A colon in column 26 or later leaves no frequency text and ends as BadFrequency.
    if (colonColumn >= 7)
        spot.spotter = spottedCall(columns(line, 6, colonColumn - 1)).left(10);
    spot.frequencyText = columns(line, colonColumn + 1, 26).trimmed();
    bool ok = false;
    const double kHz = spot.frequencyText.toDouble(&ok);
    // A node never spots a silent or infinite frequency: such a text is noise.
    if (!ok || !std::isfinite(kHz) || kHz <= 0.0 || kHz >= 1e9)
        return ParseResult::BadFrequency;
    spot.kHz = kHz;
    spot.call = spottedCall(columns(line, 27, 39));
    if (spot.call.isEmpty())
        return ParseResult::NoCall;
    spot.comment = columns(line, 40, 70).trimmed();
    spot.time = columns(line, 71, 74).trimmed();
    return ParseResult::Spot;
}

QByteArray packetSpotLine(QByteArrayView receivedLine)
{
    const qsizetype at = receivedLine.indexOf("DX de");
    if (at < 0)
        return {};
    // The escape survives this pass so that its sequence can be found and cut. Other controls are
    // already gone and don't count among the four characters removed; the second pass drops any
    // further escapes.
    QByteArray line = cleanNodeText(receivedLine.sliced(at), true);
    const qsizetype esc = line.indexOf('\x1b');
    if (esc >= 0)
        line.remove(esc, 4);
    return cleanNodeText(line);
}

QByteArray digitalModeInComment(QByteArrayView comment)
{
    const QByteArray upper = comment.toByteArray().toUpper();
    if (upper.contains("RTTY"))
        return "RTTY";
    if (upper.contains("PSK31") || upper.contains("PSK-31"))
        return "PSK31";
    if (upper.contains("PSK63") || upper.contains("PSK-63"))
        return "PSK63";
    return {};
}

} // namespace dx

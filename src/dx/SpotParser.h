#pragma once
#include <QByteArray>
#include <QByteArrayView>

namespace dx {

// The fields of one "DX de" node line, columns counted from 1.
struct ParsedSpot {
    QByteArray spotter; // columns 6 to the first ":", at most 10 characters
    QByteArray frequencyText; // after the ":" up to column 26
    double kHz = 0.0;
    QByteArray call; // columns 27 to 39
    QByteArray comment; // columns 40 to 70
    QByteArray time; // columns 71 to 74
};

enum class ParseResult { Spot, NotASpot, NoColon, BadFrequency, NoCall };

inline constexpr int kRingKeyLength = 35;

// Node text with NUL and control characters dropped (the escape is kept when
// asked, so that the packet entry can cut its sequence whole).
QByteArray cleanNodeText(QByteArrayView text, bool keepEscape = false);

// A line counts as a spot when it is longer than 35 characters and its first
// "DX de" starts at `column` (1-based).
bool isSpotLine(QByteArrayView line, int column = 1);

// Splits a spot line; `line` must already be clean.
ParseResult parseSpotLine(QByteArrayView line, ParsedSpot& spot);

// The packet stream's spot line: everything before the first "DX de" cut,
// four characters from the first escape removed, controls dropped. Empty when
// the line holds no "DX de".
QByteArray packetSpotLine(QByteArrayView receivedLine);

// The digital mode a spot's comment names, for the mode follow-up: "RTTY",
// "PSK31" or "PSK63"; empty for none.
QByteArray digitalModeInComment(QByteArrayView comment);

} // namespace dx

#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <optional>

// APRS reports as the TNC's monitor shows them: the header line of the last
// monitored frame ("Q1ABC>APRS,WIDE1-1 <UI>:") and the text lines after it.
namespace aprs {

// The source call of a monitored header line: between the last blank before
// the first ">" and that ">", cut at the first "*". Empty when there is none.
QByteArray sourceCall(QByteArrayView headerLine);
// The destination field of a header line (after the first ">", up to "," or
// a blank), which Mic-E positions carry their latitude in.
QByteArray destination(QByteArrayView headerLine);

enum class Kind { Position, PositionWithTime, Object, Status, Relayed };
enum class Encoding { Plain, Compressed, MicE };

// One recognised position report.
struct Report {
    Kind kind = Kind::Position;
    Encoding encoding = Encoding::Plain;
    QByteArray call; // the station, or the object's name (at most 10)
    QByteArray gateway; // the station heard, when it is not `call`; else empty
    QByteArray latitude; // "3455.20S": degrees and minutes, two decimals, hemisphere
    QByteArray longitude; // "13835.50E"
    double latitudeDegrees = 0; // north positive
    double longitudeDegrees = 0; // east positive
    QByteArray symbol; // table character and code character
    QByteArray comment; // trimmed, no control characters, at most 40
};

// Which forms are examined (the APRS window's "Direct" and "Relayed").
struct Options {
    bool direct = true;
    bool relayed = true;
};

// Examines one received line against the last monitored header line. Never
// reads past the end of the line; nullopt for anything that is not a report
// with a position.
std::optional<Report> examineLine(QByteArrayView line, QByteArrayView headerLine, Options options = {});

} // namespace aprs

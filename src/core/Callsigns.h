#pragma once
#include "core/CommMode.h"
#include "core/TncModel.h"

#include <QByteArray>
#include <QByteArrayList>

// Callsign handling shared by many features: monitored packet headers,
// cleaning a captured word, base calls and AMTOR selective calls.
namespace Callsigns {

// A monitored packet header line, by the shape the model reports it in.
bool IsHeaderLine(const QByteArray& line, TncModel model);
// Whether a header was heard on the HF port.
bool isHfHeader(const QByteArray& line, TncModel model, CommMode mode);
// The source call of a header: the word before its first ">", cut at "*",
// at most 10 characters.
QByteArray HeaderSourceCall(const QByteArray& header);

// Cleans text captured from received lines into a callsign: capture
// delimiters are stripped and cut at, the first word is the call ("G4ABC VIA
// N0DE" gives G4ABC), and only A-Z, 0-9, "/" and "-" are kept (upper case,
// at most 30 characters).
QByteArray CleanCapturedCall(const QByteArray& captured);
// Only what a callsign may hold: A-Z, 0-9, "/" and "-", upper case.
QByteArray keepCallCharacters(const QByteArray& text);
// A connect path or a list of calls ("G4ABC V N0DE", "G4ABC,G9XYZ"): each
// call is cleaned as keepCallCharacters does, the separators stay (a run of
// blanks becomes one space, commas are kept). Cut to maxLength characters
// when one is given, with no blank left at either end.
QByteArray cleanCallPath(const QByteArray& text, qsizetype maxLength = -1);
// A selective call as the AMTOR call sends it: A-Z, 0-9 and "*" (which
// stands for a character of the call that has no SELCAL letter), upper case.
QByteArray keepSelcalCharacters(const QByteArray& text);
// The call without SSID; of "call/suffix" the longer side.
QByteArray BaseCallsign(const QByteArray& call);
// Empty, or holding "--" or "_".
bool IsBadCall(const QByteArray& call);
// The 4-character AMTOR selective call derived from a callsign.
QByteArray MakeSelcal(const QByteArray& call);

} // namespace Callsigns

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

// Cleans a word captured from received text into a callsign: capture
// delimiters are stripped and cut at, and only A-Z, 0-9, "/" and "-" are
// kept (upper case, at most 30 characters).
QByteArray CleanCapturedCall(const QByteArray& captured);
// Only what a callsign may hold: A-Z, 0-9, "/" and "-", upper case.
QByteArray keepCallCharacters(const QByteArray& text);
// The call without SSID; of "call/suffix" the longer side.
QByteArray BaseCallsign(const QByteArray& call);
// Empty, or holding "--" or "_".
bool IsBadCall(const QByteArray& call);
// The 4-character AMTOR selective call derived from a callsign.
QByteArray MakeSelcal(const QByteArray& call);

} // namespace Callsigns

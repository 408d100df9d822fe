#pragma once
// The text forms of configuration values. Every parser returns nullopt for a
// text it cannot convert; the caller then leaves the setting as it was.
#include "config/Settings.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace ConfigFormat {

// Decimal with an optional sign, or "$" / "0x" followed by 1 to 8 hex digits
// (taken as a 32-bit pattern, so "$FFFFFFFF" is -1). Spaces around are ignored.
std::optional<int> parseInt(QByteArrayView text);
QByteArray formatInt(int value);

// An integer: 0 is false, any other integer true.
std::optional<bool> parseBool(QByteArrayView text);
QByteArray formatBool(bool value);

// A decimal number; infinities and NaN are refused.
std::optional<double> parseReal(QByteArrayView text);
// Two decimals, right-aligned in at least five characters ("40.00", " 5.00").
QByteArray formatReal(double value);

// A colour name of the usual palette ("clRed", "clBtnFace", matched without
// regard to case), or a number as parseInt takes it but over the full
// unsigned 32-bit range.
std::optional<ColourValue> parseColour(QByteArrayView text);
// The colour's name when it has one, else "$" and eight hex digits.
QByteArray formatColour(ColourValue value);
// The name of a colour value, or an empty array.
QByteArray colourName(ColourValue value);

// Colours outside the "Colours" section: the decimal form of the 32-bit value
// as a signed integer (system colours are negative).
std::optional<ColourValue> parseIntColour(QByteArrayView text);
QByteArray formatIntColour(ColourValue value);

// The Icom CI-V address: two upper-case hex digits; read back as 1 to 4 hex
// digits (a value that fits in 16 bits).
std::optional<int> parseIcomAddress(QByteArrayView text);
QByteArray formatIcomAddress(int value);

// A band table row: "name,limit in Hz,flag below,flag above", the limit with
// one decimal right-aligned in eleven characters ("20, 14150000.0,Y,Y").
// Reading changes only the fields that are present and convertible; a limit
// that begins with "0" leaves the stored limit unchanged.
void parseBand(QByteArrayView text, BandRow& row);
QByteArray formatBand(const BandRow& row);

// "Various Parameters": single-character options by position.
// 1: MFJ-1278 VHF radio port ("1", else port 2); 2: MFJ-1278 CW mode digit;
// 4: "0" KAM, else KAM XL; 5: KAM VHF port ("1", else port 2);
// 6: "1" when the PK-232 has no battery.
void decodeVariousParameters(const QByteArray& text, Settings& settings);
// The stored string with the positions that mirror settings (1, 4, 5, 6)
// brought up to date; every other position is kept as it was read.
QByteArray encodeVariousParameters(const Settings& settings);

// Only the file name of a stored path (after the last "/" or "\").
QString fileNameOnly(const QString& path);

} // namespace ConfigFormat

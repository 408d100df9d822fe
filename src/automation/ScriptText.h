#pragma once
#include <QByteArray>
#include <QString>

// Text that a script hands the station. The station's bytes are Latin-1:
// each byte is the character of the same code, both ways. A script's text is
// checked whole before any of it is used, so a refused call changes nothing.
namespace scripttext {

// Longer text is refused, never cut: no control, no transmission needs more.
inline constexpr qsizetype kMaxLength = 65536;

enum class Use {
    Typed, // keys for the transmit window: line ends, Tab and Backspace too
    Field, // the text of a control: line ends and Tab too
    Path, // a file name: any character but control characters
};

// Empty when the text may be used that way; otherwise what is wrong with it.
QString problem(const QString& text, Use use);

// Text checked for Typed or Field as the station's bytes (Latin-1).
QByteArray toStationBytes(const QString& text);
QString fromStationBytes(const QByteArray& bytes);

// Text checked for Typed as the keys that type it, one byte each: a line
// end (CR, LF or CR LF) is the Return key's CR.
QByteArray typedKeys(const QString& text);

} // namespace scripttext

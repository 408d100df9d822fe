#pragma once
#include "core/CommMode.h"
#include "tnc/TncCommandSet.h"

#include <QByteArray>

// Pieces the command families share.
namespace commands {

// A control character: ctrl('C') is Ctrl-C.
inline QByteArray ctrl(char letter)
{
    return QByteArray(1, static_cast<char>(letter - '@'));
}

inline bool isAmtor(CommMode m)
{
    return m == CommMode::AmtorMonitor || m == CommMode::AmtorStandby;
}

inline bool isRtty(CommMode m)
{
    return m == CommMode::Baudot || m == CommMode::Ascii;
}

inline QByteArray num(int n)
{
    return QByteArray::number(n);
}

// Speeds go to the TNC with at most their stated number of digits.
inline QByteArray digits(int n, int width)
{
    return QByteArray::number(n).left(width);
}

// Converse mode: CONVERS in packet; the AEA and MFJ TNCs also take "K" to
// go back to the keyboard modes (Baudot, Pactor, CW, ASCII).
TncScript converse(const TncContext& c, bool keyboardK);

// The packet port parameters in the order the TNCs take them: the baud rate
// first on VHF, last on HF.
void appendPacketLines(TncScript& s, bool vhf, const QByteArray& baudLine, const TncOptions& o);

} // namespace commands

#pragma once
#include <QString>

// The communication mode: one value for the whole station.
enum class CommMode : int {
    PacketVhf = 0,
    PacketHf = 1,
    Baudot = 2,
    AmtorMonitor = 3,
    AmtorStandby = 4,
    Pactor = 5,
    Cw = 6,
    Ascii = 7,
    Signal = 8,
    Navtex = 9,
    Gtor = 10,
    Ssb = 11,
    Psk = 12,
    Fm = 13,
    Lsb = 14,
    Usb = 15,
};

inline bool IsPacketMode(CommMode m)
{
    return m == CommMode::PacketVhf || m == CommMode::PacketHf;
}

// Display name for the status bar and captions. pskSpeed is 31, 63 or 125.
QString modeDisplayName(int mode, int pskSpeed = 31);
inline QString modeDisplayName(CommMode m, int pskSpeed = 31)
{
    return modeDisplayName(static_cast<int>(m), pskSpeed);
}

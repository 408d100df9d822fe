/*
 * Maps a mode number, with the PSK speed where it matters, to its display text. It takes a plain
 * int, so a number outside the enum is possible and gets a placeholder.
 */
#include "core/CommMode.h"

QString modeDisplayName(int mode, int pskSpeed)
{
    switch (mode) {
    case 0:
        return QStringLiteral("Packet VHF");
    case 1:
        return QStringLiteral("Packet HF");
    case 2:
        return QStringLiteral("Baudot");
    case 3:
        return QStringLiteral("AMTOR");
    case 4:
        return QStringLiteral("AMTOR Standby");
    case 5:
        return QStringLiteral("Pactor");
    case 6:
        return QStringLiteral("CW");
    case 7:
        return QStringLiteral("ASCII");
    case 8:
        return QStringLiteral("Signal");
    case 9:
        return QStringLiteral("NAVTEX");
    case 10:
        return QStringLiteral("Gtor");
    case 11:
        return QStringLiteral("SSB");
    case 12:
        if (pskSpeed == 125)
            return QStringLiteral("PSK125");
        // Any speed other than 125 or 63 shows as PSK31.
        return pskSpeed == 63 ? QStringLiteral("PSK63") : QStringLiteral("PSK31");
    case 13:
        return QStringLiteral("FM");
    // Both sidebands share the text of mode 11, so the name cannot be turned back into a mode.
    case 14:
    case 15:
        return QStringLiteral("SSB");
    default:
        return QStringLiteral("XX-XX");
    }
}

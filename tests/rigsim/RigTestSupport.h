#pragma once
#include <QByteArray>
#include <ostream>

// Bytes in a failure read as text with the control bytes in hex.
inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << '"';
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && c != '\\')
            *os << c;
        else
            *os << "\\x"
                << "0123456789abcdef"[u >> 4] << "0123456789abcdef"[u & 0x0F];
    }
    *os << '"';
}

// "FE FE 33 E0 03 FD" as bytes.
inline QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

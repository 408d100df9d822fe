#pragma once
#include "rigsim/RigSimulator.h"

#include <QByteArray>
#include <ostream>
#include <utility>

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

// A simulated radio fed bytes directly, on a clock the test moves.
struct SimulatedRig {
    explicit SimulatedRig(RigSimulator::Protocol protocol, quint8 address = RigSimulator::kDefaultIcomAddress)
        : sim(protocol, address)
    {
        sim.setOutput([this](const QByteArray& b) { out += b; });
        sim.setClock([this] { return now; });
    }
    // What the radio answers to `bytes`.
    QByteArray send(const QByteArray& bytes)
    {
        out.clear();
        sim.input(bytes);
        return std::exchange(out, {});
    }

    RigSimulator sim;
    QByteArray out;
    qint64 now = 0;
};

#pragma once
#include "rigsim/RigState.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <functional>
#include <random>

// The behaviour of the simulated transceiver, independent of the
// pseudo-terminal: bytes from the controller go to input(), what the radio
// sends comes out through the output callback.
//
// Kenwood: text commands ending in ";". Reads are answered, settings are not,
// anything the radio does not know is "?;".
//
// Icom CI-V: frames FE FE to from command [data] FD. The radio answers the
// address the frame came from; frames for another address are passed over.
// The bus is one wire, so every byte the controller sends comes straight back
// to it, before any answer, even while the radio is switched off. In
// transceive mode a frequency the radio takes by itself (a scan step, the
// knob) is sent to everyone (address 00).
//
// A scan steps through the memories every scanStepMs() of the clock; call
// tick() now and then to let it run.
class RigSimulator {
public:
    enum class Protocol { Kenwood, Icom };
    using Output = std::function<void(const QByteArray&)>;
    using Changed = std::function<void()>;
    // Milliseconds, only ever growing.
    using Clock = std::function<qint64()>;

    static constexpr quint8 kDefaultIcomAddress = 0x33;
    // Icom frequencies are ten digits.
    static constexpr qint64 kMaxFrequency = 9999999999;
    // The model the Kenwood identifies itself as ("ID019;").
    static constexpr int kKenwoodModel = 19;

    explicit RigSimulator(Protocol protocol, quint8 icomAddress = kDefaultIcomAddress);
    RigSimulator(const RigSimulator&) = delete;
    RigSimulator& operator=(const RigSimulator&) = delete;

    void setOutput(Output out) { out_ = std::move(out); }
    // Called after every change of the state.
    void setChanged(Changed changed) { changed_ = std::move(changed); }
    void setClock(Clock clock);
    void setScanStepMs(int ms) { scanStepMs_ = ms; }
    int scanStepMs() const { return scanStepMs_; }
    void setTransceive(bool on) { transceive_ = on; }
    bool transceive() const { return transceive_; }
    void setSeed(quint32 seed) { random_.seed(seed); }

    Protocol protocol() const { return protocol_; }
    quint8 icomAddress() const { return address_; }
    const RigState& state() const { return state_; }
    // The state as one line of JSON (RigState::toJson()).
    QByteArray stateJson() const;

    // Bytes from the controller.
    void input(const QByteArray& bytes);
    // Lets a running scan take the steps that are due.
    void tick();

    // A control command for tests and the demo (any case): "on", "off",
    // "garbage", "tune HZ", "mode NAME", "state". The answer is "ok", the
    // state's JSON, or a line starting "error:".
    QByteArray control(const QByteArray& line);

    // What the operator does at the radio.
    void switchOn(bool on);
    // Turns the knob to `hz`: false while the radio is off or for a frequency
    // it cannot show.
    bool tune(qint64 hz);
    bool turnModeKnob(RigMode mode);
    // A burst of noise on the line. Kenwood: random bytes without ";", then a
    // 300-character answer that never ends. Icom: random bytes, then a frame
    // that never ends.
    void sendGarbage();

private:
    void send(const QByteArray& bytes)
    {
        if (out_ && !bytes.isEmpty())
            out_(bytes);
    }
    // Runs `change` and reports a change of the state.
    template <typename F> void changing(F&& change);

    void kenwoodByte(char c);
    void kenwoodCommand(const QByteArray& command);
    QByteArray kenwoodFrequency(RigVfo which) const;

    void icomByte(quint8 b);
    void icomFrame(const QByteArray& frame);
    void icomCommand(quint8 from, quint8 command, const QByteArray& data);
    QByteArray icomFrameTo(quint8 to, quint8 command, const QByteArray& data = {}) const;
    void icomTransceive(quint8 command, const QByteArray& data);

    void answer(const QByteArray& bytes) { answers_ += bytes; }
    qint64 now() const { return clock_(); }

    Protocol protocol_;
    quint8 address_;
    RigState state_;
    Output out_;
    Changed changed_;
    Clock clock_;
    QElapsedTimer elapsed_;
    bool transceive_ = true;
    int scanStepMs_ = 1000;
    qint64 lastScanStep_ = 0;
    std::mt19937 random_ { 1 };
    // Answers gathered while one block of input is read, sent after it.
    QByteArray answers_;

    // Kenwood: the command being received; an overlong one is answered "?;"
    // at its ";".
    QByteArray command_;
    bool overlong_ = false;

    // Icom: the FE bytes seen before a frame, and the frame after them.
    int preamble_ = 0;
    bool inFrame_ = false;
    QByteArray frame_;
};

// Packed BCD, the least significant pair of digits first: 14070100 Hz is
// 00 01 07 14 00.
QByteArray icomFrequencyBytes(qint64 hz);
// The frequency of five such bytes; -1 when they are not five BCD bytes.
qint64 icomFrequencyFromBytes(const QByteArray& bytes);

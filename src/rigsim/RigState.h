#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <optional>
#include <vector>

enum class RigMode { Lsb, Usb, Am, Cw, Rtty, Fm };
enum class RigVfo { A, B };

// "LSB", "USB", "AM", "CW", "RTTY", "FM".
QByteArray rigModeName(RigMode mode);
// The mode of a name (any case); empty for a name the radio has no mode for.
std::optional<RigMode> rigModeFromName(QByteArrayView name);

// What the radio's front panel holds; frequencies in whole hertz.
//
// The radio works on the selected VFO, or in memory mode on the memory
// channel. A scan steps through the memory channels, so starting one puts the
// radio in memory mode, and stopping it leaves it on the channel it reached.
// Setting the working frequency (from the controller or the knob) ends the
// scan and memory mode: the selected VFO takes the frequency, the memories
// stay as they are.
struct RigState {
    bool on = true;
    qint64 vfoA = 14070000;
    qint64 vfoB = 7035000;
    RigVfo vfo = RigVfo::A;
    bool memoryMode = false;
    int memoryChannel = 0; // index into memories
    bool scanning = false;
    RigMode mode = RigMode::Usb;
    std::vector<qint64> memories { 1838000, 3580000, 7035000, 10142000, 14070000, 18100000, 21070000,
        24920000, 28120000, 50290000 };
    // How often the radio was asked to announce its frequency.
    int spoken = 0;

    bool operator==(const RigState&) const = default;

    qint64 vfoFrequency(RigVfo which) const { return which == RigVfo::A ? vfoA : vfoB; }
    // The frequency the radio works on.
    qint64 frequency() const;

    void setWorkingFrequency(qint64 hz);
    void setVfoFrequency(RigVfo which, qint64 hz);
    // Selecting a VFO leaves memory mode and ends a scan.
    void selectVfo(RigVfo which);
    void enterMemoryMode();
    void startScan();
    void stopScan() { scanning = false; }
    void stepScan();

    // One object: on, frequency, mode, vfo, vfoA, vfoB, memoryMode,
    // memoryChannel (counted from 1, as the radio shows it), scanning,
    // memories, spoken.
    QJsonObject toJson() const;
};

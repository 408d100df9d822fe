#pragma once
#include "tncsim/AirFrame.h"

#include <QByteArray>
#include <QDateTime>
#include <QTimer>
#include <functional>
#include <map>

// The behaviour of the simulated TNC, independent of the pseudo-terminal.
// Converse mode echoes what is typed; Ctrl-C goes to the "cmd:" prompt. The
// command words of all seven models are accepted (mode entries, packet
// settings, port selections).
//
// Alone, a connect request is answered at once with a connect report and a
// greeting, a disconnect with its report. On a radio channel (attachChannel)
// the TNC is the station MYCALL: converse text goes out as frames (connected
// text to the linked station, else UI frames to the UNPROTO address), frames
// of others are shown as received text or under the model's monitor header,
// and connects and disconnects reach the called station.
//
// On the AEA models "X" keys the transmitter in an HF keyboard mode and
// goes to converse mode; what is typed then is on the air until "R" or
// Ctrl-D returns to receive.
class TncSimulator {
public:
    using Output = std::function<void(const QByteArray&)>;
    using Transmit = std::function<void(const AirFrame&)>;
    using Clock = std::function<QDateTime()>;

    explicit TncSimulator(QByteArray model = "PK232");
    TncSimulator(const TncSimulator&) = delete;
    TncSimulator& operator=(const TncSimulator&) = delete;

    void setOutput(Output out) { out_ = std::move(out); }

    // Bytes from the station.
    void input(const QByteArray& bytes);
    // On-air traffic from the scenario: shown as a received line.
    void airLine(const QByteArray& text);

    // Puts the TNC on a channel; `transmit` carries its frames to the others.
    void attachChannel(Transmit transmit) { transmit_ = std::move(transmit); }
    bool onChannel() const { return bool(transmit_); }
    // A frame heard on the channel.
    void receiveFrame(const AirFrame& frame);
    // The channel itself is gone: a link over it is lost.
    void channelLost();
    // How long a connect request waits for its answer.
    void setConnectTimeoutMs(int ms) { connectTimeoutMs_ = ms; }
    // The clock of the TNC's monitor time stamps.
    void setClock(Clock clock) { clock_ = std::move(clock); }

    // The station's call on the channel: the first word of MYCALL.
    QByteArray call() const;
    bool inCommandMode() const { return command_; }
    bool connected() const { return !connectedTo_.isEmpty(); }
    bool keyed() const { return keyed_; }
    // Whether the station sent text containing `text` (any case) while
    // connected or keyed, since the last forgetHeard().
    bool heard(const QByteArray& text) const;
    void forgetHeard() { heard_.clear(); }
    QByteArray setting(const QByteArray& name) const;
    void setSetting(const QByteArray& name, const QByteArray& value) { settings_[name.toUpper()] = value; }

private:
    void send(const QByteArray& bytes)
    {
        if (out_)
            out_(bytes);
    }
    void prompt();
    void runCommand(const QByteArray& line);
    void converse(char c);
    void sendFrameText();
    void transmit(AirFrame::Kind kind, const QByteArray& to, const QByteArray& text = {});
    void startConnect(const QByteArray& call);
    void connectFailed();
    void linkEnded(const QByteArray& report);
    void takeConnectRequest(const AirFrame& frame);
    bool monitoring() const;
    void monitor(const AirFrame& frame);
    QByteArray monitorHeader(const AirFrame& frame) const;

    QByteArray model_;
    Output out_;
    Transmit transmit_;
    Clock clock_;
    bool command_ = false;
    bool echo_ = true;
    bool keyed_ = false;
    QByteArray commandLine_;
    std::map<QByteArray, QByteArray> settings_;
    QByteArray connectedTo_;
    QByteArray heard_;
    // On a channel: the call being connected to, the text of the frame being
    // typed, and lines typed while the connect is pending.
    QByteArray connectingTo_;
    QByteArray frameText_;
    QByteArray held_;
    QTimer connectTimer_;
    int connectTimeoutMs_ = 2000;
};

#pragma once
#include <QByteArray>
#include <functional>
#include <map>

// The behaviour of the simulated TNC, independent of the pseudo-terminal.
// Converse mode echoes what is typed; Ctrl-C goes to the "cmd:" prompt. The
// command words of all seven models are accepted (mode entries, packet
// settings, port selections); a connect request is answered at once with a
// connect report and a greeting, a disconnect with its report.
class TncSimulator {
public:
    using Output = std::function<void(const QByteArray&)>;

    explicit TncSimulator(QByteArray model = "PK232");
    void setOutput(Output out) { out_ = std::move(out); }

    // Bytes from the station.
    void input(const QByteArray& bytes);
    // On-air traffic from the scenario: shown as a received line.
    void airLine(const QByteArray& text);

    bool inCommandMode() const { return command_; }
    // Whether the station sent text containing `text` (any case) while
    // connected, since the last forgetHeard().
    bool heard(const QByteArray& text) const;
    void forgetHeard() { heard_.clear(); }
    QByteArray setting(const QByteArray& name) const;

private:
    void send(const QByteArray& bytes)
    {
        if (out_)
            out_(bytes);
    }
    void prompt();
    void runCommand(const QByteArray& line);

    QByteArray model_;
    Output out_;
    bool command_ = false;
    bool echo_ = true;
    QByteArray commandLine_;
    std::map<QByteArray, QByteArray> settings_;
    QByteArray connectedTo_;
    QByteArray heard_;
};

#include "tncsim/TncSimulator.h"

#include <QList>

TncSimulator::TncSimulator(QByteArray model)
    : model_(std::move(model))
{
    settings_["MYCALL"] = "NOCALL";
}

QByteArray TncSimulator::setting(const QByteArray& name) const
{
    auto it = settings_.find(name.toUpper());
    return it == settings_.end() ? QByteArray() : it->second;
}

void TncSimulator::prompt()
{
    send("\r\ncmd:");
}

void TncSimulator::airLine(const QByteArray& text)
{
    send(text + "\r\n");
}

void TncSimulator::input(const QByteArray& bytes)
{
    for (char c : bytes) {
        if (c == 3) {
            command_ = true;
            commandLine_.clear();
            prompt();
            continue;
        }
        if (!command_) {
            if (echo_)
                send(c == '\r' ? QByteArray("\r\n") : QByteArray(1, c));
            continue;
        }
        if (c == '\r') {
            const QByteArray line = commandLine_;
            commandLine_.clear();
            runCommand(line.trimmed());
        } else if (c == '\n') {
            // ignored, as by a real TNC
        } else if (c == 8 || c == 127) {
            if (!commandLine_.isEmpty()) {
                commandLine_.chop(1);
                send("\b \b");
            }
        } else if (commandLine_.size() < 256) {
            commandLine_.append(c);
            send(QByteArray(1, c));
        }
    }
}

void TncSimulator::runCommand(const QByteArray& line)
{
    send("\r\n");
    if (line.isEmpty()) {
        send("cmd:");
        return;
    }
    const QList<QByteArray> words = line.split(' ');
    const QByteArray verb = words.first().toUpper();
    const QByteArray rest = line.mid(words.first().size()).trimmed();

    if (verb == "K" || verb == "CONV" || verb == "CONVERSE" || verb == "T" || verb == "TRANS") {
        command_ = false;
        return;
    }
    if (verb == "MYCALL" || verb == "MY" || verb == "ECHO" || verb == "DAY" || verb == "DAYTIME"
        || verb == "MONITOR" || verb == "M" || verb == "HBAUD" || verb == "PACLEN" || verb == "MAXFRAME"
        || verb == "CFROM" || verb == "CMSG" || verb == "USERS" || verb == "BTEXT" || verb == "UNPROTO") {
        const QByteArray key = verb == "MY" ? QByteArray("MYCALL") : verb == "M" ? QByteArray("MONITOR") : verb;
        if (rest.isEmpty()) {
            send(key + " " + setting(key) + "\r\ncmd:");
        } else {
            if (key == "ECHO")
                echo_ = rest.toUpper() != "OFF";
            settings_[key] = rest.toUpper();
            send("cmd:");
        }
        return;
    }
    if (verb == "VERSION" || verb == "VER") {
        send("Halvix simulated " + model_ + " TNC\r\ncmd:");
        return;
    }
    send("?EH\r\ncmd:");
}

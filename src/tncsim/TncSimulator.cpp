/*
 * Plays a TNC for the station: input() takes its bytes one at a time and every answer leaves
 * through send(). command_ decides whether a byte is edited into commandLine_ for runCommand(), or
 * is converse text to be echoed. connectedTo_ holds the linked call and is empty without a link;
 * both runCommand() and a scenario's airLine() change it. While linked, converse text is also
 * collected in heard_, which heard() searches until forgetHeard() empties it.
 */
#include "tncsim/TncSimulator.h"

#include <QList>

TncSimulator::TncSimulator(QByteArray model)
    : model_(std::move(model))
{
    settings_["MYCALL"] = "NOCALL";
}

QByteArray TncSimulator::setting(const QByteArray& name) const
{
    // Names are stored in upper case, so the lookup must be too; an unknown name gives an empty
    // value.
    auto it = settings_.find(name.toUpper());
    return it == settings_.end() ? QByteArray() : it->second;
}

bool TncSimulator::heard(const QByteArray& text) const
{
    return !text.isEmpty() && heard_.toUpper().contains(text.toUpper());
}

void TncSimulator::prompt()
{
    send("\r\ncmd:");
}

void TncSimulator::airLine(const QByteArray& text)
{
    // A played connect or disconnect report changes the link as a real one would.
    if (text.startsWith("*** CONNECTED to ")) {
        // The prefix is 17 characters long, so the call starts at index 17.
        connectedTo_ = text.mid(17).trimmed();
        command_ = false;
    } else if (text.startsWith("*** DISCONNECTED")) {
        connectedTo_.clear();
        command_ = true;
        send(text + "\r\ncmd:");
        return;
    }
    send(text + "\r\n");
}

void TncSimulator::input(const QByteArray& bytes)
{
    for (char c : bytes) {
        // Ctrl-C works in both modes and drops a half-typed command, but it does not end the link.
        if (c == 3) {
            command_ = true;
            commandLine_.clear();
            prompt();
            continue;
        }
        if (!command_) {
            if (!connectedTo_.isEmpty()) {
                heard_.append(c);
                // Only the newest 4096 bytes are kept, so a long session cannot grow the buffer
                // without end.
                if (heard_.size() > 4096)
                    heard_.remove(0, heard_.size() - 4096);
            }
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
                // Step back, overwrite with a space, step back again: this wipes the character
                // from the terminal.
                send("\b \b");
            }
        } else if (commandLine_.size() < 256) {
            commandLine_.append(c);
            send(QByteArray(1, c));
        }
    }
}

namespace {
// The command words the station sends to the seven models.
const char* const kVocabulary[] = { "PACKET", "HB", "PACLEN", "MAXF", "MAXFRAME", "VHF", "HF", "BAUDOT",
    "RTTY", "RB", "AB", "ASC", "WI", "SH", "RXR", "TXR", "INV", "FS", "RXI", "TXI", "RI", "TI", "USOS",
    "UNSH", "ALIST", "LAMTOR", "AMTOR", "LISTEN", "PTLIST", "PTLISTEN", "PACTOR", "PTC", "PTS", "MORSE", "CW",
    "MSP", "ASCII", "SIGNAL", "NAVTEX", "MODE", "MON", "MONITOR", "MCOM", "MB", "MA", "MBX", "MAIL",
    "MAILBOX", "MCON", "USERS", "BEACON", "MYMAIL", "MYPBBS", "CFROM", "CMSG", "BUDLIST", "BUDCALLS",
    "LCALLS", "DAY", "DAYTIME", "TC", "R", "X", "FEC", "ARQ", "GTOR", "ACHANGE", "CHANGE", "CS", "CST", "ST",
    "MH", "L", "N", "OP", "AUTOTRACK", "RADIO", "EXIT", "QRT", "SYSOP", "ECHO", "MYCALL", "MY", "M", "BTEXT",
    "UNPROTO", "UNP", "CONVERS", "CONV", "K", "T", "TRANS", "D", "DISCONNECT", "C", "CONNECT", "VERSION",
    "VER", "RESTART", "XFLOW", "AUTOLF" };

bool known(const QByteArray& verb)
{
    // The match is exact, so a short form is accepted only if it is listed itself, and the verb
    // must already be in upper case.
    for (const char* w : kVocabulary)
        if (verb == w)
            return true;
    return false;
}
} // namespace

void TncSimulator::runCommand(const QByteArray& line)
{
    send("\r\n");
    if (line.isEmpty()) {
        send("cmd:");
        return;
    }
    // Port and stream selections: "|A", "~A", "~1A".
    if (line.startsWith('|') || line.startsWith('~')) {
        settings_["PORT"] = line;
        send("cmd:");
        return;
    }
    const QList<QByteArray> words = line.split(' ');
    const QByteArray verb = words.first().toUpper();
    const QByteArray rest = line.mid(words.first().size()).trimmed();

    if (verb == "K" || verb == "CONV" || verb == "CONVERS" || verb == "T" || verb == "TRANS") {
        // No prompt follows, because the next bytes are converse text.
        command_ = false;
        return;
    }
    // Without a call this is skipped, and the word, being in the vocabulary, just gets a new
    // prompt.
    if ((verb == "C" || verb == "CONNECT") && !rest.isEmpty()) {
        const QByteArray call = rest.split(' ').first().toUpper();
        command_ = false;
        connectedTo_ = call;
        send("*** CONNECTED to " + call + "\r\n");
        send("Welcome to " + call + ", a simulated station. Type text; it comes back.\r\n");
        return;
    }
    if (verb == "D" || verb == "DISCONNECT") {
        // The report appears only if there was a link; the prompt comes either way.
        if (!connectedTo_.isEmpty())
            send("*** DISCONNECTED\r\n");
        connectedTo_.clear();
        send("cmd:");
        return;
    }
    if (verb == "VERSION" || verb == "VER") {
        send("Halvix simulated " + model_ + " TNC\r\ncmd:");
        return;
    }
    if (!known(verb)) {
        send("?EH\r\ncmd:");
        return;
    }
    // Short and long names share one entry: "my k1abc" stores K1ABC under MYCALL, and a later "MY"
    // answers "MYCALL K1ABC".
    const QByteArray key = verb == "MY" ? QByteArray("MYCALL") : verb == "M" ? QByteArray("MONITOR") : verb;
    if (rest.isEmpty()
        && (key == "MYCALL" || key == "ECHO" || key == "MONITOR" || key == "HB" || key == "USERS")) {
        send(key + " " + setting(key) + "\r\ncmd:");
        return;
    }
    // A bare ECHO has already been answered above, so there is an argument here, and any argument
    // except OFF turns the echo on.
    if (key == "ECHO")
        echo_ = rest.toUpper() != "OFF";
    if (!rest.isEmpty())
        settings_[key] = rest.toUpper();
    if (key == "MH")
        send("W1AW      15-Dec-26 07:58:10\r\nN0CALL*   15-Dec-26 07:40:02\r\n");
    // These two reports go out ahead of the common prompt at the end.
    if (key == "CS" || key == "CST" || key == "ST")
        send(connectedTo_.isEmpty() ? QByteArray("Link state is: DISCONNECTED\r\n")
                                    : "Link state is: CONNECTED to " + connectedTo_ + "\r\n");
    send("cmd:");
}

/*
 * Plays a TNC towards a station on a serial line, and optionally a station on a shared channel.
 * Typed bytes enter through input(), which either builds a command line for runCommand() or,
 * outside command mode, passes text on to converse() and so into frames. Frames from the channel
 * enter through receiveFrame(), which moves the link state or prints monitored traffic. Both sides
 * share command_, connectingTo_ and connectedTo_: a connect request sets the first name, and an
 * answer moves it to the second. Without a channel, a connect command succeeds at once with a
 * simulated station.
 */
#include "tncsim/TncSimulator.h"

#include <QList>

namespace {
// A frame carries at most this much typed text, as a TNC's PACLEN.
constexpr qsizetype kFrameText = 256;

// A frame's text as the TNC shows it: every CR ends a line.
QByteArray shownText(const QByteArray& text)
{
    // A CR already followed by LF is left alone, so "a\rb\r\n" becomes "a\r\nb\r\n" with no
    // doubled line ends.
    QByteArray out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        out.append(text[i]);
        if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))
            out.append('\n');
    }
    return out;
}
} // namespace

TncSimulator::TncSimulator(QByteArray model)
    : model_(std::move(model))
    , clock_([] { return QDateTime::currentDateTimeUtc(); })
{
    settings_["MYCALL"] = "NOCALL";
    connectTimer_.setSingleShot(true);
    // The timer is also the context object, so the connection ends with it and the captured `this`
    // is not called afterwards.
    QObject::connect(&connectTimer_, &QTimer::timeout, &connectTimer_, [this] { connectFailed(); });
}

QByteArray TncSimulator::call() const
{
    // split() gives at least one element even for an empty value, so first() is valid here. Words
    // after the call are ignored.
    return normalisedCall(setting("MYCALL").trimmed().split(' ').first());
}

QByteArray TncSimulator::setting(const QByteArray& name) const
{
    // The lookup is in upper case, so whatever is written to settings_ needs an upper-case key to
    // be found.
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
        // 17 is the length of "*** CONNECTED to ", so the rest of the line is the call.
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
        // Ctrl-C works in either mode and only returns to the prompt: the link stays up, and a
        // half-typed command is lost.
        if (c == 3) {
            command_ = true;
            commandLine_.clear();
            prompt();
            continue;
        }
        if (!command_) {
            // Ctrl-D ends keying but does not return to command mode, and it is kept out of
            // heard_.
            if (c == 4 && keyed_)
                keyed_ = false;
            else if (!connectedTo_.isEmpty() || keyed_) {
                heard_.append(c);
                // Only the latest 4096 bytes are kept, so heard() cannot find text that has
                // scrolled out.
                if (heard_.size() > 4096)
                    heard_.remove(0, heard_.size() - 4096);
            }
            if (echo_)
                send(c == '\r' ? QByteArray("\r\n") : QByteArray(1, c));
            if (onChannel())
                converse(c);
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
                // Back, overwrite with a space, back again: this wipes the character from the
                // terminal. Nothing is sent when the line is already empty.
                send("\b \b");
            }
        } else if (commandLine_.size() < 256) {
            // Past 256 bytes, characters are neither stored nor echoed, but CR and backspace still
            // work. Echo here does not depend on echo_, which governs converse mode.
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

// Matches whole words exactly, so the caller passes the verb in upper case, and a shortened form
// counts only if it is listed.
bool known(const QByteArray& verb)
{
    for (const char* w : kVocabulary)
        if (verb == w)
            return true;
    return false;
}
} // namespace

// Runs one trimmed line. Verbs with an action of their own are tried first; what is left must be
// in the vocabulary and is stored as a setting. Paths that stay in command mode end with a prompt,
// while those that enter converse mode return without one.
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
    // Cut from the line rather than joined from the words, so inner spaces and the typed case
    // survive.
    const QByteArray rest = line.mid(words.first().size()).trimmed();

    if (verb == "K" || verb == "CONV" || verb == "CONVERS" || verb == "T" || verb == "TRANS") {
        command_ = false;
        return;
    }
    // The AEA models' XMIT and RCVE; a Kantronics "X" only leaves an HF mode.
    const bool aea = model_ == "PK232" || model_ == "PK88" || model_ == "PK900";
    // With an argument, or on another model, "X" falls through to the settings code below and does
    // not key.
    if (aea && verb == "X" && rest.isEmpty()) {
        keyed_ = true;
        command_ = false;
        return;
    }
    if (aea && verb == "R" && rest.isEmpty()) {
        keyed_ = false;
        send("cmd:");
        return;
    }
    // A bare "C" matches neither connect branch; it passes the vocabulary check and just gets a
    // prompt.
    if ((verb == "C" || verb == "CONNECT") && !rest.isEmpty() && onChannel()) {
        startConnect(normalisedCall(rest.split(' ').first()));
        return;
    }
    if ((verb == "C" || verb == "CONNECT") && !rest.isEmpty()) {
        const QByteArray call = rest.split(' ').first().toUpper();
        command_ = false;
        connectedTo_ = call;
        send("*** CONNECTED to " + call + "\r\n");
        send("Welcome to " + call + ", a simulated station. Type text; it comes back.\r\n");
        return;
    }
    // A Disconnect frame goes out only for an established link, and before connectedTo_ is
    // cleared, as that is its destination. A connect still waiting for its answer is dropped
    // locally, with the same report.
    if (verb == "D" || verb == "DISCONNECT") {
        if (!connectedTo_.isEmpty() && onChannel())
            transmit(AirFrame::Kind::Disconnect, connectedTo_);
        if (!connectedTo_.isEmpty() || !connectingTo_.isEmpty())
            send("*** DISCONNECTED\r\n");
        connectedTo_.clear();
        connectingTo_.clear();
        connectTimer_.stop();
        held_.clear();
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
    // Short forms share one key, so "MY Q1ABC" sets what call() reads as MYCALL.
    const QByteArray key = verb == "MY" ? QByteArray("MYCALL")
        : verb == "M" || verb == "MON"  ? QByteArray("MONITOR")
        : verb == "UNP"                 ? QByteArray("UNPROTO")
                                        : verb;
    if (rest.isEmpty()
        && (key == "MYCALL" || key == "ECHO" || key == "MONITOR" || key == "HB" || key == "USERS")) {
        send(key + " " + setting(key) + "\r\ncmd:");
        return;
    }
    // Anything but OFF turns echo on; a bare ECHO was answered above and does not get here.
    if (key == "ECHO")
        echo_ = rest.toUpper() != "OFF";
    // A bare command leaves the stored value as it was. Values are stored in upper case, which
    // lets monitoring() compare with "OFF" directly.
    if (!rest.isEmpty())
        settings_[key] = rest.toUpper();
    if (key == "MH")
        send("W1AW      15-Dec-26 07:58:10\r\nN0CALL*   15-Dec-26 07:40:02\r\n");
    if (key == "CS" || key == "CST" || key == "ST")
        send(connectedTo_.isEmpty() ? QByteArray("Link state is: DISCONNECTED\r\n")
                                    : "Link state is: CONNECTED to " + connectedTo_ + "\r\n");
    send("cmd:");
}

void TncSimulator::converse(char c)
{
    if (c == 3)
        return;
    // The CR is part of the frame. Text without one is sent in pieces of kFrameText bytes.
    frameText_.append(c);
    if (c == '\r' || frameText_.size() >= kFrameText)
        sendFrameText();
}

void TncSimulator::sendFrameText()
{
    QByteArray text;
    text.swap(frameText_);
    if (!connectedTo_.isEmpty()) {
        transmit(AirFrame::Kind::Info, connectedTo_, text);
    } else if (!connectingTo_.isEmpty()) {
        // The held text later leaves as one frame, and encodeFrame() would cut it at
        // kMaxFrameText. A piece that does not fit is dropped whole: with 4000 bytes held, 200
        // more are refused, but 50 still fit.
        if (held_.size() + text.size() <= kMaxFrameText)
            held_.append(text);
    } else {
        // An unset UNPROTO gives an empty call, which is not valid, so the frame goes to CQ.
        const QByteArray to = normalisedCall(setting("UNPROTO").split(' ').first());
        transmit(AirFrame::Kind::Ui, isValidFrameCall(to) ? to : QByteArray("CQ"), text);
    }
}

void TncSimulator::transmit(AirFrame::Kind kind, const QByteArray& to, const QByteArray& text)
{
    if (!transmit_)
        return;
    AirFrame f { kind, call(), to, text };
    // A receiving FrameReader skips frames with a bad sender, so an unusable MYCALL is replaced
    // rather than sent.
    if (!isValidFrameCall(f.from))
        f.from = "NOCALL";
    transmit_(f);
}

void TncSimulator::startConnect(const QByteArray& call)
{
    if (!connectedTo_.isEmpty()) {
        send("*** Already connected to " + connectedTo_ + "\r\ncmd:");
        return;
    }
    if (!isValidFrameCall(call)) {
        send("?bad callsign\r\ncmd:");
        return;
    }
    // Converse mode at once, as without a channel; text typed before the
    // answer goes out when the link is up.
    command_ = false;
    // Set before transmitting: a ChannelHub delivers within the call, so the answer may arrive
    // before transmit() returns and must find connectingTo_ filled in.
    connectingTo_ = call;
    held_.clear();
    connectTimer_.start(connectTimeoutMs_);
    transmit(AirFrame::Kind::ConnectRequest, call);
}

void TncSimulator::connectFailed()
{
    if (connectingTo_.isEmpty())
        return;
    connectingTo_.clear();
    held_.clear();
    linkEnded("*** retry count exceeded\r\n*** DISCONNECTED\r\n");
}

// The common end of a link from the far side or by timeout. Unsent text and a half-typed command
// are dropped, and since the prompt follows directly, the report must end its own line.
void TncSimulator::linkEnded(const QByteArray& report)
{
    connectedTo_.clear();
    frameText_.clear();
    command_ = true;
    commandLine_.clear();
    send(report + "cmd:");
}

void TncSimulator::channelLost()
{
    // A connect still waiting is left to connectTimer_, which reports the failure when it runs
    // out.
    if (!connectedTo_.isEmpty())
        linkEnded("*** retry count exceeded\r\n*** DISCONNECTED\r\n");
}

void TncSimulator::takeConnectRequest(const AirFrame& frame)
{
    const QByteArray from = normalisedCall(frame.from);
    if (!connectedTo_.isEmpty() && connectedTo_ != from) {
        transmit(AirFrame::Kind::Busy, from);
        return;
    }
    // Taken before connectedTo_ is overwritten. A repeated request from the linked station is
    // acknowledged again, but the operator sees no second report.
    const bool known = connectedTo_ == from;
    // Two stations calling each other at once meet in one link.
    connectingTo_.clear();
    connectTimer_.stop();
    connectedTo_ = from;
    transmit(AirFrame::Kind::ConnectAck, from);
    if (known)
        return;
    command_ = false;
    commandLine_.clear();
    send("*** CONNECTED to " + from + "\r\n");
    if (!held_.isEmpty()) {
        transmit(AirFrame::Kind::Info, from, held_);
        held_.clear();
    }
}

// Sorts a frame by kind. Calls are compared in normalised form, and link frames that do not fit
// the current state are ignored, so a late answer cannot revive a connect that was given up.
void TncSimulator::receiveFrame(const AirFrame& frame)
{
    const QByteArray me = call();
    const QByteArray from = normalisedCall(frame.from);
    const bool toMe = normalisedCall(frame.to) == me;
    if (from == me && frame.kind != AirFrame::Kind::Gone)
        return;
    switch (frame.kind) {
    case AirFrame::Kind::Info:
        if (toMe && from == connectedTo_)
            send(shownText(frame.text));
        else
            monitor(frame);
        return;
    case AirFrame::Kind::Ui:
        monitor(frame);
        return;
    case AirFrame::Kind::ConnectRequest:
        if (toMe)
            takeConnectRequest(frame);
        return;
    case AirFrame::Kind::ConnectAck:
        // Not true after a timeout, a disconnect command or a crossed request that already made
        // the link, since each of these clears connectingTo_.
        if (toMe && from == connectingTo_) {
            connectTimer_.stop();
            connectingTo_.clear();
            connectedTo_ = from;
            send("*** CONNECTED to " + from + "\r\n");
            if (!held_.isEmpty())
                transmit(AirFrame::Kind::Info, from, held_);
            held_.clear();
        }
        return;
    case AirFrame::Kind::Busy:
        if (toMe && from == connectingTo_) {
            connectTimer_.stop();
            connectingTo_.clear();
            held_.clear();
            linkEnded("*** " + from + " busy\r\n*** DISCONNECTED\r\n");
        }
        return;
    case AirFrame::Kind::Disconnect:
        if (toMe && from == connectedTo_)
            linkEnded("*** DISCONNECTED\r\n");
        return;
    case AirFrame::Kind::Gone:
        // toMe is not checked, because the hub addresses Gone frames to "QST" and not to a
        // station.
        if (from == connectedTo_)
            linkEnded("*** retry count exceeded\r\n*** DISCONNECTED\r\n");
        return;
    }
}

bool TncSimulator::monitoring() const
{
    // "MONITOR OFF", "MON 0", "MONITOR OFF/OFF": only the first port counts here.
    const QByteArray m = setting("MONITOR").split('/').first().trimmed();
    if (m == "OFF" || m == "0" || m == "NO")
        return false;
    // A connected TNC keeps the channel's other traffic to itself unless asked.
    if (!connectedTo_.isEmpty()) {
        const QByteArray mcon = setting("MCON").split('/').first().trimmed();
        return !mcon.isEmpty() && mcon != "OFF" && mcon != "0" && mcon != "NO";
    }
    return true;
}

QByteArray TncSimulator::monitorHeader(const AirFrame& frame) const
{
    const QByteArray from = normalisedCall(frame.from);
    const QByteArray to = normalisedCall(frame.to);
    const bool ui = frame.kind == AirFrame::Kind::Ui;
    // For a UI frame from Q1ABC to CQ, these models show "Q1ABC*>CQ <UI>:", while a KAM shows
    // "Q1ABC>CQ/V:".
    if (model_ == "PK232" || model_ == "PK88" || model_ == "PK900")
        return from + "*>" + to + (ui ? " <UI>:" : ":");
    if (model_ == "KAM")
        return from + ">" + to + "/V:";
    if (model_ == "KPC3")
        return from + ">" + to + ":";
    // TNC2 and MFJ-1278, with the time stamp; also any model name not known.
    const QByteArray stamp = clock_().toString(QStringLiteral("MM/dd/yy HH:mm:ss")).toLatin1();
    return from + ">" + to + " [" + stamp + "]" + (ui ? " <UI>:" : " <I>:");
}

void TncSimulator::monitor(const AirFrame& frame)
{
    if (!monitoring())
        return;
    QByteArray text = frame.text;
    // Trailing line ends are stripped and one CR is put back, so "hi\r\r" prints as a single line;
    // CRs inside the text still break it.
    while (text.endsWith('\r') || text.endsWith('\n'))
        text.chop(1);
    send(monitorHeader(frame) + " " + shownText(text + '\r'));
}

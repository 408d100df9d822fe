#include "net/agw/Tnc2Emulator.h"

#include <algorithm>

namespace agw {

namespace {
    constexpr quint8 kTextPid = 0xF0;
    constexpr qsizetype kMaxCommandLine = 256;
    constexpr qsizetype kMaxHeld = 4096; // typed while a connect is pending
    constexpr int kMaxDigipeaters = 7; // what the engine takes in a 'v' or 'V' frame
    constexpr int kCallField = 10;

    // A call as AX.25 carries it, "Q1ABC" or "Q1ABC-7" (an SSID of 0 is not
    // written, as the engine reports it); nullopt for anything else.
    std::optional<QByteArray> normalisedCall(const QByteArray& call)
    {
        const qsizetype dash = call.indexOf('-');
        const QByteArray base = dash < 0 ? call : call.left(dash);
        if (base.isEmpty() || base.size() > 6)
            return std::nullopt;
        for (char c : base)
            if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
                return std::nullopt;
        if (dash < 0)
            return base;
        const QByteArray ssid = call.mid(dash + 1);
        if (ssid.isEmpty() || ssid.size() > 2
            || !std::all_of(ssid.begin(), ssid.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        const int n = ssid.toInt();
        if (n > 15)
            return std::nullopt;
        return n == 0 ? base : base + '-' + QByteArray::number(n);
    }

    bool sameCall(const QByteArray& a, const QByteArray& b)
    {
        return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
    }

    // Words of a call list: blanks and commas both separate.
    QList<QByteArray> words(const QByteArray& text)
    {
        QList<QByteArray> out;
        for (const QByteArray& w : text.toUpper().replace(',', ' ').simplified().split(' '))
            if (!w.isEmpty())
                out.append(w);
        return out;
    }

    // "CALL [VIA|V DIGI[,DIGI...]]"; nullopt when a call is bad or there are too many.
    std::optional<QList<QByteArray>> parsePath(const QByteArray& text)
    {
        QList<QByteArray> calls;
        const QList<QByteArray> w = words(text);
        for (qsizetype i = 0; i < w.size(); ++i) {
            // A loopback path may hold several "V"s; after the first call they only separate.
            if (i > 0 && (w[i] == "V" || w[i] == "VIA"))
                continue;
            const auto call = normalisedCall(w[i]);
            if (!call)
                return std::nullopt;
            calls.append(*call);
        }
        if (calls.isEmpty() || calls.size() > 1 + kMaxDigipeaters)
            return std::nullopt;
        return calls;
    }

    QByteArray callField(const QByteArray& call)
    {
        QByteArray f = call.left(kCallField);
        f.append(QByteArray(kCallField - f.size(), '\0'));
        return f;
    }

    QByteArray digipeaterList(const QList<QByteArray>& via)
    {
        QByteArray out(1, static_cast<char>(via.size()));
        for (const QByteArray& d : via)
            out += callField(d);
        return out;
    }

    // Another station's text on its way to the screen: printable bytes, line
    // ends and tabs; no NUL, no control character the terminal would act on.
    QByteArray cleanText(const QByteArray& text)
    {
        QByteArray out;
        out.reserve(text.size());
        for (char c : text) {
            const auto u = static_cast<unsigned char>(c);
            if (u >= 0x20 || c == '\r' || c == '\n' || c == '\t')
                out.append(c);
        }
        return out;
    }

    std::optional<bool> onOff(const QByteArray& args)
    {
        // "ON/OFF" sets two ports on the two-port models: the first is ours.
        const QByteArray v = args.split('/').first().trimmed().toUpper();
        if (v == "ON" || v == "YES" || v == "1")
            return true;
        if (v == "OFF" || v == "NO" || v == "0")
            return false;
        return std::nullopt;
    }

    // The frame type as a TNC2 monitor names it; empty for frames it does not show.
    QByteArray frameTypeName(const Ax25Frame& f)
    {
        if (f.isInfo())
            return "I";
        if (f.isUi())
            return "UI";
        switch (f.control & 0xEF) {
        case 0x2F: // SABM
        case 0x6F: // SABME
            return "C";
        case 0x43:
            return "D";
        case 0x63:
            return "UA";
        case 0x0F:
            return "DM";
        case 0x87:
            return "FRMR";
        default:
            return {}; // supervisory frames, XID, TEST
        }
    }

    enum class Verb {
        Connect,
        Converse,
        Disconnect,
        MyCall,
        Monitor,
        MonitorAll,
        MonitorControl,
        MonitorLinked,
        HeaderLine,
        Unproto,
        BeaconText,
        Beacon,
        Paclen,
        Echo,
        Other,
    };

    struct Command {
        const char* name;
        int shortest; // the shortest abbreviation the TNC2 takes
        Verb verb;
    };

    const Command kCommands[] = {
        { "CONNECT", 1, Verb::Connect },
        { "CONVERSE", 4, Verb::Converse },
        { "K", 1, Verb::Converse },
        { "TRANS", 1, Verb::Converse },
        { "DISCONNECT", 1, Verb::Disconnect },
        { "MYCALL", 2, Verb::MyCall },
        { "MONITOR", 1, Verb::Monitor },
        { "MALL", 2, Verb::MonitorAll },
        { "MCOM", 4, Verb::MonitorControl },
        { "MCON", 4, Verb::MonitorLinked },
        { "HEADERLN", 4, Verb::HeaderLine },
        { "UNPROTO", 1, Verb::Unproto },
        { "BTEXT", 2, Verb::BeaconText },
        { "BEACON", 1, Verb::Beacon },
        { "PACLEN", 1, Verb::Paclen },
        { "ECHO", 1, Verb::Echo },
    };

    Verb verbOf(const QByteArray& word)
    {
        for (const Command& c : kCommands)
            if (word.size() >= c.shortest && QByteArray(c.name).startsWith(word))
                return c.verb;
        return Verb::Other;
    }
} // namespace

Tnc2Emulator::Tnc2Emulator(QByteArray myCall)
    : myCall_(myCall.trimmed().toUpper())
    , clock_([] { return QDateTime::currentDateTimeUtc(); })
{
    // A call AX.25 cannot carry goes to the engine as it is: the engine's refusal is shown.
    if (const auto call = normalisedCall(myCall_))
        myCall_ = *call;
}

void Tnc2Emulator::setClock(std::function<QDateTime()> utcNow)
{
    clock_ = std::move(utcNow);
}

Frame Tnc2Emulator::frame(char kind, const QByteArray& to) const
{
    Frame f;
    f.kind = kind;
    f.callFrom = myCall_;
    f.callTo = to;
    return f;
}

bool Tnc2Emulator::isMe(const QByteArray& call) const
{
    return sameCall(call, myCall_);
}

QList<Frame> Tnc2Emulator::startFrames() const
{
    QList<Frame> out;
    if (!myCall_.isEmpty())
        out.append(frame('X'));
    // Raw frames alone: the engine's own monitor texts would show each frame twice.
    out.append(frame('k'));
    out.back().callFrom.clear();
    return out;
}

// ---- what the station sees

void Tnc2Emulator::show(Output& out, const QByteArray& text)
{
    if (text.isEmpty())
        return;
    out.text += text;
    atLineStart_ = text.endsWith('\r') || text.endsWith('\n');
}

void Tnc2Emulator::showLine(Output& out, const QByteArray& line)
{
    // A report or a monitored frame starts a line of its own, not after the prompt.
    show(out, (atLineStart_ ? QByteArray() : QByteArray("\r")) + line + '\r');
}

void Tnc2Emulator::prompt(Output& out)
{
    if (!atLineStart_)
        show(out, "\r");
    show(out, "cmd:");
}

// ---- the station's bytes

Tnc2Emulator::Output Tnc2Emulator::fromStation(const QByteArray& bytes)
{
    Output out;
    for (char c : bytes)
        take(out, c);
    return out;
}

void Tnc2Emulator::take(Output& out, char c)
{
    if (c == 3) {
        flushConverse(out);
        converse_ = false;
        line_.clear();
        prompt(out);
        return;
    }
    if (converse_) {
        converseByte(out, c);
        return;
    }
    if (c == '\r') {
        if (echo_)
            show(out, "\r");
        runCommand(out, std::exchange(line_, {}).trimmed());
    } else if (c == 8 || c == 127) {
        if (!line_.isEmpty()) {
            line_.chop(1);
            if (echo_)
                show(out, "\b \b");
        }
    } else if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') {
        if (line_.size() < kMaxCommandLine) {
            line_.append(c);
            if (echo_)
                show(out, QByteArray(1, c));
        }
    }
    // LF and the other control characters are no part of a command.
}

void Tnc2Emulator::converseByte(Output& out, char c)
{
    if (c == '\n' || c == '\0')
        return;
    if (c == 8 || c == 127) {
        if (!typed_.isEmpty()) {
            typed_.chop(1);
            if (echo_)
                show(out, "\b \b");
        }
        return;
    }
    typed_.append(c);
    if (echo_ && (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\r'))
        show(out, QByteArray(1, c));
    if (c == '\r' || typed_.size() >= paclen_)
        flushConverse(out);
}

void Tnc2Emulator::flushConverse(Output& out)
{
    if (typed_.isEmpty())
        return;
    sendText(out, std::exchange(typed_, {}));
}

void Tnc2Emulator::sendText(Output& out, const QByteArray& text)
{
    if (!linked_.isEmpty()) {
        sendData(out, linked_, text);
    } else if (!connecting_.isEmpty()) {
        if (held_.size() + text.size() <= kMaxHeld)
            held_ += text;
    } else {
        sendUnproto(out, text);
    }
}

void Tnc2Emulator::sendData(Output& out, const QByteArray& to, const QByteArray& text)
{
    for (qsizetype at = 0; at < text.size(); at += paclen_) {
        Frame f = frame('D', to);
        f.pid = kTextPid;
        f.data = text.mid(at, paclen_);
        out.frames.append(f);
    }
    noteActivity();
}

void Tnc2Emulator::sendUnproto(Output& out, const QByteArray& text)
{
    if (myCall_.isEmpty() || text.isEmpty())
        return;
    Frame f = frame(unproto_.via.isEmpty() ? 'M' : 'V', unproto_.to);
    f.pid = kTextPid;
    f.data = unproto_.via.isEmpty() ? text : digipeaterList(unproto_.via) + text;
    out.frames.append(f);
    noteActivity();
}

void Tnc2Emulator::noteActivity()
{
    heardSinceBeacon_ = true;
    if (beaconAfter_)
        beaconElapsed_ = 0; // the quiet spell starts again
}

// ---- commands

void Tnc2Emulator::runCommand(Output& out, const QByteArray& line)
{
    const qsizetype space = line.indexOf(' ');
    const QByteArray word = (space < 0 ? line : line.left(space)).toUpper();
    const QByteArray args = space < 0 ? QByteArray() : line.mid(space + 1).trimmed();
    const Verb verb = verbOf(word);

    switch (verb) {
    case Verb::Connect:
        if (!args.isEmpty()) {
            connect(out, args);
            return;
        }
        break;
    case Verb::Converse:
        converse_ = true;
        return;
    case Verb::Disconnect:
        disconnect(out);
        break;
    case Verb::MyCall:
        if (args.isEmpty())
            showLine(out, "MYCALL " + (myCall_.isEmpty() ? QByteArray("NOCALL") : myCall_));
        else
            setMyCall(out, args);
        break;
    case Verb::Monitor:
    case Verb::MonitorAll:
    case Verb::MonitorControl:
    case Verb::MonitorLinked:
    case Verb::HeaderLine:
        if (const auto on = onOff(args)) {
            bool& flag = verb == Verb::Monitor ? monitor_
                : verb == Verb::MonitorAll     ? monitorAll_
                : verb == Verb::MonitorControl ? monitorControl_
                : verb == Verb::MonitorLinked  ? monitorLinked_
                                               : headerOnOwnLine_;
            flag = *on;
        }
        break;
    case Verb::Echo:
        if (const auto on = onOff(args))
            echo_ = *on;
        break;
    case Verb::Unproto:
        if (args.isEmpty()) {
            showLine(out,
                "UNPROTO " + unproto_.to
                    + (unproto_.via.isEmpty() ? QByteArray() : " VIA " + unproto_.via.join(',')));
        } else if (const auto calls = parsePath(args)) {
            unproto_ = { calls->first(), calls->mid(1) };
        } else {
            showLine(out, "?bad callsign");
        }
        break;
    case Verb::BeaconText:
        // "%" clears it, as on the TNC2.
        btext_ = args == "%" ? QByteArray() : args;
        break;
    case Verb::Beacon:
        beaconCommand(args);
        break;
    case Verb::Paclen: {
        // A two-port value ("30/128") is no TNC2 value: it changes nothing.
        bool ok = false;
        const int n = args.toInt(&ok);
        if (ok && n >= 0 && n <= 255)
            paclen_ = n == 0 ? 256 : n;
        break;
    }
    case Verb::Other:
        // Every other command (port selection, the HF parameters, the
        // clock, mailbox settings...) means nothing to the engine: taken.
        break;
    }
    prompt(out);
}

void Tnc2Emulator::setMyCall(Output& out, const QByteArray& typed)
{
    const auto call = normalisedCall(typed.toUpper());
    if (!call) {
        showLine(out, "?bad callsign");
        return;
    }
    if (*call == myCall_)
        return;
    if (!linked_.isEmpty() || !connecting_.isEmpty()) {
        // The engine ties the link to the registered call.
        showLine(out, "?not while connected");
        return;
    }
    if (!myCall_.isEmpty())
        out.frames.append(frame('x'));
    myCall_ = *call;
    refusedShown_.clear();
    out.frames.append(frame('X'));
}

void Tnc2Emulator::connect(Output& out, const QByteArray& args)
{
    if (!linked_.isEmpty()) {
        showLine(out, "*** Already connected to " + linked_);
        prompt(out);
        return;
    }
    const auto calls = parsePath(args);
    if (!calls) {
        showLine(out, "?bad callsign");
        prompt(out);
        return;
    }
    if (myCall_.isEmpty()) {
        showLine(out, "?MYCALL not set");
        prompt(out);
        return;
    }
    if (!connecting_.isEmpty())
        out.frames.append(frame('d', connecting_));
    const QByteArray to = calls->first();
    const QList<QByteArray> via = calls->mid(1);
    Frame f = frame(via.isEmpty() ? 'C' : 'v', to);
    if (!via.isEmpty())
        f.data = digipeaterList(via);
    out.frames.append(f);
    connecting_ = to;
    ending_.clear();
    held_.clear();
    // Text typed from now on waits for the link, as on a TNC2 in converse mode.
    converse_ = true;
}

void Tnc2Emulator::disconnect(Output& out)
{
    if (!linked_.isEmpty()) {
        // "*** DISCONNECTED" comes when the engine reports the link gone.
        out.frames.append(frame('d', linked_));
        ending_ = linked_;
        linked_.clear();
    } else if (!connecting_.isEmpty()) {
        // The engine gives up a pending connect without a report.
        out.frames.append(frame('d', connecting_));
        connecting_.clear();
        held_.clear();
        showLine(out, "*** DISCONNECTED");
    }
}

void Tnc2Emulator::beaconCommand(const QByteArray& args)
{
    const QList<QByteArray> w = words(args);
    if (w.size() != 2 || !(QByteArray("EVERY").startsWith(w[0]) || QByteArray("AFTER").startsWith(w[0])))
        return;
    bool ok = false;
    const int n = w[1].toInt(&ok);
    if (!ok || n < 0 || n > 999) // the station writes at most three digits
        return;
    beaconAfter_ = w[0].startsWith('A');
    beaconTens_ = n;
    beaconElapsed_ = 0;
}

Tnc2Emulator::Output Tnc2Emulator::tick(int seconds)
{
    Output out;
    if (seconds <= 0 || beaconTens_ <= 0)
        return out;
    const int interval = beaconTens_ * 10;
    beaconElapsed_ = seconds >= interval ? interval : std::min(interval, beaconElapsed_ + seconds);
    if (beaconElapsed_ < interval)
        return out;
    // AFTER sends one beacon after a quiet spell that followed some traffic.
    if (beaconAfter_ && !heardSinceBeacon_)
        return out;
    beaconElapsed_ = 0;
    if (btext_.isEmpty())
        return out;
    sendUnproto(out, btext_);
    heardSinceBeacon_ = false;
    return out;
}

// ---- the engine's frames

namespace {
    bool isCallField(const QByteArray& call)
    {
        if (call.isEmpty() || call.size() > 10)
            return false;
        return std::all_of(call.begin(), call.end(),
            [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'; });
    }
} // namespace

Tnc2Emulator::Output Tnc2Emulator::fromEngine(const Frame& f)
{
    Output out;
    // The other station of a connect report, whichever side called.
    const QByteArray other = isMe(f.callFrom) ? f.callTo.toUpper() : f.callFrom.toUpper();
    switch (f.kind) {
    case 'X':
        if (!isMe(f.callFrom))
            break;
        if (!f.data.isEmpty() && f.data[0] == 1) {
            refusedShown_.clear();
        } else if (refusedShown_ != myCall_) {
            refusedShown_ = myCall_;
            showLine(out, "*** MYCALL " + myCall_ + " refused by the packet engine");
        }
        break;
    case 'K':
        monitor(out, f.data.mid(1)); // after the KISS port byte
        break;
    case 'C':
        // A call field that is no call (control bytes, punctuation) is not
        // shown nor linked: it would reach the terminal as it stands.
        if (!isCallField(other) || sameCall(other, linked_))
            break;
        if (!linked_.isEmpty()) {
            // One link at a time, as a TNC2 with USERS 1: the other caller is turned away.
            out.frames.append(frame('d', other));
            break;
        }
        if (!connecting_.isEmpty() && !sameCall(other, connecting_))
            out.frames.append(frame('d', connecting_)); // called while calling: take the caller
        linkUp(out, other);
        break;
    case 'D':
        // Text still on its way while our disconnect runs is shown too.
        if (sameCall(other, linked_) || sameCall(other, ending_))
            show(out, cleanText(f.data));
        break;
    case 'd':
        if (sameCall(other, linked_) || sameCall(other, connecting_) || sameCall(other, ending_)) {
            showLine(out, "*** DISCONNECTED");
            linkEnded(out);
        }
        break;
    default:
        // The engine's monitor texts, its answers to queries: nothing a TNC2 shows.
        break;
    }
    return out;
}

void Tnc2Emulator::linkUp(Output& out, const QByteArray& call)
{
    linked_ = call;
    connecting_.clear();
    ending_.clear();
    converse_ = true;
    line_.clear();
    showLine(out, "*** CONNECTED to " + call);
    if (!held_.isEmpty())
        sendData(out, linked_, std::exchange(held_, {}));
}

void Tnc2Emulator::forgetLink()
{
    linked_.clear();
    connecting_.clear();
    ending_.clear();
    held_.clear();
    typed_.clear();
    converse_ = false;
    line_.clear();
}

void Tnc2Emulator::linkEnded(Output& out)
{
    forgetLink();
    prompt(out);
}

QByteArray Tnc2Emulator::linkDropped()
{
    Output out;
    if (!linked_.isEmpty() || !connecting_.isEmpty() || !ending_.isEmpty())
        showLine(out, "*** DISCONNECTED");
    forgetLink();
    return out.text;
}

void Tnc2Emulator::monitor(Output& out, const QByteArray& raw)
{
    const std::optional<Ax25Frame> ax = decodeAx25(raw);
    if (!ax)
        return;
    noteActivity();
    if (!monitor_ || (!linked_.isEmpty() && !monitorLinked_))
        return;
    const QByteArray type = frameTypeName(*ax);
    if (type.isEmpty())
        return;
    const bool connected = type != "UI";
    // Our own links' frames: their text comes as connected data.
    if (connected && (isMe(ax->source) || isMe(ax->destination)))
        return;
    if ((type == "I" && !monitorAll_) || (connected && type != "I" && !monitorControl_))
        return;

    QByteArray header = ax->source + '>' + ax->destination;
    // The last digipeater that repeated the frame carries the mark; those
    // before it have repeated it too.
    const qsizetype lastRepeated = ax->repeated.lastIndexOf(true);
    for (qsizetype i = 0; i < ax->digipeaters.size(); ++i)
        header += ',' + ax->digipeaters[i] + (i == lastRepeated ? "*" : "");
    header += " [" + clock_().toUTC().toString(QStringLiteral("MM/dd/yy HH:mm:ss")).toLatin1() + "] <" + type
        + ">:";
    if (type != "UI" && type != "I") {
        showLine(out, header);
        return;
    }
    QByteArray text = cleanText(ax->info);
    while (text.endsWith('\r') || text.endsWith('\n'))
        text.chop(1);
    if (text.isEmpty())
        showLine(out, header);
    else if (headerOnOwnLine_)
        showLine(out, header + '\r' + text);
    else
        showLine(out, header + ' ' + text);
}

} // namespace agw

#include "tnc/TncCommandSet.h"

#include "core/UtcTexts.h"

namespace {
const QByteArray kCtrlC(1, 3);
const QByteArray kCtrlD(1, 4);
const QByteArray kCtrlF(1, 6);
const QByteArray kCtrlL(1, 12);
const QByteArray kCtrlN(1, 14);
const QByteArray kCtrlR(1, 18);
const QByteArray kCtrlT(1, 20);
const QByteArray kCtrlU(1, 21);
const QByteArray kCtrlZ(1, 26);

bool isAmtor(CommMode m)
{
    return m == CommMode::AmtorMonitor || m == CommMode::AmtorStandby;
}
bool isRtty(CommMode m)
{
    return m == CommMode::Baudot || m == CommMode::Ascii;
}
QByteArray num(int n)
{
    return QByteArray::number(n);
}
// Speeds go to the TNC with at most their stated number of digits.
QByteArray digits(int n, int width)
{
    return QByteArray::number(n).left(width);
}

class Guard {
public:
    explicit Guard(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~Guard() { flag_ = old_; }

private:
    bool& flag_;
    bool old_;
};
} // namespace

QByteArray cleanCallForCommand(const QByteArray& text, bool list)
{
    QByteArray out;
    const QByteArray upper = text.toUpper();
    for (char c : upper) {
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' || (list && c == ','))
            out.append(c);
    }
    return out;
}

void TncCommandSet::setModel(TncModel model, const TncOptions& options)
{
    model_ = model;
    options_ = options;
    mfjBaudotLine_ = "MODE HB";
    mfjAsciiLine_ = "MODE VA";
}

TncCommandSet::Family TncCommandSet::linkFamily() const
{
    switch (model_) {
    case TncModel::PK88:
    case TncModel::PK232: return Family::Aea;
    case TncModel::PK900: return Family::Pk900;
    case TncModel::KAM: return Family::Kam;
    case TncModel::KPC3: return Family::Kpc3;
    case TncModel::MFJ1278:
    case TncModel::TNC2: return Family::Mfj;
    case TncModel::Soundcard: return Family::None;
    }
    return Family::None;
}

TncCommandSet::Family TncCommandSet::hfFamily() const
{
    switch (model_) {
    case TncModel::PK232: return Family::Aea;
    case TncModel::PK900: return Family::Pk900;
    case TncModel::KAM: return Family::Kam;
    case TncModel::MFJ1278: return Family::Mfj;
    default: return Family::None;
    }
}

char TncCommandSet::hfPortSwitch() const
{
    const Family f = linkFamily();
    return (f == Family::Kam || f == Family::Kpc3) ? '~' : '|';
}

char TncCommandSet::vhfPortSwitch() const
{
    return (model_ == TncModel::KAM && options_.kamXl) ? '~' : '|';
}

QByteArray TncCommandSet::hfStreamLetters() const
{
    const Family f = linkFamily();
    return (f == Family::Aea || f == Family::Pk900) ? QByteArray("0123456789") : QByteArray("ABCDEFGHIJ");
}

QByteArray TncCommandSet::headerMark1() const
{
    const Family f = linkFamily();
    return (f == Family::Aea || f == Family::Pk900) ? QByteArray("*>") : QByteArray(">");
}

QByteArray TncCommandSet::headerMark2() const
{
    const Family f = linkFamily();
    return (f == Family::Aea || f == Family::Pk900) ? QByteArray(">") : QByteArray("*");
}

QByteArray TncCommandSet::connectsFromNoneLine() const
{
    const Family f = linkFamily();
    return (f == Family::Pk900 || f == Family::Kam) ? "CFROM NONE/NONE" : "CFROM NONE";
}

QByteArray TncCommandSet::connectsFromAllLine() const
{
    const Family f = linkFamily();
    return (f == Family::Pk900 || f == Family::Kam) ? "CFROM ALL/ALL" : "CFROM ALL";
}

QByteArray TncCommandSet::connectMessageOnLine() const
{
    const Family f = linkFamily();
    return (f == Family::Pk900 || f == Family::Kam) ? "CMSG ON/ON" : "CMSG ON";
}

QByteArray TncCommandSet::connectMessageOffLine() const
{
    const Family f = linkFamily();
    return (f == Family::Pk900 || f == Family::Kam) ? "CMSG OFF/OFF" : "CMSG OFF";
}

// ---- building blocks

TncScript TncCommandSet::cmdOf(Family f, const TncContext& c) const
{
    TncScript s;
    switch (f) {
    case Family::Aea:
    case Family::Pk900: s.raw(kCtrlC); break;
    case Family::Kam:
    case Family::Kpc3:
        if (IsPacketMode(c.mode))
            s.raw(kCtrlC);
        else
            s.line(kCtrlC + "X");
        break;
    case Family::Mfj: s.line(kCtrlC); break;
    case Family::None: break;
    }
    return s;
}

TncScript TncCommandSet::convOf(Family f, const TncContext& c) const
{
    TncScript s;
    if (f == Family::None)
        return s;
    if (IsPacketMode(c.mode)) {
        s.line("CONVERS");
        return s;
    }
    if (f == Family::Kam || f == Family::Kpc3)
        return s;
    if (c.mode == CommMode::Baudot || c.mode == CommMode::Pactor || c.mode == CommMode::Cw
        || c.mode == CommMode::Ascii)
        s.line("K");
    return s;
}

TncScript TncCommandSet::cmd(const TncContext& c) const
{
    return cmdOf(linkFamily(), c);
}

TncScript TncCommandSet::conv(const TncContext& c) const
{
    return convOf(linkFamily(), c);
}

QByteArray TncCommandSet::port(Family f, int n) const
{
    if (f == Family::Mfj && (n == 1 || n == 2)) {
        const int vhf = options_.mfjVhfRadioPort == 2 ? 2 : 1;
        const int hf = vhf == 1 ? 2 : 1;
        return "Radio " + num(n == 1 ? hf : vhf);
    }
    switch (n) {
    case 1: return QByteArray(1, hfPortSwitch()) + hfStreamLetters().left(1);
    case 2: return QByteArray(1, vhfPortSwitch()) + streamLetters().left(1);
    default: return QByteArray(1, vhfPortSwitch()) + streamLetters().mid(1, 1);
    }
}

TncScript TncCommandSet::selectPort(int n) const
{
    TncScript s;
    if (linkFamily() != Family::None)
        s.line(port(linkFamily(), n));
    return s;
}

// After a parameter change the KAM and MFJ-1278 are in command mode: put
// them back into the RTTY mode in use.
TncScript TncCommandSet::reenter(const TncContext& c) const
{
    TncScript s;
    if (entryRunning_)
        return s;
    const Family f = hfFamily();
    if (f == Family::Kam) {
        if (c.mode == CommMode::Baudot)
            s.line("RTTY");
        else if (c.mode == CommMode::Ascii)
            s.line("ASC " + num(c.asciiSpeed));
    } else if (f == Family::Mfj) {
        if (c.mode == CommMode::Baudot)
            s.line(mfjBaudotLine_).line("K");
        else if (c.mode == CommMode::Ascii)
            s.line(mfjAsciiLine_).line("K");
    }
    return s;
}

// ---- mode entries

TncScript TncCommandSet::pactorStandbyEntry(const TncContext& c)
{
    TncScript s;
    const Family f = hfFamily();
    switch (f) {
    case Family::Aea: s += cmdOf(f, c); s.line("PACTOR"); break;
    case Family::Pk900: s += cmdOf(f, c); s.line(port(f, 1)).line("PACTOR"); break;
    case Family::Kam: s += cmdOf(f, c); s.line("PACTOR"); break;
    case Family::Mfj:
        mfjBaudotLine_ = "MODE HB";
        mfjAsciiLine_ = "MODE HA";
        s += cmdOf(f, c);
        s.line(port(f, 1)).line("MODE PT");
        s += convOf(f, {CommMode::Pactor, c.asciiSpeed, c.pactorMonitor});
        break;
    default: break;
    }
    return s;
}

TncScript TncCommandSet::modeEntry(const TncContext& c)
{
    Guard running(entryRunning_);
    TncScript s;

    if (IsPacketMode(c.mode)) {
        const bool vhf = c.mode == CommMode::PacketVhf;
        const Family f = linkFamily();
        const QByteArray paclen = vhf ? options_.vhfPaclen : options_.hfPaclen;
        const QByteArray maxframe = vhf ? options_.vhfMaxframe : options_.hfMaxframe;
        switch (f) {
        case Family::Aea:
            s += cmdOf(f, c);
            s.line("PACKET").line(port(f, vhf ? 2 : 1));
            if (vhf)
                s.line("HB 1200").line(paclen).line(maxframe).line("VHF ON");
            else
                s.line(paclen).line(maxframe).line("HB 300").line("VHF OFF");
            break;
        case Family::Pk900:
            s += cmdOf(f, c);
            s.line("PACKET").line(port(f, vhf ? 2 : 1));
            if (vhf)
                s.line("HB 300/1200").line(paclen).line(maxframe).line("VHF OFF/ON");
            else
                s.line(paclen).line(maxframe).line("HB 300/1200").line("VHF OFF/ON");
            break;
        case Family::Kam:
            if (options_.kamXl)
                s.line("~" + (vhf ? options_.kamXlVhfDigit : options_.kamXlHfDigit) + "A");
            else
                s.line(port(f, vhf ? 2 : 1));
            if (vhf)
                s.line("HB 300/1200").line(paclen).line(maxframe);
            else
                s.line(paclen).line(maxframe).line("HB 300/1200");
            break;
        case Family::Kpc3:
            s.line(vhf ? "HF OFF" : "HF ON").line(port(f, vhf ? 2 : 1));
            if (vhf)
                s.line("HB 300/1200").line(paclen).line(maxframe);
            else
                s.line(paclen).line(maxframe).line("HB 300/1200");
            break;
        case Family::Mfj:
            mfjBaudotLine_ = vhf ? "MODE VB" : "MODE HB";
            mfjAsciiLine_ = vhf ? "MODE VA" : "MODE HA";
            s += cmdOf(f, c);
            s.line(vhf ? "MODE VP" : "MODE HP").line(port(f, vhf ? 2 : 1)).line(paclen).line(maxframe);
            break;
        case Family::None: break;
        }
        return s;
    }

    const Family f = hfFamily();
    if (f == Family::None)
        return s;
    if (f == Family::Mfj && c.mode != CommMode::Cw) {
        // Every MFJ-1278 HF entry but CW starts from the HF forms.
        mfjBaudotLine_ = "MODE HB";
        mfjAsciiLine_ = "MODE HA";
    }

    switch (c.mode) {
    case CommMode::Baudot:
        switch (f) {
        case Family::Aea:
            s += cmdOf(f, c);
            s.line("BAUDOT");
            s += phase(c, 'N');
            s += shift(c, 'N');
            s += usos(c, true);
            break;
        case Family::Pk900:
            s += cmdOf(f, c);
            s.line(port(f, 1)).line("BAUDOT");
            s += phase(c, 'N');
            s += shift(c, 'N');
            s += usos(c, true);
            break;
        case Family::Kam:
            s += phase(c, 'N');
            s += shift(c, 'N');
            s += usos(c, true);
            s.line("RTTY");
            break;
        case Family::Mfj:
            s += cmdOf(f, c);
            s.line(port(f, 1));
            s += phase(c, 'N');
            s += shift(c, 'N');
            s += usos(c, true);
            s.line(mfjBaudotLine_).line("K");
            break;
        default: break;
        }
        break;
    case CommMode::AmtorMonitor:
        switch (f) {
        case Family::Aea:
        case Family::Pk900: s += cmdOf(f, c); s.line("ALIST"); break;
        case Family::Kam: s.line("LAMTOR"); break;
        case Family::Mfj: s += cmdOf(f, c); s.line("MODE AM").line("LISTEN"); break;
        default: break;
        }
        break;
    case CommMode::AmtorStandby:
        switch (f) {
        case Family::Aea: s += cmdOf(f, c); s.line("AMTOR"); break;
        case Family::Pk900: s += cmdOf(f, c); s.line(port(f, 1)).line("AMTOR"); break;
        case Family::Kam: s.line("AMTOR"); break;
        case Family::Mfj: s += cmdOf(f, c); s.line(port(f, 1)).line("MODE AM"); break;
        default: break;
        }
        break;
    case CommMode::Pactor:
        if (!c.pactorMonitor) {
            s += pactorStandbyEntry(c);
            break;
        }
        switch (f) {
        case Family::Aea: s += cmdOf(f, c); s.line("PTLIST"); break;
        case Family::Pk900: s += cmdOf(f, c); s.line(port(f, 1)).line("PTLIST"); break;
        case Family::Kam: s += cmdOf(f, c); s.line("PTLISTEN"); break;
        case Family::Mfj:
            s += cmdOf(f, c);
            s.line(port(f, 1)).line("MODE PT");
            s += convOf(f, c);
            break;
        default: break;
        }
        break;
    case CommMode::Cw:
        switch (f) {
        case Family::Aea: s += cmdOf(f, c); s.line("MORSE"); break;
        case Family::Pk900: s += cmdOf(f, c); s.line(port(f, 1)).line("MORSE"); break;
        case Family::Kam: s.line("CW"); break;
        case Family::Mfj:
            s += cmdOf(f, c);
            s.line(port(f, 1)).line(options_.mfjMcw ? "MODE MC" : "MODE CW");
            s += convOf(f, c);
            break;
        default: break;
        }
        break;
    case CommMode::Ascii:
        switch (f) {
        case Family::Aea:
            s += cmdOf(f, c);
            s.line("ASCII");
            s += shift(c, 'N');
            s += phase(c, 'N');
            break;
        case Family::Pk900:
            s += cmdOf(f, c);
            s.line(port(f, 1)).line("ASCII");
            s += shift(c, 'N');
            s += phase(c, 'N');
            break;
        case Family::Kam:
            s += shift(c, 'N');
            s += phase(c, 'N');
            s += asciiSpeedCommand(c, c.asciiSpeed);
            break;
        case Family::Mfj:
            s += cmdOf(f, c);
            s.line(port(f, 1));
            s += phase(c, 'N');
            s.line(mfjAsciiLine_);
            s += convOf(f, c);
            break;
        default: break;
        }
        break;
    case CommMode::Signal:
        if (f == Family::Aea || f == Family::Pk900) {
            s += cmdOf(f, c);
            if (f == Family::Pk900)
                s.line(port(f, 1));
            s += shift(c, 'N');
            s += phase(c, 'N');
            s.line("SIGNAL");
        }
        break;
    case CommMode::Navtex:
        switch (f) {
        case Family::Aea:
        case Family::Pk900:
            s += cmdOf(f, c);
            if (f == Family::Pk900)
                s.line(port(f, 1));
            s += shift(c, 'N');
            s += phase(c, 'N');
            s.line("NAVTEX");
            break;
        case Family::Kam: s.line("NAVTEX"); break;
        case Family::Mfj: s += cmdOf(f, c); s.line(port(f, 1)).line("MODE AM").line("NAVTEX ON"); break;
        default: break;
        }
        break;
    default:
        break;
    }
    return s;
}

// ---- link operations

TncScript TncCommandSet::transmit(const TncContext& c)
{
    TncScript s;
    const Family f = linkFamily();
    const bool packet = IsPacketMode(c.mode);
    switch (f) {
    case Family::Aea:
    case Family::Pk900:
        s += cmdOf(f, c);
        if (packet)
            s += convOf(f, c);
        else if (c.mode == CommMode::AmtorMonitor)
            s.line("FEC");
        else if (c.mode == CommMode::Pactor)
            s.line("PTS");
        else {
            s.line("X");
            if (c.mode != CommMode::Cw)
                s.wait(200);
        }
        break;
    case Family::Kam:
    case Family::Kpc3:
        if (packet)
            s += convOf(f, c);
        else if (isAmtor(c.mode)) {
            s += cmdOf(f, c);
            s.line("FEC").line(kCtrlC + "T");
        } else if (c.mode == CommMode::Pactor) {
            s += cmdOf(f, c);
            s.line("PACTOR").line(kCtrlC + "T");
        } else {
            s.raw(kCtrlC + "T");
        }
        break;
    case Family::Mfj:
        if (packet)
            s += convOf(f, c);
        else if (isRtty(c.mode))
            s.raw(kCtrlT);
        else if (isAmtor(c.mode))
            s.line("FEC").line("K");
        else if (c.mode == CommMode::Pactor && model_ == TncModel::MFJ1278) {
            s += pactorStandbyEntry(c);
            s.line(kCtrlC + "T");
        }
        break;
    case Family::None: break;
    }
    return s;
}

TncScript TncCommandSet::receive(const TncContext& c) const
{
    TncScript s;
    const Family f = linkFamily();
    const bool packet = IsPacketMode(c.mode);
    switch (f) {
    case Family::Aea:
    case Family::Pk900:
        s += cmdOf(f, c);
        if (packet)
            s.raw("D");
        else
            s.line("R");
        break;
    case Family::Kam:
    case Family::Kpc3:
        if (packet)
            s.raw(kCtrlC + "D");
        else if (c.mode == CommMode::Pactor)
            s.raw(kCtrlC + "A");
        else
            s.raw(kCtrlC + "R");
        break;
    case Family::Mfj:
        if (packet)
            s.raw(kCtrlC + "D");
        else if (isAmtor(c.mode))
            s.line(kCtrlC + "QRT");
        else if (c.mode == CommMode::Pactor)
            s.raw(kCtrlC + "DD");
        else if (c.mode == CommMode::Baudot || c.mode == CommMode::Cw || c.mode == CommMode::Ascii)
            s.raw(kCtrlR);
        break;
    case Family::None: break;
    }
    return s;
}

TncScript TncCommandSet::disconnect(const TncContext& c) const
{
    TncScript s;
    const Family f = linkFamily();
    const bool packet = IsPacketMode(c.mode);
    switch (f) {
    case Family::Aea:
    case Family::Pk900:
        if (packet) {
            s += cmdOf(f, c);
            s.line("D");
        } else {
            s.raw(kCtrlD);
        }
        break;
    case Family::Kam:
    case Family::Kpc3:
        if (packet)
            s.line(kCtrlC + "D");
        else
            s.raw(kCtrlC + "E");
        break;
    case Family::Mfj:
        if (packet)
            s.line(kCtrlC + "D");
        break;
    case Family::None: break;
    }
    return s;
}

TncScript TncCommandSet::over(const TncContext&) const
{
    TncScript s;
    switch (linkFamily()) {
    case Family::Aea:
    case Family::Pk900: s.raw(kCtrlD); break;
    case Family::Kam:
    case Family::Kpc3: s.raw(kCtrlC + "E"); break;
    default: break;
    }
    return s;
}

TncScript TncCommandSet::flush(const TncContext& c, FlushReason reason) const
{
    TncScript s;
    const Family f = linkFamily();
    if (reason != FlushReason::Timeout && (f == Family::Aea || f == Family::Pk900)) {
        s += cmdOf(f, c);
        s.line("TC");
    }
    return s;
}

TncScript TncCommandSet::breakIn(const TncContext& c) const
{
    TncScript s;
    const Family f = hfFamily();
    switch (f) {
    case Family::Aea:
    case Family::Pk900: s += cmdOf(f, c); s.line("ACHANGE"); break;
    case Family::Kam: s.raw(kCtrlC + "T"); break;
    case Family::Mfj: s.line(kCtrlC + "CHANGE"); break;
    default: break;
    }
    return s;
}

TncScript TncCommandSet::pactorConnect(const TncContext& c, const QByteArray& call) const
{
    TncScript s;
    const QByteArray clean = cleanCallForCommand(call).left(10);
    const Family f = hfFamily();
    switch (f) {
    case Family::Aea:
    case Family::Pk900: s += cmdOf(f, c); s.line("PACTOR").line("PTC " + clean); break;
    case Family::Kam: s += cmdOf(f, c); s.line("PACTOR " + clean); break;
    case Family::Mfj: s.line("C " + clean); break;
    default: break;
    }
    return s;
}

TncScript TncCommandSet::amtorCall(const TncContext& c, const QByteArray& selcal) const
{
    TncScript s;
    const QByteArray clean = cleanCallForCommand(selcal).left(8);
    const Family f = hfFamily();
    switch (f) {
    case Family::Aea:
    case Family::Pk900: s += cmdOf(f, c); s.line("ARQ " + clean); break;
    case Family::Kam: s += cmdOf(f, c); s.line("AMTOR " + clean); break;
    case Family::Mfj: s.line("ARQ " + clean); break;
    default: break;
    }
    return s;
}

TncScript TncCommandSet::gtorCall(const TncContext& c, const QByteArray& call) const
{
    // GTOR is a Kantronics mode: the KAM commands whatever the model.
    TncScript s = cmdOf(Family::Kam, c);
    s.line("GTOR " + cleanCallForCommand(call).left(10));
    return s;
}

TncScript TncCommandSet::connectState(const TncContext& c) const
{
    TncScript s;
    const Family f = linkFamily();
    if (f == Family::None)
        return s;
    s += cmdOf(f, c);
    switch (f) {
    case Family::Kam:
    case Family::Kpc3: s.line("ST"); break;
    case Family::Mfj: s.line("CST"); break;
    default: s.line("CS"); break;
    }
    return s;
}

TncScript TncCommandSet::callsHeard(const TncContext& c) const
{
    TncScript s;
    const Family f = linkFamily();
    if (f == Family::None)
        return s;
    s += cmdOf(f, c);
    s.line("MH");
    return s;
}

TncScript TncCommandSet::cwIdentification(const TncContext& c)
{
    TncScript s;
    const Family f = linkFamily();
    if (f == Family::Aea) {
        s += transmit(c);
        s.raw(kCtrlZ);
    } else if (f == Family::Pk900) {
        s += transmit(c);
        s.raw(kCtrlF);
    }
    return s;
}

// ---- HF parameters

TncScript TncCommandSet::baudotSpeed(const TncContext& c, int speed)
{
    TncScript s;
    const Family f = hfFamily();
    const QByteArray v = digits(speed, 3);
    switch (f) {
    case Family::Aea:
    case Family::Pk900: s += cmdOf(f, c); s.line("RB " + v); break;
    case Family::Kam:
        s += cmdOf(f, c);
        s.line("RB " + v);
        s += reenter(c);
        break;
    case Family::Mfj:
        s += cmdOf(f, c);
        s.line(mfjBaudotLine_ + "," + v);
        if (c.mode == CommMode::Baudot)
            s += convOf(f, c);
        break;
    default: break;
    }
    return s;
}

TncScript TncCommandSet::asciiSpeedCommand(const TncContext& c, int speed)
{
    TncScript s;
    const Family f = hfFamily();
    const QByteArray v = digits(speed, 4);
    switch (f) {
    case Family::Aea:
    case Family::Pk900: s += cmdOf(f, c); s.line("AB " + v); break;
    case Family::Kam: s += cmdOf(f, c); s.line("ASC " + v); break;
    case Family::Mfj:
        s += cmdOf(f, c);
        s.line(mfjAsciiLine_ + "," + v);
        if (c.mode == CommMode::Ascii)
            s += convOf(f, c);
        break;
    default: break;
    }
    return s;
}

TncScript TncCommandSet::shift(const TncContext& c, char shift)
{
    TncScript s;
    const Family f = hfFamily();
    switch (f) {
    case Family::Aea:
    case Family::Pk900:
        s += cmdOf(f, c);
        if (isRtty(c.mode))
            s.line(shift == 'N' ? "WI OFF" : "WI ON");
        break;
    case Family::Kam:
        s += cmdOf(f, c);
        if (isRtty(c.mode))
            s.line(shift == 'N' ? "SH 170" : shift == 'C' ? "SH 425" : "SH 850");
        s += reenter(c);
        break;
    case Family::Mfj:
        // Nothing is sent: the mode lines carry the shift.
        if (shift == 'N') {
            mfjBaudotLine_ = "MODE HB";
            mfjAsciiLine_ = "MODE HA";
        } else if (shift == 'W') {
            mfjBaudotLine_ = "MODE VB";
            mfjAsciiLine_ = "MODE VA";
        }
        break;
    default: break;
    }
    return s;
}

TncScript TncCommandSet::phase(const TncContext& c, char phase)
{
    TncScript s;
    const Family f = hfFamily();
    const bool normal = phase != 'R';
    switch (f) {
    case Family::Aea:
    case Family::Pk900:
        s += cmdOf(f, c);
        if (normal)
            s.line("RXR OFF").line("TXR OFF");
        else
            s.line("RXR ON").line("TXR ON");
        break;
    case Family::Kam:
        s += cmdOf(f, c);
        if (normal)
            s.line("INV OFF").line("FS OFF");
        else
            s.line("INV ON").line("FS ON");
        s += reenter(c);
        break;
    case Family::Mfj:
        s += cmdOf(f, c);
        if (isRtty(c.mode)) {
            if (normal)
                s.line("RXI OFF").line("TXI OFF");
            else
                s.line("RXI ON").line("TXI ON");
        } else if (isAmtor(c.mode)) {
            s.line(normal ? "RI OFF" : "RI ON").line("TI ON");
        }
        s += reenter(c);
        break;
    default: break;
    }
    return s;
}

TncScript TncCommandSet::usos(const TncContext& c, bool on)
{
    TncScript s;
    const Family f = hfFamily();
    switch (f) {
    case Family::Aea:
    case Family::Pk900: s += cmdOf(f, c); s.line(on ? "USOS ON" : "USOS OFF"); break;
    case Family::Kam:
        s += cmdOf(f, c);
        s.line(on ? "USOS ON" : "USOS OFF");
        s += reenter(c);
        s += convOf(f, c);
        break;
    case Family::Mfj:
        s += cmdOf(f, c);
        s.line(on ? "UNSH ON" : "UNSH OFF");
        s += reenter(c);
        break;
    default: break;
    }
    return s;
}

TncScript TncCommandSet::letters(const TncContext& c) const
{
    return baudotShift(c, "L", kCtrlL);
}

TncScript TncCommandSet::figures(const TncContext& c) const
{
    return baudotShift(c, "N", kCtrlN);
}

TncScript TncCommandSet::baudotShift(const TncContext& c, const char* aeaCommand, const QByteArray& control) const
{
    TncScript s;
    if (c.mode != CommMode::Baudot)
        return s;
    const Family f = hfFamily();
    switch (f) {
    case Family::Aea:
    case Family::Pk900: s += cmdOf(f, c); s.line(aeaCommand); break;
    case Family::Kam: s.raw(control); s += convOf(f, c); break;
    case Family::Mfj: s.raw(control); break;
    default: break;
    }
    return s;
}

TncScript TncCommandSet::cwSpeed(const TncContext& c, int speed) const
{
    TncScript s;
    const Family f = hfFamily();
    const QByteArray v = digits(speed, 3);
    switch (f) {
    case Family::Aea:
    case Family::Pk900: s += cmdOf(f, c); s.line("MSP " + v); break;
    case Family::Kam: s += cmdOf(f, c); s.line("CW " + v); s += convOf(f, c); break;
    case Family::Mfj: s += cmdOf(f, c); s.line("MODE CW," + v); s += convOf(f, c); break;
    default: break;
    }
    return s;
}

TncScript TncCommandSet::cwLock(const TncContext& c) const
{
    TncScript s;
    const Family f = hfFamily();
    switch (f) {
    case Family::Aea:
    case Family::Pk900: s += cmdOf(f, c); s.line("L").line("OP"); break;
    case Family::Kam: s.raw(kCtrlC + "L"); s += convOf(f, c); break;
    case Family::Mfj: s.raw(kCtrlU); break;
    default: break;
    }
    return s;
}

TncScript TncCommandSet::cwUnlock(const TncContext& c) const
{
    TncScript s;
    const Family f = hfFamily();
    switch (f) {
    case Family::Aea:
    case Family::Pk900: s += cmdOf(f, c); s.line("R"); break;
    case Family::Kam: s.raw(kCtrlC + "U"); s += convOf(f, c); break;
    case Family::Mfj: s += cmdOf(f, c); s.line("AUTOTRAck OFF"); s += convOf(f, c); break;
    default: break;
    }
    return s;
}

// ---- packet settings

TncScript TncCommandSet::channelMode(const TncContext& c, ChannelMode mode) const
{
    TncScript s;
    const Family f = linkFamily();
    switch (f) {
    case Family::Aea:
    case Family::Pk900: {
        const char* level = mode == ChannelMode::AllTraffic ? "6"
            : mode == ChannelMode::CqBeacons                ? "1"
            : mode == ChannelMode::Data                     ? "3"
                                                            : "0";
        QByteArray mon = QByteArray("MON ") + level;
        if (f == Family::Pk900)
            mon += QByteArray("/") + level;
        s += cmdOf(f, c);
        s.line(mon);
        s += cmdOf(f, c);
        s.line("MBX NO");
        break;
    }
    case Family::Kam:
    case Family::Kpc3:
        s += cmdOf(f, c);
        if (mode == ChannelMode::Standby) {
            s.line("MONITOR OFF/OFF");
        } else {
            s.line("MONITOR ON/ON");
            s.line(mode == ChannelMode::AllTraffic ? "MCOM ON/ON" : "MCOM OFF");
            s.line("MB ON/on");
        }
        s += cmdOf(f, c);
        s.line("BUDLIST OFF").line("BUDCALLS NONE");
        break;
    case Family::Mfj:
        s += cmdOf(f, c);
        if (mode == ChannelMode::Standby) {
            s.line("MONITOR OFF");
        } else {
            const bool all = mode == ChannelMode::AllTraffic;
            s.line("MONITOR ON").line(all ? "MA ON" : "MA OFF").line(all ? "MCOM ON" : "MCOM OFF");
        }
        s += cmdOf(f, c);
        s.line("BUDLIST OFF").line("LCALLS NONE");
        break;
    case Family::None: break;
    }
    return s;
}

TncScript TncCommandSet::readTheMail(const TncContext& c, const QByteArray& calls) const
{
    TncScript s;
    const QByteArray clean = cleanCallForCommand(calls, true).left(10);
    const Family f = linkFamily();
    switch (f) {
    case Family::Aea: s += cmdOf(f, c); s.line("Monitor 0").line("MBX " + clean); break;
    case Family::Pk900: s += cmdOf(f, c); s.line("Monitor 0/0").line("MBX " + clean); break;
    case Family::Kam:
    case Family::Kpc3:
        s += cmdOf(f, c);
        s.line("BUDLIST ON").line("BUDCALLS " + clean).line("MCOM OFF/OFF").line("MA ON/ON");
        break;
    case Family::Mfj:
        s += cmdOf(f, c);
        s.line("MONITOR ON").line("MA OFF").line("BUDLIST ON").line("LCALLS " + clean);
        break;
    case Family::None: break;
    }
    return s;
}

TncScript TncCommandSet::mailbox(const TncContext& c, bool on) const
{
    TncScript s;
    const Family f = linkFamily();
    switch (f) {
    case Family::Aea:
    case Family::Pk900: s += cmdOf(f, c); s.line(on ? "MAIL ON" : "MAIL OFF"); break;
    case Family::Kam:
    case Family::Kpc3: s += cmdOf(f, c); s.line(on ? "CMSG PBBS/PBBS" : "CMSG OFF/OFF"); break;
    case Family::Mfj: s += cmdOf(f, c); s.line(on ? "MAILBOX ON" : "MAILBOX OFF"); break;
    case Family::None: break;
    }
    return s;
}

TncScript TncCommandSet::monitorWhileConnected(const TncContext& c, bool on) const
{
    TncScript s;
    const Family f = linkFamily();
    switch (f) {
    case Family::Aea: s += cmdOf(f, c); s.line(on ? "MCON 6" : "MCON 0"); break;
    case Family::Pk900: s += cmdOf(f, c); s.line(on ? "MCON 6/6" : "MCON 0/0"); break;
    case Family::Kam:
    case Family::Kpc3:
    case Family::Mfj: s += cmdOf(f, c); s.line(on ? "MCON ON" : "MCON OFF"); break;
    case Family::None: break;
    }
    return s;
}

TncScript TncCommandSet::maxUsers(const TncContext& c, int users) const
{
    TncScript s;
    const Family f = linkFamily();
    if (f == Family::None)
        return s;
    s += cmdOf(f, c);
    const bool dual = f == Family::Pk900 || f == Family::Kam;
    s.line("USERS " + num(users) + (dual ? "/" + num(users) : QByteArray()));
    return s;
}

TncScript TncCommandSet::beaconInterval(const TncContext& c, int seconds) const
{
    TncScript s;
    const Family f = linkFamily();
    if (f == Family::None)
        return s;
    const QByteArray n = digits(seconds, 3);
    s += cmdOf(f, c);
    const bool dual = f == Family::Pk900 || f == Family::Kam || f == Family::Kpc3;
    s.line("BEACON EVERY " + n + (dual ? "/EVERY " + n : QByteArray()));
    return s;
}

TncScript TncCommandSet::ownMailboxCall(const TncContext& c, const QByteArray& call) const
{
    TncScript s;
    const QByteArray clean = cleanCallForCommand(call).left(10);
    const Family f = linkFamily();
    switch (f) {
    case Family::Aea:
    case Family::Pk900: s += cmdOf(f, c); s.line("MYMail " + clean); break;
    case Family::Kam:
    case Family::Kpc3: s += cmdOf(f, c); s.line("MYPBBS " + clean); break;
    default: break;
    }
    return s;
}

TncScript TncCommandSet::setDate(const TncContext& c, const QDateTime& utc) const
{
    TncScript s = cmd(c);
    if (linkFamily() != Family::None)
        s.line(UtcTexts::tncDay(utc));
    return s;
}

TncScript TncCommandSet::initialise(const TncContext& c, const QList<QByteArray>& fileLines,
                                    const QDateTime& utc) const
{
    TncScript s;
    if (linkFamily() == Family::None)
        return s;
    if (model_ == TncModel::KAM)
        s.line(kCtrlC + "X");
    s += setDate(c, utc);
    for (const QByteArray& l : fileLines) {
        if (l.isEmpty() || l.startsWith('#'))
            continue;
        s.line(l);
    }
    return s;
}

TncScript TncCommandSet::wakeUp() const
{
    TncScript s;
    s.wait(500).raw("*").wait(1000);
    return s;
}

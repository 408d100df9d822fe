/*
 * Builds the TNC scripts for each operation and returns them to the caller, who has to run them.
 * Each command set points to two command families chosen by model, one for packet and the link and
 * one for the HF modes; setModel() picks both, and the constructor calls it. Many methods just
 * hand on the context, with the shared state_ where a family has to remember something. Others
 * assemble the script here from lines common to the models.
 */
#include "tnc/TncCommandSet.h"

#include "core/Callsigns.h"
#include "core/UtcTexts.h"
#include "tnc/commands/AeaCommands.h"
#include "tnc/commands/CommandHelpers.h"
#include "tnc/commands/KamCommands.h"
#include "tnc/commands/Kpc3Commands.h"
#include "tnc/commands/MfjCommands.h"
#include "tnc/commands/Pk900Commands.h"

namespace {
// The families keep no state: one of each serves every command set.
struct Families {
    // A plain CommandFamily stands for "no commands", so link_ and hf_ need no null test before a
    // call.
    CommandFamily none;
    AeaCommands aea;
    Pk900Commands pk900;
    KamCommands kam;
    Kpc3Commands kpc3;
    MfjCommands mfj;
};

const Families& families()
{
    // Built on first use and kept until the program ends, so the pointers held by command sets
    // stay valid, also in copies.
    static const Families f;
    return f;
}

const CommandFamily& linkFamilyOf(TncModel model)
{
    const Families& f = families();
    switch (model) {
    case TncModel::PK88:
    case TncModel::PK232:
        return f.aea;
    case TncModel::PK900:
        return f.pk900;
    case TncModel::KAM:
        return f.kam;
    case TncModel::KPC3:
        return f.kpc3;
    case TncModel::MFJ1278:
    case TncModel::TNC2:
    case TncModel::Agw: // the network TNC speaks as a TNC2
        return f.mfj;
    case TncModel::Soundcard:
        return f.none;
    }
    return f.none;
}

const CommandFamily& hfFamilyOf(TncModel model)
{
    const Families& f = families();
    switch (model) {
    case TncModel::PK232:
        return f.aea;
    case TncModel::PK900:
        return f.pk900;
    case TncModel::KAM:
        return f.kam;
    case TncModel::MFJ1278:
        return f.mfj;
    // Packet-only models such as the TNC2 or KPC3 land here, so an HF operation on them goes to
    // the empty family.
    default:
        return f.none;
    }
}

// Sets a flag for the length of a scope and then puts the old value back, not plain false, so
// nested use leaves the outer scope's flag set.
class Guard {
public:
    explicit Guard(bool& flag)
        : flag_(flag)
        , old_(flag)
    {
        flag_ = true;
    }
    ~Guard() { flag_ = old_; }

private:
    bool& flag_;
    bool old_;
};
} // namespace

QByteArray cleanCallForCommand(const QByteArray& text, bool list)
{
    return list ? Callsigns::cleanCallPath(text) : Callsigns::keepCallCharacters(text);
}

void TncCommandSet::setModel(TncModel model, const TncOptions& options)
{
    state_.model = model;
    state_.options = options;
    // Shift and port changes made under an earlier model must not carry over, so both lines return
    // to their starting values.
    state_.mfjBaudotLine = "MODE HB";
    state_.mfjAsciiLine = "MODE VA";
    link_ = &linkFamilyOf(model);
    hf_ = &hfFamilyOf(model);
}

bool TncCommandSet::hasLink() const
{
    // Compares addresses, not contents: true unless setModel() chose the shared none object, as it
    // does for a soundcard.
    return link_ != &families().none;
}

char TncCommandSet::hfPortSwitch() const
{
    // The link family answers for the HF port too; hf_ would be the empty family on a packet-only
    // model such as the KPC3.
    return link_->hfPortSwitch();
}

char TncCommandSet::vhfPortSwitch() const
{
    return link_->vhfPortSwitch(state_.options);
}

QByteArray TncCommandSet::hfStreamLetters() const
{
    return link_->hfStreamLetters();
}

QByteArray TncCommandSet::headerMark1() const
{
    return link_->headerMark1();
}

QByteArray TncCommandSet::headerMark2() const
{
    return link_->headerMark2();
}

QByteArray TncCommandSet::connectsFromNoneLine() const
{
    return "CFROM " + link_->forPorts("NONE");
}

QByteArray TncCommandSet::connectsFromAllLine() const
{
    return "CFROM " + link_->forPorts("ALL");
}

QByteArray TncCommandSet::connectMessageOnLine() const
{
    return "CMSG " + link_->forPorts("ON");
}

QByteArray TncCommandSet::connectMessageOffLine() const
{
    return "CMSG " + link_->forPorts("OFF");
}

// ---- building blocks

TncScript TncCommandSet::cmd(const TncContext& c) const
{
    return link_->cmd(c);
}

TncScript TncCommandSet::conv(const TncContext& c) const
{
    return link_->conv(c);
}

TncScript TncCommandSet::selectPort(int n) const
{
    TncScript s;
    // Adds no cmd() of its own, unlike callsHeard(); without a link family the script stays empty.
    if (hasLink())
        s.line(link_->port(state_.options, n));
    return s;
}

// ---- mode entries

TncScript TncCommandSet::modeEntry(const TncContext& c)
{
    // Held until the entry script is built. The families see the flag through state_ and can then
    // leave out re-entering the RTTY mode after each parameter.
    Guard running(state_.entryRunning);
    if (IsPacketMode(c.mode))
        return link_->packetEntry(state_, c);
    return hf_->hfEntry(state_, c);
}

// ---- link operations

TncScript TncCommandSet::transmit(const TncContext& c)
{
    return link_->transmit(state_, c);
}

TncScript TncCommandSet::receive(const TncContext& c) const
{
    return link_->receive(c);
}

TncScript TncCommandSet::disconnect(const TncContext& c) const
{
    return link_->disconnect(c);
}

TncScript TncCommandSet::over(const TncContext& c) const
{
    return link_->over(c);
}

TncScript TncCommandSet::flush(const TncContext& c, FlushReason reason) const
{
    return link_->flush(c, reason);
}

TncScript TncCommandSet::breakIn(const TncContext& c) const
{
    return hf_->breakIn(c);
}

TncScript TncCommandSet::pactorConnect(const TncContext& c, const QByteArray& call) const
{
    // Cleaned first and cut to ten afterwards, so dropped characters do not use up the length: of
    // twelve kept characters the last two go.
    return hf_->pactorConnect(c, cleanCallForCommand(call).left(10));
}

TncScript TncCommandSet::amtorCall(const TncContext& c, const QByteArray& selcal) const
{
    return hf_->amtorCall(c, Callsigns::keepSelcalCharacters(selcal).left(8));
}

TncScript TncCommandSet::gtorCall(const TncContext& c, const QByteArray& call) const
{
    // GTOR is a Kantronics mode: the KAM commands whatever the model.
    TncScript s = families().kam.cmd(c);
    s.line("GTOR " + cleanCallForCommand(call).left(10));
    return s;
}

TncScript TncCommandSet::connectState(const TncContext& c) const
{
    return link_->connectState(c);
}

TncScript TncCommandSet::callsHeard(const TncContext& c) const
{
    TncScript s;
    if (!hasLink())
        return s;
    s += link_->cmd(c);
    s.line("MH");
    return s;
}

TncScript TncCommandSet::cwIdentification(const TncContext& c)
{
    return link_->cwIdentification(state_, c);
}

TncScript TncCommandSet::modesMenuOpened(const TncContext& c) const
{
    return hf_->modesMenuOpened(c);
}

// ---- HF parameters

TncScript TncCommandSet::baudotSpeed(const TncContext& c, int speed)
{
    return hf_->baudotSpeed(state_, c, speed);
}

TncScript TncCommandSet::asciiSpeedCommand(const TncContext& c, int speed)
{
    return hf_->asciiSpeed(state_, c, speed);
}

TncScript TncCommandSet::shift(const TncContext& c, char shift)
{
    return hf_->shift(state_, c, shift);
}

TncScript TncCommandSet::phase(const TncContext& c, char phase)
{
    return hf_->phase(state_, c, phase);
}

TncScript TncCommandSet::usos(const TncContext& c, bool on)
{
    return hf_->usos(state_, c, on);
}

TncScript TncCommandSet::letters(const TncContext& c) const
{
    return baudotShift(c, "L", commands::ctrl('L'));
}

TncScript TncCommandSet::figures(const TncContext& c) const
{
    return baudotShift(c, "N", commands::ctrl('N'));
}

TncScript TncCommandSet::baudotShift(
    const TncContext& c, const char* aeaCommand, const QByteArray& control) const
{
    // Outside Baudot the script is empty. In Baudot the family receives both forms of the shift,
    // the letter command and the control character, because the models differ in which one they
    // take.
    if (c.mode != CommMode::Baudot)
        return {};
    return hf_->baudotShift(c, aeaCommand, control);
}

TncScript TncCommandSet::cwSpeed(const TncContext& c, int speed) const
{
    return hf_->cwSpeed(c, speed);
}

TncScript TncCommandSet::cwLock(const TncContext& c) const
{
    return hf_->cwLock(c);
}

TncScript TncCommandSet::cwUnlock(const TncContext& c) const
{
    return hf_->cwUnlock(c);
}

// ---- packet settings

TncScript TncCommandSet::channelMode(const TncContext& c, ChannelMode mode) const
{
    return link_->channelMode(c, mode);
}

TncScript TncCommandSet::readTheMail(const TncContext& c, const QByteArray& calls) const
{
    return link_->readTheMail(c, Callsigns::cleanCallPath(calls, 10));
}

TncScript TncCommandSet::mailbox(const TncContext& c, bool on) const
{
    return link_->mailbox(c, on);
}

TncScript TncCommandSet::monitorWhileConnected(const TncContext& c, bool on) const
{
    return link_->monitorWhileConnected(c, on);
}

TncScript TncCommandSet::maxUsers(const TncContext& c, int users) const
{
    TncScript s;
    if (!hasLink())
        return s;
    s += link_->cmd(c);
    // The count goes through forPorts(), as the CFROM and CMSG values do, so that the family can
    // word it for its ports.
    s.line("USERS " + link_->forPorts(QByteArray::number(users)));
    return s;
}

TncScript TncCommandSet::beaconInterval(const TncContext& c, int seconds) const
{
    return link_->beaconInterval(c, seconds);
}

TncScript TncCommandSet::ownMailboxCall(const TncContext& c, const QByteArray& call) const
{
    return link_->ownMailboxCall(c, cleanCallForCommand(call).left(10));
}

TncScript TncCommandSet::setDate(const TncContext& c, const QDateTime& utc) const
{
    TncScript s = cmd(c);
    if (hasLink())
        s.line(UtcTexts::tncDay(utc));
    return s;
}

TncScript TncCommandSet::initialise(
    const TncContext& c, const QList<QByteArray>& fileLines, const QDateTime& utc) const
{
    TncScript s;
    if (!hasLink())
        return s;
    // The family's start script has to come first, since on a KAM it leaves the HF mode; the date
    // and the file's lines follow.
    s += link_->initialisationStart();
    s += setDate(c, utc);
    for (const QByteArray& l : fileLines) {
        // A line is dropped when it has no characters or begins with "#"; the rest go out in file
        // order.
        if (l.isEmpty() || l.startsWith('#'))
            continue;
        s.line(l);
    }
    return s;
}

TncScript TncCommandSet::wakeUp() const
{
    TncScript s;
    // The asterisk goes out through raw() rather than line(), between a wait of 500 and one of
    // 1000. No model is tested here, so the caller decides when the sequence applies.
    s.wait(500).raw("*").wait(1000);
    return s;
}

/*
 * Puts the station on the air without typing: single and repeated CQs, calls to a station and QRZ.
 * The steps share station_.linkState, which tells what is going on, and autoCq_, which follows it
 * for the button. ToggleAutoCq starts a run, and CqTick counts countdown_ down and enters cqCycle
 * again until the link state leaves the automatic CQ states. The operator's CQ, call and QRZ are
 * refused while a link is up. Packet, AMTOR, Pactor and GTOR calls go to PacketConnect or the TNC
 * driver; the others are sent as text.
 */
#include "station/AutoModes.h"

#include "auto/CaptureToDisk.h"
#include "core/Callsigns.h"
#include "core/LinkState.h"
#include "core/Station.h"
#include "core/Transmitter.h"
#include "core/UtcTexts.h"
#include "media/EventSounds.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "station/FileTransfer.h"
#include "station/KeyOperations.h"
#include "tnc/PacketConnect.h"
#include "tnc/TncDriver.h"

namespace {

bool isAmtor(CommMode m)
{
    return m == CommMode::AmtorMonitor || m == CommMode::AmtorStandby;
}

bool isVoice(CommMode m)
{
    return m == CommMode::Fm || m == CommMode::Lsb || m == CommMode::Usb || m == CommMode::Ssb;
}

// A link to another station is up (or being made or ended): nothing may go
// out over it that belongs on an empty channel.
bool linkUp(unsigned state)
{
    // CallingStation and AmtorCalling are left out, so RetryCall can repeat a call that nobody has
    // answered yet.
    return state == LinkState::Connected || state == LinkState::ConnectedOther
        || state == LinkState::TransmittingCqFile || state == LinkState::Connecting
        || state == LinkState::Disconnecting;
}

bool autoCqState(unsigned state)
{
    return state == LinkState::AutoCqPacket || state == LinkState::WaitingForReply
        || state == LinkState::AutoCq || state == LinkState::QrvForReply;
}

} // namespace

AutoModes::AutoModes(Station& station, Transmitter& transmitter, TncDriver& driver, KeyOperations& keys,
    FileTransfer& transfer, PacketConnect& connect, CaptureToDisk& capture, QObject* parent)
    : QObject(parent)
    , station_(station)
    , transmitter_(transmitter)
    , driver_(driver)
    , keys_(keys)
    , transfer_(transfer)
    , connect_(connect)
    , capture_(capture)
{
}

QByteArray AutoModes::selcal() const
{
    return station_.settings.mySelcall;
}

bool AutoModes::autoCqRunning() const
{
    // Both are needed: the link state can change first, and autoCq_ may follow only at the next
    // CqTick.
    return autoCq_ && autoCqState(station_.linkState);
}

void AutoModes::setAutoCq(bool on)
{
    if (autoCq_ == on)
        return;
    autoCq_ = on;
    Q_EMIT autoCqChanged(on);
}

bool AutoModes::refusedWhileLinked(const char* what)
{
    if (!linkUp(station_.linkState))
        return false;
    station_.prompter.information(QStringLiteral("No ") + QString::fromLatin1(what)
        + QStringLiteral(" while a link is up: disconnect first"));
    return true;
}

void AutoModes::resetBeforeOperation()
{
    unsigned& state = station_.linkState;
    // TransmittingCqFile falls back to Connected, Connecting stays as it is, and QrvForReply or
    // CallingStation becomes Monitoring. An existing link is not forgotten here.
    if (state == LinkState::Connected || state == LinkState::ConnectedOther
        || state == LinkState::TransmittingCqFile)
        state = LinkState::Connected;
    else if (state != LinkState::Connecting && state != LinkState::Disconnecting)
        state = LinkState::Monitoring;
    station_.settings.automaticQsyOnDxAlert = false;
    setAutoCq(false);
}

void AutoModes::operatorActivity()
{
    // Only a CQ is reset. During a link or a call the link state and the DX alert QSY setting stay
    // untouched, and just the flag is dropped.
    if (autoCqState(station_.linkState) || station_.linkState == LinkState::CallingCq)
        resetBeforeOperation();
    else
        setAutoCq(false);
}

void AutoModes::linkCameUp()
{
    setAutoCq(false);
}

void AutoModes::CallCq(bool dx, bool cqFile)
{
    if (refusedWhileLinked("CQ"))
        return;
    // Both choices are stored before the early return, so a running automatic CQ takes them up at
    // its next cycle. A plain CQ also disarms a CQ file armed earlier.
    cqDx_ = dx;
    station_.cqFileFlag = cqFile;
    const unsigned state = station_.linkState;
    if (state == LinkState::AutoCq || state == LinkState::QrvForReply || state == LinkState::CallingCq
        || cqFile)
        return;
    // TransmitCq tests for this state to end a single packet CQ, so it must be set first.
    station_.linkState = LinkState::CallingCq;
    TransmitCq();
}

void AutoModes::ToggleAutoCq()
{
    // Any state but Monitoring means off: during an unanswered station call the first press only
    // returns to Monitoring, and the second starts the CQ.
    if (station_.linkState != LinkState::Monitoring) {
        if (refusedWhileLinked("automatic CQ"))
            return;
        station_.linkState = LinkState::Monitoring;
        setAutoCq(false);
        return;
    }
    setAutoCq(true);
    cqCount_ = 0;
    cqCycle();
}

void AutoModes::cqCycle()
{
    capture_.CaptureStop();
    // In quiescent AMTOR Standby nothing is sent and cqCount_ stays; the station waits for a reply
    // while the countdown still runs.
    if (station_.commMode == CommMode::AmtorStandby && station_.quiescentQrv) {
        station_.linkState = LinkState::QrvForReply;
    } else {
        station_.linkState = IsPacketMode(station_.commMode) ? LinkState::AutoCqPacket : LinkState::AutoCq;
        TransmitCq();
        ++cqCount_;
    }
    // No wait set (both 0, the defaults) would key the transmitter every
    // second: a minute is the wait then.
    const int wait = station_.settings.cqWaitMinutes * 60 + station_.settings.cqWaitSeconds;
    // A setting of 2 minutes and 30 seconds gives 150, and CqTick starts the next cycle on the
    // 150th tick.
    countdown_ = wait > 0 ? wait : kDefaultWaitSeconds;
}

void AutoModes::CqTick()
{
    if (!autoCqState(station_.linkState)) {
        // A connect, a reply or a reset ended the run.
        setAutoCq(false);
        return;
    }
    if (--countdown_ < 1)
        cqCycle();
}

void AutoModes::TransmitCq()
{
    const Settings& s = station_.settings;
    const CommMode m = station_.commMode;
    if (isVoice(m)) {
        if (hooks_.playSound)
            hooks_.playSound(SoundVoiceCq);
        return;
    }
    // A CQ is addressed to nobody, so the last station's call and SELCAL go. rememberedCall_ is
    // kept for RetryCall.
    station_.currentCall.clear();
    station_.otherSelcal.clear();
    keys_.Flush(FlushReason::BeforeCalling);
    keys_.Transmit();
    transmitter_.SendLine({});
    if (station_.cqFileFlag) {
        // The file sender ends the transmission itself. The CQ file goes out
        // from an automatic cycle, the timer's as often as the operator's:
        // a missing file is a notice, not a box nobody may be there to answer.
        if (transfer_.StartFileSend(station_.cqFile, FileTransfer::Caller::Remote)
            != FileTransfer::Start::Started) {
            // Takes back the Transmit above. With the flag cleared, the next automatic cycle sends
            // the composed CQ instead of trying the file again.
            keys_.Receive();
            station_.cqFileFlag = false;
        }
        return;
    }
    const QByteArray& call = s.myCallsign;
    const bool contest = s.contestActive;
    if (IsPacketMode(m)) {
        // WaitingForReply still counts as an automatic CQ state, so the timer goes on and cqCycle
        // sets AutoCqPacket again. A single CQ keeps CallingCq for the test at the end.
        if (station_.linkState == LinkState::AutoCqPacket)
            station_.linkState = LinkState::WaitingForReply;
        transmitter_.SendLine(contest ? s.contestCqText : s.cqTextLine);
    } else {
        QByteArray line;
        if (contest) {
            line = s.contestCqText;
        } else {
            const QByteArray cq = cqDx_ ? "CQ DX " : "CQ ";
            line = (cq + cq + cq).chopped(1);
        }
        // The limit of 80 applies before the SELCAL and the line number are added, so neither can
        // be cut off.
        line = (line + " DE " + call + ' ' + call + ' ' + call + ' ').left(80);
        if (isAmtor(m))
            line += " (" + selcal() + ')';
        const int lines = std::clamp(s.cqLines, 1, 10);
        if (m == CommMode::Cw) {
            for (int i = 0; i < (contest ? 1 : lines); ++i)
                transmitter_.SendLine(line);
        } else {
            // With 3 lines set they end in (3), (2) and (1), so a listener can tell how many are
            // still to come; a single line has no number.
            for (int n = lines; n >= 1; --n)
                transmitter_.SendLine(lines >= 2 ? line + '(' + QByteArray::number(n) + ')' : line);
        }
        if (contest)
            transmitter_.SendLine(s.contestCqText + " de " + call + ' ' + station_.endSignal);
        else if (!s.cqTextLine.isEmpty())
            transmitter_.SendLine(s.cqTextLine);
    }
    const bool signOff = m == CommMode::Baudot || isAmtor(m) || m == CommMode::Pactor || m == CommMode::Ascii
        || m == CommMode::Gtor || m == CommMode::Psk;
    if (!contest && signOff) {
        if (s.timeTagCq)
            transmitter_.SendText(UtcTexts::stamp(station_.clock.utcNow()) + " :QRV:");
        if (isAmtor(m)) {
            transmitter_.SendLine("DE " + call + " ARQ SELCAL (" + selcal() + ") " + station_.endSignal);
        } else {
            if (m == CommMode::Gtor)
                transmitter_.SendText(" in GTOR");
            transmitter_.SendLine("DE " + call + ' ' + station_.endSignal);
        }
    } else if (!contest && m == CommMode::Cw) {
        transmitter_.SendLine(station_.endSignal);
    }
    keys_.Over();
    // A packet CQ is one frame with no echo to wait for: a single CQ is done.
    if (IsPacketMode(m) && station_.linkState == LinkState::CallingCq)
        station_.linkState = LinkState::Monitoring;
}

// Asks for the call, cleans it and passes it to PlaceCall. A cancelled prompt or an empty call
// ends it before any state is changed.
void AutoModes::AttemptQso()
{
    if (refusedWhileLinked("call"))
        return;
    const std::optional<QString> answer = station_.prompter.input(
        QStringLiteral("Call"), QStringLiteral("Which Station ?"), QString::fromLatin1(station_.currentCall));
    if (!answer)
        return;
    const QByteArray call = Callsigns::cleanCallPath(answer->trimmed().toUpper().toLatin1(), 30);
    if (call.isEmpty())
        return;
    const CommMode m = station_.commMode;
    if (isAmtor(m)) {
        const std::optional<QString> sel = station_.prompter.input(QStringLiteral("Call"),
            QStringLiteral("What Selcal ?"), QString::fromLatin1(Callsigns::MakeSelcal(call)));
        if (!sel)
            return;
        // PlaceCall uses this SELCAL and reads the mode again, so both must be set before it is
        // called.
        station_.otherSelcal = Callsigns::keepSelcalCharacters(sel->trimmed().toUpper().toLatin1()).left(4);
        if (m != CommMode::AmtorStandby && hooks_.selectMode)
            hooks_.selectMode(CommMode::AmtorStandby);
    } else if (!(IsPacketMode(m) || m == CommMode::Baudot || m == CommMode::Pactor || m == CommMode::Cw
                   || m == CommMode::Ascii || m == CommMode::Psk)) {
        return;
    }
    PlaceCall(call);
}

void AutoModes::PlaceCall(const QByteArray& call)
{
    if (refusedWhileLinked("call"))
        return;
    if (hooks_.setCurrentCall)
        hooks_.setCurrentCall(call);
    else
        station_.currentCall = call;
    rememberedCall_ = call;
    const CommMode m = station_.commMode;
    if (IsPacketMode(m)) {
        setAutoCq(false);
        connect_.ConnectToStation();
        return;
    }
    // Must come before the new state is set, because it would turn CallingStation back into
    // Monitoring.
    resetBeforeOperation();
    keys_.Flush(FlushReason::BeforeCalling);
    station_.linkState = LinkState::CallingStation;
    const QByteArray other = call.left(12);
    const Settings& s = station_.settings;
    if (isAmtor(m)) {
        station_.linkState = LinkState::AmtorCalling;
        // AMTOR, Pactor and GTOR calls go to the TNC as one driver command, so these branches
        // return without keying the transmitter.
        driver_.run(driver_.commands().amtorCall(driver_.context(), station_.otherSelcal));
        return;
    }
    if (m == CommMode::Pactor) {
        driver_.run(driver_.commands().pactorConnect(driver_.context(), other));
        return;
    }
    if (m == CommMode::Gtor) {
        driver_.run(driver_.commands().gtorCall(driver_.context(), other));
        return;
    }
    keys_.Transmit();
    const QByteArray& own = s.myCallsign;
    if (m == CommMode::Cw) {
        transmitter_.SendLine(other + " de " + own + (s.contestActive ? QByteArray() : station_.overSignal));
    } else if (!s.contestActive) {
        transmitter_.SendText(other + ' ' + other + ' ');
        transmitter_.SendLine(other + " de " + own + ' ' + own + ' ' + own + station_.overSignal);
    }
    keys_.Over();
}

void AutoModes::RetryCall()
{
    if (rememberedCall_.isEmpty() || refusedWhileLinked("call"))
        return;
    // A CQ sent since the call has cleared the SELCAL, so it is made from the call again. The link
    // test comes first so that a refused retry leaves it alone.
    if (isAmtor(station_.commMode))
        station_.otherSelcal = Callsigns::MakeSelcal(rememberedCall_);
    PlaceCall(rememberedCall_);
}

void AutoModes::SendQrz()
{
    if (refusedWhileLinked("QRZ"))
        return;
    // Ends an automatic CQ, so the timer cannot key a new one over the answers to this QRZ.
    resetBeforeOperation();
    const Settings& s = station_.settings;
    const CommMode m = station_.commMode;
    keys_.Flush(FlushReason::Operator);
    keys_.Transmit();
    for (int i = 0; i < (m == CommMode::Cw ? 1 : 2); ++i) {
        QByteArray text = "QRZ QRZ QRZ ";
        if (m == CommMode::Gtor)
            text += "in GTOR";
        if (s.contestActive)
            text += "CONTEST ";
        transmitter_.SendText(text);
        transmitter_.SendLine("de " + s.myCallsign);
    }
    if (isAmtor(m)) {
        const QByteArray sel = selcal();
        // In AMTOR the own SELCAL goes out three times, and "+?" takes the place of the end
        // signal.
        transmitter_.SendLine(" (" + sel + ") (" + sel + ") (" + sel + ") +?");
    } else {
        transmitter_.SendLine(station_.endSignal);
    }
    keys_.Over();
}

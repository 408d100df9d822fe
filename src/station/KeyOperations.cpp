/*
 * Carries out the transmit keys and macro lines on one of two back ends: the soundcard modem in
 * PSK mode, the TNC driver otherwise, with text going through the transmitter in both. The keys
 * also update the station's transmitting flag, and some of them its link state. sendMessage builds
 * on them: it keys up where the mode needs it, sends the line, then may end with Over, HandOver or
 * a TNC command.
 */
#include "station/KeyOperations.h"

#include "core/GridLocator.h"
#include "core/LinkState.h"
#include "core/ReceivePipeline.h"
#include "core/SoundcardModem.h"
#include "core/Station.h"
#include "core/Transmitter.h"
#include "platform/Clock.h"
#include "tnc/TncDriver.h"

KeyOperations::KeyOperations(
    Station& station, Transmitter& transmitter, TncDriver& driver, ReceivePipeline& receive)
    : station_(station)
    , transmitter_(transmitter)
    , driver_(driver)
    , receive_(receive)
{
}

bool KeyOperations::psk() const
{
    return station_.commMode == CommMode::Psk;
}

// Null outside PSK, and also in PSK when the transmitter has no modem. Callers therefore test
// psk() again before turning to the TNC driver, so that a PSK station without a modem sends it no
// commands.
SoundcardModem* KeyOperations::modem() const
{
    return psk() ? transmitter_.soundcardModem() : nullptr;
}

void KeyOperations::setTransmitting(bool on)
{
    station_.transmitting = on;
    // The flag is stored first, so the hook can read the new state; it also runs when the value
    // did not change.
    if (hooks_.txIndicatorChanged)
        hooks_.txIndicatorChanged();
}

void KeyOperations::Flush(FlushReason reason)
{
    if (psk()) {
        if (SoundcardModem* m = modem())
            m->clearTransmitBuffer();
        return;
    }
    driver_.run(driver_.commands().flush(driver_.context(), reason));
}

void KeyOperations::Transmit()
{
    setTransmitting(true);
    if (SoundcardModem* m = modem())
        m->transmit();
    else if (!psk())
        driver_.run(driver_.commands().transmit(driver_.context()));
    receive_.setReceiveColour(station_.settings.colours.transmittedText);
    receive_.appendReceived("\n\r");
    // The line end just appended went through the dispatcher, which resets
    // the colour on a plain line: the transmit colour is set again after it.
    receive_.setReceiveColour(station_.settings.colours.transmittedText);
    // Keying up switches this off in the live settings, and Receive does not bring it back.
    station_.settings.automaticQsyOnDxAlert = false;
}

void KeyOperations::Receive()
{
    // The engine's receive drops what is still queued itself, and then
    // stops at once rather than after the rest.
    if (!psk())
        Flush(FlushReason::Operator);
    setTransmitting(false);
    station_.linkState = LinkState::Monitoring;
    if (SoundcardModem* m = modem())
        m->receive();
    else if (!psk())
        driver_.run(driver_.commands().receive(driver_.context()));
}

void KeyOperations::Disconnect()
{
    setTransmitting(false);
    // Only packet passes through Disconnecting; the other modes go straight to Monitoring.
    station_.linkState = IsPacketMode(station_.commMode) ? LinkState::Disconnecting : LinkState::Monitoring;
    if (SoundcardModem* m = modem())
        m->stopAtEnd();
    else if (!psk())
        driver_.run(driver_.commands().disconnect(driver_.context()));
}

void KeyOperations::Over()
{
    setTransmitting(false);
    transmitter_.SendLine({});
    if (SoundcardModem* m = modem())
        m->stopAtEnd();
    else if (!psk())
        driver_.run(driver_.commands().over(driver_.context()));
}

QByteArray KeyOperations::CallAnnounce() const
{
    return " " + station_.currentCall + " DE " + station_.settings.myCallsign;
}

void KeyOperations::SendCallAnnounce()
{
    transmitter_.SendText(CallAnnounce());
}

// Packet and the AMTOR, PACTOR and GTOR modes send their ending as text and return without Over;
// the remaining modes send the prompt and calls and let Over end the transmission.
void KeyOperations::HandOver()
{
    const CommMode m = station_.commMode;
    const QByteArray& prompt = station_.settings.customPrompt;
    if (IsPacketMode(m)) {
        transmitter_.SendText(CallAnnounce());
        transmitter_.SendLine(" " + prompt + " " + station_.settings.myCallsign + station_.overSignal);
        return;
    }
    if (m == CommMode::AmtorMonitor || m == CommMode::AmtorStandby || m == CommMode::Pactor
        || m == CommMode::Gtor) {
        if (station_.linkState == LinkState::NclResponse) {
            transmitter_.SendText(CallAnnounce() + station_.overSignal);
        } else {
            transmitter_.SendText(CallAnnounce());
            transmitter_.SendText(" " + prompt + station_.overSignal);
        }
        if (m == CommMode::Pactor || m == CommMode::Gtor) {
            // The changeover control of the model.
            switch (station_.tncModel) {
            // The control goes out as text after the over signal. Models not named here get byte
            // 26, and the soundcard gets none.
            case TncModel::KAM:
            case TncModel::KPC3:
                transmitter_.SendText(QByteArray(1, 3) + "E");
                break;
            case TncModel::MFJ1278:
            case TncModel::TNC2:
                transmitter_.SendText(QByteArray(1, 25));
                break;
            case TncModel::Soundcard:
                break;
            default:
                transmitter_.SendText(QByteArray(1, 26));
                break;
            }
        }
        return;
    }
    transmitter_.SendText(" " + prompt + " " + station_.currentCall + " DE " + station_.settings.myCallsign);
    Over();
}

void KeyOperations::CwIdentification()
{
    if (station_.commMode == CommMode::Cw) {
        transmitter_.SendLine(" DE " + station_.settings.myCallsign);
        return;
    }
    if (psk()) {
        // Without a modem nothing is sent; the return keeps PSK away from the TNC command below.
        if (SoundcardModem* m = modem())
            m->cwIdentification();
        return;
    }
    driver_.run(driver_.commands().cwIdentification(driver_.context()));
}

QByteArray KeyOperations::expand(const QByteArray& text)
{
    MacroValues v;
    v.currentCall = station_.currentCall;
    v.myCall = station_.settings.myCallsign;
    v.locator = GridLocator(station_.settings.myLat, station_.settings.myLong);
    v.tncName = station_.settings.tncName;
    v.utc = station_.clock.utcNow();
    v.lastFormattedNumber = lastFormattedNumber_;
    // Runs after the station's values are filled in, so the hook can replace any of them as well
    // as add its own.
    if (hooks_.macroValues)
        hooks_.macroValues(v);
    const QByteArray out = ExpandMacroTokens(text, v);
    // Carries the number over to the next expansion, which starts from it.
    lastFormattedNumber_ = v.lastFormattedNumber;
    return out;
}

void KeyOperations::SendMacroText(const QByteArray& text)
{
    sendMessage(text, true);
}

void KeyOperations::SendMessageText(const QByteArray& text)
{
    sendMessage(text, false);
}

void KeyOperations::sendMessage(const QByteArray& text, bool expandCodes)
{
    // A macro is the operator's; a verbatim message is the station's own
    // answer in an exchange, whose link state must stay.
    if (expandCodes && hooks_.operatorActivity)
        hooks_.operatorActivity();
    const CommMode m = station_.commMode;
    if (m == CommMode::Baudot || m == CommMode::Cw || m == CommMode::Ascii || m == CommMode::Psk) {
        // These modes start a fresh over: older text is dropped before keying up. With
        // rxAfterFileXmit off, nothing here ends it and the station stays in transmit.
        Flush(FlushReason::Operator);
        Transmit();
        transmitter_.SendLine(expandCodes ? expand(text) : text);
        if (station_.settings.rxAfterFileXmit)
            Over();
        return;
    }
    // Expanded before currentCall is cleared below, so a macro can still use the call.
    const QByteArray expanded = expandCodes ? expand(text) : text;
    const bool unlinkedPacket = IsPacketMode(m) && station_.linkState == LinkState::Monitoring;
    if (unlinkedPacket) {
        station_.currentCall.clear();
        Transmit();
    }
    transmitter_.SendLine(expanded);
    // An unlinked packet text ends with the cmd command whatever rxAfterFileXmit says; HandOver
    // would announce the call just cleared.
    if (unlinkedPacket)
        driver_.run(driver_.commands().cmd(driver_.context()));
    else if (station_.settings.rxAfterFileXmit)
        HandOver();
}

#pragma once
#include "auto/MacroTokens.h"
#include "tnc/TncCommandSet.h"

#include <QByteArray>
#include <functional>

struct Station;
class Transmitter;
class TncDriver;
class ReceivePipeline;
class SoundcardModem;

// The transmit keys and the hand-over: TX, RX, Disconnect, Over, the
// hand-over sequence, CW identification and macro lines.
class KeyOperations {
public:
    // Features of later subsystems that these operations call.
    struct Hooks {
        std::function<void()> operatorActivity; // ends automatic CQ and the like
        std::function<void(MacroValues&)> macroValues; // log power, report, contest numbers
        std::function<void()> txIndicatorChanged;
    };

    KeyOperations(Station& station, Transmitter& transmitter, TncDriver& driver, ReceivePipeline& receive);
    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    void Transmit();
    void Receive();
    void Disconnect();
    void Over();
    void HandOver();
    void CwIdentification();
    void Flush(FlushReason reason);

    // A space, the current call, " DE " and the own call.
    QByteArray CallAnnounce() const;
    // ">>": CallAnnounce with SendText.
    void SendCallAnnounce();
    // The macro line used by the macro buttons, contest and automatic answers.
    void SendMacroText(const QByteArray& text);
    // The same for a text sent as it is, no codes expanded: one that holds
    // another station's words. It is the station's, not the operator's: the
    // link state stays.
    void SendMessageText(const QByteArray& text);
    QByteArray expand(const QByteArray& text);

    // The last formatted contest number ("##"), kept between macros.
    QByteArray& lastFormattedNumber() { return lastFormattedNumber_; }

    // The TX indicator (the main window's TX button); the PSK engine sets it
    // when an over starts and clears it when the engine is back to receive.
    void setTransmitting(bool on);

private:
    void sendMessage(const QByteArray& text, bool expandCodes);
    bool psk() const;
    // The soundcard modem in PSK mode, else null.
    SoundcardModem* modem() const;

    Station& station_;
    Transmitter& transmitter_;
    TncDriver& driver_;
    ReceivePipeline& receive_;
    Hooks hooks_;
    QByteArray lastFormattedNumber_;
};

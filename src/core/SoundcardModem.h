#pragma once
#include <QByteArray>

// The soundcard modem (the PSK engine) as the send primitives and the transmit
// keys see it: in PSK mode every text, key and transmit command goes here
// instead of to the TNC.
class SoundcardModem {
public:
    virtual ~SoundcardModem() = default;

    // A piece of text to send: each call starts (or continues) an over on the
    // transmit frequency. A line end comes as its own "\r\n".
    virtual void sendLine(const QByteArray& text) = 0;
    // A key typed in the transmit window.
    virtual void sendTypedCharacter(char key) = 0;
    // The TX key: start transmitting (idle until text comes).
    virtual void transmit() = 0;
    // The RX key: let the engine finish when nothing is queued, else drop the
    // rest and stop at once.
    virtual void receive() = 0;
    // Over and disconnect: finish what is queued, then receive.
    virtual void stopAtEnd() = 0;
    // Flush: drop the text not yet sent.
    virtual void clearTransmitBuffer() = 0;
    virtual void cwIdentification() = 0;
};

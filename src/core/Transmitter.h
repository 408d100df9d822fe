#pragma once
#include <QByteArray>
#include <functional>

struct Station;
class TncLink;
class ResponseWatch;

// The transmit window as the send primitives echo into it.
class TransmitView {
public:
    virtual ~TransmitView() = default;
    virtual void appendToLastLine(const QByteArray& text) = 0;
    virtual void newLine() = 0;
};

// The send primitives: everything the station sends to the TNC leaves here.
class Transmitter {
public:
    Transmitter(Station& station, TncLink& link, ResponseWatch& watch, TransmitView& view);

    // Writes the text (no line end) and starts the response watch; echoes it.
    void SendText(const QByteArray& text);
    // The text, then one carriage return and the CR delay.
    void SendLine(const QByteArray& text);

    // A key typed in the transmit window. Returns the key the window is to
    // show (a space may become a carriage return), or 0 when the window shows
    // nothing for it (its replacement text was echoed instead).
    char keyTyped(char key);

    // Waits between lines; WaitMs by default, replaced in tests.
    void setWaiter(std::function<void(int)> waiter) { wait_ = std::move(waiter); }
    int keyCounter() const { return keyCounter_; }

private:
    Station& station_;
    TncLink& link_;
    ResponseWatch& watch_;
    TransmitView& view_;
    std::function<void(int)> wait_;
    int keyCounter_ = 0;
};

#pragma once
#include <QByteArray>
#include <QString>
#include <deque>
#include <functional>

struct Station;
class TncLink;
class ResponseWatch;
class SoundcardModem;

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

    // A TNC command's echo stands on its own line in the transmit window:
    // begin ends a line that typed or sent text left open, end closes the
    // line a command without a line end (a control character) left open.
    void beginCommandEcho();
    void endCommandEcho();

    // The TNC echoes what it is sent. A received line that is the echo of a
    // line sent in the last minute is ours, not the other station's: true
    // (and that line is forgotten) when it is.
    bool takeEcho(const QByteArray& receivedLine);

    // In PSK mode text, line ends and typed keys go to the soundcard modem
    // (when one is set) instead of the TNC.
    void setSoundcardModem(SoundcardModem* modem) { modem_ = modem; }
    SoundcardModem* soundcardModem() const { return modem_; }

    // Waits between lines; WaitMs by default, replaced in tests.
    void setWaiter(std::function<void(int)> waiter) { wait_ = std::move(waiter); }
    int keyCounter() const { return keyCounter_; }

private:
    // What is written to the TNC, for the echo.
    void noteSent(const QByteArray& bytes);
    // The modem that takes the text in PSK mode, or null.
    SoundcardModem* pskModem() const;

    struct SentLine {
        QByteArray text;
        qint64 atMs;
    };
    static constexpr int kRememberedLines = 16;
    static constexpr qint64 kEchoWindowMs = 60000;

    Station& station_;
    TncLink& link_;
    ResponseWatch& watch_;
    TransmitView& view_;
    std::function<void(int)> wait_;
    SoundcardModem* modem_ = nullptr;
    int keyCounter_ = 0;
    bool lineOpen_ = false; // the transmit window's last line holds text
    QByteArray sending_; // the line being sent, up to its carriage return
    std::deque<SentLine> sent_;
};

// Text from the clipboard as the TNC gets it: CR line ends (LF and CR LF
// become CR) and only Latin-1; other characters are left out and counted.
QByteArray textForTnc(const QString& text, int* dropped = nullptr);

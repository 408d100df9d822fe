/*
 * Sends text and typed keys to the TNC, or in PSK mode to the soundcard modem when one is set, and
 * echoes sent text into the transmit window. What goes to the TNC also passes through noteSent,
 * which rebuilds it into whole lines; takeEcho later compares received lines with these. Both
 * sending and typing update lineOpen_, which decides whether a command echo must first end the
 * window's last line.
 */
#include "core/Transmitter.h"

#include "core/ResponseWatch.h"
#include "core/SoundcardModem.h"
#include "core/Station.h"
#include "platform/Clock.h"
#include "platform/TncLink.h"
#include "platform/WaitMs.h"

Transmitter::Transmitter(Station& station, TncLink& link, ResponseWatch& watch, TransmitView& view)
    : station_(station)
    , link_(link)
    , watch_(watch)
    , view_(view)
    , wait_(&WaitMs)
{
}

// Bytes may come one key at a time, so sending_ keeps the unfinished line between calls. "AB",
// backspace, "C" and a carriage return are remembered as "AC"; a blank line is not remembered, and
// other control characters are dropped.
void Transmitter::noteSent(const QByteArray& bytes)
{
    for (const char c : bytes) {
        if (c == '\r') {
            const QByteArray line = std::exchange(sending_, {});
            if (line.trimmed().isEmpty())
                continue;
            sent_.push_back({ line, station_.clock.monotonicMs() });
            while (sent_.size() > size_t(kRememberedLines))
                sent_.pop_front();
        } else if (c == 8) {
            sending_.chop(1);
        } else if (uchar(c) >= 0x20) {
            sending_.append(c);
        }
    }
}

bool Transmitter::takeEcho(const QByteArray& receivedLine)
{
    const qint64 now = station_.clock.monotonicMs();
    // Lines are stored in sending order, so expiry can stop at the first one still young enough.
    while (!sent_.empty() && now - sent_.front().atMs > kEchoWindowMs)
        sent_.pop_front();
    const QByteArray line = receivedLine.trimmed();
    if (line.isEmpty())
        return false;
    for (auto it = sent_.begin(); it != sent_.end(); ++it) {
        if (it->text.trimmed() == line) {
            // Only one entry goes, so a line sent twice can account for two echoes.
            sent_.erase(it);
            return true;
        }
    }
    return false;
}

SoundcardModem* Transmitter::pskModem() const
{
    return station_.commMode == CommMode::Psk ? modem_ : nullptr;
}

void Transmitter::SendText(const QByteArray& text)
{
    if (SoundcardModem* modem = pskModem()) {
        if (!text.isEmpty())
            modem->sendLine(text);
    } else if (link_.isOpen() && !text.isEmpty()) {
        link_.write(text);
        watch_.armed();
        noteSent(text);
    }
    view_.appendToLastLine(text);
    if (!text.isEmpty())
        lineOpen_ = true;
}

void Transmitter::SendLine(const QByteArray& text)
{
    if (!text.isEmpty())
        SendText(text);
    if (SoundcardModem* modem = pskModem()) {
        modem->sendLine(QByteArrayLiteral("\r\n"));
    } else if (link_.isOpen()) {
        link_.write(QByteArrayLiteral("\r"));
        noteSent(QByteArrayLiteral("\r"));
        // The waiter can be replaced, and an empty std::function would throw when called.
        if (station_.settings.terminalCrLfDelay > 0 && wait_)
            wait_(station_.settings.terminalCrLfDelay);
    }
    view_.newLine();
    lineOpen_ = false;
}

void Transmitter::beginCommandEcho()
{
    if (lineOpen_) {
        view_.newLine();
        lineOpen_ = false;
    }
}

void Transmitter::endCommandEcho()
{
    beginCommandEcho();
}

char Transmitter::keyTyped(char key)
{
    if (station_.settings.keyboardAutoCrLf) {
        // With 72 keys already on the line, a space as the 73rd goes out as a carriage return. A
        // word that runs past that point stays whole and the line breaks at the next space.
        ++keyCounter_;
        if (keyCounter_ > 72 && key == ' ')
            key = '\r';
        // The line break counts the keys of the line being typed.
        if (key == '\r')
            keyCounter_ = 0;
    }
    const bool amtor
        = station_.commMode == CommMode::AmtorMonitor || station_.commMode == CommMode::AmtorStandby;
    if (key == 26 && amtor) {
        SendText(QByteArrayLiteral(":EOF: +?"));
        return 0;
    }
    if (SoundcardModem* modem = pskModem()) {
        modem->sendTypedCharacter(key);
    } else if (link_.isOpen()) {
        link_.write(QByteArray(1, key));
        noteSent(QByteArray(1, key));
    }
    // The window shows the returned key itself, so only the state of its last line is updated
    // here.
    if (key == '\r')
        lineOpen_ = false;
    else if (static_cast<unsigned char>(key) >= 32)
        lineOpen_ = true;
    return key;
}

QByteArray textForTnc(const QString& text, int* dropped)
{
    QByteArray out;
    out.reserve(text.size());
    int left = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            out += '\r';
            // Skipping the LF after a CR makes "a CR LF b" into "a CR b", not two line ends.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            out += '\r';
        } else if (c.unicode() <= 0xFF) {
            out += char(c.unicode());
        } else {
            ++left;
            // A surrogate pair is one character.
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ++i;
        }
    }
    if (dropped)
        *dropped = left;
    return out;
}

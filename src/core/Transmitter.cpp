#include "core/Transmitter.h"

#include "core/ResponseWatch.h"
#include "core/Station.h"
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

void Transmitter::SendText(const QByteArray& text)
{
    if (link_.isOpen() && !text.isEmpty()) {
        link_.write(text);
        watch_.armed();
    }
    view_.appendToLastLine(text);
}

void Transmitter::SendLine(const QByteArray& text)
{
    if (!text.isEmpty())
        SendText(text);
    if (link_.isOpen()) {
        link_.write(QByteArrayLiteral("\r"));
        if (station_.settings.terminalCrLfDelay > 0 && wait_)
            wait_(station_.settings.terminalCrLfDelay);
    }
    view_.newLine();
}

char Transmitter::keyTyped(char key)
{
    if (station_.settings.keyboardAutoCrLf) {
        ++keyCounter_;
        if (keyCounter_ > 72 && key == ' ') {
            key = '\r';
            keyCounter_ = 0;
        }
    }
    const bool amtor
        = station_.commMode == CommMode::AmtorMonitor || station_.commMode == CommMode::AmtorStandby;
    if (key == 26 && amtor) {
        SendText(QByteArrayLiteral(":EOF: +?"));
        return 0;
    }
    if (link_.isOpen())
        link_.write(QByteArray(1, key));
    return key;
}

/*
 * Splits incoming bytes into lines, mirroring in its own buffer what the view shows on its last
 * line. Received and played blocks share one path: pause timing for received data, an overflow
 * check, then a byte loop that gathers text until a carriage return. That return completes the
 * line in the view, updates the state the accessors report, and only then calls the line handler.
 * The colouring methods act on the line just completed, so they belong inside that handler, before
 * another line ends.
 */
#include "core/ReceivePipeline.h"

#include "core/Station.h"
#include "platform/Clock.h"
#include "platform/TncLink.h"

#include <algorithm>

namespace {
const QByteArray kOverflowNotice = QByteArrayLiteral("Buffer reset to avoid overflow");
}

ReceivePipeline::ReceivePipeline(Station& station, ReceiveView& view)
    : station_(station)
    , view_(view)
{
}

void ReceivePipeline::clear()
{
    view_.clear();
    lineCount_ = 0;
    lastLine_.clear();
}

// Leaves two lines, the notice and the line being built, which is why the count restarts at 2.
void ReceivePipeline::resetForOverflow()
{
    // The partly built line is carried into the fresh window so that what
    // the operator sees is what the dispatcher will get.
    const QByteArray carried = lastLine_;
    view_.clear();
    view_.newLine();
    view_.appendToLastLine(kOverflowNotice);
    view_.newLine();
    lineCount_ = 2;
    lastLine_.clear();
    if (!carried.isEmpty()) {
        view_.appendToLastLine(carried);
        lastLine_ = carried;
    }
}

// At 1200 bit/s this gives 200000 / 1200 = 166 ms; the floor of 1 keeps very high rates from
// yielding 0.
qint64 ReceivePipeline::pauseMs() const
{
    // 20 characters of 10 bits each.
    return std::max<qint64>(1, 200 * 1000 / normaliseBitRate(station_.settings.comDataBits));
}

void ReceivePipeline::appendReceived(const QByteArray& block)
{
    append(block, LineOrigin::Received);
}

void ReceivePipeline::appendPlayed(const QByteArray& block)
{
    append(block, LineOrigin::Played);
}

void ReceivePipeline::append(const QByteArray& block, LineOrigin origin)
{
    // Played text says nothing about pauses in the data from the port.
    if (origin == LineOrigin::Received) {
        const qint64 now = station_.clock.monotonicMs();
        const bool pause = !anyBlock_ || now - lastBlockMs_ > pauseMs();
        anyBlock_ = true;
        lastBlockMs_ = now;
        // A block that continues a partial line must not alter how that line began, so the pause
        // counts only when nothing is held yet.
        if (lastLine_.isEmpty())
            currentAfterPause_ = pause;
    }

    if (lineCount_ == 0) {
        view_.newLine();
        lineCount_ = 1;
    }
    // Tested once per block, before its bytes, so a long block can carry the window past the limit
    // until the next one arrives.
    if (lineCount_ > station_.settings.maxIncomingLines)
        resetForOverflow();

    const bool sevenBit = IsPacketMode(station_.commMode);
    const bool caret = station_.settings.scrollControl;
    QByteArray pending;
    pending.reserve(block.size());

    for (char raw : block) {
        unsigned char c = static_cast<unsigned char>(raw);
        // Masking comes before the switch, so in packet modes 0x8D counts as a carriage return;
        // other modes keep all eight bits.
        if (sevenBit)
            c &= 0x7F;
        switch (c) {
        case 0:
        case 7:
            break;
        case 8:
            // Acts on the line as shown; text pending in this block is untouched.
            if (lastLine_.size() >= 2) {
                lastLine_.chop(1);
                view_.removeLastChar();
            }
            break;
        case 10:
            view_.scrollToEnd(caret);
            break;
        case 13: {
            view_.completeLine(pending);
            lastLine_ += pending;
            pending.clear();
            ++lineCount_;
            view_.scrollToEnd(caret);
            // The finished line is stored and the buffers emptied before the handler runs, so a
            // notice appended from the handler finds no partial line to repeat.
            lastCompleted_ = lastLine_;
            lastLine_.clear();
            completedAfterPause_ = currentAfterPause_;
            currentAfterPause_ = false; // the next line follows at once
            completedOrigin_ = origin;
            // The handler gets at most 255 characters, while lastCompleted_ keeps the full line.
            if (lineHandler_)
                lineHandler_(lastCompleted_.left(kMaxDispatchedLine));
            break;
        }
        default:
            pending.append(static_cast<char>(c));
            break;
        }
    }

    view_.scrollToEnd(caret);
    if (!pending.isEmpty()) {
        view_.appendToLastLine(pending);
        lastLine_ += pending;
    }
}

// With "ABC" partly received, the window shows ABC, the notice, then ABC again, and the count
// rises by 2. lastLine_ is left alone, so the dispatcher later gets the line once.
void ReceivePipeline::appendNotice(const QByteArray& text)
{
    if (lineCount_ == 0) {
        view_.newLine();
        lineCount_ = 1;
    }
    const QByteArray partial = lastLine_;
    if (!partial.isEmpty()) {
        view_.newLine();
        ++lineCount_;
    }
    view_.completeLine(text);
    ++lineCount_;
    if (!partial.isEmpty())
        view_.appendToLastLine(partial);
    scrollToEnd();
}

void ReceivePipeline::scrollToEnd()
{
    view_.scrollToEnd(station_.settings.scrollControl);
}

void ReceivePipeline::setReceiveColour(ColourValue colour)
{
    view_.setInsertionColour(colour);
}

void ReceivePipeline::colourLastLine(ColourValue colour)
{
    view_.colourCompletedLine({ { kMaxDispatchedLine * 1024, colour } });
    scrollToEnd();
}

// With a lead of 5, the first 5 characters take the incoming colour and the announcer run covers
// offsets 5 to 20. A lead of 0 adds no extra segment.
std::vector<ReceiveView::Segment> spotLineSegments(const ReceiveColours& c, int lead)
{
    std::vector<ReceiveView::Segment> segments;
    if (lead > 0)
        segments.push_back({ lead, c.incomingText });
    for (const ReceiveView::Segment& s : { ReceiveView::Segment { 16, c.dxAlertAnnouncer },
             ReceiveView::Segment { 11, c.dxFrequency }, ReceiveView::Segment { 13, c.dxCallsign },
             ReceiveView::Segment { 31, c.dxComment }, ReceiveView::Segment { 6, c.dxTime } })
        segments.push_back(s);
    return segments;
}

void ReceivePipeline::colourSpotLine(int lead)
{
    const ReceiveColours& c = station_.settings.colours;
    view_.colourCompletedLine(spotLineSegments(c, lead));
    view_.setInsertionColour(c.incomingText);
    scrollToEnd();
}

void ReceivePipeline::colourBbsLine()
{
    const Settings& s = station_.settings;
    if (s.colourBbsMessages) {
        std::vector<ReceiveView::Segment> segs;
        // The configured column values serve as run lengths, not offsets; negative ones become
        // empty runs.
        for (int i = 0; i < 5; ++i)
            segs.push_back({ std::max(0, s.colours.bbsMessageColPos[i]), s.colours.bbsMessageCol[i] });
        view_.colourCompletedLine(segs);
    }
    // Done even with BBS colouring off, so later text returns to the incoming colour.
    view_.setInsertionColour(s.colours.incomingText);
}

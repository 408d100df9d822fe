#pragma once
#include "core/ReceiveView.h"

#include <QByteArray>
#include <functional>
#include <vector>

struct Station;

// Where a completed line came from: the TNC, or a file played back into the
// window, which is shown as received but must never make the station act.
enum class LineOrigin { Received, Played };

// The colours of a "DX de" line beginning `lead` characters into its line:
// announcer, frequency, call, comment and time, in five runs of 16, 11, 13,
// 31 and 6 characters.
std::vector<ReceiveView::Segment> spotLineSegments(const ReceiveColours& colours, int lead = 0);

// Turns the bytes the TNC sends into receive-window lines and hands every
// completed line, once and whole, to the line dispatcher.
//
// The line being built is kept here, not only in the widget: when the window
// is reset for overflow the partly received line is carried over, so the
// dispatcher still sees it whole when its carriage return arrives.
class ReceivePipeline {
public:
    using LineHandler = std::function<void(const QByteArray& line)>;

    static constexpr int kMaxDispatchedLine = 255;

    ReceivePipeline(Station& station, ReceiveView& view);

    // Every completed line, cut to 255 characters.
    void setLineHandler(LineHandler handler) { lineHandler_ = std::move(handler); }

    // AppendReceived: received bytes or a notice for the receive window.
    void appendReceived(const QByteArray& block);
    // Text of a file played back: shown as received; the lines it completes
    // say they were played (completedLineOrigin).
    void appendPlayed(const QByteArray& block);
    // A notice of the station's own (a lost port, a warning in the
    // shut-down): a line of its own that the dispatcher never sees. A partly
    // received line is shown again after it and goes on being received.
    void appendNotice(const QByteArray& text);
    // Empties the window (RX Clear); the next block starts a new line.
    void clear();

    void scrollToEnd();
    void setReceiveColour(ColourValue colour);
    void colourLastLine(ColourValue colour);
    // The spot's five segments, after `lead` characters of other text.
    void colourSpotLine(int lead = 0);
    void colourBbsLine();

    int lineCount() const { return lineCount_; }
    const QByteArray& lastLine() const { return lastLine_; }
    // The last completed line (the settings window's last-line field).
    const QByteArray& lastCompletedLine() const { return lastCompleted_; }
    // Whether the line just completed began after a pause in the data from
    // the port (about 20 characters' time at the port's speed). A TNC sends
    // a monitored frame as one burst: lines that follow its header without
    // a pause are the frame's text.
    bool lineFollowedPause() const { return completedAfterPause_; }
    LineOrigin completedLineOrigin() const { return completedOrigin_; }

private:
    void resetForOverflow();
    void append(const QByteArray& block, LineOrigin origin);

    Station& station_;
    ReceiveView& view_;
    LineHandler lineHandler_;
    qint64 pauseMs() const;

    int lineCount_ = 0; // lines in the window, the one being built included
    bool anyBlock_ = false;
    qint64 lastBlockMs_ = 0;
    bool currentAfterPause_ = true;
    bool completedAfterPause_ = true;
    LineOrigin completedOrigin_ = LineOrigin::Received;
    QByteArray lastLine_; // the window's last line as shown
    QByteArray lastCompleted_;
};

#pragma once
#include "config/Settings.h"

#include <QByteArray>
#include <vector>

// The receive window as the receive pipeline drives it. The window widget
// implements this; tests and benchmarks keep the lines in memory. Text is 8-bit.
// The last line of the window is the line being built.
class ReceiveView {
public:
    struct Segment {
        int length;
        ColourValue colour;
    };

    virtual ~ReceiveView() = default;
    // Empties the window: it then holds no line at all.
    virtual void clear() = 0;
    // Adds a new, empty last line.
    virtual void newLine() = 0;
    // Appends text to the last line in the current insertion colour.
    virtual void appendToLastLine(const QByteArray& text) = 0;
    // Appends text to the last line and then adds a new empty line: the end
    // of a received line. Windows may do this as one change.
    virtual void completeLine(const QByteArray& text)
    {
        if (!text.isEmpty())
            appendToLastLine(text);
        newLine();
    }
    // Removes the last character of the last line.
    virtual void removeLastChar() = 0;
    // Colour of the text that follows.
    virtual void setInsertionColour(ColourValue colour) = 0;
    // Colours the line just completed (the second-last line) from its start,
    // segment by segment; a single segment longer than the line covers it.
    virtual void colourCompletedLine(const std::vector<Segment>& segments) = 0;
    // Brings the end of the window into view. caretIntoView selects the
    // "scroll control" way (caret) over scrolling to the bottom.
    virtual void scrollToEnd(bool caretIntoView) = 0;
};

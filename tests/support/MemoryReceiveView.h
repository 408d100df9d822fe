/*
 * Keeps received text in memory in place of a window, so that a test can read back the bytes and
 * the colour of each character. Appended text joins the last line in the current insertion colour,
 * as a new run or as a longer last one. Once a further line has begun, the line before it can be
 * recoloured from a list of segments, which replaces its runs. Positions and lengths count bytes.
 */
#pragma once
#include "core/ReceiveView.h"

#include <QByteArray>
#include <QList>
#include <algorithm>
#include <vector>

// An in-memory receive window: the lines and the colour runs of each line.
class MemoryReceiveView final : public ReceiveView {
public:
    struct Run {
        int start;
        int length;
        ColourValue colour;
    };
    struct Line {
        QByteArray text;
        std::vector<Run> runs;
    };

    void clear() override { lines.clear(); }
    void newLine() override { lines.push_back({}); }
    void appendToLastLine(const QByteArray& text) override
    {
        if (lines.empty())
            lines.push_back({});
        Line& l = lines.back();
        // The last run grows only when it has the same colour and ends where the text ends: "AB"
        // then "C" in one colour gives one run {0, 3}.
        if (!l.runs.empty() && l.runs.back().colour == insertion
            && l.runs.back().start + l.runs.back().length == l.text.size())
            l.runs.back().length += static_cast<int>(text.size());
        else
            l.runs.push_back({ static_cast<int>(l.text.size()), static_cast<int>(text.size()), insertion });
        l.text += text;
    }
    void removeLastChar() override
    {
        if (lines.empty() || lines.back().text.isEmpty())
            return;
        Line& l = lines.back();
        l.text.chop(1);
        if (!l.runs.empty() && --l.runs.back().length <= 0)
            l.runs.pop_back();
    }
    void setInsertionColour(ColourValue colour) override { insertion = colour; }
    void colourCompletedLine(const std::vector<Segment>& segments) override
    {
        if (lines.size() < 2)
            return;
        // The last line is still being filled, so the completed one is the line before it.
        Line& l = lines[lines.size() - 2];
        l.runs.clear();
        int pos = 0;
        for (const Segment& s : segments) {
            // Segments are cut to the text: lengths 3 and 5 on a 6-byte line give runs {0, 3} and
            // {3, 3}. Bytes past the last segment get no run.
            const int len = std::min<int>(s.length, static_cast<int>(l.text.size()) - pos);
            if (len <= 0)
                break;
            l.runs.push_back({ pos, len, s.colour });
            pos += len;
        }
    }
    void scrollToEnd(bool) override { ++scrolls; }

    // Colour of the character at (line, column), or insertion colour if none.
    ColourValue colourAt(int line, int column) const
    {
        for (const Run& r : lines.at(line).runs)
            if (column >= r.start && column < r.start + r.length)
                return r.colour;
        return insertion;
    }
    QList<QByteArray> texts() const
    {
        QList<QByteArray> out;
        for (const Line& l : lines)
            out << l.text;
        return out;
    }

    std::vector<Line> lines;
    ColourValue insertion = 0;
    int scrolls = 0;
};

#pragma once
#include <QByteArray>
#include <vector>

// What one TNC operation sends, in order: lines (text, carriage return and
// the CR delay), raw text (no line end) and pauses.
struct TncStep {
    enum Kind { Line, Raw, Wait };
    Kind kind;
    QByteArray text;
    int ms = 0;

    bool operator==(const TncStep& o) const { return kind == o.kind && text == o.text && ms == o.ms; }
};

class TncScript {
public:
    TncScript& line(const QByteArray& text)
    {
        steps.push_back({ TncStep::Line, text, 0 });
        return *this;
    }
    TncScript& raw(const QByteArray& text)
    {
        steps.push_back({ TncStep::Raw, text, 0 });
        return *this;
    }
    TncScript& wait(int ms)
    {
        steps.push_back({ TncStep::Wait, {}, ms });
        return *this;
    }
    TncScript& operator+=(const TncScript& other)
    {
        steps.insert(steps.end(), other.steps.begin(), other.steps.end());
        return *this;
    }
    bool empty() const { return steps.empty(); }

    // The bytes as they reach the TNC (line ends as carriage returns).
    QByteArray bytes() const
    {
        QByteArray out;
        for (const TncStep& s : steps) {
            if (s.kind == TncStep::Line)
                out += s.text + '\r';
            else if (s.kind == TncStep::Raw)
                out += s.text;
        }
        return out;
    }

    std::vector<TncStep> steps;
};

#pragma once
#include <QByteArray>

// Text of at most N bytes: longer text is cut when it is assigned.
template <int N> class FixedText {
public:
    static constexpr int capacity = N;
    FixedText() = default;
    FixedText(const QByteArray& v)
        : v_(v.left(N))
    {
    }
    FixedText(const char* v)
        : v_(QByteArray(v).left(N))
    {
    }
    FixedText& operator=(const QByteArray& v)
    {
        v_ = v.left(N);
        return *this;
    }
    FixedText& operator=(const char* v) { return *this = QByteArray(v); }
    const QByteArray& text() const { return v_; }
    operator const QByteArray&() const { return v_; }
    bool isEmpty() const { return v_.isEmpty(); }
    bool operator==(const FixedText& o) const { return v_ == o.v_; }
    bool operator==(const char* o) const { return v_ == o; }

private:
    QByteArray v_;
};

// The in-memory image of one log row (the current QSO and the second log's row).
struct TQsoRecord {
    FixedText<10> call;
    FixedText<20> comments;
    FixedText<13> date;
    FixedText<5> mode;
    FixedText<1> qslReceived;
    FixedText<1> qslSent;
    FixedText<3> reportReceived;
    FixedText<5> time;
    FixedText<3> reportSent;
    FixedText<3> band;
    FixedText<4> power;

    bool operator==(const TQsoRecord&) const = default;
};

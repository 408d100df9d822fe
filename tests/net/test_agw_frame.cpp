// The AGW frame codec, its reader against hostile streams, and the raw AX.25 decoder.
#include "net/agw/AgwFrame.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <random>

using namespace agw;

namespace {

// Raw frames as a soundcard TNC program reported them ('K' data after its port byte).
const QByteArray kAprsUi
    = QByteArray::fromHex("82a0a4a64040e0a26282828240e103f0") + "=5130.00N/00007.00W-Test";
const QByteArray kViaUi
    = QByteArray::fromHex("86a240404040e0a26282828240e0a48a9882b24060ae92888a64406303f0") + "hello via";
const QByteArray kSabme = QByteArray::fromHex("a26484848440e0a26282828240617f");
// An I frame of a link set up with SABME: two control bytes before the PID.
const QByteArray kInfo128 = QByteArray::fromHex("a26484848440e0a26282828240610000f0") + "line from A\r";

// A bare header whose length field claims data that does not follow. The kind is at offset 4 and
// the length at offset 28, little-endian; the other bytes stay zero.
QByteArray header(char kind, quint32 length)
{
    QByteArray h(kHeaderSize, '\0');
    h[4] = kind;
    qToLittleEndian<quint32>(length, h.data() + 28);
    return h;
}

// Takes frames until the reader has none to give. That happens when more bytes are needed and also
// after a failure, so a caller that cares has to look at failed().
QList<Frame> drain(FrameReader& r)
{
    QList<Frame> out;
    while (auto f = r.next())
        out.append(*f);
    return out;
}

} // namespace

TEST(AgwFrame, FramesSurviveTheWireWholeOrByteByByte)
{
    // Between them these have empty data, a NUL inside the data and the largest size allowed. The
    // explicit length 14 keeps the bytes after the NUL, which a plain literal would lose.
    const QList<Frame> frames = {
        { 0, 'X', 0, "Q2BBB", {}, {}, 0 },
        { 1, 'D', 0xF0, "Q2BBB-15", "Q1AAA", QByteArray("text\r\0with NUL", 14), 0 },
        { 0, 'V', 0xF0, "Q2BBB", "APRS", QByteArray("\x01WIDE1-1\0\0\0hi", 14), 7 },
        { 0, 'K', 0, "Q1AAA", "APRS", QByteArray(kMaxDataLength, 'x'), 0 },
    };
    QByteArray wire;
    for (const Frame& f : frames)
        wire += encode(f);

    FrameReader whole;
    whole.feed(wire);
    EXPECT_EQ(drain(whole), frames);

    FrameReader bytewise;
    QList<Frame> got;
    // The reader is asked after each byte, so a half-received header or body has to be kept and
    // must not count as an error.
    for (char c : wire) {
        bytewise.feed(QByteArray(1, c));
        got += drain(bytewise);
    }
    EXPECT_EQ(got, frames);
    EXPECT_FALSE(bytewise.failed());

    // The layout the engine reads: kind, PID, calls padded to 10, length little-endian.
    const QByteArray d = encode(frames[1]);
    // The checks below fix the offsets: port 0, kind 4, PID 6, calling station 8 to 17, called
    // station 18 to 27, length from 28. "Q2BBB-15" has 8 characters and so gets two NULs.
    EXPECT_EQ(d.size(), kHeaderSize + 14);
    EXPECT_EQ(d[0], '\x01');
    EXPECT_EQ(d[4], 'D');
    EXPECT_EQ(static_cast<quint8>(d[6]), 0xF0);
    EXPECT_EQ(d.mid(8, 10), QByteArray("Q2BBB-15\0\0", 10));
    EXPECT_EQ(d.mid(18, 10), QByteArray("Q1AAA\0\0\0\0\0", 10));
    EXPECT_EQ(qFromLittleEndian<quint32>(d.constData() + 28), 14u);
    // A call longer than its field is cut, never spilling into the next.
    EXPECT_EQ(encode({ 0, 'C', 0, "ABCDEFGHIJKLM", "Q1AAA", {}, 0 }).mid(8, 20),
        QByteArray("ABCDEFGHIJQ1AAA\0\0\0\0\0", 20));
}

TEST(AgwFrame, ShortAndTruncatedInputWaits)
{
    const QByteArray wire = encode({ 0, 'D', 0xF0, "Q2BBB", "Q1AAA", "hello\r", 0 });
    // The cuts fall at nothing, one byte, one short of a header, a header without its data, and
    // one byte short of the whole frame.
    for (qsizetype cut :
        { qsizetype(0), qsizetype(1), qsizetype(kHeaderSize - 1), qsizetype(kHeaderSize), wire.size() - 1 }) {
        FrameReader r;
        r.feed(wire.left(cut));
        EXPECT_FALSE(r.next()) << cut;
        EXPECT_FALSE(r.failed()) << cut;
        // The rest of the same frame completes it, so the earlier empty answer must not have
        // dropped what was already fed.
        r.feed(wire.mid(cut));
        const auto f = r.next();
        ASSERT_TRUE(f) << cut;
        EXPECT_EQ(f->data, "hello\r");
    }
}

TEST(AgwFrame, AnImpossibleHeaderStopsTheReaderForGood)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // Read as a header, the web request has "ost\r" at offsets 28 to 31, which claims 225735535
    // bytes of data.
    const Case cases[] = {
        { "4 GB of data", header('K', 0xFFFFFFFFu) },
        { "one byte too many", header('K', kMaxDataLength + 1) },
        { "no kind", header('\0', 4) },
        { "text where a header belongs",
            QByteArray("GET / HTTP/1.1\r\nHost: localhost\r\n\r\n\0\0\0\0", 40) },
    };
    for (const Case& c : cases) {
        FrameReader r;
        r.feed(c.bytes);
        // It fails at once: it neither waits for nor makes room for the data claimed.
        EXPECT_FALSE(r.next()) << c.name;
        EXPECT_TRUE(r.failed()) << c.name;
        EXPECT_TRUE(r.error().contains(QStringLiteral("out of step"))) << c.name << r.error().toStdString();
        // A sound frame after the bad one must not come out either. Once a length is wrong the
        // start of the next frame is unknown, so the reader does not try to find its place again.
        r.feed(encode({ 0, 'X', 0, "Q2BBB", {}, "\x01", 0 }));
        EXPECT_FALSE(r.next()) << c.name << ": nothing after it is trusted";
    }
    FrameReader r;
    r.feed(header('K', 0xFFFFFFFFu));
    r.next();
    // 0xFFFFFFFF has to be reported as 4294967295; treated as a signed number it would be -1 and
    // could slip under an upper limit.
    EXPECT_TRUE(r.error().contains(QStringLiteral("4294967295"))) << r.error().toStdString();
}

TEST(AgwFrame, RandomStreamsInRandomPieces)
{
    // Fixed seeds make a failure repeatable, and the seed is printed with it.
    for (unsigned seed : { 1u, 2u, 3u, 42u, 2026u, 65535u }) {
        std::mt19937 rng(seed);
        auto below = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
        auto feedInPieces = [&](FrameReader& r, const QByteArray& bytes) {
            QList<Frame> got;
            for (qsizetype at = 0; at < bytes.size();) {
                // Pieces of 1 to 300 bytes cut through headers and data alike. The last may ask
                // for more than is left; mid then returns the remainder.
                const int n = 1 + below(300);
                r.feed(bytes.mid(at, n));
                at += n;
                for (auto f = r.next(); f; f = r.next()) {
                    EXPECT_LE(f->data.size(), qsizetype(kMaxDataLength)) << seed;
                    got.append(*f);
                }
            }
            return got;
        };

        QList<Frame> frames;
        QByteArray wire;
        for (int i = 0; i < 40; ++i) {
            Frame f;
            f.kind = char('a' + below(26));
            f.port = quint8(below(4));
            f.callFrom = "Q1AAA-" + QByteArray::number(below(16));
            // Up to 599 bytes of arbitrary values, so the data can itself look like a header
            // without confusing the reader.
            f.data = QByteArray(below(600), '\0');
            for (char& c : f.data)
                c = char(below(256));
            frames.append(f);
            wire += encode(f);
        }
        FrameReader clean;
        EXPECT_EQ(feedInPieces(clean, wire), frames) << seed;

        // Damaged anywhere, the stream gives frames of sane size or stops with a reason.
        QByteArray damaged = wire;
        // Twenty bytes are overwritten. A hit inside data passes unnoticed and one in a length
        // field shifts what follows, so both outcomes are allowed; a failure without a reason is
        // not.
        for (int i = 0; i < 20; ++i)
            damaged[below(int(damaged.size()))] = char(below(256));
        FrameReader hurt;
        feedInPieces(hurt, damaged);
        EXPECT_TRUE(!hurt.failed() || !hurt.error().isEmpty()) << seed;

        QByteArray garbage(5000, '\0');
        for (char& c : garbage)
            c = char(below(256));
        FrameReader junk;
        feedInPieces(junk, garbage);
        // Random bytes hold no frame boundaries, so with these seeds the reader has to stop before
        // the 5000 bytes are used up.
        EXPECT_TRUE(junk.failed()) << seed;
        EXPECT_FALSE(junk.error().isEmpty()) << seed;
    }
}

TEST(AgwAx25, DecodesRealFrames)
{
    const auto ui = decodeAx25(kAprsUi);
    ASSERT_TRUE(ui);
    EXPECT_EQ(ui->source, "Q1AAA");
    EXPECT_EQ(ui->destination, "APRS");
    EXPECT_TRUE(ui->digipeaters.isEmpty());
    EXPECT_TRUE(ui->isUi());
    EXPECT_EQ(ui->pid, 0xF0);
    EXPECT_EQ(ui->info, "=5130.00N/00007.00W-Test");

    QByteArray repeated = kViaUi;
    // An address takes 7 bytes, so offset 20 is the last byte of the third address, the first
    // digipeater. Its top bit marks the frame as repeated there, which is why the result is true
    // for RELAY and false for WIDE2-1.
    repeated[20] = '\xe0'; // RELAY has repeated it
    const auto via = decodeAx25(repeated);
    ASSERT_TRUE(via);
    EXPECT_EQ(via->destination, "CQ");
    EXPECT_EQ(via->digipeaters, QList<QByteArray>({ "RELAY", "WIDE2-1" }));
    EXPECT_EQ(via->repeated, QList<bool>({ true, false }));
    EXPECT_EQ(via->info, "hello via");

    const auto sabme = decodeAx25(kSabme);
    ASSERT_TRUE(sabme);
    EXPECT_EQ(sabme->destination, "Q2BBB");
    EXPECT_EQ(sabme->control, 0x7F);
    // This frame type carries no PID byte, so the field is empty rather than zero.
    EXPECT_FALSE(sabme->pid);
    EXPECT_TRUE(sabme->info.isEmpty());

    const auto info = decodeAx25(kInfo128);
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->isInfo());
    EXPECT_EQ(info->pid, 0xF0);
    // The text has to start right after the PID. Counting one control byte instead of two would
    // take the second for the PID and push the real PID into the text.
    EXPECT_EQ(info->info, "line from A\r");
}

TEST(AgwAx25, MalformedFramesAreRefused)
{
    QByteArray noEnd;
    // The low bit of an address's last byte marks the end of the address list. It is clear in '`'
    // (0x60), so eleven addresses pass without an end.
    for (int i = 0; i < 11; ++i)
        noEnd += QByteArray::fromHex("a26282828240") + '`'; // Q1AAA, never the last address
    noEnd += "\x03\xf0x";
    QByteArray lower = kAprsUi;
    // Call characters are sent shifted left by one bit. Offset 7 is the first character of the
    // source, after the 7 bytes of the destination.
    lower[7] = char('q' << 1);
    QByteArray inner = kAprsUi;
    inner[8] = char(' ' << 1); // "Q 1AAA": a blank inside the call
    QByteArray blank = kAprsUi;
    // Offsets 7 to 12 are the six characters of the source call; its last byte, at 13, keeps its
    // value.
    for (int i = 7; i < 13; ++i)
        blank[i] = char(' ' << 1);
    QByteArray endInCall = kAprsUi;
    // The end mark belongs in the last byte of an address, so the same bit on a call character is
    // an error.
    endInCall[9] = char(endInCall[9] | 1);
    QByteArray destinationOnly = kAprsUi;
    // 0xE1 has the low bit set, which ends the address list after the destination.
    destinationOnly[6] = '\xe1';

    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        { "empty", {} },
        { "shorter than two addresses", kAprsUi.left(13) },
        { "no control byte", kAprsUi.left(14) },
        { "UI without its PID", kAprsUi.left(15) },
        { "no end of address within ten", noEnd },
        { "lower-case call", lower },
        { "blank inside a call", inner },
        { "blank call", blank },
        { "end bit inside a call", endInCall },
        { "no source", destinationOnly },
    };
    for (const auto& c : cases)
        EXPECT_FALSE(decodeAx25(c.bytes)) << c.name;

    // Cut anywhere, the real frames give a frame or nothing, never a read past the end.
    for (const QByteArray& f : { kAprsUi, kViaUi, kInfo128 })
        for (qsizetype n = 0; n <= f.size(); ++n)
            if (const auto d = decodeAx25(f.left(n))) {
                // The text can be no longer than the n bytes handed in.
                EXPECT_LE(d->info.size(), n);
            }
}

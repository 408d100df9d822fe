// Both radio receivers under any bytes from the port, cut into random
// reads. Byte 0 seeds the cutting (and where the caller's own frequency
// reads fall for the Kenwood receiver), byte 1 is the Icom radio's address;
// the rest is what the radio sends. After each input: every frequency shown
// is one we can show, the Kenwood one is the 11 digits of an answer in the
// input, the Icom one the BCD field of a whole frequency frame from that
// radio in the input; neither buffer grows past its bound; and feeding the
// same bytes one at a time gives the same events.
#include "radio/IcomCiv.h"
#include "radio/KenwoodCat.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {
using namespace radio;

struct Read {
    QByteArrayView bytes;
    bool requestBefore = false;
};

std::vector<Read> cut(QByteArrayView data, std::uint32_t seed)
{
    std::vector<Read> reads;
    std::uint32_t x = seed * 2654435761u + 1;
    const auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    };
    for (qsizetype at = 0; at < data.size();) {
        const qsizetype length = qMin<qsizetype>(1 + next() % 40, data.size() - at);
        reads.push_back({ data.sliced(at, length), next() % 3 == 0 });
        at += length;
    }
    return reads;
}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void checkKenwood(const std::vector<Read>& reads, QByteArrayView data)
{
    KenwoodReceiver whole;
    KenwoodReceiver single;
    RadioEvents events;
    RadioEvents singleEvents;
    for (const Read& r : reads) {
        if (r.requestBefore) {
            whole.requestSent();
            single.requestSent();
        }
        events += whole.feed(r.bytes);
        for (const char c : r.bytes)
            singleEvents += single.feed(QByteArrayView(&c, 1));
        check(whole.pendingBytes() <= KenwoodReceiver::kMaxAnswer);
    }
    check(events == singleEvents);
    for (const RadioEvent& e : events) {
        if (e.kind != RadioEvent::Kind::FrequencyShown)
            continue;
        check(isShowableFrequency(e.hz));
        check(data.indexOf(QByteArray::number(e.hz).rightJustified(11, '0')) >= 0);
    }
}

// A frame FE FE <E0 or 00> <radio> <00 or 03>, the BCD field of hz with its
// higher zero bytes left off (at least three kept), any zero bytes, FD.
bool frequencyFrameIn(QByteArrayView data, quint8 radio, Hertz hz)
{
    QByteArray bcd = icom::toBcd(hz);
    while (bcd.size() > 3 && bcd.endsWith('\0'))
        bcd.chop(1);
    for (const quint8 to : { icom::kOwnAddress, icom::kBroadcastAddress }) {
        for (const quint8 command : { quint8(0x00), quint8(0x03) }) {
            QByteArray head;
            for (const quint8 b : { icom::kPreamble, icom::kPreamble, to, radio, command })
                head.append(char(b));
            head += bcd;
            for (qsizetype at = data.indexOf(head); at >= 0; at = data.indexOf(head, at + 1)) {
                qsizetype end = at + head.size();
                while (end < data.size() && data[end] == '\0')
                    ++end;
                if (end < data.size() && quint8(data[end]) == icom::kEndOfFrame)
                    return true;
            }
        }
    }
    return false;
}

void checkIcom(const std::vector<Read>& reads, QByteArrayView data, quint8 radio)
{
    CivReceiver whole(radio);
    CivReceiver single(radio);
    RadioEvents events;
    RadioEvents singleEvents;
    for (const Read& r : reads) {
        events += whole.feed(r.bytes);
        for (const char c : r.bytes)
            singleEvents += single.feed(QByteArrayView(&c, 1));
        check(whole.pendingBytes() <= CivReceiver::kMaxData);
    }
    check(events == singleEvents);
    for (const RadioEvent& e : events) {
        check(e.kind == RadioEvent::Kind::FrequencyShown);
        check(isShowableFrequency(e.hz));
        check(frequencyFrameIn(data, radio, e.hz));
    }
    check(whole.frequency() == (events.isEmpty() ? 0 : events.last().hz));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size)
{
    if (size < 2)
        return 0;
    const QByteArrayView data(reinterpret_cast<const char*>(input) + 2, qsizetype(size - 2));
    const std::vector<Read> reads = cut(data, input[0]);
    checkKenwood(reads, data);
    checkIcom(reads, data, input[1]);
    return 0;
}

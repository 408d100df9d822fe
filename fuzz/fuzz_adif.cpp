// The ADIF and Digipan readers under any bytes: never a crash or a hang,
// every record ends inside the text, and the rows they give fit the log.
#include "log/AdifImport.h"

#include <cstdint>
#include <cstdlib>

namespace {

void checkRow(const adif::ImportedQso& row)
{
    const TQsoRecord& q = row.qso;
    for (const QByteArray& v : { q.call.text(), q.date.text(), q.time.text(), q.band.text(), q.mode.text(),
             q.reportSent.text(), q.reportReceived.text(), q.power.text(), q.comments.text() })
        for (const char c : v)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                std::abort();
    if (row.usable && (q.call.isEmpty() || q.date.text().size() != 10 || q.time.text().size() != 4))
        std::abort();
    if (row.bandEmpty != q.band.isEmpty())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView text(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        adif::AdifReader reader(text);
        if (reader.readHeader()) {
            adif::RawRecord r;
            // Every record takes at least one byte, so this many steps is the most.
            for (qsizetype steps = 0; steps <= text.size() + 1; ++steps) {
                const adif::ReadResult result = reader.next(r);
                if (result != adif::ReadResult::Record)
                    break;
                if (reader.position() > reader.size())
                    std::abort();
                for (int f = 0; f < int(adif::Field::Count); ++f) {
                    const QByteArrayView v = r.value(adif::Field(f));
                    if (r.has(adif::Field(f))
                        && (v.data() < text.data() || v.data() + v.size() > text.data() + text.size()))
                        std::abort();
                }
                checkRow(adif::qsoFromAdif(r, reader.utf8()));
                if (steps == text.size() + 1)
                    std::abort(); // it would never have ended
            }
        }
    }
    {
        adif::DigipanReader reader(text);
        adif::DigipanRecord r;
        for (qsizetype steps = 0; steps <= text.size() + 1; ++steps) {
            if (reader.next(r) != adif::ReadResult::Record)
                break;
            checkRow(adif::qsoFromDigipan(r, reader.utf8()));
            if (steps == text.size() + 1)
                std::abort();
        }
    }
    return 0;
}

/*
 * Keeps call lists sorted and free of duplicates, and reads and writes them as text files. Typed
 * text and file lines pass through the same 30-character cleaning, so equal calls compare equal.
 */
#include "core/CallHistory.h"

#include "core/Callsigns.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>

void CallHistory::add(const QByteArray& call, int maximum)
{
    if (call.isEmpty() || calls_.contains(call))
        return;
    // A loop, because a lowered maximum may need several removals; zero or less means no limit. It
    // runs before lower_bound, whose iterator a removal would invalidate.
    while (maximum > 0 && calls_.size() >= maximum)
        calls_.removeFirst();
    calls_.insert(std::lower_bound(calls_.begin(), calls_.end(), call), call);
}

QByteArray CurrentCallState::SetCurrentCall(const QByteArray& input, int maximum)
{
    // The call box may hold a connect path ("G4ABC V N0DE").
    const QByteArray call = Callsigns::cleanCallPath(input, 30);
    // The main list alone decides: a call already there is not offered to the other two.
    if (call.size() > 2 && !main.contains(call)) {
        main.add(call, maximum);
        contest.add(call, maximum);
        log.add(call, maximum);
    }
    return call;
}

QByteArrayList loadCallsignFile(const QString& path)
{
    QByteArrayList out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    // A damaged file gives at most its first thousand usable calls.
    const QByteArray content = f.read(1 << 20);
    for (const QByteArray& line : content.split('\n')) {
        const QByteArray call = Callsigns::cleanCallPath(line, 30);
        if (!call.isEmpty() && !out.contains(call))
            out << call;
        if (out.size() >= 1000)
            break;
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool saveCallsignFile(const QString& path, const QByteArrayList& calls)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (const QByteArray& c : calls)
        f.write(c + "\r\n");
    // commit() also reports an earlier failed write, and then the old file stays in place.
    return f.commit();
}

/*
 * Keeps a fixed set of word slots: one function reads them out as a sorted list, the other files a
 * typed word.
 */
#include "station/ScanWords.h"

#include <algorithm>

namespace scanwords {

namespace {

    bool blank(const QByteArray& word)
    {
        return word.trimmed().isEmpty();
    }

} // namespace

QList<QByteArray> listed(const Slots& words)
{
    QList<QByteArray> inUse;
    for (const QByteArray& w : words) {
        if (!w.isEmpty())
            inUse << w;
    }
    std::stable_sort(inUse.begin(), inUse.end(), [](const QByteArray& a, const QByteArray& b) {
        const int c = qstricmp(a.constData(), b.constData());
        // Words equal apart from case fall back to byte order, so "CQ" comes before "cq".
        return c != 0 ? c < 0 : a < b;
    });
    return inUse;
}

Added add(Slots& words, QByteArray word)
{
    // The cut comes before the duplicate check, so words sharing their first 12 bytes count as
    // one.
    word = word.left(kLength);
    if (blank(word) || std::find(words.begin(), words.end(), word) != words.end())
        return Added::Ignored;
    const auto empty
        = std::find_if(words.begin(), words.end(), [](const QByteArray& w) { return w.isEmpty(); });
    if (empty == words.end())
        return Added::Full;
    *empty = word;
    return Added::Stored;
}

} // namespace scanwords

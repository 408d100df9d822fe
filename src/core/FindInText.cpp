/*
 * Searches text step by step, remembering the needle, the case setting and the next start position
 * between calls, and offers stateless checking and replacing. The text itself is not remembered,
 * so the caller passes it each time.
 */
#include "core/FindInText.h"

int FindInText::findNext(const QString& text, const QString& needle, bool matchCase)
{
    if (needle.isEmpty())
        return -1;
    // A changed case setting restarts the search as well.
    if (needle != last_ || matchCase != lastCase_) {
        from_ = 0;
        last_ = needle;
        lastCase_ = matchCase;
    }
    const int pos
        = static_cast<int>(text.indexOf(needle, from_, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive));
    if (pos < 0) {
        from_ = 0;
        return -1;
    }
    // Continues behind the whole hit, so hits do not overlap: "aa" in "aaaa" is found at 0 and 2,
    // then -1.
    from_ = pos + static_cast<int>(needle.size());
    return pos;
}

bool FindInText::holdsAt(const QString& text, int position, const QString& needle, bool matchCase)
{
    if (needle.isEmpty() || position < 0 || position + needle.size() > text.size())
        return false;
    return QStringView(text)
               .mid(position, needle.size())
               .compare(needle, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive)
        == 0;
}

int FindInText::replaceAll(QString& text, const QString& needle, const QString& replacement, bool matchCase)
{
    if (needle.isEmpty())
        return 0;
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QString out;
    qsizetype from = 0;
    int count = 0;
    // Hits are sought in the unchanged original while the result grows separately: "aXbX" with X
    // replaced by YY gives "aYYbYY".
    for (qsizetype at = text.indexOf(needle, 0, cs); at >= 0; at = text.indexOf(needle, from, cs)) {
        if (count == 0)
            out.reserve(text.size());
        out.append(QStringView(text).mid(from, at - from));
        out.append(replacement);
        from = at + needle.size();
        ++count;
    }
    // Without a hit the caller's text is not touched.
    if (count > 0) {
        out.append(QStringView(text).mid(from));
        text = out;
    }
    return count;
}

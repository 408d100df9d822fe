#include "core/FindInText.h"

int FindInText::findNext(const QString& text, const QString& needle, bool matchCase)
{
    if (needle.isEmpty())
        return -1;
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
    from_ = pos + static_cast<int>(needle.size());
    return pos;
}

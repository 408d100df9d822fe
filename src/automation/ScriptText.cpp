/*
 * Checks a script's text and converts between it and the station's Latin-1 bytes. A text must pass
 * problem() first, since the conversions do not report a character that has no Latin-1 byte.
 */
#include "automation/ScriptText.h"

namespace scripttext {

QString problem(const QString& text, Use use)
{
    if (text.size() > kMaxLength)
        return QStringLiteral("the text is longer than %1 characters").arg(kMaxLength);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const bool lineOrTab = c == u'\r' || c == u'\n' || c == u'\t';
        // Covers the controls below 0x20, DEL and 0x80 to 0x9F. Positions count from 1: a BEL
        // after "ab" is reported as 0x07 at position 3.
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
            if (lineOrTab && use != Use::Path)
                continue;
            if (c == u'\b' && use == Use::Typed)
                continue;
            return QStringLiteral("control character 0x%1 at position %2")
                .arg(QString::number(c, 16).toUpper().rightJustified(2, QLatin1Char('0')))
                .arg(i + 1);
        }
        if (c > 0xFF && use != Use::Path)
            return QStringLiteral("the character U+%1 at position %2 is not in Latin-1")
                .arg(QString::number(c, 16).toUpper().rightJustified(4, QLatin1Char('0')))
                .arg(i + 1);
    }
    return {};
}

QByteArray toStationBytes(const QString& text)
{
    return text.toLatin1();
}

QString fromStationBytes(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes);
}

QByteArray typedKeys(const QString& text)
{
    QByteArray keys;
    keys.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // Skips the LF of a pair while c stays CR, so "a", CR, LF, "b" becomes three keys.
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        keys += c == u'\n' ? '\r' : char(c);
    }
    return keys;
}

} // namespace scripttext

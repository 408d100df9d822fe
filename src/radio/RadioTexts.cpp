/*
 * Writes hertz as kilohertz text with three decimals, for the frequency display and the memory
 * captions.
 */
#include "radio/RadioTexts.h"

namespace radio {

namespace {
    QString kiloHertz(Hertz hz)
    {
        const QString sign = hz < 0 ? QStringLiteral("-") : QString();
        // Negating as unsigned keeps even the lowest qint64 from overflowing.
        const quint64 magnitude = hz < 0 ? 0 - quint64(hz) : quint64(hz);
        return sign + QString::number(magnitude / 1000) + QLatin1Char('.')
            + QString::number(magnitude % 1000).rightJustified(3, QLatin1Char('0'));
    }
} // namespace

QString frequencyText(Hertz hz)
{
    return kiloHertz(hz) + QStringLiteral(" kHz");
}

QString memoryCaption(Hertz hz)
{
    return kiloHertz(hz).left(kMemoryCaptionLength);
}

} // namespace radio

/*
 * Chooses the protocol by comparing an upper-cased copy of the configured text with two whole
 * names.
 */
#include "radio/RadioFamily.h"

#include <QString>

namespace radio {

RadioFamily radioFamilyFromType(QStringView type)
{
    const QString upper = type.toString().toUpper();
    if (upper == QLatin1String("KENWOOD"))
        return RadioFamily::Kenwood;
    if (upper == QLatin1String("ICOM"))
        return RadioFamily::Icom;
    return RadioFamily::None;
}

} // namespace radio

#pragma once
#include <QStringView>

namespace radio {

// The protocol a configured radio type speaks. None: no radio control.
enum class RadioFamily { None, Kenwood, Icom };

// The family from the configured type text, in any case: "Kenwood",
// "ICOM"; anything else is None.
RadioFamily radioFamilyFromType(QStringView type);

} // namespace radio

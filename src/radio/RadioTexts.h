#pragma once
#include "radio/RadioTypes.h"

#include <QString>

namespace radio {

// The frequency display: kHz with the hertz after a point, "14070.000 kHz".
QString frequencyText(Hertz hz);

// A memory button's caption: the same figure without " kHz", cut to its
// first 10 characters ("14070.000").
inline constexpr qsizetype kMemoryCaptionLength = 10;
QString memoryCaption(Hertz hz);

} // namespace radio

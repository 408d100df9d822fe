#pragma once
#include "config/Settings.h"

#include <QColor>

// Stored colour values to Qt colours and back. System colours follow the
// application palette.
QColor toQColor(ColourValue value);
ColourValue fromQColor(const QColor& colour);

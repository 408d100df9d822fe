#pragma once
#include <QByteArray>

// The 6-character Maidenhead locator of a position (latitude south negative;
// longitude east, negative west or 0..359). Exact at square boundaries.
QByteArray GridLocator(double latitude, double longitude);

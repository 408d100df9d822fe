#pragma once
#include "core/TncModel.h"

#include <QByteArrayList>

// The CW abbreviation list of the CW page: clicking an entry sends its first
// character, which the TNC keys as the prosign.
QByteArrayList cwAbbreviations(TncModel model);

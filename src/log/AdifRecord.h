#pragma once
#include "log/QsoRecord.h"

#include <QByteArray>

// One log row as an ADIF record line (no line end): the fields other logging
// programs read, each with the length of its value, ending " <EOR>".
QByteArray adifRecordLine(const TQsoRecord& qso);

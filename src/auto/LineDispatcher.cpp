#include "auto/LineDispatcher.h"

#include "core/ReceivePipeline.h"
#include "core/Station.h"

LineDispatcher::LineDispatcher(Station& station, ReceivePipeline& receive)
    : station_(station)
    , receive_(receive)
{
}

void LineDispatcher::DispatchReceivedLine(const QByteArray& line)
{
    lastLine_ = line;
    if (line.contains("***"))
        receive_.colourLastLine(station_.settings.colours.emphasis);
}

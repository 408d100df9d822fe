#include "station/gui/parameters/ParametersPages.h"
#include "station/gui/parameters/SettingsFields.h"

void parameterspages::buildPacket(SettingsFields& f)
{
    (void)f;
}

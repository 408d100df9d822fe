#include "station/gui/parameters/ParametersPages.h"
#include "station/gui/parameters/SettingsFields.h"

void parameterspages::buildSerialPorts(SettingsFields& f)
{
    (void)f;
}

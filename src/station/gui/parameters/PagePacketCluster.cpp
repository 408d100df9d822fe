#include "station/gui/parameters/ParametersPages.h"
#include "station/gui/parameters/SettingsFields.h"

void parameterspages::buildPacketCluster(SettingsFields& f)
{
    (void)f;
}

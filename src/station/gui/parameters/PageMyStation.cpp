#include "station/gui/parameters/ParametersPages.h"
#include "station/gui/parameters/SettingsFields.h"

void parameterspages::buildMyStation(SettingsFields& f)
{
    (void)f;
}

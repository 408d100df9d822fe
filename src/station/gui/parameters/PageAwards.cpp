#include "station/gui/parameters/ParametersPages.h"
#include "station/gui/parameters/SettingsFields.h"

void parameterspages::buildAwards(SettingsFields& f)
{
    (void)f;
}

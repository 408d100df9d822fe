#include "station/gui/parameters/ParametersPages.h"
#include "station/gui/parameters/SettingsFields.h"

void parameterspages::buildBbsZapp(SettingsFields& f)
{
    (void)f;
}

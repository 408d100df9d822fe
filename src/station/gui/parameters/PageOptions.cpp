#include "station/gui/parameters/ParametersPages.h"
#include "station/gui/parameters/SettingsFields.h"

void parameterspages::buildOptions(SettingsFields& f)
{
    (void)f;
}

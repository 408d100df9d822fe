#include "station/gui/parameters/ParametersPages.h"
#include "station/gui/parameters/SettingsFields.h"

void parameterspages::buildDebug(SettingsFields& f)
{
    (void)f;
}

#include "station/gui/parameters/ParametersPages.h"
#include "station/gui/parameters/SettingsFields.h"

void parameterspages::buildElmer(SettingsFields& f)
{
    (void)f;
}

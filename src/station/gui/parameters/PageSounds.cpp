#include "station/gui/parameters/ParametersPages.h"
#include "station/gui/parameters/SettingsFields.h"

void parameterspages::buildSounds(SettingsFields& f)
{
    (void)f;
}

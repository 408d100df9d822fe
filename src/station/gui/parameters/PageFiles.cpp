#include "station/gui/parameters/ParametersPages.h"
#include "station/gui/parameters/SettingsFields.h"

void parameterspages::buildFiles(SettingsFields& f)
{
    (void)f;
}

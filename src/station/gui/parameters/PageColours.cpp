#include "station/gui/parameters/ParametersPages.h"
#include "station/gui/parameters/SettingsFields.h"

void parameterspages::buildColours(SettingsFields& f)
{
    (void)f;
}

#include "station/gui/parameters/ParametersPages.h"
#include "station/gui/parameters/SettingsFields.h"

void parameterspages::buildTncInterface(SettingsFields& f)
{
    (void)f;
}

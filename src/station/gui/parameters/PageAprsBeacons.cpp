#include "station/gui/parameters/ParametersPages.h"
#include "station/gui/parameters/SettingsFields.h"

void parameterspages::buildAprsBeacons(SettingsFields& f)
{
    (void)f;
}

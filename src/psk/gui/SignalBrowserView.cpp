#include "psk/gui/SignalBrowserView.h"

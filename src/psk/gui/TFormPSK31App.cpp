#include "psk/gui/TFormPSK31App.h"

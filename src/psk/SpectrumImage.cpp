#include "psk/SpectrumImage.h"

#include "psk/SoundcardPsk.h"

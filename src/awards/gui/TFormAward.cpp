#include "awards/gui/TFormAward.h"

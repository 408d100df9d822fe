#include "log/gui/TFormExtractlogselection.h"

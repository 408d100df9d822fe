#include "contest/gui/TFormContest.h"

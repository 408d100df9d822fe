#include "awards/SectionTable.h"

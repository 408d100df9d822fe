#include "log/LogSourceReader.h"

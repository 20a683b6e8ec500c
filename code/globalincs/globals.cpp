#include "globalincs/pstypes.h"

bool running_unittests = false;

#pragma once

#include "globalincs/pstypes.h"

// The platform's stack-trace text for failure reports.
TQX_string dump_stacktrace();

/*
 * Formats multiplayer log lines for the debug log alone, cutting them at 2047 characters.
 */
#include "network/multi_log.h"

#include <cstdarg>
#include <cstdio>

#include "globalincs/pstypes.h"

void ml_printf(const char* format, ...)
{
	char line[2048];
	va_list args;
	va_start(args, format);
	vsnprintf(line, sizeof(line), format, args);
	va_end(args);
	nprintf(("multilog", "%s\n", line));
}

#pragma once

// The multiplayer log "multi.log" (number 0) and the event log "event.log" (number 1): plain
// text lines in the data folder, optionally stamped with the local time.

#include "globalincs/pstypes.h"

#define LOGFILE_MULTI_LOG 0
#define LOGFILE_EVENT_LOG 1

bool logfile_init(int logfile_type);
void logfile_close(int logfile_type);

void log_string(int logfile_type, const char* string, int add_time = 0);
[[gnu::format(printf, 2, 3)]] void log_printf(int logfile_type, const char* format, ...);

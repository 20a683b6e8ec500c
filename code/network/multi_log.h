#pragma once

// The multiplayer log "multi.log": a header, the lines of the network game, an uptime line every
// 42 minutes and a trailer. Each line also goes to the debug log under "multilog".

void multi_log_init();
void multi_log_close();
// Writes the uptime line when 42 minutes have passed since the last one.
void multi_log_process();

[[gnu::format(printf, 1, 2)]] void ml_printf(const char* format, ...);
// Writes to the multiplayer log, with a time stamp when add_time is non-zero.
void ml_string(const char* text, int add_time = 0);

/*
 * Writes the multiplayer log from its header to its trailer. multi_log_init opens the file and
 * sets both times, multi_log_process measures against them to add uptime lines, and
 * multi_log_close writes the trailer while the file is still open. Multi_log_open makes the last
 * two do nothing when the log is not open; ml_printf and ml_string do not test it.
 */
#include "network/multi_log.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "cmdline/launcher_export.h"
#include "globalincs/pstypes.h"
#include "globalincs/systemvars.h"
#include "globalincs/version.h"
#include "network/multi.h"
#include "network/stand_gui.h"
#include "parse/generic_log.h"

// Starts true and is not changed here, so it must be cleared before multi_log_init for the header
// to leave out the warning.
bool Multi_cfg_missing = true;

namespace {

time_t Multi_log_open_systime = 0;
time_t Multi_log_update_systime = 0;
bool Multi_log_open = false;

constexpr int Multi_protocol_version = 63;
constexpr long Uptime_interval = 2520;

void write_local_time(const char* format)
{
	char text[1024];
	const time_t now = std::time(nullptr);
	std::strftime(text, sizeof text, format, std::localtime(&now));
	log_string(LOGFILE_MULTI_LOG, text, 0);
}

} // namespace

void multi_log_init()
{
	if (!logfile_init(LOGFILE_MULTI_LOG)) {
		return;
	}
	Multi_log_open = true;
	write_local_time("Vantor Multi Log - Opened %a, %b %d, %Y  at %I:%M%p\n----\n----\n----\n\n");
	if (Multi_cfg_missing) {
		ml_string("**  multi.cfg is missing!  **", 1);
	}
	ml_printf("Vantor 2 Open version: %s", gameversion::get_version_string().c_str());
	ml_printf("Multi version: %d", Multi_protocol_version);
	cmdline_print_cmdline_multi();
	if (Game_mode & GM_STANDALONE_SERVER) {
		ml_printf("KVN: %s", Multi_options_g.kvn ? "Enabled" : "Disabled");
	}
	Multi_log_open_systime = std::time(nullptr);
	Multi_log_update_systime = Multi_log_open_systime;
}

void multi_log_process()
{
	if (!Multi_log_open) {
		return;
	}
	const time_t now = std::time(nullptr);
	// Exactly 2520 s is still too early; the line comes on the first call after that, and the next
	// wait counts from that call.
	if (now - Multi_log_update_systime <= Uptime_interval) {
		return;
	}
	const long up = static_cast<long>(now - Multi_log_open_systime);
	// An up time of 7561 s gives 7561 / 3600 = 2 hours, 126 % 60 = 6 minutes and 7561 % 60 = 1
	// second.
	ml_printf("Server has been active for %ld hours, %ld minutes, and %ld seconds", up / 3600, (up / 60) % 60, up % 60);
	Multi_log_update_systime = now;
}

void multi_log_close()
{
	if (!Multi_log_open) {
		return;
	}
	write_local_time("\n\n----\n----\n----\nVantor Multi Log - Closing on %a, %b %d, %Y  at %I:%M%p");
	logfile_close(LOGFILE_MULTI_LOG);
	Multi_log_open = false;
}

void ml_printf(const char* format, ...)
{
	char line[2048];
	va_list args;
	va_start(args, format);
	// Text past 2047 characters is cut here, whereas ml_string builds its line without a limit.
	vsnprintf(line, sizeof line, format, args);
	va_end(args);
	log_string(LOGFILE_MULTI_LOG, line, 1);
	nprintf(("multilog", "%s\n", line));
}

void ml_string(const char* text, int add_time)
{
	if (text == nullptr) {
		return;
	}
	TQX_string line;
	if (add_time) {
		char stamp[64];
		const time_t now = std::time(nullptr);
		std::strftime(stamp, sizeof stamp, "%m/%d %H:%M:%S~   ", std::localtime(&now));
		line = stamp;
	}
	line += text;
	log_string(LOGFILE_MULTI_LOG, line.c_str(), 0);
	// Only lines written through ml_string reach the standalone server's display; those from
	// ml_printf do not.
	if (Game_mode & GM_STANDALONE_SERVER) {
		std_debug_multilog_add_line(line.c_str());
	}
	nprintf(("multilog", "%s\n", line.c_str()));
}

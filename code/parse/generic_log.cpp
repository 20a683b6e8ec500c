/*
 * Writes text lines to a fixed table of log files, using the caller's log number as index once it
 * has been checked. logfile_init must open a log first; lines for a closed log or a wrong number
 * are dropped silently. log_printf only formats and leaves the writing to log_string, which
 * flushes after every line.
 */
#include "parse/generic_log.h"

#include <cstdarg>
#include <ctime>

#include "cfile/cfile.h"
#include "parse/string_utils.h"

namespace {

struct logfile {
	char filename[32];
	CFILE* log_file;
};

// The order must match LOGFILE_MULTI_LOG (0) and LOGFILE_EVENT_LOG (1).
logfile logfiles[] = {
	{"multi.log", nullptr},
	{"event.log", nullptr},
};

constexpr int Num_logfiles = static_cast<int>(sizeof(logfiles) / sizeof(logfiles[0]));

bool valid_number(int logfile_type)
{
	return logfile_type >= 0 && logfile_type < Num_logfiles;
}

} // namespace

bool logfile_init(int logfile_type)
{
	if (!valid_number(logfile_type)) {
		Warning(LOCATION, "Attempt to write illegal logfile number %d", logfile_type);
		return false;
	}
	// A second start would otherwise lose the open handle, one of the pool's few blocks.
	logfile_close(logfile_type);

	logfile& log = logfiles[logfile_type];
	log.log_file = cfopen(log.filename, "wt", CF_TYPE_DATA, false, CF_LOCATION_ALL);
	if (log.log_file == nullptr) {
		nprintf(("Network", "Error opening %s for writing!!\n", log.filename));
		return false;
	}
	return true;
}

void logfile_close(int logfile_type)
{
	if (!valid_number(logfile_type)) {
		return;
	}
	logfile& log = logfiles[logfile_type];
	if (log.log_file != nullptr) {
		cfclose(log.log_file);
		// Clearing the handle makes later log calls drop their lines and a second close do
		// nothing.
		log.log_file = nullptr;
	}
}

void log_string(int logfile_type, const char* string, int add_time)
{
	if (!valid_number(logfile_type) || string == nullptr) {
		return;
	}
	CFILE* file = logfiles[logfile_type].log_file;
	if (file == nullptr) {
		return;
	}
	TQX_string line;
	if (add_time) {
		char stamp[128];
		const time_t now = time(nullptr);
		// Gives a prefix such as "03/07 14:05:09~   " in local time.
		strftime(stamp, sizeof(stamp), "%m/%d %H:%M:%S~   ", localtime(&now));
		line = stamp;
	}
	line += string;
	line += '\n';
	cfputs(line.c_str(), file);
	cflush(file);
}

void log_printf(int logfile_type, const char* format, ...)
{
	// Checking for an open log here spares formatting a line that log_string would drop.
	if (format == nullptr || !valid_number(logfile_type) || logfiles[logfile_type].log_file == nullptr) {
		return;
	}
	TQX_string text;
	va_list args;
	va_start(args, format);
	vsprintf(text, format, args);
	va_end(args);
	log_string(logfile_type, text.c_str(), 0);
}

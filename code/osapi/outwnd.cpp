/*
 * Filters log messages by category and passes the accepted ones to the log file or stdout, to the
 * debug window if there is one, and to a bounded history in memory. The printf-style functions
 * format their text and end in outwnd_print, which does the filtering. Messages are dropped before
 * outwnd_init has opened the log and after outwnd_close. Functions here that change the filter
 * list or the history hold one mutex, which must be recursive because some of them log or save
 * filters while holding it.
 */
#include "osapi/outwnd.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <sys/stat.h>

#include "cfile/cfilesystem.h"
#include "cmdline/cmdline.h"
#include "globalincs/pstypes.h"
#include "globalincs/systemvars.h"
#include "osapi/debugwindow.h"
#include "osapi/osapi.h"
#include "vantor2/vantor2.h"

bool Log_debug_output_to_file = true;
int Outwnd_no_filter_file = OUTWND_FILTER_FILE_READ;

namespace {

// The folder below the configuration folder that holds the log and its filter file: the data
// path type's folder, so the log sits where the file system writes data files.
const char* log_folder()
{
	return Pathtypes[CF_TYPE_DATA].path;
}
const char* const Filter_file_name = "debug_filter.cfg";

// These categories exist from the start and are the ones that begin enabled; other categories
// begin disabled when first met.
const char* const FILTERS_ENABLED_BY_DEFAULT[] = {"error", "warning", "general", "scripting"};

TQX_vector<outwnd_filter_struct> Filters;
// Keeps save_filter_info from overwriting the filter file before it has been loaded.
bool outwnd_filter_loaded = false;

TQX_deque<OutwndLogEntry> Log_history;

FILE* Log_fp = nullptr;
// False when logging to stdout, which outwnd_close must leave open.
bool Log_close_fp = false;
bool outwnd_inited = false;

std::unique_ptr<osapi::DebugWindow> Debug_window;

// Math helpers log from collision worker threads; the filter list and history must not be torn.
std::recursive_mutex Log_mutex;

TQX_string filter_subpath()
{
	return TQX_string(log_folder()) + "/" + Filter_file_name;
}

void add_filter(const char* name, bool enabled)
{
	outwnd_filter_struct filter{};
	std::snprintf(filter.name, sizeof(filter.name), "%s", name);
	filter.enabled = enabled;
	Filters.push_back(filter);
}

// Compares without regard to case. The pointer leads into the vector, so it holds only until the
// next add_filter or clear.
outwnd_filter_struct* find_filter(const char* name)
{
	for (auto& filter : Filters) {
		if (stricmp(filter.name, name) == 0) {
			return &filter;
		}
	}
	return nullptr;
}

bool is_default_category(const char* name)
{
	for (auto def : FILTERS_ENABLED_BY_DEFAULT) {
		if (stricmp(def, name) == 0) {
			return true;
		}
	}
	return false;
}

TQX_string local_time_text()
{
	const std::time_t now = std::time(nullptr);
	std::tm tm_now{};
	localtime_r(&now, &tm_now);
	char buf[64];
	std::strftime(buf, sizeof(buf), "%a %b %d %H:%M:%S %Y", &tm_now);
	return buf;
}

} // namespace

void load_filter_info()
{
	std::lock_guard<std::recursive_mutex> guard(Log_mutex);

	Filters.clear();
	// The defaults go in first so that the file can override them: a line "-warning" switches off
	// the existing entry instead of adding a second one.
	for (auto def : FILTERS_ENABLED_BY_DEFAULT) {
		add_filter(def, true);
	}
	outwnd_filter_loaded = true;

	const TQX_string path = os_get_config_path(filter_subpath());
	FILE* fp = std::fopen(path.c_str(), "rt");
	if (fp == nullptr) {
		// Only the defaults are known now, and the next message that reaches outwnd_print first
		// triggers the notice.
		Outwnd_no_filter_file = OUTWND_NO_FILTER_FILE;
		return;
	}

	Outwnd_no_filter_file = OUTWND_FILTER_FILE_READ;

	// Each read takes at most 34 characters; the rest of a longer line is read as a line of its own.
	char line[35];
	while (std::fgets(line, sizeof(line), fp) != nullptr) {
		if (line[0] != '+' && line[0] != '-') {
			continue;
		}
		const bool enabled = line[0] == '+';
		size_t len = std::strlen(line);
		// The newline is missing when the line filled the buffer or the file ends without one.
		// "+error" and its newline become the enabled category "error".
		if (len > 0 && line[len - 1] == '\n') {
			line[--len] = '\0';
		}
		// Longer names are cut to the 31 characters a category name holds.
		char name[32] = {};
		for (size_t i = 0; i + 1 < sizeof(name) && line[i + 1] != '\0'; ++i) {
			name[i] = line[i + 1];
		}

		if (auto* existing = find_filter(name)) {
			existing->enabled = enabled;
		} else {
			add_filter(name, enabled);
		}
	}

	if (std::ferror(fp)) {
		outwnd_printf("Error", "Error reading \"%s\"\n", filter_subpath().c_str());
	}
	std::fclose(fp);
}

void save_filter_info()
{
	std::lock_guard<std::recursive_mutex> guard(Log_mutex);

	// Without a filter file that was read, nothing is saved, so running without one does not
	// create one.
	if (!outwnd_filter_loaded || Outwnd_no_filter_file != OUTWND_FILTER_FILE_READ) {
		return;
	}

	FILE* fp = std::fopen(os_get_config_path(filter_subpath()).c_str(), "wt");
	if (fp == nullptr) {
		return;
	}
	for (const auto& filter : Filters) {
		std::fprintf(fp, "%c%s\n", filter.enabled ? '+' : '-', filter.name);
	}
	std::fclose(fp);
}

namespace {

void outwnd_vprintf(const char* category, const char* format, va_list args)
{
	char stack_buf[1024];
	va_list copy;
	// Formatting uses up a va_list, and a long message needs a second pass, so the first pass
	// works on a copy.
	va_copy(copy, args);
	const int len = std::vsnprintf(stack_buf, sizeof(stack_buf), format, copy);
	va_end(copy);
	// vsnprintf returns the full length without the terminator: 1023 characters still fit the
	// stack buffer, while 1024 take the heap path. A negative result, a formatting error, drops
	// the message.
	if (len >= static_cast<int>(sizeof(stack_buf))) {
		TQX_string big(static_cast<size_t>(len), '\0');
		// The size plus one lets vsnprintf put its terminator on the string's own closing zero.
		std::vsnprintf(big.data(), big.size() + 1, format, args);
		outwnd_print(category, big.c_str());
	} else if (len >= 0) {
		outwnd_print(category, stack_buf);
	}
}

} // namespace

void outwnd_printf2(const char* format, ...)
{
	if (format == nullptr) {
		return;
	}
	va_list args;
	va_start(args, format);
	outwnd_vprintf("General", format, args);
	va_end(args);
}

void outwnd_printf(const char* category, const char* format, ...)
{
	if (category == nullptr || format == nullptr) {
		return;
	}
	va_list args;
	va_start(args, format);
	outwnd_vprintf(category, format, args);
	va_end(args);
}

// Mirrors the tests of outwnd_print without changing anything, so the two must be kept in step.
bool outwnd_may_print(const char* category)
{
	if (running_unittests || category == nullptr) {
		return false;
	}
	std::lock_guard<std::recursive_mutex> guard(Log_mutex);
	if (!outwnd_inited) {
		return false;
	}
	if (Outwnd_no_filter_file == OUTWND_NO_FILTER_FILE) {
		// The notice about the missing filter file is still to be written.
		return true;
	}
	const auto* filter = find_filter(category);
	// An unknown category may print only if a filter file was read, because outwnd_print then adds
	// it and writes its first message.
	return filter != nullptr ? filter->enabled : Outwnd_no_filter_file == OUTWND_FILTER_FILE_READ;
}

void outwnd_print(const char* category, const char* text)
{
	if (running_unittests || category == nullptr || text == nullptr) {
		return;
	}

	std::lock_guard<std::recursive_mutex> guard(Log_mutex);
	if (!outwnd_inited) {
		return;
	}

	if (Outwnd_no_filter_file == OUTWND_NO_FILTER_FILE) {
		// The state changes before the notice is printed; otherwise each nested outwnd_print call
		// would start the notice again without end.
		Outwnd_no_filter_file = OUTWND_NO_FILTER_NOTICE_WRITTEN;
		outwnd_print("general", "==========================================================================\n");
		outwnd_print("general", "DEBUG SPEW: No debug_filter.cfg found, so only general, error, warning and\n");
		outwnd_print("general", "scripting categories can be shown and no debug_filter.cfg info will be saved.\n");
		outwnd_print("general", "==========================================================================\n");
	}

	auto* filter = find_filter(category);
	if (filter == nullptr) {
		// Without a filter file the list stays fixed, and messages of unknown categories are
		// dropped.
		if (Outwnd_no_filter_file != OUTWND_FILTER_FILE_READ) {
			return;
		}
		// The name must fit its entry: a cut name would not match the category again, and each
		// further message would add another entry.
		Assertion(strlen(category) + 1 < NAME_LENGTH, "strlen(id)+1 < NAME_LENGTH");
		add_filter(category, is_default_category(category));
		save_filter_info();
		// The first message of a new category is written even when the category starts disabled.
	} else if (!filter->enabled) {
		return;
	}

	if (Log_debug_output_to_file && Log_fp != nullptr) {
		std::fputs(text, Log_fp);
		// Flushing each message hands it to the system at once, so it is not lost in the buffer if
		// the program crashes.
		std::fflush(Log_fp);
	}
	if (Debug_window) {
		Debug_window->addDebugMessage(category, text);
	}
	Log_history.push_back(OutwndLogEntry{category, text});
	// Once the history is full, each new entry pushes out the oldest.
	if (Log_history.size() > OUTWND_MAX_HISTORY) {
		Log_history.pop_front();
	}
}

void outwnd_init()
{
	std::lock_guard<std::recursive_mutex> guard(Log_mutex);

	// A repeated call leaves the open log alone, and unit tests never open one.
	if (outwnd_inited || running_unittests || Log_fp != nullptr) {
		return;
	}

	TQX_string full_path;
	if (Cmdline_log_to_stdout) {
		Log_fp = stdout;
		Log_close_fp = false;
		full_path = "<stdout>";
	} else {
		const char* name = "vt2_open.log";
		if (Quim_running) {
			name = "quim2_open.log";
		} else if (Is_standalone) {
			name = "vt2_standalone.log";
		}
		// The folder may already exist, so the result of mkdir is ignored; if the folder is
		// unusable, the fopen below fails.
		const TQX_string folder = os_get_config_path(log_folder());
		::mkdir(folder.c_str(), 0777);
		full_path = os_get_config_path(TQX_string(log_folder()) + "/" + name);
		// Opening with "wb" empties the log of an earlier run.
		Log_fp = std::fopen(full_path.c_str(), "wb");
		Log_close_fp = true;
	}

	if (Log_fp == nullptr) {
		std::fprintf(stderr, "Error opening %s\n", full_path.c_str());
		return;
	}

	// Must be set before the first message, since outwnd_print drops everything while it is false.
	outwnd_inited = true;
	outwnd_printf("General", "Opened log '%s', %s ...\n", full_path.c_str(), local_time_text().c_str());
	outwnd_printf2("Legacy config mode is %s.\nReason: %s\n", os_is_legacy_mode() ? "ENABLED" : "DISABLED",
	               os_get_legacy_reason());
}

void outwnd_close()
{
	std::lock_guard<std::recursive_mutex> guard(Log_mutex);

	if (!running_unittests && Log_fp != nullptr) {
		// The closing line has to be written while the handle and outwnd_inited are still set.
		outwnd_printf("General", "... Log closed, %s\n", local_time_text().c_str());
		if (Log_close_fp) {
			std::fclose(Log_fp);
		}
		Log_fp = nullptr;
	}
	outwnd_inited = false;
}

bool outwnd_is_open()
{
	return outwnd_inited;
}

// Returns the live list without taking the lock. Changes made through the reference reach the file
// only with a later save_filter_info.
TQX_vector<outwnd_filter_struct>& outwnd_get_filters()
{
	return Filters;
}

// An unknown name is ignored. When no filter file was read, the change lasts only in memory.
void outwnd_set_filter_enabled(const char* name, bool enabled)
{
	std::lock_guard<std::recursive_mutex> guard(Log_mutex);
	if (auto* filter = find_filter(name)) {
		filter->enabled = enabled;
		save_filter_info();
	}
}

const TQX_deque<OutwndLogEntry>& outwnd_get_log_history()
{
	return Log_history;
}

void outwnd_clear_log_history()
{
	std::lock_guard<std::recursive_mutex> guard(Log_mutex);
	Log_history.clear();
}

void outwnd_debug_window_init()
{
	Debug_window = std::make_unique<osapi::DebugWindow>();
}

void outwnd_debug_window_do_frame(float frametime)
{
	if (Debug_window) {
		Debug_window->doFrame(frametime);
	}
}

// Later messages skip the window but still reach the log and the history.
void outwnd_debug_window_deinit()
{
	Debug_window.reset();
}

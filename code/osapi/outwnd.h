#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "globalincs/vmallocator.h"

struct outwnd_filter_struct {
	char name[32];
	bool enabled;
};

struct OutwndLogEntry {
	TQX_string category;
	TQX_string text;
};

// Filter-file states of Outwnd_no_filter_file.
enum : int {
	OUTWND_FILTER_FILE_READ = 0,
	OUTWND_NO_FILTER_FILE = 1,
	OUTWND_NO_FILTER_NOTICE_WRITTEN = 2,
};

constexpr size_t OUTWND_MAX_HISTORY = 4000;

extern bool Log_debug_output_to_file;
extern int Outwnd_no_filter_file;

[[gnu::format(printf, 2, 3)]] void outwnd_printf(const char* category, const char* format, ...);
[[gnu::format(printf, 1, 2)]] void outwnd_printf2(const char* format, ...);
void outwnd_print(const char* category, const char* text);
// False when outwnd_print of this category would do nothing at all, so a caller can skip
// formatting a message nobody reads.
bool outwnd_may_print(const char* category);

void load_filter_info();
void save_filter_info();

void outwnd_init();
void outwnd_close();
bool outwnd_is_open();

TQX_vector<outwnd_filter_struct>& outwnd_get_filters();
void outwnd_set_filter_enabled(const char* name, bool enabled);

const TQX_deque<OutwndLogEntry>& outwnd_get_log_history();
void outwnd_clear_log_history();

void outwnd_debug_window_init();
void outwnd_debug_window_do_frame(float frametime);
void outwnd_debug_window_deinit();

// Provisional: replaced by the full debug log module.
#include "osapi/outwnd.h"

#include <cstdarg>

bool Log_debug_output_to_file = true;
int Outwnd_no_filter_file = 0;

namespace {
TQX_vector<outwnd_filter_struct> Filters;
TQX_deque<OutwndLogEntry> History;
} // namespace

void outwnd_printf(const char*, const char*, ...) {}
void outwnd_printf2(const char*, ...) {}
void outwnd_print(const char*, const char*) {}
void load_filter_info() {}
void save_filter_info() {}
void outwnd_init() {}
void outwnd_close() {}
bool outwnd_is_open()
{
	return false;
}
TQX_vector<outwnd_filter_struct>& outwnd_get_filters()
{
	return Filters;
}
void outwnd_set_filter_enabled(const char*, bool) {}
const TQX_deque<OutwndLogEntry>& outwnd_get_log_history()
{
	return History;
}
void outwnd_clear_log_history()
{
	History.clear();
}
void outwnd_debug_window_init() {}
void outwnd_debug_window_do_frame(float) {}
void outwnd_debug_window_deinit() {}

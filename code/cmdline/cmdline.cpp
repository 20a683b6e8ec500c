#include "cmdline/cmdline.h"

bool Cmdline_nograb = false;
bool Cmdline_json_profiling = false;
bool Cmdline_profile_write_file = false;
bool Cmdline_frame_profile = false;
int Cmdline_multithreading = 0;
bool Cmdline_portable_mode = false;
bool Cmdline_noninteractive = false;
bool Cmdline_extra_warn = false;
bool Cmdline_lua_devmode = false;
bool Cmdline_log_to_stdout = false;
bool Cmdline_debug_window = false;
char* Cmdline_mod = nullptr;
bool Cmdline_override_data = false;
bool Cmdline_verify_qps = false;
int Cmdline_noparseerrors = 0;
TQX_string Cmdline_lang;
bool Cmdline_show_imgui_debug = false;
bool Cmdline_joy_info = false;

const char* cmdline_bootstrap_path()
{
	return nullptr;
}

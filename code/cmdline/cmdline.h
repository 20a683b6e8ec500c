#pragma once

// Command-line switches read across the engine. The parser (game shell) fills these in; until it
// runs every switch keeps its default.

#include "globalincs/pstypes.h"

extern bool Cmdline_nograb;
extern bool Cmdline_json_profiling;
extern bool Cmdline_profile_write_file;
extern bool Cmdline_frame_profile;
extern int Cmdline_multithreading;
extern bool Cmdline_portable_mode;
extern bool Cmdline_noninteractive;
extern bool Cmdline_extra_warn;
extern bool Cmdline_lua_devmode;
extern bool Cmdline_log_to_stdout;
extern bool Cmdline_debug_window;
extern char* Cmdline_mod;
extern bool Cmdline_override_data;
extern bool Cmdline_verify_qps;
extern int Cmdline_noparseerrors;
extern TQX_string Cmdline_lang;
extern bool Cmdline_show_imgui_debug;
extern bool Cmdline_joy_info;

// The text of -bootstrap, or null when it is absent.
const char* cmdline_bootstrap_path();

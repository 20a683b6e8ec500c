#pragma once

// The command line: option records, their parse from "data/cmdline_vno.cfg" and the process
// arguments, and the Cmdline_ values the translation produces for the rest of the engine.

#include <cstdint>
#include <optional>
#include <utility>

#include "globalincs/pstypes.h"

enum cmdline_arg_type : int { AT_NONE = 0, AT_INT = 1, AT_FLOAT = 2, AT_STRING = 3 };
extern const char* cmdline_arg_types[];

class cmdline_parm {
  public:
	cmdline_parm* next;
	cmdline_parm* prev;
	const char* name;
	const char* help;
	const bool stacks;
	char* args;
	int name_found;
	const int arg_type;

	cmdline_parm(const char* name, const char* help, int arg_type, bool stacks = false) noexcept;
	~cmdline_parm() noexcept;
	cmdline_parm(const cmdline_parm&) = delete;
	cmdline_parm& operator=(const cmdline_parm&) = delete;

	int found() const { return name_found; }
	bool has_param() const { return args != nullptr; }
	char* str();
	int get_int();
	float get_float();
};

// One row of the launcher's flag description.
struct exe_param {
	const char* name;
	const char* desc;
	bool vno_only;
	int on_flags;
	int off_flags;
	const char* type;
};
extern const exe_param exe_params[];
extern const size_t Num_exe_params;

// The launcher's answer to -get_flags: the binary file "flags.lch" or JSON text in two versions.
enum class flag_output_type : int { Binary = 0, Json_V1 = 1, Json_V2 = 2 };
struct json_t;
void write_flags();
flag_output_type get_flags_output_type();
void write_flags_file();
bool write_flags_json(flag_output_type type);
json_t* json_get_v1();
json_t* json_get_v2();

// -mod folder names resolved to the names the case-sensitive file system stores.
TQX_string get_real_mod_path(const char* mod);
// Replaces the comma-separated list by its resolved names; the old buffer is freed.
void handle_unix_modlist(char** modlist, size_t* len);

enum class WeaponSpewType : int { NONE = 0, STANDARD = 1, ALL = 2 };

// Gathers both sources, validates them and translates the found options. False means the run has
// answered an informational request and must end.
bool parse_cmdline(int argc, char** argv);
bool SetCmdlineParams();

void os_init_cmdline(int argc, char** argv);
void os_process_cmdline(char* cmdline);
int parse_cmdline_string(char* cmdline, char** argv);
void os_parse_parms(int argc, char** argv);
bool parm_stuff_args(cmdline_parm* parm, int argc, char** argv, int index);
void os_validate_parms(int argc, char** argv);
void reset_cmdline_parms();
bool has_cmdline_only_or_get_flags(int argc, char** argv);
char* drop_extra_chars(char* str);
// The usage listing the help switches print.
TQX_string cmdline_usage_text();
void cmdline_debug_print_cmdline();
// The first option with the switch (ignoring case), or null.
cmdline_parm* cmdline_find_parm(const char* name);

// The text of -bootstrap, or null when it is absent.
const char* cmdline_bootstrap_path();

// Multiplayer and general
extern char* Cmdline_connect_addr;
extern char* Cmdline_game_name;
extern char* Cmdline_game_password;
extern char* Cmdline_rank_above;
extern char* Cmdline_rank_below;
extern int Cmdline_use_last_pilot;
extern int Cmdline_start_netgame;
extern int Cmdline_closed_game;
extern int Cmdline_restricted_game;
extern int Cmdline_network_port;
extern int Cmdline_multi_log;
extern int Cmdline_spew_qmf_info;
extern WeaponSpewType Cmdline_spew_weapon_stats;
extern int Cmdline_mouse_coords;
extern int Cmdline_timeout;
extern int Cmdline_vantor_no_sound;
extern int Cmdline_vantor_no_music;
extern int Cmdline_no_enhanced_sound;

// Graphics
extern float Cmdline_ambient_power;
extern float Cmdline_emissive_power;
extern float Cmdline_light_power;
extern int Cmdline_emissive;
extern int Cmdline_env;
extern int Cmdline_glow;
extern int Cmdline_noscalevid;
extern int Cmdline_spec;
extern int Cmdline_normal;
extern int Cmdline_height;
extern int Cmdline_softparticles;
extern int Cmdline_msaa_enabled;
extern int Cmdline_no_deferred_lighting;
extern bool Cmdline_deferred_lighting_cockpit;
extern int Cmdline_aniso_level;

// Game speed, HUD, gameplay, audio
extern int Cmdline_NoFPSCap;
extern int Cmdline_ballistic_gauge;
extern int Cmdline_dualscanlines;
extern int Cmdline_orb_radar;
extern int Cmdline_rearm_timer;
extern int Cmdline_autopilot_interruptable;
extern bool Cmdline_stretch_menu;
extern bool Cmdline_capture_mouse;
extern bool Cmdline_enable_vr;
extern int Cmdline_deadzone;
extern int Cmdline_voice_recognition;

// Mods, campaign and multiplayer
extern char* Cmdline_mod;
extern char* Cmdline_campaign;
extern char* Cmdline_almission;
extern int Cmdline_ingamejoin;
extern int Cmdline_mpnoreturn;
extern int Cmdline_objupd;
extern char* Cmdline_gateway_ip;

// Launcher, language and troubleshooting
extern bool Cmdline_portable_mode;
extern bool Cmdline_joy_info;
extern TQX_string Cmdline_lang;
extern int Cmdline_load_all_weapons;
extern int Cmdline_nomovies;
extern int Cmdline_no_set_gamma;
extern bool Cmdline_no_ingame_options;
extern int Cmdline_no_fbo;
extern int Cmdline_no_pbo;
extern int Cmdline_mipmap;
extern int Cmdline_ati_color_swap;
extern int Cmdline_no_3d_sound;
extern int Cmdline_drawelements;
extern char* Cmdline_keyboard_layout;
extern bool Cmdline_gl_finish;
extern bool Cmdline_no_geo_sdr_effects;
extern bool Cmdline_set_cpu_affinity;
extern bool Cmdline_nograb;
extern bool Cmdline_noshadercache;
extern bool Cmdline_prefer_ipv4;
extern bool Cmdline_prefer_ipv6;
extern bool Cmdline_dump_packet_type;
extern bool Cmdline_no_bsp_align;
extern bool Cmdline_no_large_shaders;
extern bool Cmdline_no_transcode_cache;

// Developer
extern char* Cmdline_start_mission;
extern int Cmdline_dis_collisions;
extern int Cmdline_dis_weapons;
extern int Cmdline_noparseerrors;
extern bool Cmdline_extra_warn;
extern int Cmdline_bmpman_usage;
extern int Cmdline_show_pos;
extern int Cmdline_show_stats;
extern int Cmdline_save_render_targets;
extern bool Cmdline_window;
extern bool Cmdline_fullscreen_window;
extern char* Cmdline_res;
extern std::optional<std::pair<uint16_t, uint16_t>> Cmdline_window_res;
extern char* Cmdline_center_res;
extern bool Cmdline_verify_qps;
extern int Cmdline_reparse_mainhall;
extern bool Cmdline_profile_write_file;
extern bool Cmdline_no_unfocus_pause;
extern bool Cmdline_retail_time_compression_range;
extern bool Cmdline_benchmark_mode;
extern const char* Cmdline_pilot;
extern bool Cmdline_noninteractive;
extern bool Cmdline_json_profiling;
extern bool Cmdline_show_video_info;
extern bool Cmdline_frame_profile;
extern bool Cmdline_debug_window;
extern bool Cmdline_graphics_debug_output;
extern bool Cmdline_gr_sync_validation;
extern bool Cmdline_log_to_stdout;
extern bool Cmdline_slow_frames_ok;
extern uint32_t Cmdline_rng_seed;
extern bool Cmdline_reuse_rng_seed;
extern bool Cmdline_lua_devmode;
extern bool Cmdline_override_data;
extern bool Cmdline_show_imgui_debug;
extern uint8_t Cmdline_graphics_api; // a GraphicsAPI value: Default 0, Stub 1, OpenGL 2, Vulkan 3
extern int Cmdline_multithreading;

// Outputs
extern bool Cmdline_output_sexp_info;

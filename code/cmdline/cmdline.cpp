/*
 * Turns the command line and the saved switches in cmdline_vno.cfg into settings for the game.
 * Each cmdline_parm links itself into a ring around Parm_list when it is constructed, and parsing,
 * validation, usage text and logging walk that ring. parse_cmdline first gathers, file before
 * command line, by storing copies of the values in the records; SetCmdlineParams then translates
 * the found records into Cmdline_ variables, other globals and option overrides. Several of the
 * char pointers among those variables point into a record's args, so they last no longer than that
 * text.
 */
#include "cmdline/cmdline.h"
#include "cmdline/launcher_export.h"
#include "io/joy.h"
#include "options/OptionsManager.h"
#include "controlconfig/controlsconfig.h"
#include "graphics/2d.h"
#include "hud/hud.h"
#include "mod_table/mod_table.h"
#include "playerman/playercontrol.h"
#include "scripting/scripting.h"

#include <cctype>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <memory>
#include <thread>

#include "globalincs/systemvars.h"
#include "osapi/osapi.h"
#include "vantor2/vantor2.h"

// Indexed by a record's arg_type, so the order of the names has to follow the values of the AT_
// constants. The usage text prints these names too.
const char* cmdline_arg_types[] = {"NONE", "INT", "FLOAT", "STRING"};

namespace {
// Records link themselves in at static initialisation; the list head must exist before the first
// of them, so it lives behind a function-local static rather than in declaration order.
bool Parm_list_inited = false;
} // namespace

// The list head, not an option.
cmdline_parm Parm_list(nullptr, nullptr, AT_NONE);

// Looks for an exact, case-sensitive match and gives null when there is none, which makes the
// constructor use its placeholder text. It runs during static initialisation for each option
// declared with a null help text, so exe_params must be usable that early.
const char* launcher_description(const char* name)
{
	for (size_t i = 0; i < Num_exe_params; ++i) {
		if (!strcmp(exe_params[i].name, name)) {
			return exe_params[i].desc;
		}
	}
	return nullptr;
}

// A record starts as a ring of one, linked to itself. The first one constructed has to be
// Parm_list, which stays that way as the empty list; each later record is inserted just before the
// head, which is the tail of the ring. After options A and B the ring reads Parm_list, A, B,
// Parm_list, so walks follow the order of construction.
cmdline_parm::cmdline_parm(const char* name_, const char* help_, int arg_type_, bool stacks_) noexcept
	: next(this), prev(this), name(name_), help(help_), stacks(stacks_), args(nullptr), name_found(0),
	  arg_type(arg_type_)
{
	// Parm_list_inited is a constant-initialised bool, so it is already false before the first
	// constructor runs. The head leaves here, before the name checks, because its own name is
	// null.
	if (!Parm_list_inited) {
		Assertion(&Parm_list == this, "Coding error! 1st initialised cmdline_parm must be static Parm_list\n");
		Parm_list_inited = true;
		return;
	}
	Assertion(name != nullptr, "Coding error! cmdline_parm's must have a non-NULL name\n");
	Assertion(name[0] == '-', "Coding error! cmdline_parm's must start with a '-'\n");
	if (help == nullptr) {
		help = launcher_description(name);
		if (help == nullptr) {
			help = "UNKNOWN - FIXME!";
		}
	}
	// The order of these four writes matters: the old tail is read through Parm_list.prev twice,
	// and only the last write replaces it with this record. Moving that write up would link the
	// record to itself and cut it off from the ring.
	prev = Parm_list.prev;
	next = &Parm_list;
	Parm_list.prev->next = this;
	Parm_list.prev = this;
}

// Frees the value but does not unlink the record, so the ring must not be walked once records have
// begun to be destroyed.
cmdline_parm::~cmdline_parm() noexcept
{
	delete[] args;
	args = nullptr;
}

namespace {
// Oversubscribing a machine a few times over is a valid experiment; thousands of threads are not.
constexpr uint32_t Threads_per_hardware_thread = 8;
// This floor also covers hardware_concurrency returning 0, which the standard permits when the
// count is unknown; eight times zero would otherwise refuse every thread count above 0.
constexpr uint32_t Min_thread_limit = 64;

// The decimal number at the start of the text; atof would also take hexadecimal, "inf" and "nan".
double decimal_prefix_value(const char* text)
{
	// Copies only the characters that form a plain decimal number into a string of its own and
	// converts that. For "0x10" the copy stops at the x and the result is 0; for "1.5abc" it is
	// 1.5.
	const char* c = text;
	while (isspace(static_cast<unsigned char>(*c))) {
		++c;
	}
	TQX_string number;
	if (*c == '+' || *c == '-') {
		number += *c++;
	}
	// Appends a run of digits and returns its length, so that the caller can tell "no digits here"
	// from a run of zeros.
	const auto digits = [&c, &number]() {
		size_t n = 0;
		for (; isdigit(static_cast<unsigned char>(*c)); ++c, ++n) {
			number += *c;
		}
		return n;
	};
	size_t mantissa = digits();
	if (*c == '.') {
		number += *c++;
		mantissa += digits();
	}
	// Digits on either side of the point will do, so "5." and ".5" both count. A lone sign or
	// point, or text such as "inf", has none and gives 0.
	if (mantissa == 0) {
		return 0.0;
	}
	if (*c == 'e' || *c == 'E') {
		// An exponent mark without digits is not part of the number. The text from before the mark
		// is put back, so "2e+" is read as 2.
		const TQX_string before_exponent = number;
		number += *c++;
		if (*c == '+' || *c == '-') {
			number += *c++;
		}
		if (digits() == 0) {
			number = before_exponent;
		}
	}
	return strtod(number.c_str(), nullptr);
}

// |value| without the overflow std::abs has for INT_MIN.
uint32_t magnitude(int value)
{
	// The subtraction is done in unsigned arithmetic, where wrapping is defined: -5 converts to
	// 4294967291, and 0 minus that is 5. INT_MIN gives 2147483648, which an int could not hold.
	return value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
}

// The thread count of -threads: its magnitude, or 0 (the machine's own default) with a warning
// when the machine could not run that many threads side by side.
int usable_thread_count(int value)
{
	const unsigned hardware = std::thread::hardware_concurrency();
	// With 4 hardware threads the product is 32 and the floor of 64 applies; with 16 the limit is
	// 128.
	const uint32_t most = std::max<uint32_t>(Min_thread_limit, Threads_per_hardware_thread * hardware);
	const uint32_t wanted = magnitude(value);
	if (wanted > most) {
		Warning(LOCATION, "-threads %d asks for more threads than this machine can run (at most %u); using the default "
		                  "thread count instead.",
		        value, most);
		return 0;
	}
	// The cast cannot overflow for the limits of real machines, since wanted is no larger than
	// most here.
	return static_cast<int>(wanted);
}

// Being noreturn, this lets the getters use args right after their null test. The exit call ends
// the program even if the error dialog returns.
[[noreturn]] void missing_argument(const char* name)
{
	os::dialogs::Error(LOCATION,
	                   "Command line flag passed that requires an argument, but the argument is missing!\r\n"
	                   "The flag is '%s', make sure that you have an argument that follows it.\r\n"
	                   "You may need to close your launcher and remove the flag manually from %s/data/cmdline_vno.cfg\r\n",
	                   name, "<Vantor directory>");
	exit(1);
}
} // namespace

// Hands out the record's own buffer and not a copy. Callers may shorten the text in place, as
// SetCmdlineParams does for the game name, but must not free it, and the pointer ends with the
// next reset or replacement of the value. A switch given without its value ends the program here,
// so test has_param first where the value is optional.
char* cmdline_parm::str()
{
	Assertion(arg_type == AT_STRING, "Coding error! Cmdline arg (%s) called cmdline_parm::str() with invalid arg_type (%s)",
	          name, cmdline_arg_types[arg_type]);
	if (args == nullptr) {
		missing_argument(name);
	}
	return args;
}

int cmdline_parm::get_int()
{
	Assertion(arg_type == AT_INT, "Coding error! Cmdline arg (%s) called cmdline_parm::get_int() with invalid arg_type (%s)",
	          name, cmdline_arg_types[arg_type]);
	if (args == nullptr) {
		missing_argument(name);
	}
	// strtol rather than atoi: an out-of-range value saturates instead of being undefined.
	const long value = strtol(args, nullptr, 10);
	// Where long has 64 bits, strtol returns 3000000000 unchanged and the clamp brings it down to
	// 2147483647; where long has 32 bits, strtol has already saturated. Text without leading
	// digits gives 0.
	return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

float cmdline_parm::get_float()
{
	Assertion(arg_type == AT_FLOAT,
	          "Coding error! Cmdline arg (%s) called cmdline_parm::get_float() with invalid arg_type (%s)", name,
	          cmdline_arg_types[arg_type]);
	if (args == nullptr) {
		missing_argument(name);
	}
	// A double beyond the float range has no float value; it saturates like the integers do.
	const double value = decimal_prefix_value(args);
	// The clamp also catches an overflow in strtod itself: "1e999" comes back as infinity and
	// leaves here as FLT_MAX, so callers never get an infinite value.
	return static_cast<float>(std::clamp<double>(value, -FLT_MAX, FLT_MAX));
}


// Multiplayer and general
cmdline_parm connect_arg("-connect", "Automatically connect to multiplayer IP:PORT", AT_STRING);
cmdline_parm gamename_arg("-gamename", "Set multiplayer game name", AT_STRING);
cmdline_parm password_arg("-password", "Set multiplayer game password", AT_STRING);
cmdline_parm allowabove_arg("-allowabove", "Ranks above this can join multi", AT_STRING);
cmdline_parm allowbelow_arg("-allowbelow", "Ranks below this can join multi", AT_STRING);
cmdline_parm standalone_arg("-standalone", nullptr, AT_NONE);
cmdline_parm nosound_arg("-nosound", nullptr, AT_NONE);
cmdline_parm nomusic_arg("-nomusic", nullptr, AT_NONE);
cmdline_parm no_enhanced_sound_arg("-no_enhanced_sound", nullptr, AT_NONE);
cmdline_parm startgame_arg("-startgame", nullptr, AT_NONE);
cmdline_parm closed_arg("-closed", nullptr, AT_NONE);
cmdline_parm restricted_arg("-restricted", nullptr, AT_NONE);
cmdline_parm port_arg("-port", "Multiplayer network port", AT_INT);
cmdline_parm multilog_arg("-multilog", nullptr, AT_NONE);
cmdline_parm qmfspew_arg("-qmfspew", nullptr, AT_NONE);
// The value is optional although the type is AT_STRING: the bare switch chooses the standard
// output and "all" chooses the larger one.
cmdline_parm weaponspew_arg("-weaponspew", nullptr, AT_STRING);
cmdline_parm coords_arg("-coords", nullptr, AT_NONE);
cmdline_parm timeout_arg("-timeout", "Multiplayer network timeout (secs)", AT_INT);
cmdline_parm n32bit_arg("-32bit", "Deprecated", AT_NONE);

// Graphics
cmdline_parm fov_arg("-fov", "Vertical field-of-view factor", AT_FLOAT);
cmdline_parm fov_cockpit_arg("-fov_cockpit", "Vertical field-of-view factor for Cockpits", AT_FLOAT);
cmdline_parm ambient_arg("-ambient", "Multiplies the brightness of all ambient light", AT_FLOAT);
cmdline_parm light_arg("-light", "Multiplies the brightness of all light", AT_FLOAT);
cmdline_parm emissive_arg("-emissive", "Multiplies the brightness of all ambient light", AT_FLOAT);
cmdline_parm emissive_light_arg("-emissive_light", "Enable emissive light from ships", AT_NONE);
cmdline_parm noenv_arg("-noenv", nullptr, AT_NONE);
cmdline_parm noglow_arg("-noglow", nullptr, AT_NONE);
cmdline_parm noscalevid_arg("-noscalevid", nullptr, AT_NONE);
cmdline_parm nospecular_arg("-nospec", nullptr, AT_NONE);
cmdline_parm nonormal_arg("-nonormal", nullptr, AT_NONE);
cmdline_parm noheight_arg("-noheight", nullptr, AT_NONE);
cmdline_parm soft_particles_arg("-soft_particles", nullptr, AT_NONE);
cmdline_parm no_post_process_arg("-no_post_process", "Disables post-processing", AT_NONE);
cmdline_parm aa_arg("-aa", "Enables post-process antialiasing", AT_NONE);
cmdline_parm aa_preset_arg("-aa_preset", "Sets the AA effect to use. See the wiki for details", AT_INT);
cmdline_parm fxaa_arg("-fxaa", nullptr, AT_NONE);
cmdline_parm fxaa_preset_arg("-fxaa_preset", "FXAA quality (0-2), requires post-processing and -fxaa", AT_INT);
cmdline_parm smaa_arg("-smaa", nullptr, AT_NONE);
cmdline_parm smaa_preset_arg("-smaa_preset", "SMAA quality (0-3), requires post-processing and -smaa", AT_INT);
cmdline_parm msaa_arg("-msaa", nullptr, AT_INT);
cmdline_parm fsr_arg("-fsr", "AMD FSR: 0 off, 1 AA only, 2 upscale to the window resolution. Vulkan only", AT_INT);
cmdline_parm native_res_hud_arg("-native_res_hud", "Draws the HUD at the window (or VR headset) resolution instead of the render resolution", AT_NONE);
cmdline_parm fb_explosions_arg("-fb_explosions", nullptr, AT_NONE);
cmdline_parm fb_thrusters_arg("-fb_thrusters", nullptr, AT_NONE);
cmdline_parm shadow_quality_arg("-shadow_quality", nullptr, AT_INT);
cmdline_parm enable_shadows_arg("-enable_shadows", nullptr, AT_NONE);
cmdline_parm rt_shadows_arg("-rt_shadows", nullptr, AT_NONE);
cmdline_parm no_deferred_arg("-no_deferred", nullptr, AT_NONE);
cmdline_parm deferred_cockpit_arg("-deferred_cockpit", nullptr, AT_NONE);
cmdline_parm anisotropic_filter_arg("-anisotropic_filter", nullptr, AT_INT);

// Game speed
cmdline_parm no_fps_capping_arg("-no_fps_capping", "Don't limit frames-per-second", AT_NONE);
cmdline_parm no_vsync_arg("-no_vsync", nullptr, AT_NONE);

// HUD
cmdline_parm ballistic_gauge_arg("-ballistic_gauge", nullptr, AT_NONE);
cmdline_parm dualscanlines_arg("-dualscanlines", nullptr, AT_NONE);
cmdline_parm orbradar_arg("-orbradar", nullptr, AT_NONE);
cmdline_parm rearm_timer_arg("-rearm_timer", nullptr, AT_NONE);
cmdline_parm targetinfo_arg("-targetinfo", nullptr, AT_NONE);

// Gameplay
cmdline_parm no_ap_interrupt_arg("-no_ap_interrupt", nullptr, AT_NONE);
cmdline_parm stretch_menu_arg("-stretch_menu", nullptr, AT_NONE);
cmdline_parm capture_mouse_arg("-capture_mouse", nullptr, AT_NONE);
cmdline_parm vr_arg("-vr", nullptr, AT_NONE);
cmdline_parm deadzone_arg("-deadzone", "Sets the joystick deadzone. Integer value from 0 to 100 as a percentage of the joystick's range (100% would make the stick do nothing). Disables deadzone slider in the in-game Options menu.", AT_INT);

// Audio
cmdline_parm voicer_arg("-voicer", nullptr, AT_NONE);

// Mods and campaign
cmdline_parm mod_arg("-mod", "List of folders to overwrite/add-to the default data", AT_STRING, true);
// When this switch is given, SetCmdlineParams leaves the -mod list unbuilt. The path is fetched
// through cmdline_bootstrap_path and not through a Cmdline_ variable.
cmdline_parm bootstrap_arg("-bootstrap", "Load the ordered mod roots from an absolute bootstrap.json path", AT_STRING);
cmdline_parm campaign_arg("-campaign", "Set current campaign", AT_STRING);

// Multiplayer
cmdline_parm almission_arg("-almission", "Autoload multiplayer mission", AT_STRING);
cmdline_parm ingame_join_arg("-ingame_join", nullptr, AT_NONE);
cmdline_parm mpnoreturn_arg("-mpnoreturn", nullptr, AT_NONE);
cmdline_parm cap_object_update_arg("-cap_object_update", "Multiplayer object update cap (0-3)", AT_INT);
cmdline_parm gateway_ip_arg("-gateway_ip", "Set gateway IP address", AT_STRING);

// Launcher and language
cmdline_parm portable_mode_arg("-portable_mode", nullptr, AT_NONE);
cmdline_parm joy_info_arg("-joy_info", "Outputs SDL joystick info", AT_NONE);
cmdline_parm language_arg("-language", "Language name as defined in strings.tbl", AT_STRING);

// Troubleshooting
cmdline_parm loadallweps_arg("-loadallweps", nullptr, AT_NONE);
cmdline_parm nomovies_arg("-nomovies", nullptr, AT_NONE);
cmdline_parm no_set_gamma_arg("-no_set_gamma", nullptr, AT_NONE);
cmdline_parm no_ingame_options_arg("-no_ingame_options", nullptr, AT_NONE);
cmdline_parm disable_fbo_arg("-disable_fbo", nullptr, AT_NONE);
cmdline_parm disable_pbo_arg("-disable_pbo", nullptr, AT_NONE);
cmdline_parm mipmap_arg("-mipmap", nullptr, AT_NONE);
cmdline_parm ati_swap_arg("-ati_swap", nullptr, AT_NONE);
cmdline_parm no_3d_sound_arg("-no_3d_sound", nullptr, AT_NONE);
cmdline_parm use_gldrawelements_arg("-use_gldrawelements", nullptr, AT_NONE);
cmdline_parm keyboard_layout_arg("-keyboard_layout", "Specify keyboard layout (qwertz or azerty)", AT_STRING);
cmdline_parm gl_finish_arg("-gl_finish", nullptr, AT_NONE);
cmdline_parm no_geo_effects_arg("-no_geo_effects", nullptr, AT_NONE);
cmdline_parm set_cpu_affinity_arg("-set_cpu_affinity", nullptr, AT_NONE);
cmdline_parm nograb_arg("-nograb", nullptr, AT_NONE);
cmdline_parm noshadercache_arg("-noshadercache", nullptr, AT_NONE);
cmdline_parm prefer_ipv4_arg("-prefer_ipv4", nullptr, AT_NONE);
cmdline_parm prefer_ipv6_arg("-prefer_ipv6", nullptr, AT_NONE);
cmdline_parm log_multi_packet_arg("-log_multi_packet", nullptr, AT_NONE);
cmdline_parm no_bsp_align_arg("-no_bsp_align", nullptr, AT_NONE);
cmdline_parm no_large_shaders_arg("-no_large_shaders", nullptr, AT_NONE);
cmdline_parm no_transcode_cache_arg("-no_transcode_cache", nullptr, AT_NONE);

// Developer
cmdline_parm start_mission_arg("-start_mission", "Skip mainhall and run this mission", AT_STRING);
cmdline_parm dis_collisions_arg("-dis_collisions", nullptr, AT_NONE);
cmdline_parm dis_weapons_arg("-dis_weapons", nullptr, AT_NONE);
cmdline_parm noparseerrors_arg("-noparseerrors", nullptr, AT_NONE);
cmdline_parm extra_warn_arg("-extra_warn", "Enable 'extra' warnings", AT_NONE);
cmdline_parm fps_arg("-fps", nullptr, AT_NONE);
cmdline_parm bmpmanusage_arg("-bmpmanusage", nullptr, AT_NONE);
cmdline_parm pos_arg("-pos", nullptr, AT_NONE);
cmdline_parm stats_arg("-stats", nullptr, AT_NONE);
cmdline_parm save_render_target_arg("-save_render_target", nullptr, AT_NONE);
cmdline_parm window_arg("-window", nullptr, AT_NONE);
cmdline_parm fullscreen_window_arg("-fullscreen_window", "Fullscreen/borderless window (Windows only)", AT_NONE);
cmdline_parm res_arg("-res", "Deprecated, resolution, formatted like 1600x900", AT_STRING);
cmdline_parm render_res_arg("-render_res", "Resolution, formatted like 1600x900", AT_STRING);
cmdline_parm window_res_arg("-window_res", "Window resolution, formatted like 1600x900.", AT_STRING);
cmdline_parm center_res_arg("-center_res", "Resolution of center monitor, formatted like 1600x900", AT_STRING);
// The bare switch is enough to force HDR on; the pair of numbers is read only if a value was
// stored.
cmdline_parm hdr_arg("-hdr", "Forces HDR output on, overriding the in-game HDR setting. Optionally takes paper white and peak luminance in nits, formatted like 400,1500, overriding the in-game HDR nits settings.", AT_STRING);
cmdline_parm verify_qps_arg("-verify_qps", nullptr, AT_NONE);
cmdline_parm parse_cmdline_only_arg("-parse_cmdline_only", "Ignore any cmdline_vno.cfg files", AT_NONE);
cmdline_parm reparse_mainhall_arg("-reparse_mainhall", nullptr, AT_NONE);
cmdline_parm profile_write_file_arg("-profile_write_file", nullptr, AT_NONE);
cmdline_parm no_unfocused_pause_arg("-no_unfocused_pause", nullptr, AT_NONE);
cmdline_parm orig_speedx_range_arg("-orig_speedx_range", nullptr, AT_NONE);
cmdline_parm benchmark_mode_arg("-benchmark_mode", nullptr, AT_NONE);
cmdline_parm pilot_arg("-pilot", nullptr, AT_STRING);
cmdline_parm noninteractive_arg("-noninteractive", nullptr, AT_NONE);
cmdline_parm json_profiling_arg("-json_profiling", nullptr, AT_NONE);
cmdline_parm show_video_info_arg("-show_video_info", nullptr, AT_NONE);
cmdline_parm profile_frame_time_arg("-profile_frame_time", nullptr, AT_NONE);
cmdline_parm debug_window_arg("-debug_window", nullptr, AT_NONE);
cmdline_parm gr_debug_arg("-gr_debug", nullptr, AT_NONE);
cmdline_parm gr_sync_validation_arg("-gr_sync_validation", nullptr, AT_NONE);
cmdline_parm stdout_log_arg("-stdout_log", nullptr, AT_NONE);
cmdline_parm slow_frames_ok_arg("-slow_frames_ok", nullptr, AT_NONE);
cmdline_parm seed_arg("-seed", nullptr, AT_INT);
cmdline_parm luadev_arg("-luadev", "Make lua errors non-fatal", AT_NONE);
cmdline_parm override_data_arg("-override_data", "Enable override directory", AT_NONE);
cmdline_parm imgui_debug_arg("-imgui_debug", nullptr, AT_NONE);
cmdline_parm vulkan_arg("-vulkan", nullptr, AT_NONE);
cmdline_parm opengl_arg("-opengl", nullptr, AT_NONE);
cmdline_parm threads_arg("-threads", nullptr, AT_INT);

// Outputs
cmdline_parm get_flags_arg("-get_flags", "Output the launcher flags file", AT_STRING);
cmdline_parm output_sexps_arg("-output_sexps", nullptr, AT_NONE);
cmdline_parm output_scripting_arg("-output_scripting", nullptr, AT_NONE);
cmdline_parm output_script_json_arg("-output_script_json", nullptr, AT_NONE);
cmdline_parm output_script_lua_arg("-output_script_lua", nullptr, AT_NONE);
cmdline_parm controlconfig_tbl_arg("-controlconfig_tbl", nullptr, AT_NONE);

// Deprecated (help text "Deprecated", hidden from the usage listing)
cmdline_parm specular_arg("-spec", "Deprecated", AT_NONE);
cmdline_parm glow_arg("-glow", "Deprecated", AT_NONE);
cmdline_parm normal_arg("-normal", "Deprecated", AT_NONE);
cmdline_parm env_arg("-env", "Deprecated", AT_NONE);
cmdline_parm tbp_arg("-tbp", "Deprecated", AT_NONE);
cmdline_parm jpgtga_arg("-jpgtga", "Deprecated", AT_NONE);
cmdline_parm nohtl_arg("-nohtl", "Deprecated", AT_NONE);
cmdline_parm brief_lighting_arg("-brief_lighting", "Deprecated", AT_NONE);
cmdline_parm snd_preload_arg("-snd_preload", "Deprecated", AT_NONE);
cmdline_parm missile_lighting_arg("-missile_lighting", "Deprecated", AT_NONE);
cmdline_parm cache_bitmaps_arg("-cache_bitmaps", "Deprecated", AT_NONE);
cmdline_parm no_emissive_light_arg("-no_emissive_light", "Deprecated", AT_NONE);
cmdline_parm post_process_arg("-post_process", "Deprecated", AT_NONE);
cmdline_parm specular_static_arg("-spec_static", "Deprecated", AT_NONE);
cmdline_parm specular_point_arg("-spec_point", "Deprecated", AT_NONE);
cmdline_parm specular_tube_arg("-spec_tube", "Deprecated", AT_NONE);
cmdline_parm ambient_factor_arg("-ambient_factor", "Deprecated", AT_NONE);
cmdline_parm ship_choice_3d_arg("-ship_choice_3d", "Deprecated", AT_NONE);
cmdline_parm weapon_choice_3d_arg("-weapon_choice_3d", "Deprecated", AT_NONE);
cmdline_parm no_screenshake_arg("-no_screenshake", "Deprecated", AT_NONE);
cmdline_parm bloom_intensity_arg("-bloom_intensity", "Deprecated", AT_INT);
cmdline_parm nomotiondebris_arg("-nomotiondebris", "Deprecated", AT_NONE);
cmdline_parm nolightshafts_arg("-nolightshafts", "Deprecated", AT_NONE);
cmdline_parm warp_flash_arg("-warp_flash", "Deprecated", AT_NONE);
cmdline_parm n3dwarp_arg("-3dwarp", "Deprecated", AT_NONE);
cmdline_parm n3dshockwave_arg("-3dshockwave", "Deprecated", AT_NONE);

char* Cmdline_connect_addr = nullptr;
char* Cmdline_game_name = nullptr;
char* Cmdline_game_password = nullptr;
char* Cmdline_rank_above = nullptr;
char* Cmdline_rank_below = nullptr;
int Cmdline_use_last_pilot = 0;
int Cmdline_start_netgame = 0;
int Cmdline_closed_game = 0;
int Cmdline_restricted_game = 0;
// Stays -1 unless -port is given, which tells "not set" apart from port 0. Cmdline_timeout and
// Cmdline_deadzone use the same mark.
int Cmdline_network_port = -1;
int Cmdline_multi_log = 0;
int Cmdline_spew_qmf_info = 0;
WeaponSpewType Cmdline_spew_weapon_stats = WeaponSpewType::NONE;
int Cmdline_mouse_coords = 0;
int Cmdline_timeout = -1;
int Cmdline_vantor_no_sound = 0;
int Cmdline_vantor_no_music = 0;
int Cmdline_no_enhanced_sound = 0;

float Cmdline_ambient_power = 1.0f;
// 0 without a switch, 0.3 for -emissive_light or a bare -emissive, and otherwise the number given
// to -emissive.
float Cmdline_emissive_power = 0.0f;
float Cmdline_light_power = 1.0f;
int Cmdline_emissive = 0;
// This and the other variables that start at 1 are on by default; their switches, such as -noenv,
// turn them off through the set_to column in SetCmdlineParams.
int Cmdline_env = 1;
int Cmdline_glow = 1;
int Cmdline_noscalevid = 0;
int Cmdline_spec = 1;
int Cmdline_normal = 1;
int Cmdline_height = 1;
int Cmdline_softparticles = 0;
int Cmdline_msaa_enabled = 0;
int Cmdline_no_deferred_lighting = 0;
bool Cmdline_deferred_lighting_cockpit = false;
int Cmdline_aniso_level = 0;

int Cmdline_NoFPSCap = 0;
int Cmdline_ballistic_gauge = 0;
int Cmdline_dualscanlines = 0;
int Cmdline_orb_radar = 0;
int Cmdline_rearm_timer = 0;
int Cmdline_autopilot_interruptable = 1;
bool Cmdline_stretch_menu = false;
bool Cmdline_capture_mouse = false;
bool Cmdline_enable_vr = false;
int Cmdline_deadzone = -1;
int Cmdline_voice_recognition = 0;

// Once built, a run of zero-terminated folder names closed by an empty name, so read it name by
// name and not as one string. Unlike the other char pointers here it owns its memory, which
// build_mod_list allocates and frees.
char* Cmdline_mod = nullptr;
char* Cmdline_campaign = nullptr;
char* Cmdline_almission = nullptr;
int Cmdline_ingamejoin = 1;
int Cmdline_mpnoreturn = 0;
int Cmdline_objupd = 3;
char* Cmdline_gateway_ip = nullptr;

bool Cmdline_portable_mode = false;
bool Cmdline_joy_info = false;
TQX_string Cmdline_lang;
int Cmdline_load_all_weapons = 0;
int Cmdline_nomovies = 0;
int Cmdline_no_set_gamma = 0;
bool Cmdline_no_ingame_options = false;
int Cmdline_no_fbo = 0;
int Cmdline_no_pbo = 0;
int Cmdline_mipmap = 0;
int Cmdline_ati_color_swap = 0;
int Cmdline_no_3d_sound = 0;
int Cmdline_drawelements = 0;
char* Cmdline_keyboard_layout = nullptr;
bool Cmdline_gl_finish = false;
bool Cmdline_no_geo_sdr_effects = false;
bool Cmdline_set_cpu_affinity = false;
bool Cmdline_nograb = false;
bool Cmdline_noshadercache = false;
bool Cmdline_prefer_ipv4 = false;
bool Cmdline_prefer_ipv6 = false;
bool Cmdline_dump_packet_type = false;
bool Cmdline_no_bsp_align = false;
bool Cmdline_no_large_shaders = false;
bool Cmdline_no_transcode_cache = false;

char* Cmdline_start_mission = nullptr;
int Cmdline_dis_collisions = 0;
int Cmdline_dis_weapons = 0;
int Cmdline_noparseerrors = 0;
bool Cmdline_extra_warn = false;
int Cmdline_bmpman_usage = 0;
int Cmdline_show_pos = 0;
int Cmdline_show_stats = 0;
int Cmdline_save_render_targets = 0;
bool Cmdline_window = false;
// Starts true and Cmdline_window starts false. The window switches change both together, so the
// two are never left true at once by SetCmdlineParams.
bool Cmdline_fullscreen_window = true;
char* Cmdline_res = nullptr;
// Empty means that no usable window size was given; -vr fills it with 1000 by 1000 whatever
// -window_res said.
std::optional<std::pair<uint16_t, uint16_t>> Cmdline_window_res;
char* Cmdline_center_res = nullptr;
bool Cmdline_verify_qps = false;
int Cmdline_reparse_mainhall = 0;
bool Cmdline_profile_write_file = false;
bool Cmdline_no_unfocus_pause = false;
bool Cmdline_retail_time_compression_range = false;
bool Cmdline_benchmark_mode = false;
const char* Cmdline_pilot = nullptr;
bool Cmdline_noninteractive = false;
bool Cmdline_json_profiling = false;
bool Cmdline_show_video_info = false;
bool Cmdline_frame_profile = false;
bool Cmdline_debug_window = false;
bool Cmdline_graphics_debug_output = false;
bool Cmdline_gr_sync_validation = false;
bool Cmdline_log_to_stdout = false;
bool Cmdline_slow_frames_ok = false;
// Meaningful only while Cmdline_reuse_rng_seed is true. That flag is set for a nonzero seed only,
// so 0 never counts as a requested seed.
uint32_t Cmdline_rng_seed = 0;
bool Cmdline_reuse_rng_seed = false;
bool Cmdline_lua_devmode = false;
bool Cmdline_override_data = false;
bool Cmdline_show_imgui_debug = false;
// 0 means no choice was made on the command line, 2 stands for -opengl and 3 for -vulkan.
uint8_t Cmdline_graphics_api = 0;
int Cmdline_multithreading = 1;

bool Cmdline_output_sexp_info = false;

// --- Gathering and validation ---

cmdline_parm* cmdline_find_parm(const char* name)
{
	for (cmdline_parm* p = Parm_list.next; p != &Parm_list; p = p->next) {
		if (!stricmp(p->name, name)) {
			return p;
		}
	}
	return nullptr;
}

// Empties the records but leaves the Cmdline_ variables as they are. Those that point into args
// are invalid after this until SetCmdlineParams sets them again, so the two steps belong together.
void reset_cmdline_parms()
{
	for (cmdline_parm* p = Parm_list.next; p != &Parm_list; p = p->next) {
		delete[] p->args;
		p->args = nullptr;
		p->name_found = 0;
	}
}

// Looks at the raw arguments because the answer is needed before the records are filled: it
// decides whether the settings file is read at all. The match is case-sensitive, unlike the lookup
// of the records themselves.
bool has_cmdline_only_or_get_flags(int argc, char** argv)
{
	for (int i = 0; i < argc; ++i) {
		if (!strcmp(argv[i], "-parse_cmdline_only") || !strcmp(argv[i], "-get_flags")) {
			return true;
		}
	}
	return false;
}

namespace {
bool is_extra_space(char c)
{
	return c == '\t' || c == '\n' || c == ' ' || c == '\'' || c == '"';
}

// Includes the carriage return, so a settings line with Windows line ends does not leave one stuck
// to its last argument.
bool is_blank(char c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Allocates with new[] to match the delete[] that frees args in the records. The length includes
// the terminator, so an empty text still gets a valid one-byte copy.
char* copy_text(const char* text)
{
	const size_t len = strlen(text);
	char* copy = new char[len + 1];
	memcpy(copy, text, len + 1);
	return copy;
}
} // namespace

// Trims blanks and quotes from both ends within the caller's buffer; a text made of nothing else
// becomes empty. The kept part may overlap its new place, which is why memmove is used and not
// memcpy.
char* drop_extra_chars(char* str)
{
	size_t start = 0;
	size_t len = strlen(str);
	while (start < len && is_extra_space(str[start])) {
		++start;
	}
	while (len > start && is_extra_space(str[len - 1])) {
		--len;
	}
	memmove(str, str + start, len - start);
	str[len - start] = '\0';
	return str;
}

// Splits the text at blanks outside quotes. With a null argv it only counts and leaves the text
// alone; otherwise it writes terminators into the text and stores pointers into it, so the buffer
// must be writable and outlive argv. The count is an upper bound: for -mod "a b" -fps it gives 4,
// because the argument stays open and the closing quote and the blank after it both count, while
// the filling pass gives 3. Use only the second result as the number of arguments.
int parse_cmdline_string(char* cmdline, char** argv)
{
	int count = 0;
	bool started = false;
	bool quoted = false;
	char* arg_start = nullptr;
	bool open = false;

	for (char* c = cmdline; *c; ++c) {
		if (!started) {
			if (is_blank(*c)) {
				continue;
			}
			started = true;
			arg_start = c;
			open = true;
			continue;
		}
		if (*c == '"') {
			quoted = !quoted;
			if (!quoted && open) {
				if (argv) {
					*c = '\0';
					argv[count] = arg_start;
				}
				++count;
				// The counting pass cannot terminate in place, so it keeps the argument open.
				open = argv == nullptr;
			}
			continue;
		}
		// A blank inside quotes does not end an argument, which keeps a folder name such as "a b"
		// in one piece. Further blanks in a row find no open argument and add nothing in the
		// filling pass.
		if (is_blank(*c) && !quoted) {
			if (open) {
				if (argv) {
					*c = '\0';
					argv[count] = arg_start;
				}
				++count;
				open = argv == nullptr;
			}
			continue;
		}
		// After an ended argument the next character that is neither blank nor quote starts a new
		// one, so the pointer lands behind an opening quote and the quote is left out of the
		// value.
		if (!open) {
			arg_start = c;
			open = true;
		}
	}
	// The last argument may run up to the end of the text, where the text's own terminator closes
	// it. Blank or empty text never opens one and gives 0.
	if (open) {
		if (argv) {
			argv[count] = arg_start;
		}
		++count;
	}
	return count;
}

// Stores the argument after index as the switch's value and reports whether it did, so that the
// caller can skip it. The arg_type is not looked at. Without stacking a later value replaces an
// earlier one, which is how the command line wins over the settings file.
bool parm_stuff_args(cmdline_parm* parm, int argc, char** argv, int index)
{
	// A following argument that starts with '-' is taken as the next switch and not as a value: in
	// "-port -fps", -port ends up found but without a value.
	if (index + 1 >= argc || argv[index + 1][0] == '-') {
		return false;
	}
	const char* value = argv[index + 1];
	if (parm->stacks && parm->args != nullptr) {
		const size_t old_len = strlen(parm->args);
		// One extra character for the comma: "a" joined with "bc" needs 1 + 1 + 2 = 4 characters
		// and, with the terminator, a buffer of 5. The old text is copied before it is freed.
		const size_t len = old_len + 1 + strlen(value);
		char* joined = new char[len + 1];
		memcpy(joined, parm->args, old_len);
		joined[old_len] = ',';
		strcpy(joined + old_len + 1, value);
		delete[] parm->args;
		parm->args = joined;
	} else {
		delete[] parm->args;
		parm->args = copy_text(value);
	}
	return true;
}

// Fills the matching records from an argument list and ignores what matches none, which
// os_validate_parms reports later. Index 0 is looked at too, since a list made from the settings
// file has a real argument there and no program name.
void os_parse_parms(int argc, char** argv)
{
	for (int i = 0; i < argc; ++i) {
		// macOS may pass a process serial number, "-psn_...", as the first argument to a program
		// started from the Finder; it is not a switch of the game.
		if (i == 1 && !strncmp(argv[i], "-psn", 4)) {
			continue;
		}
		bool consumed = false;
		// The walk does not stop at the first match, so records that share a name are all filled.
		// The shared value is still skipped just once, after the walk.
		for (cmdline_parm* p = Parm_list.next; p != &Parm_list; p = p->next) {
			if (!stricmp(p->name, argv[i])) {
				p->name_found = 1;
				consumed = parm_stuff_args(p, argc, argv, i) || consumed;
			}
		}
		if (consumed) {
			++i;
		}
	}
}

TQX_string cmdline_usage_text()
{
	TQX_string out;
	char line[1024];
	snprintf(line, sizeof(line), "Vantor 2 Open, version %s\n", vantor2_version_string());
	out += line;
	out += "Website: https://vantor2.example.org\n";
	out += "Bug tracker: https://vantor2.example.org/issues\n\n";
	out += "Usage: vt2_open [options]\n";
	for (cmdline_parm* p = Parm_list.next; p != &Parm_list; p = p->next) {
		if (!stricmp(p->help, "deprecated")) {
			continue;
		}
		const int name_len = static_cast<int>(strlen(p->name));
		// The padding makes both kinds of line reach the description in the same column. After the
		// name a value switch uses 24 + 8 characters of padding and name type plus 4 for the inner
		// brackets, which equals the 36 of a plain flag. For -mod the first gap is 24 - 4 = 20
		// wide.
		if (p->arg_type != AT_NONE) {
			const char* kind = cmdline_arg_types[p->arg_type];
			snprintf(line, sizeof(line), "    [ %s ]%*s[ %s ]%*s- %s\n", p->name, 24 - name_len, " ", kind,
			         8 - static_cast<int>(strlen(kind)), " ", p->help);
		} else {
			snprintf(line, sizeof(line), "    [ %s ]%*s- %s\n", p->name, 36 - name_len, " ", p->help);
		}
		out += line;
	}
	out += "\n";
	return out;
}

// Deals with the switches that no record knows: a help request prints the usage text and ends the
// program with success, and anything else brings up a message and start-up goes on. Arguments
// without a leading '-' pass silently, as they may be values.
void os_validate_parms(int argc, char** argv)
{
	for (int i = 0; i < argc; ++i) {
		if (argv[i][0] != '-' || (i == 1 && !strncmp(argv[i], "-psn", 4))) {
			continue;
		}
		if (cmdline_find_parm(argv[i]) != nullptr) {
			continue;
		}
		// The help names have no records of their own, so they are reached only after the lookup
		// has failed.
		if (!stricmp(argv[i], "-help") || !stricmp(argv[i], "--help") || !stricmp(argv[i], "-h") ||
		    !stricmp(argv[i], "-?")) {
			fputs(cmdline_usage_text().c_str(), stdout);
			fflush(stdout);
			exit(0);
		}
		char text[512];
		snprintf(text, sizeof(text), "Unrecognized command line parameter %s.", argv[i]);
		os::dialogs::Message(os::dialogs::MESSAGEBOX_INFORMATION, text);
	}
}

void os_process_cmdline(char* cmdline)
{
	const int count = parse_cmdline_string(cmdline, nullptr);
	// Sized by the counting pass, which never gives less than the filling pass needs; the extra
	// slot keeps the array from being empty for blank text. The pointers lead into cmdline, but
	// the records copy their values, so both may go when this returns.
	std::unique_ptr<char*[]> args(new char*[count + 1]);
	const int argc = parse_cmdline_string(cmdline, args.get());
	os_parse_parms(argc, args.get());
	os_validate_parms(argc, args.get());
}

// Gathers the switches into the records without acting on them. The order gives the command line
// the last word: its single values replace those from the file, while a stacking switch joins
// both, so "-mod a" in the file and "-mod b" on the command line give "a,b". A settings file that
// cannot be opened is simply skipped.
void os_init_cmdline(int argc, char** argv)
{
	reset_cmdline_parms();

	if (!has_cmdline_only_or_get_flags(argc, argv)) {
		const TQX_string path =
			os_is_legacy_mode() ? TQX_string("data/cmdline_vno.cfg") : os_get_config_path("data/cmdline_vno.cfg");
		FILE* fp = fopen(path.c_str(), "rt");
		if (fp != nullptr) {
			fseek(fp, 0, SEEK_END);
			const long size = ftell(fp);
			fseek(fp, 0, SEEK_SET);
			// ftell reports failure as -1, which must not reach the buffer size below.
			if (size >= 0) {
				// Room for size characters, the blank appended below and the terminator: a file of
				// 10 bytes gets 12. The buffer starts zeroed, so an empty or unreadable file still
				// leaves a valid empty string for strcat.
				std::unique_ptr<char[]> buf(new char[size + 2]());
				// fgets stops at the first line end, so only the first line of the file counts.
				// Its limit includes the terminator, hence size + 1.
				if (size > 0 && fgets(buf.get(), static_cast<int>(size + 1), fp) != nullptr) {
					char* newline = strrchr(buf.get(), '\n');
					if (newline) {
						*newline = '\0';
					}
				}
				strcat(buf.get(), " ");
				os_process_cmdline(buf.get());
			}
			fclose(fp);
		}
	}

	os_parse_parms(argc, argv);
	os_validate_parms(argc, argv);
}

// --- Translation ---

namespace {

// Enforces an in-game option; value is JSON text, reason the switch that caused it.
void cmdline_override(const char* key, const TQX_string& value, const char* reason)
{
	nprintf(("Options", "Command line override %s = %s (%s)\n", key, value.c_str(), reason));
	options::OptionsManager::instance()->setOverride(key, value, reason, options::OverrideSource::CommandLine);
}

// Nine significant digits are enough to read the same float back. 0.75 stays "0.75", while 1
// prints as "1" and becomes "1.0"; a value in exponent form is left alone.
TQX_string json_real(float value)
{
	char text[32];
	snprintf(text, sizeof(text), "%.9g", value);
	TQX_string json(text);
	// JSON readers type a number without a point or exponent as an integer.
	if (json.find_first_of(".eEn") == TQX_string::npos) {
		json += ".0";
	}
	return json;
}

// Builds Cmdline_mod from the comma-separated value of -mod. It works on a copy, so the record
// keeps its text for cmdline_debug_print_cmdline to show.
void build_mod_list(const char* value)
{
	TQX_string list(value);
	if (!list.empty() && list.back() == ' ') {
		list.pop_back();
	}
	char* copy = new char[list.size() + 2]();
	memcpy(copy, list.data(), list.size());
	size_t len = list.size();
	// Both the buffer and its length are passed by address, so from here on the values to use are
	// copy and len and no longer those of list.
	handle_unix_modlist(&copy, &len);
	// The resolved list ends with two terminators whatever its length, so an empty name ends it.
	delete[] Cmdline_mod;
	// For a resolved list "a,b" the length is 3 and the zeroed buffer has 5 bytes. Once the comma
	// becomes a terminator it holds a, 0, b, 0, 0: two names and the empty one that ends them.
	Cmdline_mod = new char[len + 2]();
	memcpy(Cmdline_mod, copy, strlen(copy));
	delete[] copy;
	for (size_t i = 0; i < len; ++i) {
		if (Cmdline_mod[i] == ',') {
			Cmdline_mod[i] = '\0';
		}
	}
}
} // namespace

// Acts on the gathered records, so the gathering must be complete before it is called. False means
// that a switch asked only for output, -get_flags or -joy_info, and nothing after it has been
// applied. Switches that are absent leave their variables untouched. Where several blocks write
// the same setting, the later one wins, so their order is part of the behaviour.
bool SetCmdlineParams()
{
	if (portable_mode_arg.found()) {
		Cmdline_portable_mode = true;
	}
	if (get_flags_arg.found()) {
		write_flags();
		return false;
	}
	if (joy_info_arg.found()) {
		Cmdline_joy_info = true;
		io::joystick::printJoyJSON();
		return false;
	}

	// The tables hold the switches whose only effect is to set one variable. set_to is 0 for the
	// ones that turn off something that is on by default, such as -noglow.
	struct flag_int { cmdline_parm* parm; int* value; int set_to; };
	const flag_int int_flags[] = {
		{&no_fps_capping_arg, &Cmdline_NoFPSCap, 1}, {&loadallweps_arg, &Cmdline_load_all_weapons, 1},
		{&voicer_arg, &Cmdline_voice_recognition, 1}, {&mpnoreturn_arg, &Cmdline_mpnoreturn, 1},
		{&nomusic_arg, &Cmdline_vantor_no_music, 1}, {&no_enhanced_sound_arg, &Cmdline_no_enhanced_sound, 1},
		{&closed_arg, &Cmdline_closed_game, 1}, {&restricted_arg, &Cmdline_restricted_game, 1},
		{&multilog_arg, &Cmdline_multi_log, 1}, {&qmfspew_arg, &Cmdline_spew_qmf_info, 1},
		{&coords_arg, &Cmdline_mouse_coords, 1}, {&nomovies_arg, &Cmdline_nomovies, 1},
		{&noscalevid_arg, &Cmdline_noscalevid, 1}, {&noparseerrors_arg, &Cmdline_noparseerrors, 1},
		{&bmpmanusage_arg, &Cmdline_bmpman_usage, 1}, {&pos_arg, &Cmdline_show_pos, 1},
		{&mipmap_arg, &Cmdline_mipmap, 1}, {&stats_arg, &Cmdline_show_stats, 1},
		{&no_set_gamma_arg, &Cmdline_no_set_gamma, 1}, {&disable_pbo_arg, &Cmdline_no_pbo, 1},
		{&use_gldrawelements_arg, &Cmdline_drawelements, 1}, {&dis_collisions_arg, &Cmdline_dis_collisions, 1},
		{&dis_weapons_arg, &Cmdline_dis_weapons, 1}, {&disable_fbo_arg, &Cmdline_no_fbo, 1},
		{&save_render_target_arg, &Cmdline_save_render_targets, 1}, {&no_3d_sound_arg, &Cmdline_no_3d_sound, 1},
		{&ati_swap_arg, &Cmdline_ati_color_swap, 1}, {&reparse_mainhall_arg, &Cmdline_reparse_mainhall, 1},
		{&nospecular_arg, &Cmdline_spec, 0}, {&nonormal_arg, &Cmdline_normal, 0}, {&noheight_arg, &Cmdline_height, 0},
		{&noglow_arg, &Cmdline_glow, 0}, {&noenv_arg, &Cmdline_env, 0},
		{&no_ap_interrupt_arg, &Cmdline_autopilot_interruptable, 0}, {&ingame_join_arg, &Cmdline_ingamejoin, 0},
		{&no_emissive_light_arg, &Cmdline_emissive, 0},
	};
	for (const auto& f : int_flags) {
		if (f.parm->found()) {
			*f.value = f.set_to;
		}
	}

	// These can only turn a variable on; a switch that has to clear one needs the table above or a
	// block of its own.
	struct flag_bool { cmdline_parm* parm; bool* value; };
	const flag_bool bool_flags[] = {
		{&extra_warn_arg, &Cmdline_extra_warn}, {&stretch_menu_arg, &Cmdline_stretch_menu},
		{&capture_mouse_arg, &Cmdline_capture_mouse}, {&no_ingame_options_arg, &Cmdline_no_ingame_options},
		{&output_sexps_arg, &Cmdline_output_sexp_info}, {&gl_finish_arg, &Cmdline_gl_finish},
		{&no_geo_effects_arg, &Cmdline_no_geo_sdr_effects}, {&set_cpu_affinity_arg, &Cmdline_set_cpu_affinity},
		{&nograb_arg, &Cmdline_nograb}, {&noshadercache_arg, &Cmdline_noshadercache},
		{&no_bsp_align_arg, &Cmdline_no_bsp_align}, {&no_large_shaders_arg, &Cmdline_no_large_shaders},
		{&no_transcode_cache_arg, &Cmdline_no_transcode_cache}, {&verify_qps_arg, &Cmdline_verify_qps},
		{&profile_write_file_arg, &Cmdline_profile_write_file}, {&no_unfocused_pause_arg, &Cmdline_no_unfocus_pause},
		{&orig_speedx_range_arg, &Cmdline_retail_time_compression_range},
		{&benchmark_mode_arg, &Cmdline_benchmark_mode}, {&noninteractive_arg, &Cmdline_noninteractive},
		{&json_profiling_arg, &Cmdline_json_profiling}, {&profile_frame_time_arg, &Cmdline_frame_profile},
		{&debug_window_arg, &Cmdline_debug_window}, {&gr_debug_arg, &Cmdline_graphics_debug_output},
		{&gr_sync_validation_arg, &Cmdline_gr_sync_validation}, {&stdout_log_arg, &Cmdline_log_to_stdout},
		{&slow_frames_ok_arg, &Cmdline_slow_frames_ok}, {&luadev_arg, &Cmdline_lua_devmode},
		{&override_data_arg, &Cmdline_override_data}, {&imgui_debug_arg, &Cmdline_show_imgui_debug},
		{&show_video_info_arg, &Cmdline_show_video_info}, {&prefer_ipv4_arg, &Cmdline_prefer_ipv4},
		{&log_multi_packet_arg, &Cmdline_dump_packet_type},
		{&output_scripting_arg, &Output_scripting_meta}, {&output_script_json_arg, &Output_scripting_json},
		{&output_script_lua_arg, &Output_scripting_luastub}, {&controlconfig_tbl_arg, &Generate_controlconfig_table},
	};
	for (const auto& f : bool_flags) {
		if (f.parm->found()) {
			*f.value = true;
		}
	}

	// The variables receive pointers into the records and own nothing. Each of these switches
	// needs its value, as str() ends the program without one.
	struct text_value { cmdline_parm* parm; char** value; };
	const text_value texts[] = {
		{&allowabove_arg, &Cmdline_rank_above}, {&allowbelow_arg, &Cmdline_rank_below},
		{&gateway_ip_arg, &Cmdline_gateway_ip}, {&center_res_arg, &Cmdline_center_res},
		{&start_mission_arg, &Cmdline_start_mission}, {&keyboard_layout_arg, &Cmdline_keyboard_layout},
	};
	for (const auto& t : texts) {
		if (t.parm->found()) {
			*t.value = t.parm->str();
		}
	}
	if (pilot_arg.found()) {
		Cmdline_pilot = pilot_arg.str();
	}
	if (language_arg.found()) {
		Cmdline_lang = language_arg.str();
	}
	if (port_arg.found()) {
		Cmdline_network_port = port_arg.get_int();
	}
	if (timeout_arg.found()) {
		Cmdline_timeout = timeout_arg.get_int();
	}
	if (deadzone_arg.found()) {
		Cmdline_deadzone = deadzone_arg.get_int();
	}
	if (ambient_arg.found()) {
		Cmdline_ambient_power = ambient_arg.get_float();
	}
	if (light_arg.found()) {
		Cmdline_light_power = light_arg.get_float();
	}

	// Options with more than one effect, in the order that decides between them.
	if (standalone_arg.found() && !Quim_running) {
		// Reached only while Quim_running is not set; otherwise the switch has no effect here.
		Is_standalone = 1;
		Cmdline_noninteractive = true;
	}
	if (cap_object_update_arg.found()) {
		// Out-of-range levels move to the nearest end: 7 becomes 3, and text without digits reads
		// as 0.
		Cmdline_objupd = std::clamp(cap_object_update_arg.get_int(), 0, 3);
	}
	if (nosound_arg.found()) {
		Cmdline_vantor_no_sound = 1;
		Cmdline_vantor_no_music = 1;
	}
	if (startgame_arg.found()) {
		Cmdline_use_last_pilot = 1;
		Cmdline_start_netgame = 1;
	}
	if (gamename_arg.found()) {
		Cmdline_game_name = gamename_arg.str();
		// Leaves at most 31 characters plus the terminator. The cut is made in the record's own
		// buffer, so a name of 40 characters is also shortened for anything that reads the record
		// later.
		if (strlen(Cmdline_game_name) > 31) {
			Cmdline_game_name[31] = '\0';
		}
	}
	if (password_arg.found()) {
		Cmdline_game_password = password_arg.str();
		if (strlen(Cmdline_game_password) > 15) {
			Cmdline_game_password[15] = '\0';
			os::dialogs::ReleaseWarning(LOCATION,
			                            "Multi game password is longer than max of %d characters and will be trimmed to fit!",
			                            15);
		}
	}
	if (connect_arg.found()) {
		Cmdline_use_last_pilot = 1;
		Cmdline_connect_addr = connect_arg.str();
	}
	if (weaponspew_arg.found()) {
		Cmdline_spew_weapon_stats = WeaponSpewType::STANDARD;
		// str() ends the program when the value is missing, so has_param has to be tested first. A
		// value other than "all" keeps the standard output.
		if (weaponspew_arg.has_param() && !stricmp(weaponspew_arg.str(), "all")) {
			Cmdline_spew_weapon_stats = WeaponSpewType::ALL;
		}
	}
	// With both -window and -fullscreen_window the second block wins and clears what the first one
	// set. The -vr block further down then forces a window again.
	if (window_arg.found()) {
		cmdline_override("Graphics.WindowMode", "0", "-window");
		Cmdline_window = true;
		Cmdline_fullscreen_window = false;
	}
	if (fullscreen_window_arg.found()) {
		cmdline_override("Graphics.WindowMode", "1", "-fullscreen_window");
		Cmdline_fullscreen_window = true;
		Cmdline_window = false;
	}
	// -render_res goes before the older -res. The choice is made by presence alone: if -render_res
	// is malformed, -res is not tried in its place.
	cmdline_parm* res_parm = render_res_arg.found() ? &render_res_arg : (res_arg.found() ? &res_arg : nullptr);
	if (res_parm != nullptr) {
		Cmdline_res = res_parm->str();
		if (res_parm == &res_arg) {
			mprintf(("Deprecated -res argument. Use -render_res instead...\n"));
		}
		int w = 0, h = 0;
		// Both numbers must be read: "1600x900" gives {"width": 1600, "height": 900}, while "1600"
		// alone yields one match and only a warning. Cmdline_res holds the text in either case.
		if (sscanf(Cmdline_res, "%dx%d", &w, &h) == 2) {
			char json[64];
			snprintf(json, sizeof(json), "{\"width\": %d, \"height\": %d}", w, h);
			cmdline_override("Graphics.Resolution", json, res_parm->name);
		} else {
			Warning(LOCATION, "Failed to parse -res parameter \"%s\". Must be in format \"<width>x<height>\".\n", Cmdline_res);
		}
	}
	if (window_res_arg.found()) {
		int w = 0, h = 0;
		if (sscanf(window_res_arg.str(), "%dx%d", &w, &h) == 2) {
			Cmdline_window_res = std::make_pair(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
		} else {
			Warning(LOCATION, "Failed to parse -window_res parameter \"%s\". Must be in format \"<width>x<height>\".\n",
			        window_res_arg.str());
		}
	}
	if (hdr_arg.found()) {
		cmdline_override("Graphics.HDR", "true", "-hdr");
		if (hdr_arg.has_param()) {
			float paper = 0.0f, peak = 0.0f;
			// Both levels must be present and above zero, as in "400,1500". Otherwise neither is
			// overridden, but HDR itself stays forced on by the call above.
			if (sscanf(hdr_arg.str(), "%f,%f", &paper, &peak) == 2 && paper > 0.0f && peak > 0.0f) {
				cmdline_override("Graphics.HDRPaperWhite", std::to_string(paper), "-hdr");
				cmdline_override("Graphics.HDRPeakLuminance", std::to_string(peak), "-hdr");
			} else {
				Warning(LOCATION,
				        "Failed to parse -hdr parameter \"%s\". Must be in format \"<paperwhite_nits>,<peak_nits>\".\n",
				        hdr_arg.str());
			}
		}
	}
	if (almission_arg.found()) {
		Cmdline_almission = almission_arg.str();
		Cmdline_use_last_pilot = 1;
		Cmdline_start_netgame = 1;
	}
	if (dualscanlines_arg.found()) {
		Cmdline_dualscanlines = 1;
		cmdline_override("HUD.DualScanLines", "true", "-dualscanlines");
	}
	if (targetinfo_arg.found()) {
		Extra_target_info = true;
		cmdline_override("HUD.TargetInfo", "true", "-targetinfo");
	}
	// The bootstrap description brings its own mod folders, so -mod is ignored whenever -bootstrap
	// is present.
	if (mod_arg.found() && !bootstrap_arg.found()) {
		build_mod_list(mod_arg.str());
	}
	if (campaign_arg.found()) {
		Cmdline_campaign = campaign_arg.str();
		const size_t len = strlen(Cmdline_campaign);
		// The length test comes first because an empty name has no last character to look at. One
		// trailing blank is removed, in the record's own buffer.
		if (len > 0 && Cmdline_campaign[len - 1] == ' ') {
			Cmdline_campaign[len - 1] = '\0';
		}
	}
	if (fps_arg.found()) {
		Show_framerate = 1;
		cmdline_override("HUD.ShowFPS", "true", "-fps");
	}
	if (fov_arg.found()) {
		const float fov = fov_arg.get_float();
		// Values up to 0.1 fall back to 0.75. That includes text that is not a number, which
		// get_float reads as 0. The override records the value actually used.
		VIEWER_ZOOM_DEFAULT = fov > 0.1f ? fov : 0.75f;
		cmdline_override("Graphics.FOV", json_real(VIEWER_ZOOM_DEFAULT), "-fov");
	}
	if (fov_cockpit_arg.found()) {
		const float fov = fov_cockpit_arg.get_float();
		if (fov > 0.1f) {
			COCKPIT_ZOOM_DEFAULT = fov;
			cmdline_override("Graphics.CockpitFOV", json_real(fov), "-fov_cockpit");
		} else {
			// Without a usable value the cockpit takes the main view's factor, so this block has
			// to come after -fov. No override is recorded in this case, which leaves the in-game
			// option in charge.
			COCKPIT_ZOOM_DEFAULT = VIEWER_ZOOM_DEFAULT;
		}
	}
	// Placed after the window switches so that its forced window mode and size replace theirs.
	// Each forced setting that also has an in-game option is overridden as well, so that the
	// option does not undo it.
	if (vr_arg.found()) {
		Cmdline_enable_vr = true;
		if (fov_arg.found() || fov_cockpit_arg.found()) {
			Warning(LOCATION, "FoV Command line settings found. VR-Mode will override these with the HMD's native FoV...");
		}
		mprintf(("VR-Mode enabled, so forcing on the following settings: capture_mouse, window_res 1000x1000, window, no_vsync \n"));
		Cmdline_capture_mouse = true;
		Cmdline_window_res = std::make_pair(static_cast<uint16_t>(1000), static_cast<uint16_t>(1000));
		Cmdline_fullscreen_window = false;
		Cmdline_window = true;
		cmdline_override("Graphics.WindowMode", "0", "-vr");
		Gr_enable_vsync = false;
		cmdline_override("Graphics.VSync", "false", "-vr");
		openxr_prepare();
	}
	if (orbradar_arg.found()) {
		Cmdline_orb_radar = 1;
		cmdline_override("HUD.OrbRadar", "true", "-orbradar");
	}
	// A number given to -emissive takes precedence: "-emissive 0.5 -emissive_light" gives 0.5. The
	// has_param test keeps a bare -emissive from ending the program in get_float.
	if (emissive_arg.found() && emissive_arg.has_param()) {
		Cmdline_emissive_power = emissive_arg.get_float();
	} else if (emissive_light_arg.found() || emissive_arg.found()) {
		Cmdline_emissive_power = 0.3f;
	}
	if (no_vsync_arg.found()) {
		Gr_enable_vsync = false;
		cmdline_override("Graphics.VSync", "false", "-no_vsync");
	}
	if (aa_arg.found() || aa_preset_arg.found()) {
		// The mode for a bare -aa, kept as well when the preset lies outside 0 to 6. A valid
		// preset counts upward from FXAA_Low, so 0 is FXAA_Low itself; this relies on the
		// enumerators having consecutive values in that order.
		Gr_aa_mode = AntiAliasMode::SMAA_Low;
		if (aa_preset_arg.found()) {
			const int preset = aa_preset_arg.get_int();
			if (preset >= 0 && preset <= 6) {
				Gr_aa_mode = static_cast<AntiAliasMode>(static_cast<int>(AntiAliasMode::FXAA_Low) + preset);
			}
		}
		cmdline_override("Graphics.AAMode", std::to_string(static_cast<int>(Gr_aa_mode)),
		                 aa_preset_arg.found() ? "-aa_preset" : "-aa");
	}
	if (fsr_arg.found()) {
		const int fsr = fsr_arg.get_int();
		// A mode outside 0 to 2 is dropped without a message, and the in-game option then stays in
		// force.
		if (fsr >= 0 && fsr <= 2) {
			Gr_fsr_mode = fsr;
			Gr_fsr_major_version = 0;
			cmdline_override("Graphics.FSR", std::to_string(fsr), "-fsr");
		}
	}
	if (native_res_hud_arg.found()) {
		Gr_native_res_hud = true;
		cmdline_override("Graphics.NativeResHUD", "true", "-native_res_hud");
	}
	if (msaa_arg.found()) {
		Cmdline_msaa_enabled = msaa_arg.get_int();
		const int n = Cmdline_msaa_enabled;
		// Only these four counts pass; 2, for example, is warned about and becomes 0. The override
		// is written after the check, so it carries the corrected count.
		if (n != 0 && n != 4 && n != 8 && n != 16) {
			Warning(LOCATION, "Requested illegal MSAA sample count %d. Allowed are: 0, 4, 8, 16. Setting to 0.", n);
			Cmdline_msaa_enabled = 0;
		}
		cmdline_override("Graphics.MSAASamples", std::to_string(Cmdline_msaa_enabled), "-msaa");
	}
	if (ballistic_gauge_arg.found()) {
		Cmdline_ballistic_gauge = 1;
		cmdline_override("HUD.BallisticGauge", "true", "-ballistic_gauge");
	}
	if (rearm_timer_arg.found()) {
		Cmdline_rearm_timer = 1;
		cmdline_override("HUD.RearmTimer", "true", "-rearm_timer");
	}
	if (soft_particles_arg.found()) {
		Cmdline_softparticles = 1;
		cmdline_override("Graphics.SoftParticles", "true", "-soft_particles");
	}
	if (fb_explosions_arg.found() || fb_thrusters_arg.found()) {
		// Each switch adds its effect to the set and removes none. The override then stores the
		// whole set as one number, and the reason names just the switches that were given.
		if (fb_thrusters_arg.found()) {
			Gr_framebuffer_effects.set(FramebufferEffects::Thrusters);
		}
		if (fb_explosions_arg.found()) {
			Gr_framebuffer_effects.set(FramebufferEffects::Shockwaves);
		}
		const char* reason = !fb_thrusters_arg.found()  ? "-fb_explosions"
		                     : !fb_explosions_arg.found() ? "-fb_thrusters"
		                                                  : "-fb_explosions -fb_thrusters";
		cmdline_override("Graphics.FramebufferEffects", std::to_string(Gr_framebuffer_effects.to_u64()), reason);
	}
	if (no_post_process_arg.found()) {
		Gr_post_processing_enabled = false;
		cmdline_override("Graphics.PostProcessing", "false", "-no_post_process");
	}
	// Comes before -shadow_quality so that an explicit level replaces the medium one chosen here
	// and clears the mod option flag again.
	if (enable_shadows_arg.found()) {
		Shadow_quality_uses_mod_option = true;
		Shadow_quality = ShadowQuality::Medium;
	}
	if (shadow_quality_arg.found()) {
		Shadow_quality_uses_mod_option = false;
		const int quality = shadow_quality_arg.get_int();
		// The upper bound follows the enum's last level, Ultra. A value outside the range turns
		// shadows off and does not fall back to the level from -enable_shadows.
		if (quality >= 0 && quality <= static_cast<int>(ShadowQuality::Ultra)) {
			Shadow_quality = static_cast<ShadowQuality>(quality);
		} else {
			mprintf(("Invalid shadow quality %d. Disabling shadows...\n", quality));
			Shadow_quality = ShadowQuality::Disabled;
		}
		cmdline_override("Graphics.Shadows", std::to_string(static_cast<int>(Shadow_quality)), "-shadow_quality");
	}
	if (rt_shadows_arg.found()) {
		Shadow_render_method = ShadowRenderMethod::Raytraced;
		cmdline_override("Graphics.ShadowRenderMethod", "1", "-rt_shadows");
	}
	if (no_deferred_arg.found()) {
		Cmdline_no_deferred_lighting = 1;
		cmdline_override("Graphics.DeferredLighting", "false", "-no_deferred");
	}
	if (deferred_cockpit_arg.found()) {
		Cmdline_deferred_lighting_cockpit = true;
		cmdline_override("Graphics.DeferredCockpitLighting", "true", "-deferred_cockpit");
	}
	if (anisotropic_filter_arg.found()) {
		Cmdline_aniso_level = anisotropic_filter_arg.get_int();
		// Going through float makes the text carry a decimal point, 16 becoming "16.000000", so
		// that JSON readers type it as a real number, just as json_real ensures.
		cmdline_override("Graphics.Anisotropy", std::to_string(static_cast<float>(Cmdline_aniso_level)),
		                 "-anisotropic_filter");
	}
	// -vulkan wins when both switches are given; without either, no override is set.
	if (vulkan_arg.found()) {
		Cmdline_graphics_api = 3;
		cmdline_override("Graphics.RenderAPI", "3", "-vulkan");
	} else if (opengl_arg.found()) {
		Cmdline_graphics_api = 2;
		cmdline_override("Graphics.RenderAPI", "2", "-opengl");
	}
	if (fxaa_arg.found()) {
		Gr_aa_mode = AntiAliasMode::FXAA_Medium;
		if (fxaa_preset_arg.found()) {
			const int preset = fxaa_preset_arg.get_int();
			// Presets up to 3 give the low mode, 4 to 6 the medium one and 7 or more the high one.
			// A bare -fxaa keeps the medium mode set above.
			Gr_aa_mode = preset > 6    ? AntiAliasMode::FXAA_High
			             : preset >= 4 ? AntiAliasMode::FXAA_Medium
			                           : AntiAliasMode::FXAA_Low;
		}
	}
	// Runs after the -fxaa block, so SMAA wins when both are given. Presets 0 to 2 choose low,
	// medium and high, and any other number chooses ultra.
	if (smaa_arg.found()) {
		Gr_aa_mode = AntiAliasMode::SMAA_Medium;
		if (smaa_preset_arg.found()) {
			const int preset = smaa_preset_arg.get_int();
			Gr_aa_mode = preset == 0   ? AntiAliasMode::SMAA_Low
			             : preset == 1 ? AntiAliasMode::SMAA_Medium
			             : preset == 2 ? AntiAliasMode::SMAA_High
			                           : AntiAliasMode::SMAA_Ultra;
		}
	}
	if (prefer_ipv6_arg.found()) {
		Cmdline_prefer_ipv6 = true;
	}
	// Needs both switches to be settled: IPv4 comes from the table of bools and IPv6 from just
	// above. Two opposite preferences cancel out and leave neither set.
	if (Cmdline_prefer_ipv4 && Cmdline_prefer_ipv6) {
		os::dialogs::ReleaseWarning(LOCATION, "Cannot set preference for both IPv4 and IPv6! Reverting to default behavior...\n");
		Cmdline_prefer_ipv4 = false;
		Cmdline_prefer_ipv6 = false;
	}
	if (seed_arg.found()) {
		// The sign is dropped, so a value of -5 seeds with 5. Zero, which is also what text
		// without digits gives, is refused and leaves Cmdline_reuse_rng_seed as it was.
		Cmdline_rng_seed = magnitude(seed_arg.get_int());
		if (Cmdline_rng_seed != 0) {
			Cmdline_reuse_rng_seed = true;
		} else {
			Warning(LOCATION, "-seed must be an integer greater than 0. Invalid input seed will be disregarded.");
		}
	}
	if (threads_arg.found()) {
		// Too large a request becomes 0 here, whereas without the switch the variable keeps its
		// starting value of 1.
		Cmdline_multithreading = usable_thread_count(threads_arg.get_int());
	}
	return true;
}

// The one call that runs both stages in their required order. A false result comes from
// SetCmdlineParams and means that the requested output was the whole job.
bool parse_cmdline(int argc, char** argv)
{
	os_init_cmdline(argc, argv);
	return SetCmdlineParams();
}

namespace {
// Values of these switches are secrets and never reach a log.
bool is_secret_switch(const cmdline_parm* p)
{
	// Compared by address, so a further switch with a secret value has to be added here by hand to
	// be masked in the log.
	return p == &password_arg;
}
} // namespace

// Logs from the records and not from the raw arguments, so it shows the merged result of file and
// command line, one line per switch. A secret value appears as a fixed run of stars that does not
// give away its length.
void cmdline_debug_print_cmdline()
{
	mprintf(("Passed cmdline options:"));
	bool any = false;
	for (cmdline_parm* p = Parm_list.next; p != &Parm_list; p = p->next) {
		if (!p->found()) {
			continue;
		}
		any = true;
		if (p->has_param()) {
			mprintf(("\n  %s %s", p->name, is_secret_switch(p) ? "********" : p->args));
		} else {
			mprintf(("\n  %s", p->name));
		}
	}
	if (!any) {
		mprintf(("\n  <none>"));
	}
	mprintf(("\n"));
	// A second walk, so that the notes about deprecated switches follow the complete list and do
	// not break it up.
	for (cmdline_parm* p = Parm_list.next; p != &Parm_list; p = p->next) {
		if (p->found() && !stricmp(p->help, "deprecated")) {
			mprintf(("Deprecated flag '%s' found. Please remove from your cmdline.\n", p->name));
		}
	}
}

const char* cmdline_bootstrap_path()
{
	// Reads args directly because str() would end the program over a missing value, where this
	// function gives null. The text still belongs to the record, so the caller must not free it or
	// keep it past a reset.
	return (bootstrap_arg.found() && bootstrap_arg.has_param()) ? bootstrap_arg.args : nullptr;
}

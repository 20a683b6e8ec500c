/*
 * Holds the table of switches a launcher can offer and turns it into the two answers to
 * -get_flags: a JSON text handed to the Android bridge, or the flags.lch file. Both answers walk
 * exe_params and share Easy_flags and flag_url, so a new table row reaches both. The JSON path
 * builds a jansson tree and dumps it; the file path lays out the bytes by hand in a zeroed buffer.
 * Apart from this, handle_unix_modlist splits a mod list and has get_real_mod_path look up each
 * folder regardless of letter case.
 */
#include "cmdline/cmdline.h"

// The flags a launcher can offer, with the descriptions the usage listing falls back to.
const exe_param exe_params[] = {
	{"-nospec", "Disable specular", true, 18, 12, "Graphics"},
	{"-noglow", "Disable glow maps", true, 18, 12, "Graphics"},
	{"-noenv", "Disable environment maps", true, 18, 12, "Graphics"},
	{"-nonormal", "Disable normal maps", true, 18, 12, "Graphics"},
	{"-emissive_light", "Enable emissive light from ships", true, 0, 2, "Graphics"},
	{"-noheight", "Disable height/parallax maps", true, 18, 12, "Graphics"},
	{"-no_post_process", "Disable post-processing", true, 18, 12, "Graphics"},
	{"-soft_particles", "Enable soft particles", true, 4, 2, "Graphics"},
	{"-aa", "Enable Post-process anti-aliasing", true, 12, 18, "Graphics"},
	{"-fb_explosions", "Enable Framebuffer Shockwaves", true, 4, 2, "Graphics"},
	{"-fb_thrusters", "Enable Framebuffer Thrusters", true, 4, 2, "Graphics"},
	{"-no_deferred", "Disable Deferred Lighting", true, 18, 12, "Graphics"},
	{"-enable_shadows", "Enable Shadows", true, 12, 18, "Graphics"},
	{"-deferred_cockpit", "Enable Deferred Lighting for Cockpits", true, 12, 18, "Graphics"},
	{"-no_vsync", "Disable vertical sync", true, 0, 2, "Game Speed"},
	{"-fps", "Show frames per second on HUD", false, 0, 2, "HUD"},
	{"-dualscanlines", "Add another pair of scanning lines", true, 0, 2, "HUD"},
	{"-targetinfo", "Enable info next to target", true, 0, 2, "HUD"},
	{"-orbradar", "Enable 3D radar", true, 0, 2, "HUD"},
	{"-rearm_timer", "Enable rearm/repair completion timer", true, 0, 2, "HUD"},
	{"-ballistic_gauge", "Enable analog ballistic ammo gauge", true, 0, 2, "HUD"},
	{"-window", "Run in window", true, 0, 2, "Gameplay"},
	{"-fullscreen_window", "Run in fullscreen window", false, 0, 2, "Gameplay"},
	{"-capture_mouse", "Capture the mouse within the window", true, 0, 2, "Gameplay"},
	{"-stretch_menu", "Stretch interface to fill screen", true, 0, 2, "Gameplay"},
	{"-noscalevid", "Disable scale-to-window for movies", true, 0, 2, "Gameplay"},
	{"-no_ap_interrupt", "Disable interrupting autopilot", true, 0, 2, "Gameplay"},
	{"-vr", "Enable Virtual Reality Mode", true, 0, 2, "Gameplay"},
	{"-no_unfocused_pause", "Don't pause if the window isn't focused", true, 0, 2, "Gameplay"},
	{"-orig_speedx_range", "Restrict speedup/slowdown (1x to 4x)", true, 0, 2, "Gameplay"},
	{"-nosound", "Disable all sound", false, 0, 2, "Audio"},
	{"-nomusic", "Disable music", false, 0, 2, "Audio"},
	{"-no_enhanced_sound", "Disable enhanced sound", false, 0, 2, "Audio"},
	{"-portable_mode", "Store config in portable location", false, 0, 2, "Launcher"},
	{"-joy_info", "Outputs SDL joystick info", true, 0, 2, "Launcher"},
	{"-standalone", "Run as standalone server", false, 0, 2, "Multiplayer"},
	{"-startgame", "Skip mainhall and start hosting", false, 0, 2, "Multiplayer"},
	{"-closed", "Start hosted server as closed", false, 0, 2, "Multiplayer"},
	{"-restricted", "Host confirms join requests", false, 0, 2, "Multiplayer"},
	{"-multilog", "", false, 0, 2, "Multiplayer"},
	{"-clientdamage", "", false, 0, 2, "Multiplayer"},
	{"-mpnoreturn", "Disable flight deck option", true, 0, 2, "Multiplayer"},
	{"-gateway_ip", "Set gateway IP address", false, 0, 2, "Multiplayer"},
	{"-ingame_join", "Disable in-game joining", true, 0, 2, "Multiplayer"},
	{"-no_set_gamma", "Disable setting of gamma", true, 0, 2, "Troubleshoot"},
	{"-no_ingame_options", "Disable using ingame options", true, 0, 2, "Troubleshoot"},
	{"-nomovies", "Disable video playback", true, 0, 2, "Troubleshoot"},
	{"-noparseerrors", "Disable parsing errors", true, 0, 2, "Troubleshoot"},
	{"-loadallweps", "Load all weapons, even those not used", true, 0, 2, "Troubleshoot"},
	{"-disable_fbo", "Disable OpenGL RenderTargets", true, 0, 2, "Troubleshoot"},
	{"-disable_pbo", "Disable OpenGL Pixel Buffer Objects", true, 0, 2, "Troubleshoot"},
	{"-ati_swap", "Fix colour issues on some ATI cards", true, 0, 2, "Troubleshoot"},
	{"-no_3d_sound", "Use only 2D/stereo for sound effects", true, 0, 2, "Troubleshoot"},
	{"-mipmap", "Enable mipmapping", true, 0, 18, "Troubleshoot"},
	{"-use_gldrawelements", "Don't use glDrawRangeElements", true, 0, 2, "Troubleshoot"},
	{"-gl_finish", "Fix input lag on some ATI+Linux systems", true, 0, 2, "Troubleshoot"},
	{"-no_geo_effects", "Disable geometry shader for effects", true, 0, 2, "Troubleshoot"},
	{"-set_cpu_affinity", "Sets processor affinity to config value", true, 0, 2, "Troubleshoot"},
	{"-nograb", "Disables mouse grabbing", true, 0, 2, "Troubleshoot"},
	{"-noshadercache", "Disables the shader cache", true, 0, 2, "Troubleshoot"},
	{"-prefer_ipv4", "Prefer IPv4 DNS lookups", true, 0, 2, "Troubleshoot"},
	{"-prefer_ipv6", "Prefer IPv6 DNS lookups", true, 0, 2, "Troubleshoot"},
	{"-log_multi_packet", "Log multi packet types ", true, 0, 2, "Troubleshoot"},
	{"-no_bsp_align", "Disable qmf BSP data alignment", true, 0, 2, "Troubleshoot"},
	{"-no_large_shaders", "Split large shader into smaller shaders", true, 0, 2, "Troubleshoot"},
	{"-no_transcode_cache", "Disables the texture transcode cache", true, 0, 2, "Troubleshoot"},
	{"-voicer", "Enable voice recognition", true, 0, 2, "Experimental"},
	{"-override_data", "Enable override directory", false, 0, 2, "Dev Tool"},
	{"-bmpmanusage", "Show how many BMPMAN slots are in use", false, 0, 2, "Dev Tool"},
	{"-pos", "Show position of camera", false, 0, 2, "Dev Tool"},
	{"-stats", "Show statistics", true, 0, 2, "Dev Tool"},
	{"-coords", "Show coordinates", false, 0, 2, "Dev Tool"},
	{"-qmfspew", "Dump model information to qmfspew.txt", false, 0, 2, "Dev Tool"},
	{"-weaponspew", "Dump weapon stats and spreadsheets", true, 0, 2, "Dev Tool"},
	{"-tablecrcs", "Dump table CRCs for multi validation", true, 0, 2, "Dev Tool"},
	{"-missioncrcs", "Dump mission CRCs for multi validation", true, 0, 2, "Dev Tool"},
	{"-dis_collisions", "Disable collisions", true, 0, 2, "Dev Tool"},
	{"-dis_weapons", "Disable weapon rendering", true, 0, 2, "Dev Tool"},
	{"-output_sexps", "Output SEXPs to sexps.html", true, 0, 2, "Dev Tool"},
	{"-output_scripting", "Output scripting to scripting.html", true, 0, 2, "Dev Tool"},
	{"-output_script_json", "Output scripting doc to scripting.json", true, 0, 2, "Dev Tool"},
	{"-output_script_lua", "Output scripting doc to scripting.lua", true, 0, 2, "Dev Tool"},
	{"-controlconfig_tbl", "Save control presets to table", true, 0, 2, "Dev Tool"},
	{"-save_render_target", "Save render targets to file", true, 0, 2, "Dev Tool"},
	{"-verify_qps", "Spew QP CRCs to qp_crcs.txt", true, 0, 2, "Dev Tool"},
	{"-reparse_mainhall", "Reparse mainhall.tbl when loading halls", false, 0, 2, "Dev Tool"},
	{"-noninteractive", "Disables interactive dialogs", true, 0, 2, "Dev Tool"},
	{"-benchmark_mode", "Puts the game into benchmark mode", true, 0, 2, "Dev Tool"},
	{"-profile_frame_time", "Profile frame time", true, 0, 2, "Dev Tool"},
	{"-profile_write_file", "Write profiling information to file", true, 0, 2, "Dev Tool"},
	{"-json_profiling", "Generate JSON profiling output", true, 0, 2, "Dev Tool"},
	{"-debug_window", "Enable the debug window", true, 0, 2, "Dev Tool"},
	{"-gr_debug", "Output graphics debug information", true, 0, 2, "Dev Tool"},
	{"-stdout_log", "Output log file to stdout", true, 0, 2, "Dev Tool"},
	{"-slow_frames_ok", "Don't adjust timestamps for slow frames", true, 0, 2, "Dev Tool"},
	{"-imgui_debug", "Show imgui debug/demo window in the lab", true, 0, 2, "Dev Tool"},
	{"-luadev", "Make lua errors non-fatal", true, 0, 2, "Dev Tool"},
	{"-vulkan", "Use vulkan render backend", true, 0, 2, "Dev Tool"},
};
// Follows the size of the table, so adding a row needs no change here. The fields in
// write_flags_file limit a row to 19 characters for the name, 39 for the description and 15 for
// the type; longer text is cut in the file but not in the JSON.
const size_t Num_exe_params = sizeof(exe_params) / sizeof(exe_params[0]);

// ---------------------------------------------------------------------------------------------
// The launcher's answer to -get_flags, and the -mod folder resolution.

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <algorithm>
#include <cstring>

#include <jansson.h>

#include "globalincs/version.h"
#include "io/joy.h"
#include "libs/jansson.h"
#include "osapi/android_bridge.h"
#include "osapi/osapi.h"

namespace {

// write_flags_file uses a literal 5 for this list, both as the count it writes and in its buffer
// size, so adding or removing a name means changing it there too.
const char* const Easy_flags[] = {"Custom", "Default VT2 (All features off)", "All features on",
                                  "High memory usage features on", "High memory usage features off"};
const size_t Easy_flag_size = 32;
// One flag row: 20 name + 40 description + 1 switch byte + 3 spare + 4 + 4 flag values + 16 type +
// 256 address = 344 bytes.
const size_t Flag_size = 344;
const int Build_caps = 1 | 2 | 4 | 8;
const char* const Reference_url = "https://vantor2.example/wiki/index.php/Command-Line_Reference#";

// Zero-padded text of a fixed-size field; one byte always stays zero.
void put_text(unsigned char* field, size_t size, const char* text)
{
	// Writes size - 1 bytes and leaves the last one alone, so the text is terminated only because
	// the caller's buffer starts out zeroed.
	strncpy(reinterpret_cast<char*>(field), text, size - 1);
}

// Stores the lowest byte first whatever the byte order of the host: 344 is 0x158, so the field
// gets 58 01 00 00. The unsigned copy makes negative values come out as their two's complement
// bytes.
void put_int(unsigned char* field, int value)
{
	const auto u = static_cast<uint32_t>(value);
	for (int i = 0; i < 4; ++i) {
		field[i] = static_cast<unsigned char>(u >> (8 * i));
	}
}

TQX_string flag_url(const exe_param& flag)
{
	// The Lua stub switch's reference entry carries the long name.
	const char* anchor = strcmp(flag.name, "-output_script_lua") == 0 ? "-output_script_luastub" : flag.name;
	return TQX_string(Reference_url) + anchor;
}

void json_add_common(json_t* root)
{
	const auto v = gameversion::get_executable_version();
	const TQX_string revision = std::to_string(v.revision);
	const TQX_string full =
		std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.build) + "." + revision;
	// json_pack reads variadic arguments, so the order and type of each value must match the
	// format letters. 'b' reads an int, which is why 1 stands for true. Strings are copied, so
	// full and revision need not outlive the call.
	json_object_set_new(root, "version",
	                    json_pack("{s:s, s:i, s:i, s:i, s:b, s:i, s:s}", "full", full.c_str(), "major", v.major, "minor", v.minor, "build",
	                              v.build, "has_revision", 1, "revision", v.revision, "revision_str", revision.c_str()));
	json_t* easy = json_array();
	for (const char* name : Easy_flags) {
		json_array_append_new(easy, json_string(name));
	}
	json_object_set_new(root, "easy_flags", easy);
	json_t* flags = json_array();
	for (size_t i = 0; i < Num_exe_params; ++i) {
		const auto& flag = exe_params[i];
		// The temporary string from flag_url lives until the end of this statement, past the copy
		// json_pack makes, so its c_str() is valid here but must not be kept.
		json_array_append_new(flags, json_pack("{s:s, s:s, s:b, s:i, s:i, s:s, s:s}", "name", flag.name, "description", flag.desc,
		                                       "vno_only", flag.vno_only ? 1 : 0, "on_flags", flag.on_flags,
		                                       "off_flags", flag.off_flags, "type", flag.type, "web_url",
		                                       flag_url(flag).c_str()));
	}
	json_object_set_new(root, "flags", flags);
}

} // namespace

// Returns a new reference that the caller must release. Keys come out in the order of the set
// calls, since write_flags_json dumps with JSON_PRESERVE_ORDER.
json_t* json_get_v1()
{
	json_t* root = json_object();
	json_add_common(root);
	json_object_set_new(root, "caps", json_pack("[s, s, s, s, s]", "OpenAL", "No D3D", "New Sound", "SDL", "Multijoy"));
	// No speech, display or sound-device enumeration is part of the engine yet: the lists are empty.
	json_object_set_new(root, "voices", json_array());
	json_object_set_new(root, "displays", json_array());
	// In the format, s:[] and s:{} build an empty array and an empty object and take no value, so
	// the last three arguments are keys alone.
	json_object_set_new(root, "openal", json_pack("{s:i, s:i, s:s, s:s, s:[], s:[], s:{}}", "version_major", 0, "version_minor", 0,
	                                              "default_playback", "", "default_capture", "", "playback_devices",
	                                              "capture_devices", "efx_support"));
	// Setting a key to null fails in jansson and would leave the key out, so a null joystick list
	// is sent as an empty array.
	json_t* joysticks = io::joystick::getJsonArray();
	json_object_set_new(root, "joysticks", joysticks != nullptr ? joysticks : json_array());
	json_object_set_new(root, "pref_path", json_string(os_get_config_path().c_str()));
	return root;
}

json_t* json_get_v2()
{
	json_t* root = json_object();
	json_add_common(root);
	json_object_set_new(root, "pref_path", json_string(os_get_config_path().c_str()));
	return root;
}

// A type other than Json_V1 gets the version 2 content. The tree stays alive until return, while
// text is a separate heap block that must be released with free, which accepts null. If dumping
// fails, the bridge gets an empty string and the result is false.
bool write_flags_json(flag_output_type type)
{
	json_ptr root(type == flag_output_type::Json_V1 ? json_get_v1() : json_get_v2());
	json_object_set_new(root.get(), "bootstrap_version", json_integer(1));
	char* text = json_dumps(root.get(), JSON_INDENT(4) | JSON_PRESERVE_ORDER);
	os_android_set_flags_string(text != nullptr ? text : "");
	const bool dumped = text != nullptr;
	free(text);
	return dumped;
}

void write_flags_file()
{
	// Room for 12 header bytes, 160 for the easy flags, 4 for the flag count, 344 per row and 1
	// capability byte: two rows give 12 + 160 + 4 + 688 + 1 = 865. The zero fill supplies the text
	// terminators and spare bytes, which are not written below.
	TQX_vector<unsigned char> data(12 + Easy_flag_size * 5 + 4 + Flag_size * Num_exe_params + 1, 0);
	unsigned char* at = data.data();
	put_int(at, static_cast<int>(Easy_flag_size));
	put_int(at + 4, static_cast<int>(Flag_size));
	put_int(at + 8, 5);
	at += 12;
	for (const char* name : Easy_flags) {
		put_text(at, Easy_flag_size, name);
		at += Easy_flag_size;
	}
	put_int(at, static_cast<int>(Num_exe_params));
	at += 4;
	for (size_t i = 0; i < Num_exe_params; ++i) {
		const auto& flag = exe_params[i];
		// The offsets repeat the layout of Flag by hand, so a change there must be made here too.
		// Bytes 61 to 63 stay zero and put the integers on 4-byte boundaries; the address starts
		// at 88 and ends at 88 + 256 = 344.
		put_text(at, 20, flag.name);
		put_text(at + 20, 40, flag.desc);
		at[60] = flag.vno_only ? 1 : 0;
		put_int(at + 64, flag.on_flags);
		put_int(at + 68, flag.off_flags);
		put_text(at + 72, 16, flag.type);
		put_text(at + 88, 256, flag_url(flag).c_str());
		at += Flag_size;
	}
	*at = static_cast<unsigned char>(Build_caps);

	FILE* fp = fopen("flags.lch", "wb");
	if (fp == nullptr) {
		os::dialogs::Message(os::dialogs::MESSAGEBOX_ERROR, "Error creating flag list for launcher");
		return;
	}
	fwrite(data.data(), 1, data.size(), fp);
	fclose(fp);
}

// Finds the spelling a mod path has on disk, for file systems that tell upper from lower case.
// With data/Maps on disk, DATA\maps first becomes DATA/maps; the walk then matches data, moves
// folder to ./data/, matches Maps there and returns data/Maps.
TQX_string get_real_mod_path(const char* mod)
{
	TQX_string name(mod);
	std::replace(name.begin(), name.end(), '\\', '/');
	struct stat info {};
	if (::stat(("./" + name).c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
		return name;
	}

	TQX_string result;
	TQX_string folder = "./";
	size_t pos = 0;
	while (pos < name.size()) {
		const size_t slash = name.find('/', pos);
		const TQX_string component = name.substr(pos, slash == TQX_string::npos ? TQX_string::npos : slash - pos);
		pos = slash == TQX_string::npos ? name.size() : slash + 1;

		DIR* dir = opendir(folder.c_str());
		if (dir == nullptr) {
			break;
		}
		// The first matching folder wins. readdir does not sort, so when two folders differ only
		// in case, which one is taken depends on the directory.
		while (const dirent* entry = readdir(dir)) {
			if (strcasecmp(entry->d_name, component.c_str()) != 0) {
				continue;
			}
			const TQX_string candidate = folder + entry->d_name;
			// A plain file of the same name is skipped and the search goes on. The check needs the
			// full candidate path, as d_name alone would be looked up in the working folder.
			if (::stat(candidate.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
				continue;
			}
			if (!result.empty()) {
				result += "/";
			}
			result += entry->d_name;
			// Descends by the name found on disk. That name has been copied by now, which matters
			// because closedir invalidates entry.
			folder = candidate + "/";
			break;
		}
		closedir(dir);
	}
	if (result.size() < name.size()) {
		result += name.substr(result.size());
	}
	return result;
}

// The old list must be null or come from new[], since it is released here; the new one belongs to
// the caller. A list without names becomes an empty string with length 0.
void handle_unix_modlist(char** modlist, size_t* len)
{
	TQX_vector<TQX_string> pieces;
	const TQX_string list(*modlist != nullptr ? *modlist : "");
	size_t start = 0;
	while (start <= list.size()) {
		const size_t comma = list.find(',', start);
		const TQX_string piece = list.substr(start, comma == TQX_string::npos ? TQX_string::npos : comma - start);
		// Doubled, leading and trailing commas give empty pieces, which are dropped: ,a,,b, yields
		// a and b.
		if (!piece.empty()) {
			pieces.push_back(get_real_mod_path(piece.c_str()));
		}
		if (comma == TQX_string::npos) {
			break;
		}
		start = comma + 1;
	}

	size_t total = 0;
	for (const auto& piece : pieces) {
		total += piece.size() + 1;
	}
	// The extra byte leaves two zeros at the end once the last comma has been overwritten: ab and
	// cde take 7 bytes in an 8-byte buffer, as ab,cde and two zeros.
	char* resolved = new char[total + 1]();
	size_t at = 0;
	for (const auto& piece : pieces) {
		memcpy(resolved + at, piece.data(), piece.size());
		at += piece.size();
		resolved[at++] = ',';
	}
	if (at > 0) {
		resolved[at - 1] = '\0';
	}
	// By now list and pieces hold their own copies of the text, so nothing still points into the
	// old buffer.
	delete[] *modlist;
	*modlist = resolved;
	*len = pieces.empty() ? 0 : total;
}

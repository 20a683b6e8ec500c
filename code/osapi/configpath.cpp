/*
 * Decides which folder holds the settings and turns a subpath into a full path below it.
 * os_get_config_path tries three roots in order: the current folder in portable mode, the legacy
 * folder below HOME, then the preferences folder. os_is_legacy_mode picks between the last two by
 * comparing the age of their files, and keeps its answer and the reason in file-level statics.
 * get_preferences_path can itself turn portable mode on when it finds no folder, so a lookup may
 * change the root that later calls use.
 */
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#include <SDL.h>

#include "cmdline/cmdline.h"
#include "osapi/configpath_testing.h"
#include "osapi/osapi.h"

const char* Osreg_user_dir_legacy = ".vt2_open";
const char* Osreg_config_file_name = "vt2_open.ini";
const char* Osapi_legacy_mode_reason = "";

namespace {

const char* const Pref_org_name = "Quorvel";
const char* const Pref_app_name = "VantorOpen";
const char* const Cmdline_file_subpath = "data/cmdline_vno.cfg";

TQX_string Preferences_path; // empty until found; always ends in "/"
TQX_string Legacy_user_dir;
bool Legacy_user_dir_computed = false;
bool legacyMode = false;
// Separate from legacyMode because false is also a valid decision; this tells a decided false from
// one not yet made.
bool checkedLegacyMode = false;
bool Pref_path_warning_shown = false;

bool file_exists(const TQX_string& path)
{
	FILE* fp = std::fopen(path.c_str(), "r");
	if (fp == nullptr) {
		return false;
	}
	std::fclose(fp);
	return true;
}

time_t file_modified_time(const TQX_string& path)
{
	struct stat st = {};
	if (stat(path.c_str(), &st) != 0) {
		// A file that can't be examined gets time 0, so it loses to a file with a positive time
		// without a special case.
		return 0;
	}
	return st.st_mtime;
}

TQX_string get_preferences_path()
{
	if (!Preferences_path.empty()) {
		return Preferences_path;
	}

	TQX_string path;
	const char* env = std::getenv("VNO_PREFERENCES_PATH");
	// A variable that is set but empty counts as unset, and SDL is asked instead.
	if (env != nullptr && *env != '\0') {
		path = env;
	} else {
		char* sdl_path = SDL_GetPrefPath(Pref_org_name, Pref_app_name);
		if (sdl_path != nullptr) {
			path = sdl_path;
			SDL_free(sdl_path);
		} else if (!Pref_path_warning_shown) {
			// Set before the report, so that a call made while the report is up does not raise a
			// second one.
			Pref_path_warning_shown = true;
			// Portable mode goes on before the report so the engine keeps working after it.
			Cmdline_portable_mode = true;
			ReleaseWarning(LOCATION,
			               "%s\n\nSDL and Windows are unable to get the preferred path for the reason above. "
			               "Installing VNO, its executables and DLLs in another non-protected folder may fix the "
			               "issue.\n\nYou may experience issues if you continue playing, and VNO may crash. Please "
			               "report this error if it persists.\n\nPlease report it on the project's issue tracker, "
			               "attaching the debug log.",
			               SDL_GetError());
		}
	}

	if (path.empty()) {
		Cmdline_portable_mode = true;
		// Preferences_path stays empty here, so the next call searches again; only a found path is
		// kept.
		return "./";
	}
	// Callers append a subpath directly: "/tmp/vno" becomes "/tmp/vno/", which then gives
	// "/tmp/vno/vt2_open.ini".
	if (path.back() != '/') {
		path += '/';
	}
	Preferences_path = path;
	return Preferences_path;
}

struct ConfigLocation {
	bool exists = false;
	time_t time = 0;
};

// The command-line file only contributes its time, never its existence.
ConfigLocation examine_location(const TQX_string& config_file, const TQX_string& cmdline_file)
{
	ConfigLocation loc;
	loc.exists = file_exists(config_file);
	if (loc.exists) {
		loc.time = file_modified_time(config_file);
	}
	// A config changed at 100 and a command-line file changed at 250 give 250. Without a config
	// the time may still be 250, but exists stays false and the caller then ignores the time.
	const time_t cmdline_time = file_modified_time(cmdline_file);
	if (cmdline_time > loc.time) {
		loc.time = cmdline_time;
	}
	return loc;
}

} // namespace

const TQX_string& os_get_legacy_user_dir()
{
	if (!Legacy_user_dir_computed) {
		// Without HOME the legacy folder is looked for below the current folder.
		const char* home = std::getenv("HOME");
		// Has no trailing slash, unlike the preferences path, so its users add "/" themselves:
		// HOME "/home/me" gives "/home/me/.vt2_open".
		Legacy_user_dir = TQX_string(home != nullptr && *home != '\0' ? home : ".") + "/" + Osreg_user_dir_legacy;
		Legacy_user_dir_computed = true;
	}
	return Legacy_user_dir;
}

bool os_is_legacy_mode()
{
	// The first answer holds until the reset for tests, so files written later can't move the
	// settings to another folder midway.
	if (checkedLegacyMode) {
		return legacyMode;
	}

	if (Cmdline_portable_mode) {
		legacyMode = false;
		Osapi_legacy_mode_reason = "Legacy mode disabled since portable mode was enabled.";
	} else {
		const TQX_string new_dir = get_preferences_path();
		const TQX_string& old_dir = os_get_legacy_user_dir();
		const ConfigLocation fresh =
		    examine_location(new_dir + Osreg_config_file_name, new_dir + Cmdline_file_subpath);
		const ConfigLocation old = examine_location(old_dir + "/" + Osreg_config_file_name,
		                                            old_dir + "/" + Cmdline_file_subpath);

		if (fresh.exists && old.exists) {
			// A tie goes to the new folder: new 100 and old 200 enable legacy mode, 200 and 200
			// don't.
			legacyMode = fresh.time < old.time;
			Osapi_legacy_mode_reason =
			    legacyMode ? "Legacy mode enabled since the old config location was used more recently than the new "
			                 "location."
			               : "Legacy mode disabled since the new config location was used more recently than the old "
			                 "location.";
		} else if (fresh.exists) {
			legacyMode = false;
			Osapi_legacy_mode_reason = "Legacy mode disabled since the old config does not exist while the new config "
			                           "exists.";
		} else if (old.exists) {
			legacyMode = true;
			Osapi_legacy_mode_reason = "Legacy mode enabled since the old config exists while the new config does not "
			                           "exist.";
		} else {
			legacyMode = false;
			Osapi_legacy_mode_reason = "Legacy mode disabled since no existing config was detected.";
		}

		if (legacyMode) {
			std::fprintf(stderr,
			             "VNO is running in legacy config mode. Please either update your launcher or copy the "
			             "configuration and pilot files to '%s' for better future compatibility.\n",
			             new_dir.c_str());
		}
	}

	checkedLegacyMode = true;
	return legacyMode;
}

const char* os_get_legacy_reason()
{
	// Empty until os_is_legacy_mode has decided; it points to a string literal, so the caller must
	// not free it.
	return Osapi_legacy_mode_reason;
}

TQX_string os_get_config_path(const TQX_string& subpath)
{
	// The platform's separator is "/", so the subpath needs no conversion.
	if (Cmdline_portable_mode) {
		return "./" + subpath;
	}
	if (os_is_legacy_mode()) {
		return os_get_legacy_user_dir() + "/" + subpath;
	}
	return get_preferences_path() + subpath;
}

void os_config_path_reset_for_tests()
{
	// Cmdline_portable_mode is not restored here, although a failed folder search sets it; a test
	// that ran into that has to restore it itself.
	Preferences_path.clear();
	Legacy_user_dir.clear();
	Legacy_user_dir_computed = false;
	legacyMode = false;
	checkedLegacyMode = false;
	Pref_path_warning_shown = false;
	Osapi_legacy_mode_reason = "";
}

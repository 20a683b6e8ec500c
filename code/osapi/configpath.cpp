// Provisional: the user folder until the folder decision (portable, legacy, preferences) lands.
#include <cstdlib>

#include "cmdline/cmdline.h"
#include "osapi/osapi.h"

TQX_string os_get_config_path(const TQX_string& subpath)
{
	if (Cmdline_portable_mode) {
		return "./" + subpath;
	}
	static const TQX_string base = [] {
		char* pref = SDL_GetPrefPath("Quorvel", "VantorOpen");
		TQX_string path = pref != nullptr ? pref : "./";
		SDL_free(pref);
		return path;
	}();
	return base + subpath;
}

bool os_is_legacy_mode()
{
	return false;
}

const char* os_get_legacy_reason()
{
	return "";
}


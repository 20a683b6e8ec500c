// Provisional: the user folder until the folder decision (portable, legacy, preferences) lands.
#include <cstdlib>

#include "osapi/osapi.h"

TQX_string os_get_config_path(const TQX_string& subpath)
{
	const char* home = std::getenv("HOME");
	TQX_string base = home ? TQX_string(home) + "/.local/share/Quorvel/Vantor2/" : TQX_string("./");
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


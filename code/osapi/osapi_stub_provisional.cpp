// Provisional: replaced by the OS layer.
#include "osapi/osapi.h"

#include <cstdlib>

const char* Osreg_company_name = "Quorvel";
const char* Osreg_class_name = "Vantor2Class";
const char* Osreg_app_name = "Vantor2";
const char* Osreg_title = "Vantor 2";
int Os_inited = 0;

TQX_string os_get_config_path(const TQX_string& subpath)
{
	// Without HOME the path becomes relative to the current folder. Both bases end in a slash, so
	// the subpath is appended as it is: "data/a.ini" gives "./data/a.ini" in that case. The folder
	// itself is not created here.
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

void debug_int3(const char*, int) {}

void os_init(const char*, const char*, const char*) {}
void os_poll() {}
void os_cleanup() {}
namespace crashdump {
void installCrashHandler() {}
}

// Provisional: replaced by the OS layer.
#include "osapi/osapi.h"


const char* Osreg_company_name = "Quorvel";
const char* Osreg_class_name = "Vantor2Class";
const char* Osreg_app_name = "Vantor2";
const char* Osreg_title = "Vantor 2";
int Os_inited = 0;

void debug_int3(const char*, int) {}

void os_init(const char*, const char*, const char*) {}
void os_poll() {}
void os_cleanup() {}
namespace crashdump {
void installCrashHandler() {}
}

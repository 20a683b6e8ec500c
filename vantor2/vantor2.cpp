// The engine's start function. Until the game shell arrives it runs the platform layer that is
// built: log filters, the debug log, the OS layer and one pass of the event pump, then shuts down.
#include "globalincs/pstypes.h"
#include "osapi/osapi.h"

extern "C" __attribute__((visibility("default"))) int SDL_main(int argc, char* argv[])
{
	(void)argc;
	(void)argv;
	crashdump::installCrashHandler();

	load_filter_info();
	outwnd_init();
	os_init(Osreg_class_name, Osreg_title, Osreg_app_name);

	os_poll();

	os_cleanup();
	return 0;
}

extern "C" __attribute__((visibility("default"))) int android_main(int argc, char* argv[])
{
	return SDL_main(argc, argv);
}

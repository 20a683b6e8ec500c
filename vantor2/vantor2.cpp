#include "vantor2/vantor2.h"

#include <SDL.h>
#include <imgui.h>
#include <climits>
#include <ctime>
#include <unistd.h>

#include "cmdline/cmdline.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/pstypes.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "mod_table/mod_table.h"
#include "osapi/osapi.h"
#include "osapi/osregistry.h"
#include "tracing/tracing.h"

#ifndef GM_STANDALONE_SERVER
#define GM_STANDALONE_SERVER (1 << 8)
#endif

namespace {
const char* Exe_name = nullptr;
bool Shutdown_done = false;
} // namespace

const char* vantor2_version_string()
{
	return "0.1.0";
}

const char* get_exe_name(const char* argv0)
{
	if (Exe_name == nullptr && argv0 != nullptr) {
		const char* slash = strrchr(argv0 + 1, '/');
		Exe_name = (slash != nullptr && *argv0 != '\0') ? slash + 1 : argv0;
	}
	return Exe_name ? Exe_name : "";
}

const char* get_cpu_type()
{
	if (SDL_HasNEON() || SDL_HasARMSIMD()) {
		return "ARM";
	}
	if (SDL_HasSSE() || SDL_HasAVX()) {
		return "x86";
	}
	return "<unknown>";
}

void game_init()
{
	srand(static_cast<unsigned>(time(nullptr)));
	if (ImGui::GetCurrentContext() == nullptr) {
		ImGui::CreateContext();
	}

	load_filter_info();
	outwnd_init();

	if (Is_standalone) {
		nprintf(("Network", "Standalone running\n"));
	}
	mprintf(("Platform: %s\n", SDL_GetPlatform()));
	mprintf(("CPU: %s, %d logical cores\n", get_cpu_type(), SDL_GetCPUCount()));
	mprintf(("Memory: %d MiB\n", SDL_GetSystemRAM()));
	mprintf(("Build: %s, %zu-bit, %s-endian\n", get_exe_name(nullptr), sizeof(void*) * 8, "little"));

	os_init(Osreg_class_name, Osreg_title, Osreg_app_name);
	mprintf(("Vantor Open version: %s\n", vantor2_version_string()));
	cmdline_debug_print_cmdline();

	char cwd[MAX_PATH_LEN] = {};
	if (getcwd(cwd, sizeof(cwd) - 1) == nullptr) {
		cwd[0] = '\0';
	}

	if (!Is_standalone) {
		if (!gr_init(nullptr, GraphicsAPI::Stub, -1, -1, -1)) {
			os::dialogs::Message(os::dialogs::MESSAGEBOX_ERROR, "Error initializing graphics!");
			exit(1);
		}
	}

	gameseq_init();
}

void game_shutdown()
{
	if (Shutdown_done) {
		return;
	}
	Shutdown_done = true;

	if (!(Game_mode & GM_STANDALONE_SERVER)) {
		gr_clear();
		gr_flip(true);
	}

	gr_close();
	if (ImGui::GetCurrentContext() != nullptr) {
		ImGui::DestroyContext();
	}
	os_cleanup();
	delete[] Cmdline_mod;
	Cmdline_mod = nullptr;
}

void game_main_loop()
{
	for (;;) {
		os_poll();
		const int state = gameseq_process_events();
		if (state == GS_STATE_QUIT_GAME) {
			break;
		}
		tracing::process_events();
	}
}

int game_main(int argc, char** argv)
{
	if (!parse_cmdline(argc, argv)) {
		return 1;
	}
	get_exe_name(argv[0]);

	game_init();

	if (Is_standalone) {
		// The network layer is not part of the engine yet, so a headless server cannot serve.
		mprintf(("Failed to initialize networking! Aborting...\n"));
		game_shutdown();
		return 1;
	}
	mprintf(("Headtracking is not enabled...\n"));

	if (Cmdline_spew_qmf_info || Cmdline_verify_qps) {
		game_shutdown();
		return 0;
	}

	gameseq_post_event(Is_standalone ? GS_EVENT_STANDALONE_MAIN : GS_EVENT_GAME_INIT);
	game_main_loop();
	game_shutdown();
	return 0;
}

extern "C" __attribute__((visibility("default"))) int SDL_main(int argc, char* argv[])
{
	Assertion(argc > 0, "argc > 0");
	SDL_SetHint("SDL_APP_NAME", "Vantor Open");
	crashdump::installCrashHandler();
	return game_main(argc, argv);
}

extern "C" __attribute__((visibility("default"))) int android_main(int argc, char* argv[])
{
	return SDL_main(argc, argv);
}

/*
 * Takes the process from its entry points through start-up and the main loop to shutdown.
 * game_main parses the command line, sets up the mod, initialises the game, posts the first event
 * and loops until the quit state is reached. Failures before game_init return at once; later exits
 * in game_main go through game_shutdown. Shutdown_done is cleared for each run, so the process can
 * start the game more than once.
 */
#include "vantor2/vantor2.h"

#include <SDL.h>
#include <imgui.h>
#include <climits>
#include <string>
#include <ctime>
#include <unistd.h>

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "cfile/mod_bootstrap.h"
#include "cmdline/cmdline.h"
#include "controlconfig/controlsconfig.h"
#include "cutscene/movie.h"
#include "decals/decals.h"
#include "events/events.h"
#include "fireball/fireballs.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/eventmusic.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/pstypes.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/material/batching.h"
#include "headtracking/headtracking.h"
#include "hud/hud.h"
#include "io/cursor.h"
#include "io/joy.h"
#include "localization/localize.h"
#include "menuui/mainhallmenu.h"
#include "menuui/playermenu.h"
#include "menuui/trainingmenu.h"
#include "mission/missioncampaign.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "network/cvnet2.h"
#include "network/multi.h"
#include "network/stand_gui.h"
#include "object/object.h"
#include "osapi/osapi.h"
#include "osapi/osregistry.h"
#include "osapi/outwnd.h"
#include "parse/generic_log.h"
#include "parse/sexp.h"
#include "particle/ParticleManager.h"
#include "particle/particle.h"
#include "pilotfile/pilotfile.h"
#include "playerman/player.h"
#include "scripting/global_hooks.h"
#include "scripting/scripting.h"
#include "ship/ship.h"
#include "ship/ship_frame.h"
#include "sound/audiostr.h"
#include "sound/sound.h"
#include "sound/speech.h"
#include "starfield/starfield.h"
#include "stats/scoring.h"
#include "tqxui/tqxui.h"
#include "tracing/tracing.h"
#include "utils/threading.h"
#include "weapon/weapon.h"
#include "weapon/weapon_frame.h"

#ifndef GM_STANDALONE_SERVER
#define GM_STANDALONE_SERVER (1 << 8)
#endif

// Set by the level load when a run without a player cannot start the mission it was given.
extern int Game_exit_code;

namespace {
std::string Exe_name;
bool Exe_name_set = false;
bool Shutdown_done = false;
} // namespace

const char* vantor2_version_string()
{
	return "0.1.0";
}

// The first non-null path is kept and later arguments are ignored; before that the result is
// empty. "/data/bin/game" gives "game", while "/game" stays whole because the search starts at the
// second character.
const char* get_exe_name(const char* argv0)
{
	if (!Exe_name_set && argv0 != nullptr) {
		// An empty path has no second character to search from.
		const char* slash = *argv0 != '\0' ? strrchr(argv0 + 1, '/') : nullptr;
		// A copy: the argument list may be gone before the last caller asks (a second run in one process).
		Exe_name = slash != nullptr ? slash + 1 : argv0;
		Exe_name_set = true;
	}
	return Exe_name.c_str();
}

const char* get_cpu_type()
{
	// Judged by the SIMD support SDL finds at run time, so a processor without any of these sets
	// is reported as unknown.
	if (SDL_HasNEON() || SDL_HasARMSIMD()) {
		return "ARM";
	}
	if (SDL_HasSSE() || SDL_HasAVX()) {
		return "x86";
	}
	return "<unknown>";
}

void game_shutdown()
{
	if (Shutdown_done) {
		return;
	}
	// Set before the teardown starts, so a nested call from one of the steps below returns at
	// once.
	Shutdown_done = true;

	events::EngineShutdown();
	headtracking::shutdown();
	vtspeech_deinit();

	if (!(Game_mode & GM_STANDALONE_SERVER)) {
		gr_reset_clip();
		gr_clear();
		gr_flip(true);
		// The pilot is saved ahead of the closing calls below, while the game's data is still
		// loaded.
		if (Player != nullptr && !Is_standalone) {
			Pilot.save_player(nullptr);
			Pilot.save_savefile();
		}
	}

	particle::ParticleManager::shutdown();
	batching_shutdown();
	multi_unload_common_icons();
	hud_close();
	fireball_close();
	particle::close();
	weapon_close();
	ship_close();
	decals::shutdown();
	io::mouse::CursorManager::shutdown();
	mission_campaign_clear();
	mission_parse_close();
	multi_voice_close();
	multi_log_close();
	logfile_close(LOGFILE_EVENT_LOG);
	scoring_close();
	stars_close();
	main_hall_close();
	training_menu_close();
	sexp_shutdown();
	tqxui::shutdown_scripting();
	Script_system.Clear();
	tqxui::shutdown();
	control_config_common_close();
	io::joystick::shutdown();
	audiostream_close();
	snd_close();
	event_music_close();
	gamesnd_close();
	cvnet_close();
	obj_shutdown();
	// Models and bitmaps are released while the graphics system is still open; gr_close follows
	// them.
	model_free_all();
	bm_unload_all();
	tracing::shutdown();
	outwnd_debug_window_deinit();
	gr_close();

	if (Is_standalone) {
		std_deinit_standalone();
	}

	// The SDL graphics operations look for this context to stop their back ends, so it must
	// outlive them.
	if (ImGui::GetCurrentContext() != nullptr) {
		ImGui::DestroyContext();
	}

	os_cleanup();
	cfile_close();
	// The null assignment keeps a later run in the same process from freeing this string twice.
	delete[] Cmdline_mod;
	Cmdline_mod = nullptr;
	lcl_close();
	threading::shut_down_task_pool();
}

void game_main_loop()
{
	for (;;) {
		os_poll();
		events::EngineUpdate();
		const int state = gameseq_process_events();
		// Quitting leaves the loop before the tracing step, so the last pass does not process its
		// trace events.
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
	if (!mod_bootstrap_init_from_cmdline(nullptr)) {
		return 1;
	}
	get_exe_name(argv[0]);

	// Each start is closed by exactly one shutdown, whichever exit path is taken.
	Shutdown_done = false;
	Game_exit_code = 0;
	game_init();

	// A standalone server is useless without a network, so this ends the run with code 1; missing
	// head tracking below is only logged.
	if (Is_standalone && !cvnet_is_active()) {
		ml_string("Failed to initialize networking! Aborting...", 1);
		game_shutdown();
		return 1;
	}
	if (!Is_standalone && !headtracking::init()) {
		mprintf(("Headtracking is not enabled...\n"));
	}

	// Game time stands still through the dumps and the intro movie, and the matching start below
	// keeps their duration out of the first frame.
	game_stop_time(false);

	if (Cmdline_spew_qmf_info) {
		game_spew_qmf_info();
		game_shutdown();
		return 0;
	}
	if (Cmdline_verify_qps) {
		cfile_spew_pack_file_crcs();
		game_shutdown();
		return 0;
	}
	// Unlike the two dumps above, this one does not end the run.
	if (Cmdline_output_sexp_info) {
		output_sexps("sexps.html");
	}

	// A listening script alone decides; the setting counts only when none listens.
	bool skip_intro = Disable_intro_movie;
	const auto& intro_hook = scripting::hooks::OnIntroAboutToPlay;
	if (intro_hook->isActive()) {
		// The override is asked before the hook runs, so the script's answer is settled by then.
		skip_intro = intro_hook->isOverride({});
		intro_hook->run();
	}
	if (!Is_standalone && !skip_intro && !player_select_auto_select_requested()) {
		movie::play("intro.mve", false);
	}

	game_start_time(false);

	// This first event decides the path of the run: the server's main state or the normal game
	// start.
	gameseq_post_event(Is_standalone ? GS_EVENT_STANDALONE_MAIN : GS_EVENT_GAME_INIT);
	game_main_loop();
	game_shutdown();
	return Game_exit_code;
}

// SDL's Android activity finds this function by name in the shared library, hence the C linkage
// and the default visibility.
extern "C" __attribute__((visibility("default"))) int SDL_main(int argc, char* argv[])
{
	Assertion(argc > 0, "argc > 0");
	SDL_SetHint("SDL_APP_NAME", "Vantor Open");
	// Installed before game_main so that crashes during start-up are caught too.
	crashdump::installCrashHandler();
	return game_main(argc, argv);
}

// A second exported name for the same start, with the arguments passed on unchanged.
extern "C" __attribute__((visibility("default"))) int android_main(int argc, char* argv[])
{
	return SDL_main(argc, argv);
}

#include <SDL.h>

#include "cmdline/cmdline.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/eventmusic.h"
#include "globalincs/pstypes.h"
#include "globalincs/systemvars.h"
#include "globalincs/version.h"
#include "osapi/osapi.h"
#include "hud/hud.h"
#include "localization/localize.h"
#include "mission/missiongoals.h"
#include "mission/missionload.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "object/objectsnd.h"
#include "parse/parselo.h"
#include "particle/particle.h"
#include "playerman/playercontrol.h"
#include "popup/popup.h"
#include "scripting/global_hooks.h"
#include "ship/ship_frame.h"
#include "sound/sound_frame.h"
#include "starfield/supernova.h"
#include "nebula/neblightning.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon_frame.h"

char Game_current_mission_filename[32] = "";
int Game_loading_callback_inited = 0;

namespace {
constexpr int Estimated_load_steps = 719;
} // namespace

void game_level_init()
{
	game_busy("** starting game_level_init() **");
	const Uint64 start_seconds = SDL_GetTicks64() / 1000;

	Framecount = 0;
	game_time_level_init();
	obj_init();

	weapon_level_init();
	ship_level_init();
	particle::init();
	mission_init_goals();
	messages_init();
	obj_snd_level_init();
	obj_reset_colliders();

	Pre_player_entry = true;
	Entry_delay_time = 0;

	supernova_level_init();
	dogfight_blown = 0;
	nebl_level_init();

	mprintf(("Game_level_init took %ld seconds\n", static_cast<long>(SDL_GetTicks64() / 1000 - start_seconds)));
}

void game_post_level_init()
{
	HUD_init();
	vantor_mission_load_stuff();
	if (scripting::hooks::OnMissionStart->isActive()) {
		Game_mode |= GM_IN_MISSION;
		scripting::hooks::OnMissionStart->run(scripting::hook_param_list(
			scripting::hook_param("Player", 'i', Player_obj != nullptr ? OBJ_INDEX(Player_obj) : -1)));
		Game_mode &= ~GM_IN_MISSION;
	}
}

void vantor_mission_load_stuff()
{
	if (Game_mode & GM_STANDALONE_SERVER) {
		obj_merge_created_list();
		level_page_in();
		return;
	}
	mprintf(("=================== STARTING LEVEL DATA LOAD ==================\n"));
	game_busy("** setting up event music **");
	event_music_level_start(-1);
	obj_merge_created_list();
	if (!(Game_mode & GM_MULTIPLAYER)) {
		game_busy("** fixing up player/ai stuff **");
		mission_parse_fixup_players();
	}
	level_page_in();
	game_busy("** finished with level_page_in() **");
	if (Game_loading_callback_inited) {
		game_loading_callback_close();
	}
}

void level_page_in()
{
	mprintf(("Ending level bitmap paging...\n"));
}

// The loading screen draws nothing until bitmaps and animations exist; it keeps the busy service
// and the network step going through the load.
void game_loading_callback_init()
{
	Assertion(Game_loading_callback_inited == 0, "Game_loading_callback_inited==0");
	Game_loading_callback_inited = 1;
	game_busy_callback(game_loading_callback, Estimated_load_steps + 1);
}

void game_loading_callback(int)
{
	game_do_networking();
	Assertion(Game_loading_callback_inited == 1, "Game_loading_callback_inited==1");
	os_defer_events_on_load_screen();
}

void game_loading_callback_close()
{
	Assertion(Game_loading_callback_inited == 1, "Game_loading_callback_inited==1");
	game_loading_callback(Estimated_load_steps);
	const int real_count = game_busy_callback(nullptr);
	Game_loading_callback_inited = 0;
	mprintf(("=================== ENDING LOAD ================\n"));
	mprintf(("Real count = %d,  Estimated count = %d\n", real_count, Estimated_load_steps));
	mprintf(("================================================\n"));
	if (scripting::hooks::OnLoadComplete->isActive()) {
		scripting::hooks::OnLoadComplete->run();
	}
}

bool game_start_mission()
{
	mprintf(("=================== STARTING LEVEL LOAD ==================\n"));
	const Uint64 start_ms = SDL_GetTicks64();

	get_mission_info(Game_current_mission_filename, &The_mission);
	if (!(Game_mode & GM_STANDALONE_SERVER)) {
		game_loading_callback_init();
	}
	game_level_init();

	game_busy("** starting mission_load() **");
	const bool loaded = mission_load(Game_current_mission_filename);
	stop_parse();

	if (loaded) {
		game_busy("** starting game_post_level_init() **");
		game_post_level_init();
		mprintf(("Level load took %f seconds.\n", static_cast<double>(SDL_GetTicks64() - start_ms) / 1000.0));
		return true;
	}

	if (Game_mode & GM_MULTIPLAYER) {
		multi_quit_game(false, -1, 3);
	} else {
		if (gameversion::check_at_least(The_mission.required_vno_version)) {
			popup(0, 1, XSTR("&Ok", 503), XSTR("Attempt to load the mission failed", 169));
		} else {
			char text[256];
			snprintf(text, sizeof(text), XSTR("This mission requires VNO version %s", 1671),
			         gameversion::format_version(The_mission.required_vno_version).c_str());
			popup(0, 1, XSTR("&Ok", 503), text);
		}
		gameseq_post_event(GS_EVENT_MAIN_MENU);
	}
	if (!(Game_mode & GM_STANDALONE_SERVER) && Game_loading_callback_inited) {
		game_loading_callback_close();
	}
	game_level_close();
	return false;
}

void game_level_close()
{
	using namespace scripting::hooks;
	if (OnMissionAboutToEnd->isActive()) {
		OnMissionAboutToEnd->run();
	}
	if (OnMissionEnd->isActive() && OnMissionEnd->isOverride({})) {
		Error(LOCATION, "Scripting Mission End override is not fully supported yet.");
	} else {
		obj_delete_all();
		obj_reset_colliders();
		event_music_level_close();
		game_stop_looped_sounds();
		snd_stop_all();
		obj_snd_level_close();
		message_mission_shutdown();
		weapon_close();
		photo_mode_set_active(false);
		particle::close();
		ship_close();
		set_time_compression(1.0f, 0.0f);
		lock_time_compression(false);
		game_time_level_close();
	}
	if (OnMissionEnd->isActive()) {
		OnMissionEnd->run();
	}
}

void vantor_stop_mission()
{
	game_level_close();
	Game_mode &= ~GM_IN_MISSION;
}

void game_stop_looped_sounds()
{
	hud_stop_looped_locking_sounds();
	obj_snd_stop_all();
}

void game_maybe_update_sound_environment() {}

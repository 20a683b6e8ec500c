#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "bmpman/bmpman.h"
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
#include "sound/sound.h"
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

namespace {
generic_anim Game_loading_ani;
int Game_loading_frame = -1; // highest animation frame shown in this load; never goes back
} // namespace

// Drawing waits for the 2D layer's bitmap calls; the animation, its frame and the progress hook
// already follow the load.
void game_loading_callback_init()
{
	Assertion(Game_loading_callback_inited == 0, "Game_loading_callback_inited==0");

	generic_anim_init(&Game_loading_ani, "Loading");
	Game_loading_ani.first_frame = bm_load_animation(Game_loading_ani.filename, &Game_loading_ani.num_frames);
	if (Game_loading_ani.first_frame < 0 || Game_loading_ani.num_frames <= 0) {
		// A missing animation would make the busy step a division by zero: load without one.
		mprintf(("Load Screen animation %s not found, or corrupted. Needs to be an animation with at least 1 frame.\n",
		         Game_loading_ani.filename));
		Game_loading_ani.first_frame = -1;
		Game_loading_ani.num_frames = 0;
	}

	Game_loading_callback_inited = 1;
	Game_loading_frame = -1;
	const int step = Game_loading_ani.num_frames > 0 ? Estimated_load_steps / Game_loading_ani.num_frames + 1
	                                                 : Estimated_load_steps + 1;
	game_busy_callback(game_loading_callback, step);
}

int game_loading_callback_frame()
{
	return Game_loading_frame;
}

void game_loading_callback(int count)
{
	game_do_networking();
	Assertion(Game_loading_callback_inited == 1, "Game_loading_callback_inited==1");

	if (Game_loading_ani.num_frames > 0) {
		int frame = bm_get_anim_frame(Game_loading_ani.first_frame, static_cast<float>(count),
		                              static_cast<float>(Estimated_load_steps), false);
		if (Game_loading_ani.num_frames > 1 && frame < Game_loading_ani.num_frames - 1) {
			++frame;
		}
		Game_loading_frame = std::max(Game_loading_frame, frame);
	}

	if (scripting::hooks::OnLoadScreen->isActive()) {
		const float progress = std::clamp(static_cast<float>(count) / static_cast<float>(Estimated_load_steps), 0.0f, 1.0f);
		scripting::hooks::OnLoadScreen->run(scripting::hook_param_list(scripting::hook_param("Progress", 'f', static_cast<double>(progress))));
	}
	os_defer_events_on_load_screen();
}

void game_loading_callback_close()
{
	Assertion(Game_loading_callback_inited == 1, "Game_loading_callback_inited==1");
	game_loading_callback(Estimated_load_steps);
	const int real_count = game_busy_callback(nullptr);
	Game_loading_callback_inited = 0;
	if (Game_loading_ani.first_frame >= 0) {
		bm_release(Game_loading_ani.first_frame);
	}
	generic_anim_init(&Game_loading_ani);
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

vt_builtin_mission Game_builtin_mission_list[MAX_BUILTIN_MISSIONS] = {};
int Game_builtin_mission_count = 0;

vt_builtin_mission* game_find_builtin_mission(const char* filename)
{
	if (filename == nullptr) {
		return nullptr;
	}
	const int count = std::min(Game_builtin_mission_count, MAX_BUILTIN_MISSIONS);
	for (int i = 0; i < count; ++i) {
		if (!stricmp(Game_builtin_mission_list[i].filename, filename)) {
			return &Game_builtin_mission_list[i];
		}
	}
	return nullptr;
}

void game_format_time(fix m_time, char* time_str)
{
	const float total = static_cast<float>(m_time) / 65536.0f;
	const int hours = static_cast<int>(total / 3600.0f);
	const int remaining = static_cast<int>(hours > 0 ? total - static_cast<float>(hours) * 3600.0f : total);
	const int minutes = remaining / 60;
	const int seconds = remaining % 60;

	char part[16];
	time_str[0] = '\0';
	if (hours > 0) {
		snprintf(part, sizeof(part), XSTR("%d:", 201), hours);
		strcat(time_str, part);
		if (minutes < 10) {
			strcat(time_str, "0");
		}
	}
	snprintf(part, sizeof(part), XSTR("%d:", 201), minutes);
	strcat(time_str, part);
	if (seconds < 10) {
		strcat(time_str, "0");
	}
	snprintf(part, sizeof(part), "%d", seconds);
	strcat(time_str, part);
}

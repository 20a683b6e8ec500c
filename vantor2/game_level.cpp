/*
 * Loads a mission, shows progress meanwhile, and tears the mission down again. game_start_mission
 * reads the mission's info, opens the loading screen, resets the per-level state, loads the
 * mission and then runs the post-load steps, where data is paged in and the loading screen closes.
 * On failure it reports the problem, closes what is still open and returns false. The busy layer
 * drives game_loading_callback during the load, which shares the background, animation and frame
 * number with its init and close functions. Looped ambient sounds, the lookup of built-in missions
 * and time formatting are handled here too.
 */
#include <SDL.h>
#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "bmpman/bmpman.h"
#include "ai/ai.h"
#include "anim/animplay.h"
#include "asteroid/asteroid.h"
#include "autopilot/autopilot.h"
#include "camera/camera.h"
#include "controlconfig/controlsconfig.h"
#include "debris/debris.h"
#include "decals/decals.h"
#include "fireball/fireballs.h"
#include "gamesnd/gamesnd.h"
#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "io/cursor.h"
#include "io/key.h"
#include "jumpnode/jumpnode.h"
#include "math/staticrand.h"
#include "mission/missionbriefcommon.h"
#include "mission/missioncampaign.h"
#include "missionui/missionscreencommon.h"
#include "missionui/redalert.h"
#include "model/animation/modelanimation.h"
#include "model/model.h"
#include "nebula/neb.h"
#include "object/waypoint.h"
#include "observer/observer.h"
#include "parse/sexp.h"
#include "pilotfile/pilotfile.h"
#include "playerman/player.h"
#include "prop/prop.h"
#include "sound/audiostr.h"
#include "starfield/starfield.h"
#include "stats/scoring.h"
#include "tracing/tracing.h"
#include "utils/Random.h"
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
#include "mission/missionlog.h"
#include "mission/missionload.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "object/objectsnd.h"
#include "parse/parselo.h"
#include "particle/ParticleManager.h"
#include "particle/particle.h"
#include "playerman/playercontrol.h"
#include "popup/popup.h"
#include "render/3d.h"
#include "scripting/global_hooks.h"
#include "scripting/scripting.h"
#include "ship/ship_frame.h"
#include "sound/sound.h"
#include "starfield/supernova.h"
#include "nebula/neblightning.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon_frame.h"

// Holds at most 31 characters and the terminator. game_init empties it, and it must name the
// mission before game_start_mission runs.
char Game_current_mission_filename[32] = "";
// What game_main returns: non-zero once a run without a player could not start its mission.
int Game_exit_code = 0;
// Both load times are differences of whole seconds. A step from 1900 ms to 2100 ms counts as 2 - 1
// = 1 second, although it took 0.2.
float load_gl_init = 0.0f;
float load_post_level_init = 0.0f;
// 1 from game_loading_callback_init to game_loading_callback_close, otherwise 0. The init, draw
// and close functions assert the state they expect, so the calls must come in pairs.
int Game_loading_callback_inited = 0;

namespace {
// Number of busy steps a load is expected to take. Progress is measured against it, and
// game_loading_callback_close logs it beside the real count so that it can be adjusted.
constexpr int Estimated_load_steps = 719;
} // namespace

// Puts the per-level state of the subsystems back to its starting point. It must run before
// mission_load, which fills that state with the mission's objects; game_level_close is the
// counterpart that clears up afterwards.
void game_level_init()
{
	game_busy("** starting game_level_init() **");
	const Uint64 start_seconds = SDL_GetTicks64() / 1000;

	if (Game_mode & GM_MULTIPLAYER) {
		// Seeding from Netgame.security lets machines that share this value draw the same
		// sequence. In single player a given seed is applied again for each level, so a restarted
		// mission begins with the same numbers; without one the generator just runs on.
		util::Random::seed(static_cast<unsigned int>(Netgame.security));
		init_semirand();
	} else if (Cmdline_reuse_rng_seed) {
		util::Random::seed(Cmdline_rng_seed);
	}

	Framecount = 0;
	game_reset_view_clip();
	game_reset_shade_frame();

	Key_normal_game = (Game_mode & GM_NORMAL) ? 1 : 0;
	Cheats_enabled = 0;
	CheatUsed.clear();
	// An invalid timestamp together with the cleared flags and zero intensity means no shudder
	// carries over from the last level.
	Game_shudder_time = TIMESTAMP::invalid();
	Game_shudder_perpetual = false;
	Game_shudder_everywhere = false;
	Game_shudder_total = 0;
	Game_shudder_intensity = 0.0f;
	Perspective_locked = false;
	Slew_locked = false;
	game_set_photo_mode_allowed(true);
	batch_reset();

	game_time_level_init();
	Multi_ping_timestamp = UI_TIMESTAMP::invalid();

	obj_init();
	// A standalone server drops its models here. Other modes open the model and bitmap paging
	// passes instead, which level_page_in closes under the same condition.
	if (Game_mode & GM_STANDALONE_SERVER) {
		model_free_all();
	} else {
		model_page_in_start();
		mprintf(("Beginning level bitmap paging...\n"));
		bm_page_in_start();
	}

	mission_brief_common_init();
	weapon_level_init();
	NavSystem_Init();
	ai_level_init();
	props_level_init();
	multi_init_oo_and_ship_tracker();
	ship_level_init();
	player_level_init();
	shipfx_flash_init();
	game_flash_reset();
	particle::init();
	fireball_init();
	debris_init();
	shield_hit_init();
	mission_goals_and_events_init();
	mission_log_init();
	messages_init();
	obj_snd_level_init();
	anim_level_init();
	shockwave_level_init();
	afterburner_level_init();
	// Player may still be null here, and then there are no stats to reset.
	if (Player != nullptr) {
		scoring_level_init(&Player->stats);
	}
	key_level_init();
	asteroid_level_init();
	control_config_clear_used_status();
	collide_ship_ship_sounds_init();

	Pre_player_entry = true;
	Entry_delay_time = 0;

	observer_init();
	flak_level_init();
	ct_level_init();
	awacs_level_init();
	beam_level_init();
	ssm_level_init();
	supernova_level_init();
	cam_init();
	snd_aav_init();
	dogfight_blown = 0;
	shipfx_engine_wash_level_init();
	stars_pre_level_init(true);
	neb2_level_init();
	nebl_level_init();

	Last_view_target = nullptr;
	Campaign_ending_via_supernova = 0;

	mprintf(("Game_level_init took %ld seconds\n", static_cast<long>(SDL_GetTicks64() / 1000 - start_seconds)));

	// Runs after player_level_init, so the flag is set on the player state that the reset has left
	// behind.
	if ((Game_mode & GM_MULTIPLAYER) && Player != nullptr) {
		Player->flags |= PLAYER_FLAGS_IS_MULTI;
		init_multiplayer_stats();
	}
}

// Finishes what depends on the loaded mission, such as ambient light, fog and asteroids, then
// pages in the data and tells scripts that the mission starts. It reads The_mission, so it may run
// only after mission_load has succeeded.
void game_post_level_init()
{
	tracing::complete::ScopedCompleteEvent trace_scope(tracing::LoadPostMissionLoad);

	gr_reset_temporal_history();
	HUD_init();
	hud_setup_escort_list(1);
	mission_hotkey_set_defaults(true);
	stars_post_level_init();
	neb2_post_level_init(The_mission.flags[Mission::Mission_Flags::Neb2_fog_color_override]);

	decals::initializeMission();
	game_event_debug_init();
	training_mission_init();

	Asteroids_enabled = 1;
	asteroid_create_all();

	// The light level packs three bytes with the first argument lowest: 0x0A141E gives 30, 20 and
	// 10.
	gr_set_ambient_light(The_mission.ambient_light_level & 0xff, (The_mission.ambient_light_level >> 8) & 0xff,
	                     (The_mission.ambient_light_level >> 16) & 0xff);

	// The ship status carried over from the previous mission is applied before
	// vantor_mission_load_stuff pages in the ships.
	if ((Game_mode & GM_CAMPAIGN_MODE) && red_alert_mission()) {
		red_alert_bash_ship_status();
	}
	vantor_mission_load_stuff();
	mission_process_alt_types();

	if (scripting::hooks::OnMissionStart->isActive()) {
		// The hook sees the game as being in a mission, although the flag is taken away again
		// right after. Player is passed on the condition that Player_obj exists.
		Game_mode |= GM_IN_MISSION;
		scripting::hooks::OnMissionStart->run(scripting::hook_param_list(
			scripting::hook_param("Player", 'o', Player_obj, Player_obj != nullptr)));
		Game_mode &= ~GM_IN_MISSION;
	}
}

// Loads sounds and level data for the parsed mission. A server needs just the object merge and the
// paging; other modes also swap interface sounds for gameplay ones and close the loading screen at
// the end.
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
	game_busy("** unloading interface sounds **");
	gamesnd_unload_interface_sounds();
	{
		tracing::complete::ScopedCompleteEvent trace_scope(tracing::PreloadMissionSounds);
		game_busy("** preloading common game sounds **");
		gamesnd_preload_common_sounds();
		game_busy("** preloading gameplay sounds **");
		gamesnd_load_gameplay_sounds();
		game_busy("** assigning sound environment for mission **");
		ship_assign_sound_all();
		game_assign_sound_environment();
	}
	// Newly created objects are merged into the main list first, so that the fixup and the paging
	// below work on the complete list.
	obj_merge_created_list();
	if (!(Game_mode & GM_MULTIPLAYER)) {
		game_busy("** fixing up player/ai stuff **");
		mission_parse_fixup_players();
	}
	level_page_in();
	game_busy("** finished with level_page_in() **");
	// On a successful load this is where the loading screen ends. game_start_mission closes it
	// itself only when the load fails before this point.
	if (Game_loading_callback_inited) {
		game_loading_callback_close();
	}
}

// Has each subsystem load the graphics the mission needs, then ends the paging passes that
// game_level_init began.
void level_page_in()
{
	tracing::complete::ScopedCompleteEvent trace_scope(tracing::LevelPageIn);

	game_busy("*** paging in ships ***");
	ship_page_in();
	game_busy("*** paging in weapons ***");
	weapons_page_in();
	game_busy("*** paging in various effects ***");
	fireballs_page_in();
	particle::page_in();
	debris_page_in();
	hud_page_in();
	stars_page_in();
	shockwave_page_in();
	shield_hit_page_in();
	asteroid_page_in();
	neb2_page_in();
	nebl_page_in();
	if (!Use_low_mem) {
		message_pagein_mission_messages();
	}
	// A server never started the paging passes, so it must not stop them either. The texture cache
	// is pruned last, after the paging has finished.
	if (!(Game_mode & GM_STANDALONE_SERVER)) {
		model_page_in_stop();
		bm_page_in_stop();
		tex_cache_prune();
	}
	mprintf(("Ending level bitmap paging...\n"));
}

sound_env Game_sound_env;
sound_env Game_default_sound_env;

// Chooses the sound environment in order of preference: the mission's own if its id is 0 or
// higher, then the preset SND_ENV_DEFAULT if that is not zero, and finally Game_default_sound_env.
void game_assign_sound_environment()
{
	if (The_mission.sound_environment.id >= 0) {
		Game_sound_env = The_mission.sound_environment;
	} else if (SND_ENV_DEFAULT) {
		sound_env_get(&Game_sound_env, SND_ENV_DEFAULT);
	} else {
		Game_sound_env = Game_default_sound_env;
	}
}

namespace {
generic_anim Game_loading_ani;
int Game_loading_frame = -1; // highest animation frame shown in this load; never goes back
// -1 means that no background is loaded, and the drawing code then places the animation directly
// on the screen.
int Game_loading_background = -1;
// Size of the stock background, for which the animation coordinates were laid out. Both stay 0
// when it cannot be loaded, and the unscaled screen size takes their place.
int Game_loading_default_bground_w = 0;
int Game_loading_default_bground_h = 0;
shader busy_shader;
// The shader is created on first use and then kept for later loads.
bool busy_shader_created = false;

// These tables are indexed by gr_screen.res, so that value has to be 0 or 1 here.
const char* const Game_loading_bground_fname[2] = {"LoadingBG", "2_LoadingBG"};
const char* const Game_loading_ani_fname[2] = {"Loading", "2_Loading"};
const int Game_loading_ani_coords[2][2] = {{63, 316}, {101, 505}};

// Draws the animation frame over the background, scaled from the design of the default
// background to the background actually shown.
void game_loading_draw_frame(int frame_handle)
{
	const int res = gr_screen.res;
	int x = Game_loading_ani_coords[res][0];
	int y = Game_loading_ani_coords[res][1];
	// Without a background there is nothing to scale to, so the frame goes to its table position
	// as it is.
	if (Game_loading_background < 0) {
		if (frame_handle >= 0) {
			gr_set_bitmap(frame_handle);
			gr_bitmap(x, y, GR_RESIZE_MENU);
		}
		return;
	}

	int bg_w = 0, bg_h = 0;
	bm_get_info(Game_loading_background, &bg_w, &bg_h);
	const bool default_known = Game_loading_default_bground_w > 0 && Game_loading_default_bground_h > 0;
	const int ref_w = default_known ? Game_loading_default_bground_w : gr_screen.max_w_unscaled;
	const int ref_h = default_known ? Game_loading_default_bground_h : gr_screen.max_h_unscaled;
	// The smaller ratio keeps the whole design inside the shown background. A 1920 x 1080 picture
	// against a 1024 x 768 design gives min(1.875, 1.40625) = 1.40625.
	const float scale = std::min(static_cast<float>(bg_w) / static_cast<float>(ref_w),
	                             static_cast<float>(bg_h) / static_cast<float>(ref_h));
	// Moves the position from screen to design units, scales it, and adds half of the space left
	// over. With an unscaled screen of 1024 x 768 too, x = 101 becomes 142 + (1920 - 1440) / 2 =
	// 382 and y = 505 becomes 710, as no height is left over.
	x = static_cast<int>(static_cast<float>(x) * static_cast<float>(ref_w) / static_cast<float>(gr_screen.max_w_unscaled) *
	                         scale +
	                     (static_cast<float>(bg_w) - static_cast<float>(ref_w) * scale) / 2.0f);
	y = static_cast<int>(static_cast<float>(y) * static_cast<float>(ref_h) / static_cast<float>(gr_screen.max_h_unscaled) *
	                         scale +
	                     (static_cast<float>(bg_h) - static_cast<float>(ref_h) * scale) / 2.0f);

	// From here to the reset below, drawing uses the background's own pixel size as the screen
	// size, so both bitmaps scale together. Leaving out the reset would scale later drawing as
	// well.
	gr_set_screen_scale(bg_w, bg_h, -1, -1, gr_screen.max_w, gr_screen.max_h, gr_screen.center_w, gr_screen.center_h);
	gr_set_bitmap(Game_loading_background);
	gr_bitmap(0, 0, GR_RESIZE_MENU);
	if (frame_handle >= 0) {
		gr_set_bitmap(frame_handle);
		gr_bitmap(x, y, GR_RESIZE_MENU, false, scale);
	}
	gr_reset_screen_scale();
}
} // namespace

// Loads the background and the animation and registers game_loading_callback with the busy layer.
// The_mission must already hold the mission's info, because it may name its own loading screen; if
// that is absent or fails to load, the stock one is used.
void game_loading_callback_init()
{
	Assertion(Game_loading_callback_inited == 0, "Game_loading_callback_inited==0");

	const int res = gr_screen.res;
	Game_loading_background = -1;
	if (The_mission.loading_screen[res][0] != '\0') {
		Game_loading_background = bm_load(The_mission.loading_screen[res]);
	}
	if (Game_loading_background < 0) {
		Game_loading_background = bm_load(Game_loading_bground_fname[res]);
	}

	Game_loading_default_bground_w = Game_loading_default_bground_h = 0;
	// Loaded just for its size. It is released again unless its handle is the one being shown,
	// which must live until the loading screen closes.
	const int default_bground = bm_load(Game_loading_bground_fname[res]);
	if (default_bground >= 0) {
		bm_get_info(default_bground, &Game_loading_default_bground_w, &Game_loading_default_bground_h);
		if (default_bground != Game_loading_background) {
			bm_release(default_bground);
		}
	}

	generic_anim_init(&Game_loading_ani, Game_loading_ani_fname[res]);
	Game_loading_ani.first_frame = bm_load_animation(Game_loading_ani.filename, &Game_loading_ani.num_frames);
	if (Game_loading_ani.first_frame < 0 || Game_loading_ani.num_frames <= 0) {
		// A missing animation would make the busy step a division by zero: load without one.
		mprintf(("Load Screen animation %s not found, or corrupted. Needs to be an animation with at least 1 frame.\n",
		         Game_loading_ani.filename));
		Game_loading_ani.first_frame = -1;
		Game_loading_ani.num_frames = 0;
	}

	Game_loading_callback_inited = 1;
	if (auto* cursors = io::mouse::CursorManager::get()) {
		cursors->showCursor(false);
	}
	// The frame number has to be reset before the callback is registered, or the new load would
	// start from the last one's highest frame.
	Game_loading_frame = -1;
	// The step spreads the estimated count over the frames: 24 frames give 719 / 24 + 1 = 30.
	// Without an animation it is 720, one more than the estimate.
	const int step = Game_loading_ani.num_frames > 0 ? Estimated_load_steps / Game_loading_ani.num_frames + 1
	                                                 : Estimated_load_steps + 1;
	game_busy_callback(game_loading_callback, step);
}

// Gives -1 as long as no frame has been chosen in the current load.
int game_loading_callback_frame()
{
	return Game_loading_frame;
}

// Draws one state of the loading screen for the given busy count: background, animation frame and
// the file name being processed, if there is one. It also keeps networking going during the load
// and reports progress to scripts.
void game_loading_callback(int count)
{
	game_do_networking();
	Assertion(Game_loading_callback_inited == 1, "Game_loading_callback_inited==1");

	if (Game_loading_ani.num_frames > 0) {
		int frame = bm_get_anim_frame(Game_loading_ani.first_frame, static_cast<float>(count),
		                              static_cast<float>(Estimated_load_steps), false);
		// Shows one frame ahead while there is one: with 24 frames, 5 becomes 6 but 23 stays. A
		// single-frame animation stays at 0.
		if (Game_loading_ani.num_frames > 1 && frame < Game_loading_ani.num_frames - 1) {
			++frame;
		}
		Game_loading_frame = std::max(Game_loading_frame, frame);
	}

	if (Game_loading_background < 0) {
		gr_clear();
	} else {
		int bg_w = 0, bg_h = 0;
		bm_get_info(Game_loading_background, &bg_w, &bg_h);
		// Clears first when the background is not exactly the size of the screen, so that nothing
		// from an earlier picture can show around it.
		if (bg_w != gr_screen.max_w || bg_h != gr_screen.max_h) {
			gr_clear();
		}
	}
	// The frame number is an offset from the animation's first handle; -1 tells the drawing code
	// to leave the frame out.
	game_loading_draw_frame(Game_loading_frame >= 0 ? Game_loading_ani.first_frame + Game_loading_frame : -1);
	bool do_flip = true;

	if (Processing_filename[0] != '\0') {
		if (!busy_shader_created) {
			gr_create_shader(&busy_shader, 5, 5, 5, 255);
			busy_shader_created = true;
		}
		gr_set_shader(&busy_shader);
		gr_shade(0, 0, gr_screen.max_w_unscaled, 17, GR_RESIZE_MENU);
		color white;
		gr_init_color(&white, 255, 255, 255);
		gr_set_color_fast(&white);
		gr_string(5.0f, 5.0f, Processing_filename, GR_RESIZE_MENU);
		// Emptying the buffer makes a name appear once, until some loader writes a new one.
		Processing_filename[0] = '\0';
		do_flip = true;
	}

	// Clamped because the real count can pass the estimate: 360 gives about 0.5, and 800 gives 1.0
	// instead of 1.11.
	const float progress = std::clamp(static_cast<float>(count) / static_cast<float>(Estimated_load_steps), 0.0f, 1.0f);
	// Run even when idle: the count of actions that ran decides whether this call flips. The busy
	// layer's closing call (-1) comes after the full count and would take scripts back to 0.
	if (count >= 0 && scripting::hooks::OnLoadScreen->run(scripting::hook_param_list(
			scripting::hook_param("Progress", 'f', static_cast<double>(progress)))) > 0) {
		do_flip = true;
	}
	os_defer_events_on_load_screen();
	if (do_flip) {
		gr_flip(true);
	}
}

// Draws the full state once more, takes the callback off the busy layer, and frees the bitmaps.
// Calling it a second time fails the assertion, which is why callers test the flag first.
void game_loading_callback_close()
{
	Assertion(Game_loading_callback_inited == 1, "Game_loading_callback_inited==1");
	game_loading_callback(Estimated_load_steps);
	// Has to come before the flag is cleared and the bitmaps are released, because unregistering
	// can still call game_loading_callback, which needs both.
	const int real_count = game_busy_callback(nullptr);
	if (auto* cursors = io::mouse::CursorManager::get()) {
		cursors->showCursor(true);
	}
	Game_loading_callback_inited = 0;
	mprintf(("=================== ENDING LOAD ================\n"));
	mprintf(("Real count = %d,  Estimated count = %d\n", real_count, Estimated_load_steps));
	mprintf(("================================================\n"));

	// Releasing is skipped for the -1 that game_loading_callback_init leaves when the animation is
	// missing.
	if (Game_loading_ani.first_frame >= 0) {
		bm_release(Game_loading_ani.first_frame);
	}
	generic_anim_init(&Game_loading_ani);
	if (Game_loading_background >= 0) {
		bm_release(Game_loading_background);
	}
	common_free_interface_palette();
	Game_loading_background = -1;
	font::set_font(0);
	if (scripting::hooks::OnLoadComplete->isActive()) {
		scripting::hooks::OnLoadComplete->run();
	}
}

// Loads the mission named in Game_current_mission_filename and returns whether it can be played.
// On failure the level is already closed again and, outside multiplayer, an event for the main
// menu or for quitting has been posted.
bool game_start_mission()
{
	mprintf(("=================== STARTING LEVEL LOAD ==================\n"));
	const Uint64 start_ms = SDL_GetTicks64();

	gr_post_process_set_defaults();
	// Fills The_mission first, since the loading screen takes its picture from there.
	get_mission_info(Game_current_mission_filename, &The_mission);
	if (!(Game_mode & GM_STANDALONE_SERVER)) {
		game_loading_callback_init();
	}
	const Uint64 init_start = SDL_GetTicks64() / 1000;
	game_level_init();
	load_gl_init = static_cast<float>(SDL_GetTicks64() / 1000 - init_start);

	if (Game_mode & GM_MULTIPLAYER) {
		if (Player != nullptr) {
			Player->flags |= PLAYER_FLAGS_IS_MULTI;
		}
		init_multiplayer_stats();
	}

	game_busy("** starting mission_load() **");
	const bool loaded = mission_load(Game_current_mission_filename);
	// Ends parsing after a failed load as well as a good one.
	stop_parse();

	if (loaded) {
		if (lua_State* L = Script_system.GetLuaSession()) {
			game_busy("** cleaning up Lua objects **");
			// A full collection drops Lua objects that are no longer referenced before the
			// post-load steps begin.
			lua_gc(L, LUA_GCCOLLECT, 0);
		}
		game_busy("** starting game_post_level_init() **");
		const Uint64 post_start = SDL_GetTicks64() / 1000;
		game_post_level_init();
		load_post_level_init = static_cast<float>(SDL_GetTicks64() / 1000 - post_start);
		if (Time_models) {
			Do_model_timings_test();
		}
		bm_print_bitmaps();
		if (Game_mode & GM_MULTIPLAYER) {
			multi_ts_common_level_init();
		}
		// This total is kept in milliseconds until the division, so 4250 ms is logged as 4.25,
		// finer than the two partial times.
		mprintf(("Level load took %f seconds.\n", static_cast<double>(SDL_GetTicks64() - start_ms) / 1000.0));
		return true;
	}

	if (Game_mode & GM_MULTIPLAYER) {
		multi_quit_game(false, -1, 3);
	} else {
		// Tells a mission that needs a newer program version apart from one that failed for
		// another reason, so the player learns which it is.
		if (gameversion::check_at_least(The_mission.required_vno_version)) {
			popup(0, 1, XSTR("&Ok", 503), "%s", XSTR("Attempt to load the mission failed", 169));
		} else {
			char text[256];
			snprintf(text, sizeof(text), XSTR("This mission requires VNO version %s", 1671),
			         gameversion::format_version(The_mission.required_vno_version).c_str());
			popup(0, 1, XSTR("&Ok", 503), "%s", text);
		}
		if (Cmdline_noninteractive || Cmdline_benchmark_mode) {
			// Nobody answers the popup: the run says why and ends as a failed one.
			mprintf(("Mission '%s' could not be loaded; quitting.\n", Game_current_mission_filename));
			std::fprintf(stderr, "Error: the mission '%s' could not be loaded.\n", Game_current_mission_filename);
			Game_exit_code = 1;
			gameseq_post_event(GS_EVENT_QUIT_GAME);
		} else {
			gameseq_post_event(GS_EVENT_MAIN_MENU);
		}
	}
	// A failed load never reached vantor_mission_load_stuff, so the loading screen is still open.
	// A server did not open one.
	if (!(Game_mode & GM_STANDALONE_SERVER) && Game_loading_callback_inited) {
		game_loading_callback_close();
	}
	game_level_close();
	return false;
}

// Ends the level: scripts are told first, while its objects still exist, then campaign values are
// stored and the subsystems cleared. OnMissionEnd runs last, when the objects are already gone. It
// is also used after a failed load, so the steps have to cope with a level that was set up just in
// part.
void game_level_close()
{
	using namespace scripting::hooks;
	if (OnMissionAboutToEnd->isActive()) {
		OnMissionAboutToEnd->run();
	}
	if (OnMissionEnd->isActive() && OnMissionEnd->isOverride({})) {
		Error(LOCATION, "Scripting Mission End override is not fully supported yet.");
	} else {
		// Campaign variables and containers are stored before the teardown below begins.
		mission_campaign_store_variables(SEXP_VARIABLE_SAVE_ON_MISSION_CLOSE, false);
		mission_campaign_store_containers(CONTAINER_SAVE_ON_MISSION_CLOSE, false);
		obj_delete_all();
		obj_reset_colliders();
		multi_interpolate_clear_all();
		sexp_music_close();
		event_music_level_close();
		// Stops the loops through their handles and resets these before snd_stop_all silences the
		// rest, so no handle from this level looks active in the next one.
		game_stop_looped_sounds();
		snd_stop_all();
		obj_snd_level_close();
		gamesnd_unload_gameplay_sounds();
		anim_level_close();
		message_mission_shutdown();
		shockwave_level_close();
		fireball_close();
		shield_hit_close();
		props_level_close();
		asteroid_level_close();
		jumpnode_level_close();
		waypoint_level_close();
		flak_level_close();
		neb2_level_close();
		volumetrics_level_close();
		ct_level_close();
		beam_level_close();
		mission_brief_common_reset();
		photo_mode_set_active(false);
		cam_close();
		subtitles_close();
		animation::ModelAnimation::stopAnimations();
		particle::ParticleManager::get()->clearSources();
		particle::close();
		trail_level_close();
		ship_level_close();
		hud_level_close();
		hud_escort_clear_all(false);
		common_select_level_close();
		model_instance_free_all();
		batch_render_close();
		// The next level must start at normal speed, so compression goes back to 1 and its lock is
		// lifted.
		set_time_compression(1.0f, 0.0f);
		lock_time_compression(false);
		audiostream_unpause_all();
		snd_aav_init();
		gr_set_ambient_light(120, 120, 120);
		stars_level_close();
		multi_close_oo_and_ship_tracker();
		Multi_Turret_Manager.reset();
		Pilot.save_savefile();
		Weapon_energy_cheat = 0;
		game_time_level_close();
		// Matches the server branch of game_level_init, which also starts with no models loaded.
		if (Game_mode & GM_STANDALONE_SERVER) {
			model_free_all();
		}
	}
	if (OnMissionEnd->isActive()) {
		OnMissionEnd->run();
	}
}

// Closes the level while GM_IN_MISSION is still set, and takes the flag away afterwards, so the
// closing code and its hooks still see a running mission.
void vantor_stop_mission()
{
	game_level_close();
	Game_mode &= ~GM_IN_MISSION;
}

namespace {
// Resetting the handle makes a second call do nothing and lets start_loop_unless_playing start the
// sound again.
void stop_and_invalidate(sound_handle& handle)
{
	if (handle.isValid()) {
		snd_stop(handle);
		handle = sound_handle{};
	}
}

void start_loop_unless_playing(sound_handle& handle, gamesnd_id sound, float pan)
{
	// A sound table without the entry (a mod's, or none under tests) leaves the loop silent.
	if (!handle.isValid() && gamesnd_game_sound_valid(sound)) {
		handle = snd_play_looping(gamesnd_get_game_sound(sound), pan, -1, -1, 1.0f);
	}
}
} // namespace

sound_handle Subspace_ambient_left_channel;
sound_handle Subspace_ambient_right_channel;

void game_stop_looped_sounds()
{
	hud_stop_looped_locking_sounds();
	hud_stop_looped_engine_sounds();
	afterburner_stop_sounds();
	player_stop_looped_sounds();
	obj_snd_stop_all();
	game_stop_subspace_ambient_sound();
	stop_and_invalidate(Radar_static_looping);
	stop_and_invalidate(Target_static_looping);
	shipfx_stop_engine_wash_sound();
}

// Plays one loop fully to the left and one fully to the right, with pans of -1 and 1. Both handles
// are kept so that game_stop_subspace_ambient_sound can end them.
void game_start_subspace_ambient_sound()
{
	start_loop_unless_playing(Subspace_ambient_left_channel, gamesnd_of(GameSounds::SUBSPACE_LEFT_CHANNEL), -1.0f);
	start_loop_unless_playing(Subspace_ambient_right_channel, gamesnd_of(GameSounds::SUBSPACE_RIGHT_CHANNEL), 1.0f);
}

void game_stop_subspace_ambient_sound()
{
	stop_and_invalidate(Subspace_ambient_left_channel);
	stop_and_invalidate(Subspace_ambient_right_channel);
}

void game_maybe_update_sound_environment() {}

vt_builtin_mission Game_builtin_mission_list[MAX_BUILTIN_MISSIONS] = {};
int Game_builtin_mission_count = 0;

// Looks a mission up by file name, ignoring case. The result points into the global list, so the
// caller must not free it; a null name or an unknown one gives null.
vt_builtin_mission* game_find_builtin_mission(const char* filename)
{
	if (filename == nullptr) {
		return nullptr;
	}
	// The count is held to the array's size, so a larger number cannot lead the loop past the end.
	const int count = std::min(Game_builtin_mission_count, MAX_BUILTIN_MISSIONS);
	for (int i = 0; i < count; ++i) {
		if (!stricmp(Game_builtin_mission_list[i].filename, filename)) {
			return &Game_builtin_mission_list[i];
		}
	}
	return nullptr;
}

// Writes a 16.16 fixed-point time as h:mm:ss, or as m:ss below one hour, dropping fractions of a
// second. 3725 seconds give 1 hour with 125 left, so 2 minutes and 5 seconds: "1:02:05"; 65
// seconds give "1:05". No buffer size is passed, so the caller must supply enough room.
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
		// Minutes are padded to two digits only behind an hour, whereas seconds are padded in both
		// forms.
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

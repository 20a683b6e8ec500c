/*
 * Runs one frame of a mission: input, simulation, drawing and time measurement, in that order.
 * game_frame calls game_simulation_frame to move the world and then draws once, or twice for a
 * headset. The game mode decides which parts run: single player and the multiplayer master move
 * objects and judge goals, a client moves objects in a branch of its own, and a standalone server
 * skips local effects, sounds and drawing. Pre_player_entry holds back input, messages, HUD and
 * drawing until the entry delay is over.
 */
#include <algorithm>

#include "ai/ai.h"
#include "autopilot/autopilot.h"
#include "gamesnd/gamesnd.h"
#include "iff_defs/iff_defs.h"
#include "object/waypoint.h"
#include "observer/observer.h"
#include "physics/physics.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "camera/camera.h"
#include "executor/executor.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/eventmusic.h"
#include "globalincs/pstypes.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "asteroid/asteroid.h"
#include "hud/hud.h"
#include "io/key.h"
#include "io/timer.h"
#include "lighting/lighting.h"
#include "mission/missioncampaign.h"
#include "mission/missiongoals.h"
#include "mission/missionload.h"
#include "missionui/redalert.h"
#include "nebula/neblightning.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/objectsnd.h"
#include "particle/ParticleManager.h"
#include "particle/particle.h"
#include "playerman/playercontrol.h"
#include "render/3d.h"
#include "popup/popup.h"
#include "radar/radar.h"
#include "scripting/global_hooks.h"
#include "scripting/scripting.h"
#include "ship/ship_frame.h"
#include "sound/sound.h"
#include "starfield/supernova.h"
#include "tracing/tracing.h"
#include "vantor2/vantor2.h"
#include "utils/Random.h"
#include "starfield/starfield.h"
#include "weapon/weapon_frame.h"

// Nonzero once the dogfight cleanup has run. It has to be 0 when a mission starts, or the cleanup
// does not happen in it.
int dogfight_blown = 0;
// The Timing values are milliseconds from the last game_frame that ran to its end. Frames that
// return early leave them unchanged.
float Timing_total = 0.0f;
float Timing_clear = 0.0f;
float Timing_render2 = 0.0f;
float Timing_render3 = 0.0f;
float Timing_flip = 0.0f;
int Framerate_delay = 0;
fix Entry_delay_time = 0;

namespace {
// The supernova stages from which the mission is ending and nothing more is simulated.
constexpr int Supernova_dead_stage = 5;

// Times are seconds in 16.16 fixed point, so a span of 32768 is 500 ms. Subtracting before the
// change to float keeps short spans exact however large the clock values are.
float fix_span_ms(fix from, fix to)
{
	return static_cast<float>(to - from) / 65536.0f * 1000.0f;
}
} // namespace

namespace {
// Destroys, once per mission, the AI-flown small ships of the traitor team that a dogfight
// mission may hold.
void game_dogfight_traitor_cleanup()
{
	// Waits for two seconds of mission time, since 65536 is one second.
	if (!MULTIPLAYER_MASTER || !(Netgame.type_flags & NG_TYPE_DOGFIGHT) || dogfight_blown ||
	    Missiontime < 2 * 65536) {
		return;
	}
	for (auto& shipp : Ships) {
		// Slots without a valid object number are passed over, because the number is used as an
		// index right below.
		if (shipp.objnum < 0 || shipp.objnum >= MAX_OBJECTS) {
			continue;
		}
		object* objp = &Objects[shipp.objnum];
		if (objp->type != OBJ_SHIP || objp->flags[Object::Object_Flags::Should_be_dead] || objp->instance < 0 ||
		    shipp.ship_info_index < 0 || shipp.ship_info_index >= static_cast<int>(Ship_info.size())) {
			continue;
		}
		if (Ship_info[shipp.ship_info_index].is_small_ship() && multi_find_player_by_object(objp) < 0 &&
		    shipp.team == Iff_traitor && objp->net_signature != STANDALONE_SHIP_SIG) {
			ship_self_destruct(objp);
		}
	}
	dogfight_blown = 1;
}

// The first matching padlock bit wins, in the order up, rear, left, right. Any other nonzero mode,
// such as a chase view, counts as rear.
int viewer_direction()
{
	if (Viewer_mode == 0) {
		return PHYSICS_VIEWER_FRONT;
	}
	if (Viewer_mode & VM_PADLOCK_UP) {
		return PHYSICS_VIEWER_UP;
	}
	if (Viewer_mode & VM_PADLOCK_REAR) {
		return PHYSICS_VIEWER_REAR;
	}
	if (Viewer_mode & VM_PADLOCK_LEFT) {
		return PHYSICS_VIEWER_LEFT;
	}
	if (Viewer_mode & VM_PADLOCK_RIGHT) {
		return PHYSICS_VIEWER_RIGHT;
	}
	return PHYSICS_VIEWER_REAR;
}
} // namespace

void game_simulation_frame()
{
	tracing::complete::ScopedCompleteEvent trace_scope(tracing::Simulation);

	if (Player != nullptr && Player->control_mode != 0) {
		Warp_camera.do_frame(flFrametime);
	}

	// While time compression is locked the cameras run on real time, and photo mode always does,
	// so their speed does not follow that of the game clock.
	cam_do_frame(Time_compression_locked ? flRealframetime : flFrametime);
	photo_mode_do_frame(flRealframetime);

	game_dogfight_traitor_cleanup();

	awacs_process();
	NavSystem_Do();

	if (!(Game_mode & GM_MULTIPLAYER) && Player != nullptr) {
		// Drains 40 points per second and stops at zero: 30 points are down to 10 after half a
		// second.
		Player->damage_this_burst = std::max(0.0f, Player->damage_this_burst - flFrametime * 40.0f);
	}

	supernova_process();
	// Tested after supernova_process, so a stage reached in this frame counts at once. The return
	// also skips messages, repair, effects, sounds and the simulation hooks.
	if (supernova_stage() >= Supernova_dead_stage) {
		return;
	}

	ship_process_targeting_lasers();

	if (Viewer_obj != nullptr) {
		physics_set_viewer(&Viewer_obj->phys_info, viewer_direction());
	} else if (Player_obj != nullptr) {
		physics_set_viewer(&Player_obj->phys_info, PHYSICS_VIEWER_FRONT);
	}

	// The mode test has to stay first, so that Net_player is looked at only in multiplayer.
	const bool observer = (Game_mode & GM_MULTIPLAYER) && (Net_player->flags & NETINFO_FLAG_OBSERVER);
	// Objects move before the goals are judged, so the goals see the new positions. The client
	// branch further down needs the master flag to be clear, so obj_move_all runs at most once per
	// frame.
	if (!(Game_mode & GM_MULTIPLAYER) || ((Net_player->flags & NETINFO_FLAG_AM_MASTER) && !multi_endgame_ending())) {
		if (!(Netgame.flags & 8)) {
			mission_parse_eval_stuff();
		}
		if (observer) {
			obj_observer_move(flFrametime);
		}
		obj_move_all(flFrametime);
		game_do_training_checks();
		mission_eval_goals();
	}

	training_check_objectives();

	if ((Game_mode & GM_MULTIPLAYER) && !(Net_player->flags & NETINFO_FLAG_AM_MASTER) && !multi_endgame_ending() &&
	    !(Netgame.flags & 2)) {
		multi_do_client_warp(flFrametime);
		if (observer || (Player_obj != nullptr && Player_obj->type == OBJ_OBSERVER)) {
			obj_observer_move(flFrametime);
		}
		obj_move_all(flFrametime);
	}

	if (!Pre_player_entry) {
		message_queue_process();
	}
	message_maybe_distort();

	player_repair_frame(flFrametime);
	player_process_pending_praise();
	player_maybe_play_all_alone_msg();

	if (!(Game_mode & GM_STANDALONE_SERVER)) {
		if (!Pre_player_entry) {
			emp_process_local();
			hud_update_frame(flFrametime);
		}
		// Particles, trails, flashes and shockwaves stand still while physics is paused; the steps
		// after this block go on.
		if (!physics_paused) {
			particle::move_all(flFrametime);
			particle::ParticleManager::get()->doFrame(flFrametime);
			trail_move_all(flFrametime);
			shipfx_flash_do_frame(flFrametime);
			shockwave_move_all(flFrametime);
		}
		ssm_process();
		if (!Pre_player_entry) {
			obj_snd_do_frame();
			game_maybe_update_sound_environment();
			// Without a player object the listener counts as standing still.
			const vec3d player_vel = Player_obj != nullptr ? Player_obj->phys_info.vel : vmd_zero_vector;
			snd_update_listener(&Eye_position, &player_vel, &Eye_matrix);
			if (Game_subspace_effect) {
				game_start_subspace_ambient_sound();
			}
		}
	}

	executor::OnSimulationExecutor->process();
	if (scripting::hooks::OnSimulation->isActive()) {
		scripting::hooks::OnSimulation->run();
	}
}

// A headset frame draws the scene once per eye. Both renders draw the same random numbers, and the
// second starts from the lights as they were before the first.
void game_render_stereo_frame(fix* clear_time2, fix* render2_time1, fix* render2_time2, fix* render3_time1,
                              fix* render3_time2, fix* flip_time1, fix* flip_time2)
{
	const unsigned int seed = static_cast<unsigned int>(util::Random::next()) + 1;
	const TQX_vector<light> saved_lights = Lights;
	const TQX_vector<light> saved_static_lights = Static_light;
	const std::array<openxr_eye, 2> eyes = openxr_start_stereo_frame();

	util::Random::seed(seed);
	game_do_full_frame(clear_time2, render2_time1, render2_time2, render3_time1, render3_time2, flip_time1,
	                   flip_time2, &eyes[0].offset, &eyes[0].orient, &eyes[0].zoom);

	// The second eye draws with a star buffer of its own. The swap after its render puts the first
	// eye's buffer back for the next frame.
	std::swap(Stars, Stars_XRBuffer);
	Lights = saved_lights;
	Static_light = saved_static_lights;
	util::Random::seed(seed);
	game_do_full_frame(clear_time2, render2_time1, render2_time2, render3_time1, render3_time2, flip_time1,
	                   flip_time2, &eyes[1].offset, &eyes[1].orient, &eyes[1].zoom);
	std::swap(Stars, Stars_XRBuffer);
}

void game_frame(bool paused)
{
	// The delay is in milliseconds and is spent in a busy loop. It lies before total_time1, so
	// Timing_total does not include it.
	if (Framerate_delay != 0) {
		const int start = timer_get_milliseconds();
		while (timer_get_milliseconds() < start + Framerate_delay) {
		}
	}

	tracing::complete::ScopedCompleteEvent trace_scope(tracing::MainFrame);

	// Set every frame outside any hook: replace the top value, or the stack grows each frame.
	Script_system.RemHookVar("Player");
	if (Player_obj != nullptr) {
		Script_system.SetHookObject("Player", Player_obj);
	}

	const fix total_time1 = timer_get_fixed_seconds();
	fix clear_time1 = 0;
	fix clear_time2 = 0, render2_time1 = 0, render2_time2 = 0, render3_time1 = 0, render3_time2 = 0;
	fix flip_time1 = 0, flip_time2 = 0;

	// A paused frame skips input and simulation but still goes on to the drawing below.
	if (paused) {
		light_reset();
	} else {
		const bool actually_playing = game_actually_playing();

		if (!(Game_mode & GM_MULTIPLAYER && Net_player->flags & NETINFO_FLAG_OBSERVER) &&
		    !(Game_mode & GM_STANDALONE_SERVER)) {
			Assertion(Player_obj != nullptr && OBJ_INDEX(Player_obj) >= 0, "OBJ_INDEX(Player_obj) >= 0");
		}

		// This comes before the input is read, so the player gets control in the same frame in
		// which the delay runs out.
		if (Pre_player_entry && Missiontime > Entry_delay_time) {
			Pre_player_entry = false;
			event_music_set_start_delay();
		}

		if (!(Game_mode & GM_STANDALONE_SERVER)) {
			radar_frame_init();
		}
		shield_frame_init();

		if (!Pre_player_entry && actually_playing && !(Game_mode & GM_STANDALONE_SERVER)) {
			// An open popup blocks the game keys and the flight controls, so input meant for it
			// does not steer the ship.
			if (!popup_active() && !popupdead_is_active()) {
				game_process_keys();
				read_player_controls(Player_obj, flFrametime);
			}
			if ((Game_mode & GM_MULTIPLAYER) && !(Net_player->flags & NETINFO_FLAG_AM_MASTER) &&
			    !(Net_player->flags & NETINFO_FLAG_OBSERVER)) {
				multi_maybe_send_ship_status();
			}
		}

		light_reset();

		if ((Game_mode & GM_MULTIPLAYER) && Netgame.game_state == 4) {
			return;
		}

		game_simulation_frame();

		// The simulation has already run; only the drawing, the steps after it and the time
		// measurement are left out.
		if (!actually_playing) {
			Assertion(Game_mode & GM_MULTIPLAYER, "Game_mode & GM_MULTIPLAYER");
			return;
		}
	}

	if (!Pre_player_entry) {
		if (Game_mode & GM_STANDALONE_SERVER) {
			game_show_standalone_framerate();
		} else {
			clear_time1 = timer_get_fixed_seconds();
			if (openxr_enabled()) {
				game_render_stereo_frame(&clear_time2, &render2_time1, &render2_time2, &render3_time1,
				                         &render3_time2, &flip_time1, &flip_time2);
			} else {
				game_do_full_frame(&clear_time2, &render2_time1, &render2_time2, &render3_time1, &render3_time2,
				                   &flip_time1, &flip_time2);
			}
		}
	}

	red_alert_maybe_move_to_next_mission();
	asteroid_frame();
	nebl_process();

	const fix total_time2 = timer_get_fixed_seconds();
	Timing_total = fix_span_ms(total_time1, total_time2);
	// An end stamp that is still 0 means that the stage did not run. It is reported as 0, since
	// subtracting would give a large negative span.
	Timing_clear = clear_time2 ? fix_span_ms(clear_time1, clear_time2) : 0.0f;
	Timing_render2 = render2_time2 ? fix_span_ms(render2_time1, render2_time2) : 0.0f;
	Timing_render3 = render3_time2 ? fix_span_ms(render3_time1, render3_time2) : 0.0f;
	Timing_flip = flip_time2 ? fix_span_ms(flip_time1, flip_time2) : 0.0f;
}

// Notes the moments at which training conditions begin or change. A timestamp is written only on a
// change, so the time since then tells how long the present condition has held.
void game_do_training_checks()
{
	if (Player_obj == nullptr) {
		return;
	}
	if (Training_context & TRAINING_CONTEXT_SPEED) {
		// The speed is cut to a whole number first, so 49.9 counts as 49 and misses a minimum of
		// 50.
		const int speed = static_cast<int>(Player_obj->phys_info.fspeed);
		if (speed >= Training_context_speed_min && speed <= Training_context_speed_max) {
			if (!Training_context_speed_set) {
				Training_context_speed_set = 1;
				Training_context_speed_timestamp = _timestamp();
			}
		} else {
			// One frame outside the range is enough to clear the flag, and the time starts anew on
			// the next entry.
			Training_context_speed_set = 0;
		}
	}

	if ((Training_context & TRAINING_CONTEXT_FLY_PATH) && Training_context_waypoint_path >= 0 &&
	    Training_context_waypoint_path < static_cast<int>(Waypoint_lists.size())) {
		auto& points = Waypoint_lists[Training_context_waypoint_path].get_waypoints();
		const int count = static_cast<int>(points.size());
		if (Training_context_goal_waypoint < count) {
			// Starts at the goal and wraps round once: with 4 points and goal 2 the order is 2, 3,
			// 0, 1. The first point in range is noted, but only the goal itself advances the goal
			// and plays the sound. After the last point the goal equals the count, and the search
			// is skipped from then on.
			int i = Training_context_goal_waypoint;
			do {
				const waypoint* wpt = find_waypoint_at_index(&Waypoint_lists[Training_context_waypoint_path], i);
				Assertion(wpt != nullptr, "wpt != nullptr");
				if (wpt != nullptr && vm_vec_dist(wpt->get_pos(), &Player_obj->pos) < Training_context_distance) {
					Training_context_at_waypoint = i;
					if (Training_context_goal_waypoint == i) {
						++Training_context_goal_waypoint;
						snd_play(gamesnd_get_game_sound(gamesnd_of(GameSounds::CARGO_REVEAL)));
					}
					break;
				}
				if (++i == count) {
					i = 0;
				}
			} while (i != Training_context_goal_waypoint);
		}
	}

	if (Player_ai == nullptr) {
		return;
	}
	object* const target = Player_ai->target_objnum >= 0 ? &Objects[Player_ai->target_objnum] : nullptr;
	// The uninitialized marker makes the first check count as a change, so the timestamp gets set
	// even when nothing is targeted.
	if (Players_target == reinterpret_cast<object*>(TRAINING_CONTEXT_UNINITIALIZED) || target != Players_target ||
	    Player_ai->targeted_subsys != Players_targeted_subsys) {
		Players_target = target;
		Players_targeted_subsys = Player_ai->targeted_subsys;
		Players_target_timestamp = _timestamp();
	}
	// Stamped both when a lock is gained and when it is lost.
	if (Players_mlocked == TRAINING_CONTEXT_UNINITIALIZED || Player_ai->current_target_is_locked != Players_mlocked) {
		Players_mlocked = Player_ai->current_target_is_locked;
		Players_mlocked_timestamp = _timestamp();
	}
}

// Gives each eligible ship one repair step per call. The master handles the ships of the other
// connected players. Net_player is left out of that loop because the local ship has its own block
// below, and a second step would repair it at double speed.
void player_repair_frame(float frametime)
{
	if (MULTIPLAYER_MASTER) {
		for (auto& np : Net_players) {
			if (!(np.flags & NETINFO_FLAG_CONNECTED) || &np == Net_player || np.m_player == nullptr) {
				continue;
			}
			const int objnum = np.m_player->objnum;
			// Players in limbo or respawning are passed over even if their object number is in
			// range.
			if (objnum < 0 || objnum >= MAX_OBJECTS || (np.flags & (NETINFO_FLAG_LIMBO | NETINFO_FLAG_RESPAWNING))) {
				continue;
			}
			object* objp = &Objects[objnum];
			if (objp->type != OBJ_SHIP || objp->instance < 0) {
				continue;
			}
			ship* shipp = &Ships[objp->instance];
			if (shipp->flags[Ship::Ship_Flags::Dying] || shipp->flags[Ship::Ship_Flags::Depart_warp] ||
			    shipp->ai_index < 0) {
				continue;
			}
			ai_do_repair_frame(objp, &Ai_info[shipp->ai_index], frametime);
		}
	}

	if (Player_obj != nullptr && Player_obj->type == OBJ_SHIP && !(Game_mode & GM_STANDALONE_SERVER) &&
	    Player_obj->instance >= 0) {
		ship* shipp = &Ships[Player_obj->instance];
		if (!shipp->flags[Ship::Ship_Flags::Dying] && shipp->ai_index >= 0) {
			ai_do_repair_frame(Player_obj, &Ai_info[shipp->ai_index], frametime);
		}
	}
}

// Turns the player's choice into an event or a respawn. The same number means different things in
// single player and multiplayer, and a value without a case leaves the popup open.
void game_maybe_do_dead_popup(float frametime)
{
	if (!popupdead_is_active()) {
		return;
	}
	const int choice = popupdead_do_frame(frametime);
	if (Game_mode & GM_NORMAL) {
		switch (choice) {
		case 0:
			gameseq_post_event(GS_EVENT_ENTER_GAME);
			popupdead_close(false);
			break;
		case 1:
			gameseq_post_event(GS_EVENT_END_GAME);
			popupdead_close(false);
			break;
		case 2:
			gameseq_post_event(GS_EVENT_START_GAME);
			popupdead_close(false);
			break;
		case 3:
			Assertion(red_alert_mission(),
			          "VNO tried to replay the previous mission without first being in a Red_alert mission.");
			if (red_alert_mission()) {
				// The campaign is stepped back before the start event is posted, so that the start
				// applies to the previous mission.
				mission_campaign_previous_mission();
			}
			gameseq_post_event(GS_EVENT_START_GAME);
			popupdead_close(false);
			break;
		default:
			break;
		}
	} else if (Game_mode & GM_MULTIPLAYER) {
		switch (choice) {
		case 0:
			multi_respawn_normal();
			event_music_player_respawn();
			popupdead_close(false);
			break;
		case 1:
			multi_respawn_observer();
			event_music_player_respawn_as_observer();
			popupdead_close(false);
			break;
		case 2:
			// A refused quit keeps the popup open for another choice.
			if (!multi_quit_game(true)) {
				Popupdead_choice = -1;
			}
			break;
		default:
			break;
		}
	}
}

// Net_player must be set even outside multiplayer, as the assertion comes before the mode test.
// While the game is in GS_STATE_MULTI_PAUSED the pause frame takes the place of the normal network
// frame.
void game_do_networking()
{
	Assertion(Net_player != nullptr, "Net_player != nullptr");
	if (!(Game_mode & GM_MULTIPLAYER)) {
		return;
	}
	if (Net_player->flags & NETINFO_FLAG_DO_NETWORKING) {
		if (gameseq_get_state() == GS_STATE_MULTI_PAUSED) {
			multi_pause_do_frame();
		} else {
			multi_do_frame();
		}
	}
}

// Any key ends the pause. GS_EVENT_TRAINING_PAUSE pushes its state, so going to the previous state
// uncovers the one that was interrupted.
void game_training_pause_do()
{
	if (game_check_key() != 0) {
		gameseq_post_event(GS_EVENT_PREVIOUS_STATE);
	}
	gr_flip(true);
}

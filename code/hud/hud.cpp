/*
 * Holds the HUD's gauge lists, one per ship class plus a default list, and runs their life cycle,
 * colours, switches and lookups. HUD_init resets the state for a mission. hud_update_frame then
 * does the simulation side, keeping the player's target valid and the engine sound in step.
 * hud_render_preprocess handles the marks outside the gauge lists, and hud_render_all draws the
 * gauges to the screen and then to each cockpit display. Both sides share the player globals, and
 * the gauge functions fall back to the default list when the player's class has none.
 */
#include "hud/hud.h"

#include <algorithm>

#include "ai/ai.h"
#include "asteroid/asteroid.h"
#include "bmpman/bmpman.h"
#include "gamesnd/eventmusic.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "graphics/software/font.h"
#include "hud/hud_status.h"
#include "hud/hudconfig.h"
#include "hud/hudgauges.h"
#include "hud/hudlock.h"
#include "hud/hudparse.h"
#include "hud/hudtarget.h"
#include "iff_defs/iff_defs.h"
#include "mission/missionparse.h"
#include "mission/missiontraining.h"
#include "network/multi.h"
#include "object/object.h"
#include "options/OptionBuilder.h"
#include "parse/parselo.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "scripting/scripting.h"
#include "ship/ship.h"
#include "ship/ship_sounds.h"
#include "starfield/supernova.h"
#include "weapon/emp.h"
#include "weapon/weapon.h"

int HUD_draw = 1;
int HUD_disable_except_messages = 0;
bool HUD_high_contrast = false;
int HUD_color_red = 0;
int HUD_color_green = 255;
int HUD_color_blue = 0;
// An index into the brightness levels, not an alpha value: level 8 is drawn with alpha (8 + 1) *
// 16 = 144.
int HUD_color_alpha = 8;
color HUD_color_defaults[HUD_NUM_COLOR_LEVELS];
color HUD_color_debug;
int HUD_nose_x = 0;
int HUD_nose_y = 0;
int Hud_max_targeting_range = 0;
// Refreshed while the target is a ship; it keeps its last value when the target is lost or is
// something else.
float Pl_target_integrity = 0.0f;
bool Extra_target_info = false;

TQX_vector<TQX_polymorphic<HudGauge>> default_hud_gauges;

namespace {
// By ship class; a class of the table beyond its end has an empty list.
TQX_vector<TQX_vector<TQX_polymorphic<HudGauge>>> Ship_class_hud_gauges;
} // namespace

TQX_vector<TQX_polymorphic<HudGauge>>& hud_class_gauges(int ship_info_index)
{
	Assertion(ship_info_index >= 0, "ship_info_index >= 0");
	// A negative index that gets past the assertion is treated as class 0.
	const size_t i = static_cast<size_t>(std::max(ship_info_index, 0));
	if (i >= Ship_class_hud_gauges.size()) {
		// Growing the outer vector can move the lists, so a reference returned earlier must not be
		// kept across a call with a higher index.
		Ship_class_hud_gauges.resize(i + 1);
	}
	return Ship_class_hud_gauges[i];
}

namespace {

// Per gauge number: when the flashing ends, when the next phase change is due, and which phase is
// showing.
TIMESTAMP HUD_gauge_flash_duration[NUM_HUD_GAUGES];
TIMESTAMP HUD_gauge_flash_next[NUM_HUD_GAUGES];
bool HUD_gauge_bright[NUM_HUD_GAUGES];

TIMESTAMP throttle_sound_check_id;
// The value of the previous check; update_throttle_sound compares against it to avoid setting an
// unchanged volume.
float last_percent_throttle = 0.0f;
sound_handle Player_engine_snd_loop = sound_handle::invalid();
// The previous frame's sensor state, kept so that the moment of loss can be detected; the timer
// below then gives the target a grace period.
int Hud_last_can_target = 1;
TIMESTAMP Hud_can_target_timer;
// The brightness keys and the pilot file keep the player's level within 0..13.
constexpr int Hud_color_alpha_user_max = 13;
// Gauges of the scripted type hold a function of the script state.
constexpr int Hud_object_scripting = 56;

// -1 without a target, else whether the target ship is dying.
int Target_is_dying = -1;

// The five built-in gauges shown while the camera sits on another ship.
constexpr int Vm_other_ship_gauges[] = {9, 8, 10, 27, 25};

// One slot for the camera globals. The field order matters, because hud_save_restore_camera_data
// fills it by position.
struct saved_camera {
	vec3d view_position;
	fov view_zoom;
	fov proj_fov;
	matrix view_matrix;
	matrix eye_matrix;
	vec3d eye_position;
	vec3d matrix_scale;
} Saved_camera;

bool target_info_default = false;

const auto TargetInfoOption =
    options::OptionBuilder<bool>("HUD.TargetInfo", TQX_string("Extra Target Info"),
                                 TQX_string("Shows the target's name and class next to its brackets, and distance and "
                                            "lead marks on other marked targets."))
        .category(std::make_pair("Game", 1824))
        .default_val(target_info_default)
        .importance(54)
        .bind_to(&Extra_target_info)
        .parser([] {
	        // A parsed value replaces both the stored default and the live flag.
	        stuff_boolean(&target_info_default);
	        Extra_target_info = target_info_default;
        })
        .finish();

// Gauge numbers also arrive in mission formulas replayed from the server: one out of range is
// ignored rather than ending the game.
bool valid_gauge_index(int gauge_index)
{
	return gauge_index >= 0 && gauge_index < NUM_HUD_GAUGES;
}

ship_info* player_ship_info()
{
	// A class index outside the table counts as having no ship, so callers need just one null
	// test.
	if (Player_ship == nullptr || Player_ship->ship_info_index < 0 ||
	    Player_ship->ship_info_index >= ship_info_size()) {
		return nullptr;
	}
	return &Ship_info[static_cast<size_t>(Player_ship->ship_info_index)];
}

template <typename F>
void for_each_gauge_of_hud_classes(F&& f)
{
	for (int i = 0; i < ship_info_size(); ++i) {
		// Classes without their own HUD are skipped, as are empty holders. Code that must reach
		// every list has to walk the lists itself, as hud_scripting_close does.
		if (Ship_info[static_cast<size_t>(i)].hud_enabled) {
			for (auto& g : hud_class_gauges(i)) {
				if (g) {
					f(*g.get());
				}
			}
		}
	}
}

// The player's class list, empty without a player ship.
TQX_vector<TQX_polymorphic<HudGauge>>* player_class_gauges()
{
	// Without a valid player class the result is null, not a pointer to an empty list, so the
	// pointer has to be checked before the list.
	return player_ship_info() != nullptr ? &hud_class_gauges(Player_ship->ship_info_index) : nullptr;
}

template <typename F>
void for_each_default_gauge(F&& f)
{
	for (auto& g : default_hud_gauges) {
		if (g) {
			f(*g.get());
		}
	}
}

void draw_gauge(HudGauge& g, float frametime)
{
	// Clip and font are global drawing state, so they are set for each gauge instead of being
	// inherited from the one drawn before.
	g.resetClip();
	g.setFont();
	g.render(frametime, false);
}

// The text of a script state of that name stays valid only while the state lives; the HUD gives
// up its scripted render functions when it goes, whichever mission subscribed first.
void subscribe_script_close_once()
{
	// HUD_init runs this each time, and the flag keeps the handler from being added again on later
	// calls.
	static bool subscribed = false;
	if (!subscribed) {
		subscribed = true;
		Script_system.OnStateDestroy.add(hud_scripting_close);
	}
}

} // namespace

TQX_vector<TQX_polymorphic<HudGauge>>& hud_player_gauges()
{
	// A missing player ship and an empty class list both lead to the default gauges.
	auto* list = player_class_gauges();
	return list != nullptr && !list->empty() ? *list : default_hud_gauges;
}

// ---- Life cycle --------------------------------------------------------------------------------

void HUD_init()
{
	// This also clears the flash timers, through hud_gauge_flash_init.
	HUD_init_colors();

	hud_init_msg_window();
	hud_init_targeting();
	hud_init_reticle();
	hud_shield_level_init();
	hud_targetbox_init_flash();
	hud_escort_init();
	hud_damage_popup_init();
	hud_support_view_init();
	hud_init_squadmsg();
	hud_objective_message_init();
	hud_init_wingman_status_gauge();
	hud_init_target_static();
	hud_init_text_flash_gauge();
	hud_stop_subspace_notify();
	hud_stop_objective_notify();
	hud_target_last_transmit_level_init();

	// Rearms the throttle check, which update_throttle_sound switches off for a ship without an
	// engine sound.
	throttle_sound_check_id = _timestamp(50);
	HUD_abort_subspace_timer = _timestamp(1);
	Hud_last_can_target = 1;
	Hud_can_target_timer = _timestamp(1);
	last_percent_throttle = 0.0f;
	Target_is_dying = -1;

	HUD_high_contrast = false;
	HUD_draw = 1;
	HUD_disable_except_messages = 0;
	// Contrast is cleared just above and raised again here for full-nebula missions, so a setting
	// from the previous mission does not carry over.
	if (The_mission.flags[Mission::Mission_Flags::Fullneb]) {
		HUD_high_contrast = true;
	}
	Hud_max_targeting_range = 0;

	// Brings a gauge back to its starting state, including any override that a mission formula put
	// on it.
	const auto reset = [](HudGauge& g) {
		g.initialize();
		g.resetTimers();
		g.updateSexpOverride(false);
	};
	for_each_gauge_of_hud_classes(reset);
	for_each_default_gauge(reset);

	subscribe_script_close_once();
}

void hud_level_close()
{
	// Covers the class lists of HUD-enabled ships; the default gauges are not touched here.
	for_each_gauge_of_hud_classes([](HudGauge& g) { g.resetCockpitTarget(); });
}

void hud_close()
{
	// Destroys the gauges, so pointers obtained from the lookup functions below must not be used
	// afterwards.
	Ship_class_hud_gauges.clear();
	default_hud_gauges.clear();
}

void hud_scripting_close(lua_State*)
{
	const auto release = [](HudGauge& g) {
		if (g.getObjectType() == Hud_object_scripting) {
			hud_scripting_gauge_release(&g);
		}
	};
	// Walks the stored lists directly, so gauges of classes that are not HUD-enabled give up their
	// script functions as well.
	for (auto& list : Ship_class_hud_gauges) {
		for (auto& g : list) {
			if (g) {
				release(*g.get());
			}
		}
	}
	for_each_default_gauge(release);
}

void hud_page_in()
{
	for_each_gauge_of_hud_classes([](HudGauge& g) { g.pageIn(); });
	for_each_default_gauge([](HudGauge& g) { g.pageIn(); });
}

// ---- Simulation frame --------------------------------------------------------------------------

void update_throttle_sound()
{
	// An observer in multiplayer has no engine of their own to hear, so a running loop is stopped
	// and the rest is skipped.
	if ((Game_mode & GM_MULTIPLAYER) && Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_OBSERVER)) {
		if (Player_engine_snd_loop.isValid()) {
			snd_stop(Player_engine_snd_loop);
			Player_engine_snd_loop = sound_handle::invalid();
		}
		return;
	}
	// Limits the work to one check every 50 ms and waits until there is a player ship.
	if (!timestamp_elapsed(throttle_sound_check_id) || Player_obj == nullptr || Player_ship == nullptr) {
		return;
	}
	const gamesnd_id engine = ship_get_sound(Player_obj, GameSounds::ENGINE);
	if (!engine.isValid()) {
		// A ship without an engine sound stops further checks until HUD_init or
		// hud_stop_looped_engine_sounds sets a new timestamp.
		throttle_sound_check_id = TIMESTAMP::never();
		return;
	}
	throttle_sound_check_id = _timestamp(50);

	float percent;
	// While gliding, speed no longer follows the throttle, so the forward thrust is used.
	// Otherwise the volume is the share of top speed: 35 of 70 gives 0.5.
	if (object_get_gliding(Player_obj)) {
		percent = Player_obj->phys_info.linear_thrust.xyz.z;
	} else {
		const float max_speed = Ship_info[static_cast<size_t>(Player_ship->ship_info_index)].max_speed;
		percent = max_speed != 0.0f ? Player_obj->phys_info.fspeed / max_speed : 0.0f;
	}

	const bool playing = Player_engine_snd_loop.isValid() && snd_is_playing(Player_engine_snd_loop);
	// An equal value is skipped only while the loop is audible. If the sound ended by itself, the
	// branches below must still run to bring it back.
	if (percent == last_percent_throttle && playing) {
		// unchanged
	} else if (percent < 0.01f) {
		if (Player_engine_snd_loop.isValid()) {
			snd_stop(Player_engine_snd_loop);
			Player_engine_snd_loop = sound_handle::invalid();
		}
	} else if (!Player_engine_snd_loop.isValid()) {
		Player_engine_snd_loop = snd_play_looping(gamesnd_get_game_sound(engine), 0.0f, -1, -1, 1.0f * percent);
	} else if (playing) {
		snd_set_volume(Player_engine_snd_loop, 1.0f * percent);
	} else {
		// The handle is valid but its sound has ended. It is dropped here, and the next check
		// starts a new loop.
		Player_engine_snd_loop = sound_handle::invalid();
	}
	last_percent_throttle = percent;
}

void hud_stop_looped_engine_sounds()
{
	if (Player_engine_snd_loop.isValid()) {
		snd_stop(Player_engine_snd_loop);
		Player_engine_snd_loop = sound_handle::invalid();
	}
	// Rearming the check lets the loop start again 50 ms later if the player still has an engine
	// sound.
	throttle_sound_check_id = _timestamp(50);
}

void hud_maybe_popup_weapons_gauge()
{
	if (!hud_gauge_is_popup(HUD_WEAPONS_GAUGE) || Player_ship == nullptr) {
		return;
	}
	const ship_weapon* swp = &Player_ship->weapons;
	for (int i = 0; i < swp->num_secondary_banks; ++i) {
		// A loaded secondary bank with a full second or more left before it can fire brings up the
		// weapons gauge for 2.5 seconds. The popup is requested again on later frames while the
		// wait stays that long.
		if (ship_secondary_has_ammo(swp, i) && timestamp_until(swp->next_secondary_fire_stamp[i]) > 999) {
			hud_gauge_popup_start(HUD_WEAPONS_GAUGE, 2500);
		}
	}
}

void hud_update_frame(float)
{
	// Runs ahead of the player check below, because it handles a missing player itself and must be
	// able to stop the loop for observers.
	update_throttle_sound();

	hud_check_reticle_list();
	hud_wingman_status_update();
	hud_prune_hotkeys();
	hud_escort_cull_list();
	hud_escort_update_list();
	hud_update_reticle(Player);
	hud_shield_hit_update();
	hud_update_weapon_flash();
	hud_maybe_popup_weapons_gauge();
	hud_update_objective_message();
	hud_support_view_update();
	message_training_update_frame();

	// Everything below reads the player, the AI record and both ship records without further
	// tests.
	if (Player == nullptr || Player_ai == nullptr || Player_obj == nullptr || Player_ship == nullptr) {
		return;
	}

	int can_target = hud_sensors_ok(Player_ship, false) ? 1 : 0;
	// An active EMP effect counts as being able to target, even with failed sensors.
	if (emp_active_local()) {
		can_target = 1;
	}
	// The timer starts only on the frame when sensors fail. An outage shorter than 1.2 seconds
	// keeps the target; once that time has passed with sensors still out, the target is dropped.
	if (!can_target && Hud_last_can_target) {
		Hud_can_target_timer = _timestamp(1200);
	}
	Hud_last_can_target = can_target;
	if (timestamp_elapsed(Hud_can_target_timer) && Player_ai->target_objnum != -1 && !can_target) {
		Player_ai->target_objnum = -1;
	}

	// A new target is wanted when there is none, or when a dying ship has passed its final death
	// time. On a big ship, a destroyed turret asks for another turret instead.
	bool retarget = false;
	bool retarget_turret = false;
	if (Player_ai->target_objnum == -1) {
		retarget = true;
	} else {
		const object* t = &Objects[Player_ai->target_objnum];
		if (t->type == OBJ_SHIP) {
			const ship* ts = &Ships[t->instance];
			if (ts->flags[Ship::Ship_Flags::Dying]) {
				if (timestamp_elapsed(ts->final_death_time)) {
					retarget = true;
				}
			} else if (Ship_info[static_cast<size_t>(ts->ship_info_index)].is_big_or_huge() &&
			           Player_ai->targeted_subsys != nullptr &&
			           Player_ai->targeted_subsys->system_info != nullptr &&
			           Player_ai->targeted_subsys->system_info->type == SUBSYSTEM_TURRET &&
			           Player_ai->targeted_subsys->current_hits == 0.0f) {
				retarget_turret = true;
			}
		}
	}
	if (retarget && can_target) {
		Player_ai->current_target_is_locked = 0;
		// Without auto-targeting the old index stays, and just the lock flag is cleared.
		if (Player->flags & PLAYER_FLAGS_AUTO_TARGETING) {
			Player_ai->target_objnum = -1;
			hud_target_auto_target_next();
		}
	}
	if (retarget_turret && can_target) {
		// The two requests come from separate branches above, so they cannot both be set.
		Assertion(!retarget, "!retarget");
		hud_update_closest_turret();
	}
	if (Player->flags & PLAYER_FLAGS_MSG_MODE) {
		hud_squadmsg_do_frame();
	}

	// Selecting a new target above may have failed. The change check still runs so that losing the
	// target is noticed too.
	if (Player_ai->target_objnum == -1) {
		Target_is_dying = -1;
		hud_target_change_check();
		return;
	}

	object* targetp = &Objects[Player_ai->target_objnum];
	// With a subsystem selected, distance is measured to that subsystem, not to the ship as a
	// whole.
	if (Player_ai->targeted_subsys != nullptr) {
		vec3d subsys_pos;
		get_subsystem_world_pos(targetp, Player_ai->targeted_subsys, &subsys_pos);
		Player_ai->current_target_distance = vm_vec_dist(&subsys_pos, &Player_obj->pos);
		const ship_subsys* ss = Player_ai->targeted_subsys;
		int strength = 0;
		if (ss->max_hits > 0.0f) {
			const float pct = ss->current_hits / ss->max_hits * 100.0f;
			strength = std::max(0, static_cast<int>(std::lround(pct)));
			// Rounding would turn a sliver of health into zero: 1 of 400 hits is 0.25 percent and
			// is raised to 1. Zero therefore stands for no hits left, or for a subsystem without
			// any hit points, and the flash below depends on it.
			if (strength == 0 && pct > 0.0f) {
				strength = 1;
			}
		}
		if (ship_subsys_takes_damage(ss) && strength == 0) {
			hud_targetbox_start_flash(4, 1400);
		}
	} else {
		Player_ai->current_target_distance = hud_find_target_distance(targetp, &Player_obj->pos);
	}

	hud_target_change_check();

	// The reasons to drop the target are collected first and acted on once: it is due to be
	// removed, it is warping out or has exploded, or AWACS rules hide it.
	bool stop_targeting = false;
	if (targetp->flags[Object::Object_Flags::Should_be_dead]) {
		stop_targeting = true;
	}
	if (targetp->type == OBJ_SHIP) {
		Assertion(targetp->instance >= 0 && targetp->instance < MAX_SHIPS,
		          "targetp->instance >=0 && targetp->instance < MAX_SHIPS");
		const ship* ts = &Ships[targetp->instance];
		Target_is_dying = ts->flags[Ship::Ship_Flags::Dying] ? 1 : 0;
		if (ts->flags[Ship::Ship_Flags::Depart_warp] || ts->flags[Ship::Ship_Flags::Exploded]) {
			stop_targeting = true;
		}
	} else {
		Target_is_dying = 0;
	}
	if (hud_target_invalid_awacs(targetp)) {
		stop_targeting = true;
	}
	if (stop_targeting) {
		Player_ai->target_objnum = -1;
		Player_ai->targeted_subsys = nullptr;
		hud_stop_looped_locking_sounds();
	}
	// A dying target ends the lock sounds at once. With auto-targeting on, the next target is
	// picked here without waiting for the final death time.
	if (Target_is_dying == 1) {
		hud_stop_looped_locking_sounds();
		if (Player->flags & PLAYER_FLAGS_AUTO_TARGETING) {
			Player_ai->target_objnum = -1;
			hud_target_auto_target_next();
		}
	}

	// targetp is still the target from before any drop or switch above, so the battle music test
	// applies to that ship even if another is selected by now.
	if (targetp->type == OBJ_SHIP) {
		const ship* target_shipp = &Ships[targetp->instance];
		Assertion(target_shipp != nullptr, "target_shipp != NULL");
		// An enemy nearer than 500 units starts the battle music unless its AI class is named
		// none; a ship without a valid AI index counts as not being of that class.
		const int ai_class = target_shipp->ai_index >= 0 ? Ai_info[target_shipp->ai_index].ai_class : -1;
		const bool named_none = ai_class >= 0 && static_cast<size_t>(ai_class) < Ai_classes.size() &&
		                        !stricmp(Ai_classes[static_cast<size_t>(ai_class)].name, "none");
		if (iff_x_attacks_y(target_shipp->team, Player_ship->team) && Player_ai->current_target_distance < 500.0f &&
		    !named_none) {
			event_music_battle_start();
		}
	}

	// The index is read afresh from here on, because the steps above may have cleared it or chosen
	// another object.
	if (Player_ai->target_objnum != -1) {
		const object* t = &Objects[Player_ai->target_objnum];
		if (t->type == OBJ_WEAPON && Weapons[t->instance].lssm_stage == 3) {
			// A targeted weapon that reaches this stage is released and the lock is reset.
			set_target_objnum(Player_ai, -1);
			hud_lock_reset(1.0f);
		}
	}
	if (Player_ai->target_objnum != -1 && Objects[Player_ai->target_objnum].type == OBJ_SHIP) {
		// Hull can be below zero on a ship that is being destroyed, so the stored value is floored
		// at 0.
		Pl_target_integrity = std::max(0.0f, get_hull_pct(&Objects[Player_ai->target_objnum]));
	}

	hud_update_cargo_scan_sound();
	hud_update_target_static();
	if (Player_ai->target_objnum != -1 && Objects[Player_ai->target_objnum].type == OBJ_SHIP) {
		hud_update_ship_status(&Objects[Player_ai->target_objnum]);
	}
}

// ---- Render frame ------------------------------------------------------------------------------

void hud_show_asteroid_brackets()
{
	// Frames drawn before any mission set up the asteroid field have no rocks to bracket.
	if (Asteroid_obj_list.next != nullptr && hud_sensors_ok(Player_ship, false)) {
		asteroid_show_brackets();
	}
}

void hud_render_preprocess(float frametime)
{
	// Clearing comes before all the early returns, so no marks of the previous frame survive when
	// the HUD is hidden.
	hud_target_clear_display_list();
	if ((Game_detail_flags & DETAIL_FLAG_HUD) && supernova_stage() >= static_cast<int>(SUPERNOVA_STAGE::HIT)) {
		return;
	}
	// Lock indicators are still processed when the HUD is switched off.
	if (hud_disabled()) {
		hud_do_lock_indicators(frametime);
		return;
	}
	if (Viewer_mode & VM_DEAD_VIEW) {
		return;
	}
	// In these outside views the marks are left out unless the player's control mode is 0.
	if ((Viewer_mode & (VM_EXTERNAL | VM_WARP_CHASE | VM_PADLOCK_ANY)) && Player != nullptr &&
	    Player->control_mode != 0) {
		return;
	}
	// Comes before the messages-only test, so the sender is still marked in that mode.
	hud_show_message_sender();
	if (hud_disabled_except_messages()) {
		return;
	}
	hud_draw_navigation();
	hud_show_selection_set();
	hud_show_asteroid_brackets();
	hud_show_targeting_gauges(frametime);
	hud_process_remote_detonate_missile();
	hud_process_homing_missiles();
}

// Draws one pass of the gauges: a negative display number means the main screen, any other a
// cockpit display of the player's ship. A display pass needs a HUD-enabled class with a cockpit
// model.
void hud_render_gauges(int cockpit_display_num, float frametime)
{
	const ship_info* sip = player_ship_info();
	int render_target = -1;
	if (cockpit_display_num < 0) {
		if (supernova_stage() >= static_cast<int>(SUPERNOVA_STAGE::HIT)) {
			return;
		}
	} else {
		if (sip == nullptr || sip->cockpit_model_num < 0 || !sip->hud_enabled) {
			return;
		}
		// From here on a successful start must be matched by ship_end_render_cockpit_display
		// below, so the code in between must not return early.
		render_target = ship_start_render_cockpit_display(cockpit_display_num);
		if (render_target < 0) {
			return;
		}
	}

	// A class whose own sections were all skipped for this screen flies with the default list.
	if (sip != nullptr && sip->hud_enabled && !player_class_gauges()->empty()) {
		for (const auto& holder : *player_class_gauges()) {
			HudGauge* g = holder.get();
			if (g == nullptr) {
				continue;
			}
			// The list is walked once for the screen and again for each display, and this test
			// keeps preprocess to the screen pass. onFrame, in contrast, runs in each pass.
			if (cockpit_display_num < 0) {
				g->preprocess();
			}
			g->onFrame(frametime);
			// The canvas test comes first and matches the gauge against this pass's target, which
			// is -1 for the screen.
			if (g->setupRenderCanvas(render_target) && g->canRender()) {
				draw_gauge(*g, frametime);
			}
		}
	} else {
		for (const auto& holder : default_hud_gauges) {
			HudGauge* g = holder.get();
			if (g == nullptr) {
				continue;
			}
			g->preprocess();
			g->onFrame(frametime);
			if (g->canRender()) {
				draw_gauge(*g, frametime);
			}
		}
	}

	if (cockpit_display_num >= 0) {
		ship_end_render_cockpit_display(cockpit_display_num);
		// If a texture is still bound once the display is finished, drawing is sent back to the
		// screen.
		if (gr_screen.rendering_to_texture != -1) {
			bm_set_render_target(-1, -1);
		}
	}
}

void hud_render_all(float frametime)
{
	// The screen goes first, since that is the pass in which class gauges are preprocessed.
	hud_render_gauges(-1, frametime);
	for (int i = 0; i < static_cast<int>(Player_displays.size()); ++i) {
		hud_render_gauges(i, frametime);
	}
	// The message buffer is cleared after all passes, so every display could still draw from it.
	// The font is reset because gauges leave their own selected.
	hud_clear_msg_buffer();
	font::set_font(0);
}

// ---- Switches ----------------------------------------------------------------------------------

void hud_toggle_draw()
{
	// Any nonzero value set through hud_set_draw turns into 0 here, and 0 turns into 1.
	HUD_draw = !HUD_draw;
}

void hud_set_draw(int draw)
{
	HUD_draw = draw;
}

int hud_get_draw()
{
	return HUD_draw;
}

void hud_disable_except_messages(int disable)
{
	HUD_disable_except_messages = disable;
}

bool hud_disabled()
{
	return HUD_draw == 0;
}

bool hud_disabled_except_messages()
{
	return HUD_disable_except_messages != 0;
}

void hud_toggle_contrast()
{
	HUD_high_contrast = !HUD_high_contrast;
}

void hud_set_contrast(bool high)
{
	HUD_high_contrast = high;
}

void hud_toggle_shadows()
{
	HUD_shadows = !HUD_shadows;
}

// ---- Colours -----------------------------------------------------------------------------------

void saturate(int* value, int min, int max)
{
	*value = std::clamp(*value, min, max);
}

void HUD_init_hud_color_array()
{
	for (int i = 0; i < HUD_NUM_COLOR_LEVELS; ++i) {
		// Each level adds 16 to the alpha: level 0 gets 16 and level 8 gets 144.
		gr_init_alphacolor(&HUD_color_defaults[i], HUD_color_red, HUD_color_green, HUD_color_blue, (i + 1) * 16);
	}
}

void HUD_init_colors()
{
	// The values may come from outside this code, so they are clamped before any colour is built
	// from them. Call this again after changing them, or the prepared levels keep the old colour.
	saturate(&HUD_color_red, 0, 255);
	saturate(&HUD_color_green, 0, 255);
	saturate(&HUD_color_blue, 0, 255);
	saturate(&HUD_color_alpha, 0, Hud_color_alpha_user_max);
	gr_init_alphacolor(&HUD_color_debug, 128, 255, 128, HUD_color_alpha * 16);
	HUD_init_hud_color_array();
	hud_init_targeting_colors();
	hud_gauge_flash_init();
}

void hud_set_default_color()
{
	Assertion(HUD_color_alpha >= 0 && HUD_color_alpha < HUD_NUM_COLOR_LEVELS,
	          "HUD_color_alpha >= 0 && HUD_color_alpha < HUD_NUM_COLOR_LEVELS");
	// The clamp keeps the index inside the array where the assertion does not stop execution.
	gr_set_color_fast(&HUD_color_defaults[std::clamp(HUD_color_alpha, 0, HUD_NUM_COLOR_LEVELS - 1)]);
}

void hud_set_bright_color()
{
	// Seven levels brighter than the player's setting and capped at the top one: level 3 gives 10.
	gr_set_color_fast(&HUD_color_defaults[std::min(HUD_NUM_COLOR_LEVELS - 1, HUD_color_alpha + 7)]);
}

void hud_set_dim_color()
{
	// At level 2 or below the current colour is left alone, since the fixed dim level would be no
	// darker than the player's own setting.
	if (HUD_color_alpha > 2) {
		gr_set_color_fast(&HUD_color_defaults[2]);
	}
}

color* hud_get_iff_color(const object* objp, int is_bright)
{
	const int player_team = Player_ship != nullptr ? Player_ship->team : 0;
	const color* c;
	// Being tagged outranks team colours. An asteroid uses the selection colour until the player
	// targets it, and then takes the traitor team's colour.
	if (objp->type == OBJ_SHIP && ship_is_tagged(objp)) {
		c = iff_get_color(IFF_COLOR_TAGGED, is_bright);
	} else if (objp->type == OBJ_ASTEROID) {
		if (Player_ai != nullptr && OBJ_INDEX(objp) == Player_ai->target_objnum) {
			c = iff_get_color_by_team(Iff_traitor, player_team, is_bright);
		} else {
			c = iff_get_color(IFF_COLOR_SELECTION, is_bright);
		}
	} else {
		c = iff_get_color_by_team_and_object(obj_team(const_cast<object*>(objp)), player_team, is_bright, objp);
	}
	return const_cast<color*>(c);
}

void hud_set_iff_color(const object* objp, int is_bright)
{
	gr_set_color_fast(hud_get_iff_color(objp, is_bright));
}

void hud_set_gauge_color(int gauge_index, int bright_index)
{
	if (!valid_gauge_index(gauge_index)) {
		return;
	}
	// A copy of the configured colour is taken because its alpha is replaced below; the player's
	// configuration stays unchanged.
	color use = HUD_config.get_gauge_color(HC_gauge_mappings::get_instance().get_string_id_from_numeric_id(gauge_index));
	const int hc = HUD_high_contrast ? 1 : 0;
	static constexpr int bright[2] = {220, 255}, normal[2] = {120, 190}, dim[2] = {80, 130};
	int alpha;
	switch (bright_index) {
	case HUD_C_NONE: {
		// Asking for the flash state also advances it. Without high contrast, the bright phase
		// gives 220, the other phase 80, and a gauge that is not flashing 120.
		const int flash = hud_gauge_maybe_flash(gauge_index);
		alpha = flash == 1 ? bright[hc] : flash == 0 ? dim[hc] : normal[hc];
		break;
	}
	case HUD_C_BRIGHT:
		alpha = bright[hc];
		break;
	case HUD_C_DIM:
		alpha = dim[hc];
		break;
	case HUD_C_NORMAL:
		alpha = normal[hc];
		break;
	default:
		Assertion((bright_index >= 0) && (bright_index < HUD_NUM_COLOR_LEVELS),
		          "(bright_index >= 0) && (bright_index < HUD_NUM_COLOR_LEVELS)");
		// A plain level maps to 15 alpha steps each, so level 8 gives 120; high contrast has no
		// effect here.
		alpha = std::clamp(15 * std::clamp(bright_index, 0, HUD_NUM_COLOR_LEVELS - 1), 0, 255);
		break;
	}
	gr_init_alphacolor(&use, use.red, use.green, use.blue, alpha);
	gr_set_color_fast(&use);
}

// ---- Built-in gauges by number -----------------------------------------------------------------

bool hud_gauge_active(int gauge_index)
{
	if (!valid_gauge_index(gauge_index)) {
		return false;
	}
	// While viewing from another ship the player's configuration is ignored, and a fixed set of
	// gauges decides.
	if (Viewer_mode & VM_OTHER_SHIP) {
		return std::find(std::begin(Vm_other_ship_gauges), std::end(Vm_other_ship_gauges), gauge_index) !=
		       std::end(Vm_other_ship_gauges);
	}
	return HUD_config.is_gauge_visible(HC_gauge_mappings::get_instance().get_string_id_from_numeric_id(gauge_index));
}

bool hud_gauge_is_popup(int gauge_index)
{
	if (!valid_gauge_index(gauge_index)) {
		return false;
	}
	return HUD_config.is_gauge_popup(HC_gauge_mappings::get_instance().get_string_id_from_numeric_id(gauge_index));
}

void hud_gauge_popup_start(int gauge_index, int time)
{
	if (!valid_gauge_index(gauge_index) || !hud_gauge_is_popup(gauge_index)) {
		return;
	}
	// Several gauges may share a configuration type, and each of them pops up.
	for (auto& g : hud_player_gauges()) {
		if (g && g->getConfigType() == gauge_index) {
			g->startPopUp(time);
		}
	}
}

void hud_gauge_start_flash(int gauge_index)
{
	if (!valid_gauge_index(gauge_index)) {
		return;
	}
	// Flashing lasts 5 seconds and the first phase change is due almost at once. The gauge objects
	// of this type are told as well, as they keep their own flash state.
	HUD_gauge_flash_duration[gauge_index] = _timestamp(5000);
	HUD_gauge_flash_next[gauge_index] = _timestamp(1);
	for (auto& g : hud_player_gauges()) {
		if (g && g->getConfigType() == gauge_index) {
			g->startFlashSexp();
		}
	}
}

// Returns -1 when the gauge is not flashing, 1 in the bright phase and 0 in the dark one. The
// phase flips at most every 200 ms and only when this is called, so callers within that interval
// see the same phase.
int hud_gauge_maybe_flash(int gauge_index)
{
	if (!valid_gauge_index(gauge_index)) {
		return -1;
	}
	if (timestamp_elapsed(HUD_gauge_flash_duration[gauge_index])) {
		return -1;
	}
	if (timestamp_elapsed(HUD_gauge_flash_next[gauge_index])) {
		HUD_gauge_flash_next[gauge_index] = _timestamp(200);
		HUD_gauge_bright[gauge_index] = !HUD_gauge_bright[gauge_index];
	}
	return HUD_gauge_bright[gauge_index] ? 1 : 0;
}

void hud_gauge_flash_init()
{
	for (int i = 0; i < NUM_HUD_GAUGES; ++i) {
		// Timers of 1 ms expire almost immediately, which leaves every gauge in the not-flashing
		// state.
		HUD_gauge_flash_duration[i] = _timestamp(1);
		HUD_gauge_flash_next[i] = _timestamp(1);
		HUD_gauge_bright[i] = false;
	}
}

// ---- Lookup by name ----------------------------------------------------------------------------

HudGauge* hud_get_custom_gauge(const char* name, bool check_all_gauges)
{
	// Class gauges are searched before the default list, and the first match wins. With the flag
	// set, every ship class is searched in table order; otherwise just the player's.
	if (check_all_gauges) {
		for (int i = 0; i < ship_info_size(); ++i) {
			for (auto& g : hud_class_gauges(i)) {
				if (g && !stricmp(g->getCustomGaugeName(), name)) {
					return g.get();
				}
			}
		}
	} else if (auto* list = player_class_gauges(); list != nullptr && !list->empty()) {
		for (auto& g : *list) {
			if (g && !stricmp(g->getCustomGaugeName(), name)) {
				return g.get();
			}
		}
	}
	for (auto& g : default_hud_gauges) {
		// The default list also has to mark the gauge as custom, a test that the class lists above
		// do not make.
		if (g && g->isCustom() && !stricmp(g->getCustomGaugeName(), name)) {
			return g.get();
		}
	}
	return nullptr;
}

int hud_get_default_gauge_index(const char* name)
{
	int config_type = -1;
	int object_type = -1;
	for (int i = 0; i < NUM_HUD_GAUGES; ++i) {
		// The legacy names are compared with case, and the gauge type names tried next are
		// compared without it.
		if (!strcmp(Legacy_HUD_gauges[i].name, name)) {
			config_type = i;
			break;
		}
	}
	if (config_type < 0) {
		for (int i = 0; i < Num_hud_gauge_types; ++i) {
			if (!stricmp(Hud_gauge_types[i].name, name)) {
				object_type = Hud_gauge_types[i].type;
				break;
			}
		}
		if (object_type < 0) {
			return -1;
		}
	}
	for (size_t i = 0; i < default_hud_gauges.size(); ++i) {
		const HudGauge* g = default_hud_gauges[i].get();
		// One of the two numbers is still -1, and the checks for zero or more keep it from
		// matching a gauge that reports -1.
		if (g != nullptr && ((config_type >= 0 && g->getConfigType() == config_type) ||
		                     (object_type >= 0 && g->getObjectType() == object_type))) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

int hud_gauge_list_index(const HudGauge* gauge)
{
	if (gauge == nullptr) {
		return -1;
	}
	// The result is a place within whichever list holds the gauge, so gauges from different lists
	// can yield the same number. Comparison is by address, not by name.
	const auto place_in = [gauge](const TQX_vector<TQX_polymorphic<HudGauge>>& list) {
		for (size_t i = 0; i < list.size(); ++i) {
			if (list[i].get() == gauge) {
				return static_cast<int>(i);
			}
		}
		return -1;
	};
	if (const int i = place_in(default_hud_gauges); i >= 0) {
		return i;
	}
	for (int c = 0; c < ship_info_size(); ++c) {
		if (const int i = place_in(hud_class_gauges(c)); i >= 0) {
			return i;
		}
	}
	return -1;
}

HudGauge* hud_get_gauge(const char* name, bool check_all_custom_gauges)
{
	// Tries custom names, then built-in names in the default list, and last the configuration
	// names in the player's class list.
	if (HudGauge* custom = hud_get_custom_gauge(name, check_all_custom_gauges)) {
		return custom;
	}
	const int index = hud_get_default_gauge_index(name);
	if (index >= 0 && static_cast<size_t>(index) < default_hud_gauges.size()) {
		return default_hud_gauges[static_cast<size_t>(index)].get();
	}
	if (auto* list = player_class_gauges()) {
		HudGauge* last = nullptr;
		for (auto& g : *list) {
			if (g && !stricmp(g->getConfigName().c_str(), name)) {
				// The search goes on after a match, so the last gauge with that configuration name
				// is returned.
				last = g.get();
			}
		}
		return last;
	}
	return nullptr;
}

int hud_alignment_lookup(const char* name)
{
	if (!stricmp(name, "left")) {
		return static_cast<int>(HudAlignment::LEFT);
	}
	if (!stricmp(name, "right")) {
		return static_cast<int>(HudAlignment::RIGHT);
	}
	// An unknown word falls back to no alignment and raises no error.
	return static_cast<int>(HudAlignment::NONE);
}

// ---- Nose, clip and camera ---------------------------------------------------------------------

void HUD_get_nose_coordinates(int* x, int* y)
{
	*x = *y = -100000;
	// Both results already hold -100000, which tells the caller that the nose is not on screen;
	// the early returns leave them so.
	if (Player_obj == nullptr) {
		return;
	}
	vec3d ahead;
	// The nose direction is represented by a point 1000 units straight ahead of the ship.
	vm_vec_scale_add(&ahead, &Player_obj->pos, &Player_obj->orient.vec.fvec, 1000.0f);
	vertex v;
	g3_rotate_vertex(&v, &ahead);
	// Nonzero clip codes mean the point lies outside the view, so it is not projected.
	if (v.codes != 0) {
		return;
	}
	g3_project_vertex(&v);
	float px = v.screen.x;
	float py = v.screen.y;
	float cx = gr_screen.clip_center_x;
	float cy = gr_screen.clip_center_y;
	// Both the point and the clip centre are converted to unscaled coordinates before subtracting,
	// so the offset does not depend on the screen scaling.
	gr_unsize_screen_posf(&px, &py, nullptr, nullptr, GR_RESIZE_FULL);
	gr_unsize_screen_posf(&cx, &cy, nullptr, nullptr, GR_RESIZE_FULL);
	*x = static_cast<int>(px - cx);
	*y = static_cast<int>(py - cy);
}

void HUD_set_offsets()
{
	// In chase and top-down views the reticle is not shifted to follow the nose. The flight cursor
	// offset is updated afterwards in either case.
	if (Viewer_mode & (VM_CHASE | VM_TOPDOWN)) {
		HUD_nose_x = HUD_nose_y = 0;
	} else {
		HUD_get_nose_coordinates(&HUD_nose_x, &HUD_nose_y);
	}
	hud_reticle_set_flight_cursor_offset();
}

void HUD_set_clip(int x, int y, int w, int h)
{
	gr_set_clip(x, y, w, h, GR_RESIZE_FULL);
}

void HUD_reset_clip()
{
	// Uses the unscaled screen size, matching the resize mode that is passed along.
	gr_set_clip(0, 0, gr_screen.max_w_unscaled, gr_screen.max_h_unscaled, GR_RESIZE_FULL);
}

void hud_save_restore_camera_data(int save)
{
	if (save) {
		// The values are assigned by position and must follow the order of the fields; zoom and
		// projection share a type, so swapping them would still compile. A second save overwrites
		// the first, so saves do not nest.
		Saved_camera = {View_position, View_zoom, Proj_fov, View_matrix, Eye_matrix, Eye_position, Matrix_scale};
	} else {
		View_position = Saved_camera.view_position;
		View_zoom = Saved_camera.view_zoom;
		Proj_fov = Saved_camera.proj_fov;
		View_matrix = Saved_camera.view_matrix;
		Eye_matrix = Saved_camera.eye_matrix;
		Eye_position = Saved_camera.eye_position;
		Matrix_scale = Saved_camera.matrix_scale;
	}
}

/*
 * Polls keys, turns them into sets of control actions and carries those out. game_process_keys
 * clears the player's set, feeds each polled key to the handlers, merges or swaps in the script's
 * set, then has button_info_do run the set bits. Each action is offered first to
 * button_function_demo_valid for views and time speed, then to button_function, which passes
 * weapon, shield and energy actions to button_function_critical; that one also serves other
 * network players. A handler returning 0 leaves the bit set in the player's set. Hotkeys, escape
 * and pause act at once without entering a set.
 */
#include "io/keycontrol.h"

#include "autopilot/autopilot.h"
#include "cmdline/cmdline.h"
#include "controlconfig/controlsconfig.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "ai/ai.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hudescort.h"
#include "hud/hudets.h"
#include "hud/hudgauges.h"
#include "hud/hudmessage.h"
#include "hud/hudsquadmsg.h"
#include "hud/hudtarget.h"
#include "iff_defs/iff_defs.h"
#include "io/key.h"
#include "io/keycontrol_debug.h"
#include "localization/localize.h"
#include "mission/missionhotkey.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "missionui/missionpause.h"
#include "model/model.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "network/multi_ship_status.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "playerman/player.h"
#include "playerman/playercontrol.h"
#include "playerman/playerview.h"
#include "popup/popup.h"
#include "ship/ship.h"
#include "ship/ship_frame.h"
#include "sound/audiostr.h"
#include "sound/sound.h"
#include "weapon/weapon_frame.h"
#include "vantor2/vantor2.h"

#include <algorithm>

// Flags that decide how a script's action set takes part in game_process_keys and whether all
// actions are polled into lua_bi_full.
int lua_game_control_buttons = LUA_BUTTON_NORMAL;
// Divisors of 1 to 6 are built up front; getNext adds rows when a gun bank has more slots.
factor_table ftables(6);

namespace {

// Actions polled while the player is alive. An action missing here never reaches Player->bi from a
// key, even when it is bound.
const int Normal_key_set[] = {
	TARGET_NEXT, TARGET_PREV, TARGET_NEXT_CLOSEST_HOSTILE, TARGET_PREV_CLOSEST_HOSTILE, TARGET_NEXT_CLOSEST_FRIENDLY,
	TARGET_PREV_CLOSEST_FRIENDLY, TARGET_TARGETS_TARGET, TARGET_SHIP_IN_RETICLE, TARGET_LAST_TRANMISSION_SENDER,
	TARGET_CLOSEST_SHIP_ATTACKING_TARGET, TARGET_CLOSEST_SHIP_ATTACKING_SELF, STOP_TARGETING_SHIP,
	TOGGLE_AUTO_TARGETING, TARGET_SUBOBJECT_IN_RETICLE, TARGET_PREV_SUBOBJECT, TARGET_NEXT_SUBOBJECT,
	STOP_TARGETING_SUBSYSTEM, TARGET_NEXT_UNINSPECTED_CARGO, TARGET_PREV_UNINSPECTED_CARGO, TARGET_NEWEST_SHIP,
	TARGET_NEXT_LIVE_TURRET, TARGET_PREV_LIVE_TURRET, TARGET_NEXT_BOMB, TARGET_PREV_BOMB, ATTACK_MESSAGE,
	DISARM_MESSAGE, DISABLE_MESSAGE, ATTACK_SUBSYSTEM_MESSAGE, CAPTURE_MESSAGE, ENGAGE_MESSAGE, FORM_MESSAGE,
	PROTECT_MESSAGE, COVER_MESSAGE, WARP_MESSAGE, REARM_MESSAGE, IGNORE_MESSAGE, SQUADMSG_MENU, VIEW_CHASE,
	VIEW_OTHER_SHIP, VIEW_TOPDOWN, VIEW_TRACK_TARGET, SHOW_GOALS, END_MISSION, ADD_REMOVE_ESCORT, ESCORT_CLEAR,
	TARGET_NEXT_ESCORT_SHIP, XFER_SHIELD, XFER_LASER, INCREASE_SHIELD, INCREASE_WEAPON, INCREASE_ENGINE,
	DECREASE_SHIELD, DECREASE_WEAPON, DECREASE_ENGINE, ETS_EQUALIZE, SHIELD_EQUALIZE, SHIELD_XFER_TOP,
	SHIELD_XFER_BOTTOM, SHIELD_XFER_RIGHT, SHIELD_XFER_LEFT, CYCLE_NEXT_PRIMARY, CYCLE_PREV_PRIMARY, CYCLE_SECONDARY,
	CYCLE_NUM_MISSLES, RADAR_RANGE_CYCLE, MATCH_TARGET_SPEED, TOGGLE_AUTO_MATCH_TARGET_SPEED, VIEW_EXTERNAL,
	VIEW_EXTERNAL_TOGGLE_CAMERA_LOCK, LAUNCH_COUNTERMEASURE, ONE_THIRD_THROTTLE, TWO_THIRDS_THROTTLE,
	PLUS_5_PERCENT_THROTTLE, MINUS_5_PERCENT_THROTTLE, ZERO_THROTTLE, MAX_THROTTLE, TARGET_CLOSEST_REPAIR_SHIP,
	MULTI_MESSAGE_ALL, MULTI_MESSAGE_FRIENDLY, MULTI_MESSAGE_HOSTILE, MULTI_MESSAGE_TARGET, MULTI_OBSERVER_ZOOM_TO,
	TIME_SPEED_UP, TIME_SLOW_DOWN, TOGGLE_HUD_CONTRAST, TOGGLE_HUD_SHADOWS, MULTI_TOGGLE_NETINFO,
	MULTI_SELF_DESTRUCT, TOGGLE_HUD, TOGGLE_PHOTO_MODE, PHOTO_MODE_FILTER_PREV, PHOTO_MODE_FILTER_NEXT,
	PHOTO_MODE_FILTER_RESET, PHOTO_MODE_PARAM_DECREASE, PHOTO_MODE_PARAM_INCREASE, HUD_TARGETBOX_TOGGLE_WIREFRAME,
	AUTO_PILOT_TOGGLE, NAV_CYCLE, TOGGLE_GLIDING, CYCLE_PRIMARY_WEAPON_SEQUENCE, CYCLE_PRIMARY_WEAPON_PATTERN,
	CUSTOM_CONTROL_1, CUSTOM_CONTROL_2, CUSTOM_CONTROL_3, CUSTOM_CONTROL_4, CUSTOM_CONTROL_5, COMMS_MENU_MOVE_UP,
	COMMS_MENU_MOVE_DOWN, COMMS_MENU_SELECT, VR_RECENTER,
};
// Changing the list requires changing this count, which catches an entry lost or added by
// accident.
static_assert(sizeof(Normal_key_set) / sizeof(int) == 110);

// The smaller choice while GM_DEAD is set: targeting, some views, escort, chat and time speed, but
// nothing that steers or fires the ship.
const int Dead_key_set[] = {
	TARGET_NEXT, TARGET_PREV, TARGET_NEXT_CLOSEST_HOSTILE, TARGET_PREV_CLOSEST_HOSTILE, TARGET_NEXT_CLOSEST_FRIENDLY,
	TARGET_PREV_CLOSEST_FRIENDLY, TARGET_TARGETS_TARGET, TARGET_CLOSEST_SHIP_ATTACKING_TARGET, STOP_TARGETING_SHIP,
	TOGGLE_AUTO_TARGETING, TARGET_SUBOBJECT_IN_RETICLE, TARGET_PREV_SUBOBJECT, TARGET_NEXT_SUBOBJECT,
	STOP_TARGETING_SUBSYSTEM, TARGET_NEWEST_SHIP, TARGET_NEXT_LIVE_TURRET, TARGET_PREV_LIVE_TURRET, TARGET_NEXT_BOMB,
	TARGET_PREV_BOMB, VIEW_CHASE, VIEW_OTHER_SHIP, VIEW_TOPDOWN, SHOW_GOALS, ADD_REMOVE_ESCORT, ESCORT_CLEAR,
	TARGET_NEXT_ESCORT_SHIP, TARGET_CLOSEST_REPAIR_SHIP, MULTI_MESSAGE_ALL, MULTI_MESSAGE_FRIENDLY,
	MULTI_MESSAGE_HOSTILE, MULTI_MESSAGE_TARGET, MULTI_OBSERVER_ZOOM_TO, TIME_SPEED_UP, TIME_SLOW_DOWN, VR_RECENTER,
};
static_assert(sizeof(Dead_key_set) / sizeof(int) == 35);

// The actions a multiplayer client keeps out of what it sends the server.
const int Non_critical_key_set[] = {
	MATCH_TARGET_SPEED, TOGGLE_AUTO_MATCH_TARGET_SPEED, TARGET_NEXT, TARGET_PREV, TARGET_NEXT_CLOSEST_HOSTILE,
	TARGET_PREV_CLOSEST_HOSTILE, TOGGLE_AUTO_TARGETING, TARGET_NEXT_CLOSEST_FRIENDLY, TARGET_PREV_CLOSEST_FRIENDLY,
	TARGET_SHIP_IN_RETICLE, TARGET_LAST_TRANMISSION_SENDER, TARGET_CLOSEST_REPAIR_SHIP,
	TARGET_CLOSEST_SHIP_ATTACKING_TARGET, STOP_TARGETING_SHIP, TARGET_CLOSEST_SHIP_ATTACKING_SELF,
	TARGET_TARGETS_TARGET, TARGET_SUBOBJECT_IN_RETICLE, TARGET_PREV_SUBOBJECT, TARGET_NEXT_SUBOBJECT,
	STOP_TARGETING_SUBSYSTEM, TARGET_NEXT_BOMB, TARGET_PREV_BOMB, TARGET_NEXT_UNINSPECTED_CARGO,
	TARGET_PREV_UNINSPECTED_CARGO, TARGET_NEWEST_SHIP, TARGET_NEXT_LIVE_TURRET, TARGET_PREV_LIVE_TURRET,
	ATTACK_MESSAGE, DISARM_MESSAGE, DISABLE_MESSAGE, ATTACK_SUBSYSTEM_MESSAGE, CAPTURE_MESSAGE, ENGAGE_MESSAGE,
	FORM_MESSAGE, PROTECT_MESSAGE, COVER_MESSAGE, WARP_MESSAGE, IGNORE_MESSAGE, REARM_MESSAGE, VIEW_CHASE,
	VIEW_EXTERNAL, VIEW_EXTERNAL_TOGGLE_CAMERA_LOCK, VIEW_OTHER_SHIP, VIEW_TOPDOWN, VIEW_TRACK_TARGET,
	RADAR_RANGE_CYCLE, SQUADMSG_MENU, SHOW_GOALS, END_MISSION, ADD_REMOVE_ESCORT, ESCORT_CLEAR,
	TARGET_NEXT_ESCORT_SHIP, MULTI_MESSAGE_ALL, MULTI_MESSAGE_FRIENDLY, MULTI_MESSAGE_HOSTILE, MULTI_MESSAGE_TARGET,
	MULTI_OBSERVER_ZOOM_TO, TOGGLE_HUD_CONTRAST, TOGGLE_HUD_SHADOWS, MULTI_TOGGLE_NETINFO, MULTI_SELF_DESTRUCT,
	TOGGLE_HUD, TOGGLE_PHOTO_MODE, PHOTO_MODE_FILTER_PREV, PHOTO_MODE_FILTER_NEXT, PHOTO_MODE_FILTER_RESET,
	PHOTO_MODE_PARAM_DECREASE, PHOTO_MODE_PARAM_INCREASE, HUD_TARGETBOX_TOGGLE_WIREFRAME, AUTO_PILOT_TOGGLE,
	NAV_CYCLE, TOGGLE_GLIDING, CUSTOM_CONTROL_1, CUSTOM_CONTROL_2, CUSTOM_CONTROL_3, CUSTOM_CONTROL_4,
	CUSTOM_CONTROL_5, COMMS_MENU_MOVE_UP, COMMS_MENU_MOVE_DOWN, COMMS_MENU_SELECT, VR_RECENTER,
};
static_assert(sizeof(Non_critical_key_set) / sizeof(int) == 81);

constexpr int Num_actions = CCFG_MAX;

void fail_sound()
{
	snd_play(gamesnd_get_game_sound(gamesnd_of(GameSounds::TARGET_FAIL)));
}

bool player_dead()
{
	return (Game_mode & GM_DEAD) != 0;
}

// Gives the player's target, or null when there is no target index, the index is out of range, or
// the object slot is empty. Callers can then use Player_ai->target_objnum without further checks.
object* player_target()
{
	if (Player_ai == nullptr || Player_ai->target_objnum < 0 || Player_ai->target_objnum >= MAX_OBJECTS) {
		return nullptr;
	}
	object* target = &Objects[Player_ai->target_objnum];
	return target->type == OBJ_NONE ? nullptr : target;
}

void ppsk_hotkeys(int k)
{
	// The debug bit is dropped so that it cannot spoil the exact modifier comparisons below. The
	// caller has already removed KEY_CTRLED, so Ctrl+F5 acts like F5.
	k &= ~KEY_DEBUGGED;
	const int key = k & KEY_MASK;
	// Two tests are needed because F10 is 0x44 while F11 is 0x57; one range would take in the
	// number pad.
	const bool fkey = (key >= KEY_F5 && key <= KEY_F10) || key == KEY_F11 || key == KEY_F12;
	if (fkey) {
		const int mods = k & ~KEY_MASK;
		if (mods == 0) {
			const int s = mission_hotkey_get_set_num(key);
			// Without a pending shortcut order the comm menu leaves the key to the hotkey sets.
			if (Player == nullptr || !(Player->flags & PLAYER_FLAGS_MSG_MODE) || !hud_squadmsg_hotkey_select(s)) {
				hud_target_hotkey_select(s);
			}
		} else if (mods == KEY_SHIFTED) {
			const int s = mission_hotkey_get_set_num(key);
			mprintf(("Adding to set %d\n", s + 1));
			object* target = player_target();
			if (target == nullptr) {
				HUD_sourced_printf(HUD_SOURCE_HIDDEN, XSTR("No target to add/remove from set %d.", 26), s + 1);
			} else {
				hud_target_hotkey_add_remove(s, target, HOTKEY_USER_ADDED);
				const char* name = target->type == OBJ_SHIP ? Ships[target->instance].get_display_name() : "";
				HUD_sourced_printf(HUD_SOURCE_HIDDEN, XSTR("%s added to set %d. (F%d)", 27), name, s, s + 5);
			}
		} else if (mods == (KEY_SHIFTED | KEY_ALTED)) {
			hud_target_hotkey_clear(mission_hotkey_get_set_num(key));
		}
		// A function key ends here even with modifiers that matched no branch, such as Alt alone.
		return;
	}
	// The limits keep HUD_color_alpha between 3 and 13 when changed from here. The colours are
	// rebuilt after each step, as they depend on the value.
	if (k == (KEY_SHIFTED | KEY_MINUS) && HUD_color_alpha > 3) {
		--HUD_color_alpha;
		HUD_init_colors();
	} else if (k == (KEY_SHIFTED | KEY_EQUAL) && HUD_color_alpha < 13) {
		++HUD_color_alpha;
		HUD_init_colors();
	}
}

// Brings the view back to the mission's starting view; true when that changed anything.
bool return_to_start_view()
{
	if (Perspective_locked) {
		return false;
	}
	// The mission flag inverts the default: with a default of true and the flag set, the mission
	// starts in the cockpit view and start_chase is false.
	const bool start_chase = Default_start_chase_view != The_mission.flags[Mission::Mission_Flags::Toggle_start_chase_view];
	bool changed = false;
	// A 2D mission keeps its top-down view, so being in it there does not count as a change.
	if ((Viewer_mode & VM_TOPDOWN) && !The_mission.flags[Mission::Mission_Flags::Mission_2d]) {
		Viewer_mode &= ~VM_TOPDOWN;
		changed = true;
	}
	if (Viewer_mode & (VM_EXTERNAL | VM_OTHER_SHIP)) {
		Viewer_mode &= ~(VM_EXTERNAL | VM_OTHER_SHIP);
		changed = true;
	}
	if (start_chase && !(Viewer_mode & VM_CHASE)) {
		Viewer_mode |= VM_CHASE;
		changed = true;
	} else if (!start_chase && (Viewer_mode & VM_CHASE)) {
		Viewer_mode &= ~VM_CHASE;
		changed = true;
	}
	return changed;
}

// Compares the whole code including modifiers, so Shift with escape does nothing here. These keys
// are not bound actions and work whatever the control configuration says.
void process_fixed_keys(int k)
{
	if (k == KEY_ESC) {
		// While the ship is not under normal control, escape never opens the popup; its one effect
		// is to cancel a warp-out that is still in its first stage.
		if (Player != nullptr && Player->control_mode != PCM_NORMAL) {
			if (Player->control_mode == PCM_WARPOUT_STAGE1) {
				gameseq_post_event(GS_EVENT_PLAYER_WARPOUT_STOP);
			}
			return;
		}
		if (Player != nullptr && (Player->flags & PLAYER_FLAGS_MSG_MODE)) {
			hud_squadmsg_toggle();
			return;
		}
		// Order matters: the first escape brings the view back, and only when nothing changed does
		// a press ask about ending the mission.
		if (!return_to_start_view() && !(Game_mode & GM_DEAD_DIED)) {
			game_do_end_mission_popup();
		}
	} else if (k == KEY_PAUSE || k == (KEY_ALTED | KEY_PAUSE)) {
		// Alt keeps the frozen scene drawn so that the view can move while paused.
		if (!(Game_mode & (GM_DEAD_DIED | GM_DEAD_BLEW_UP))) {
			// The type is chosen before the pause event is posted by game_process_pause_key.
			pause_set_type(k == KEY_PAUSE ? PAUSE_TYPE_NORMAL : PAUSE_TYPE_VIEWER);
			game_process_pause_key();
		}
	} else if (k == (KEY_DEBUGGED | KEY_PAUSE)) {
		gameseq_post_event(GS_EVENT_DEBUG_PAUSE_GAME);
	}
}

// Null when the player's object is missing or is not a ship, for example an observer, so callers
// must check before using ship data.
ship* player_ship_of_action()
{
	return (Player_obj != nullptr && Player_obj->type == OBJ_SHIP) ? &Ships[Player_obj->instance] : nullptr;
}

void try_warp_out()
{
	ship* shipp = player_ship_of_action();
	if (shipp == nullptr) {
		return;
	}
	// Refusals are tested in order and the first one found is the only one shown. The warp-out
	// event is posted only when all four tests pass.
	const char* refusal = nullptr;
	if (collide_predict_large_ship(Player_obj, 200.0f)) {
		refusal = XSTR("** WARNING ** Collision danger.  Subspace drive not activated.", 39);
	} else if (!ship_engine_ok_to_warp(shipp)) {
		refusal = XSTR("Engine failure.  Cannot engage subspace drive.", 40);
	} else if (!ship_navigation_ok_to_warp(shipp)) {
		refusal = XSTR("Navigation failure.  Cannot engage subspace drive.", 1572);
	} else if (Player_obj->phys_info.flags & (PHYS_GLIDING | PHYS_FORCE_GLIDE)) {
		refusal = XSTR("Cannot engage subspace drive while gliding.", 1573);
	}
	if (refusal != nullptr) {
		gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
		HUD_printf("%s", refusal);
		return;
	}
	gameseq_post_event(GS_EVENT_PLAYER_WARPOUT_START);
}

// The actions with working sensors.
bool do_targeting_action(int n)
{
	switch (n) {
	case TARGET_NEXT:
		hud_target_next(-1);
		return true;
	case TARGET_PREV:
		hud_target_prev(-1);
		return true;
	case TARGET_NEXT_CLOSEST_HOSTILE:
		// The four closest-ship actions differ only in the first two arguments: hostile or
		// friendly, then next or previous.
		hud_target_next_list(1, 1, -1, -1, 1, 0, 0);
		return true;
	case TARGET_PREV_CLOSEST_HOSTILE:
		hud_target_next_list(1, 0, -1, -1, 1, 0, 0);
		return true;
	case TARGET_NEXT_CLOSEST_FRIENDLY:
		hud_target_next_list(0, 1, -1, -1, 1, 0, 0);
		return true;
	case TARGET_PREV_CLOSEST_FRIENDLY:
		hud_target_next_list(0, 0, -1, -1, 1, 0, 0);
		return true;
	case TARGET_SHIP_IN_RETICLE:
		hud_target_in_reticle_new();
		return true;
	case TARGET_CLOSEST_SHIP_ATTACKING_TARGET:
		// Checked first because both the team mask and the index passed below need a live target
		// object.
		if (player_target() == nullptr) {
			fail_sound();
		} else {
			hud_target_closest(iff_get_attacker_mask(obj_team(player_target())), Player_ai->target_objnum, 1, 0, 0);
		}
		return true;
	case TARGET_LAST_TRANMISSION_SENDER:
		hud_target_last_transmit();
		return true;
	case TARGET_SUBOBJECT_IN_RETICLE:
		hud_target_subsystem_in_reticle();
		return true;
	case TARGET_NEXT_SUBOBJECT:
		hud_target_next_subobject();
		return true;
	case TARGET_PREV_SUBOBJECT:
		hud_target_prev_subobject();
		return true;
	case TARGET_CLOSEST_SHIP_ATTACKING_SELF:
		hud_target_next_list(1, 0, iff_get_attacker_mask(obj_team(Player_obj)), OBJ_INDEX(Player_obj), 1, 0, 1);
		return true;
	case TARGET_TARGETS_TARGET:
		hud_target_targets_target();
		return true;
	default:
		return false;
	}
}

// Runs before the sensor test, so these actions work with damaged sensors. True means handled,
// including when the action is refused or does nothing. button_function returns straight after it,
// so cases that should be recorded as used call control_used themselves.
bool do_table1_action(int n)
{
	switch (n) {
	case TOGGLE_AUTO_MATCH_TARGET_SPEED:
		if ((Game_mode & GM_MULTIPLAYER) && Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_OBSERVER)) {
			return true;
		}
		// The flag is flipped first, so the test below sees the new value. Switching on skips the
		// matching call when the speed is already being matched.
		Player->flags ^= PLAYER_FLAGS_AUTO_MATCH;
		control_used(n);
		snd_play(gamesnd_get_game_sound(gamesnd_of(GameSounds::SHIELD_XFER_OK)));
		if (Player->flags & PLAYER_FLAGS_AUTO_MATCH) {
			if (!(Player->flags & PLAYER_FLAGS_MATCHING_SPEED)) {
				player_match_target_speed();
			}
		} else {
			player_match_target_speed();
		}
		return true;
	case END_MISSION:
		// In multiplayer the request goes to the network code; alone, the ship tries to warp out,
		// and no popup is shown.
		if (Game_mode & GM_MULTIPLAYER) {
			multi_handle_end_mission_request();
		} else {
			control_used(n);
			try_warp_out();
		}
		return true;
	case ADD_REMOVE_ESCORT:
		if (player_target() != nullptr) {
			control_used(n);
			hud_add_remove_ship_escort(Player_ai->target_objnum, 0);
		}
		return true;
	case TARGET_NEXT_UNINSPECTED_CARGO:
		hud_target_uninspected_object(1);
		return true;
	case TARGET_PREV_UNINSPECTED_CARGO:
		hud_target_uninspected_object(0);
		return true;
	case TARGET_NEWEST_SHIP:
		hud_target_newest_ship();
		return true;
	case TARGET_NEXT_LIVE_TURRET:
		hud_target_live_turret(1, 0, 0);
		return true;
	case TARGET_PREV_LIVE_TURRET:
		hud_target_live_turret(0, 0, 0);
		return true;
	case MULTI_MESSAGE_ALL:
	case MULTI_MESSAGE_FRIENDLY:
	case MULTI_MESSAGE_HOSTILE:
	case MULTI_MESSAGE_TARGET:
	case MULTI_OBSERVER_ZOOM_TO:
		// The multiplayer chat and observer keys wait for the multiplayer screens.
		return true;
	case TOGGLE_HUD_CONTRAST:
		gamesnd_play_iface(InterfaceSounds::USER_SELECT);
		hud_toggle_contrast();
		return true;
	case MULTI_TOGGLE_NETINFO:
		Multi_display_netinfo = !Multi_display_netinfo;
		return true;
	case MULTI_SELF_DESTRUCT:
		// Only the session's master acts on this, and the instance is range-checked before the
		// object is handed on.
		if ((Game_mode & GM_MULTIPLAYER) && MULTIPLAYER_MASTER && Player_obj != nullptr &&
		    Player_obj->type == OBJ_SHIP && Player_obj->instance >= 0 && Player_obj->instance < MAX_SHIPS) {
			ship_self_destruct(Player_obj);
		}
		return true;
	case TOGGLE_HUD:
		gamesnd_play_iface(InterfaceSounds::USER_SELECT);
		hud_toggle_draw();
		return true;
	case HUD_TARGETBOX_TOGGLE_WIREFRAME:
		if (Lock_targetbox_mode) {
			gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
		} else {
			gamesnd_play_iface(InterfaceSounds::USER_SELECT);
			hud_targetbox_switch_wireframe_mode();
		}
		return true;
	case AUTO_PILOT_TOGGLE:
		if (The_mission.flags[Mission::Mission_Flags::Deactivate_ap]) {
			return true;
		}
		// An engaged autopilot ends only when the command line option allows it; otherwise the key
		// is consumed without effect.
		if (AutoPilotEngaged) {
			if (Cmdline_autopilot_interruptable == 1) {
				EndAutoPilot();
			}
		} else if (!StartAutopilot()) {
			gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
		}
		return true;
	case NAV_CYCLE:
		if (!Sel_NextNav()) {
			gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
		}
		return true;
	case TOGGLE_HUD_SHADOWS:
		gamesnd_play_iface(InterfaceSounds::USER_SELECT);
		hud_toggle_shadows();
		return true;
	case TOGGLE_PHOTO_MODE:
	case PHOTO_MODE_FILTER_PREV:
	case PHOTO_MODE_FILTER_NEXT:
	case PHOTO_MODE_FILTER_RESET:
	case PHOTO_MODE_PARAM_DECREASE:
	case PHOTO_MODE_PARAM_INCREASE:
		photo_mode_key(n);
		return true;
	case VR_RECENTER:
		openxr_request_recenter();
		return true;
	default:
		return false;
	}
}

// Last stage for actions that neither earlier handler took. button_function has already recorded
// the use, so nothing here calls control_used.
void do_table3_action(int n)
{
	switch (n) {
	case TOGGLE_AUTO_TARGETING:
		hud_gauge_popup_start(HUD_AUTO_TARGET);
		Player->flags ^= PLAYER_FLAGS_AUTO_TARGETING;
		if (Player->flags & PLAYER_FLAGS_AUTO_TARGETING) {
			// Switching on needs working sensors. On failure the flag is flipped back and the
			// confirming sound is skipped, while switching off needs no sensors.
			if (!hud_sensors_ok(player_ship_of_action(), true)) {
				Player->flags ^= PLAYER_FLAGS_AUTO_TARGETING;
				return;
			}
			hud_target_closest(iff_get_attackee_mask(obj_team(Player_obj)), -1, 0, 1, 0);
		}
		snd_play(gamesnd_get_game_sound(gamesnd_of(GameSounds::SHIELD_XFER_OK)));
		return;
	case STOP_TARGETING_SHIP:
		hud_cease_targeting(true);
		return;
	case STOP_TARGETING_SUBSYSTEM:
		hud_cease_subsystem_targeting(true);
		return;
	case MATCH_TARGET_SPEED:
		// Matching by hand ends automatic matching first, so the two modes do not stay on
		// together.
		Player->flags &= ~PLAYER_FLAGS_AUTO_MATCH;
		player_match_target_speed();
		return;
	case ATTACK_MESSAGE:
		hud_squadmsg_shortcut(1);
		return;
	case DISABLE_MESSAGE:
		hud_squadmsg_shortcut(2);
		return;
	case DISARM_MESSAGE:
		hud_squadmsg_shortcut(3);
		return;
	case PROTECT_MESSAGE:
		hud_squadmsg_shortcut(4);
		return;
	case IGNORE_MESSAGE:
		hud_squadmsg_shortcut(5);
		return;
	case FORM_MESSAGE:
		hud_squadmsg_shortcut(6);
		return;
	case COVER_MESSAGE:
		hud_squadmsg_shortcut(7);
		return;
	case ENGAGE_MESSAGE:
		hud_squadmsg_shortcut(8);
		return;
	case CAPTURE_MESSAGE:
		hud_squadmsg_shortcut(9);
		return;
	case WARP_MESSAGE:
		hud_squadmsg_shortcut(15);
		return;
	case ATTACK_SUBSYSTEM_MESSAGE:
		hud_squadmsg_shortcut(16);
		return;
	case REARM_MESSAGE:
		hud_squadmsg_rearm_shortcut();
		return;
	case SQUADMSG_MENU:
		hud_squadmsg_toggle();
		return;
	case SHOW_GOALS:
		gameseq_post_event(GS_EVENT_SHOW_GOALS);
		return;
	case ESCORT_CLEAR:
		hud_escort_clear_all(true);
		return;
	case TARGET_NEXT_ESCORT_SHIP:
		hud_escort_target_next();
		return;
	case TARGET_CLOSEST_REPAIR_SHIP:
		// The second search, without the player's own index, runs only when the first returns 0.
		// The failure sound plays only when both do.
		if (hud_target_closest_repair_ship(OBJ_INDEX(Player_obj)) == 0 && hud_target_closest_repair_ship(-1) == 0) {
			fail_sound();
		}
		return;
	case TARGET_NEXT_BOMB:
	case TARGET_PREV_BOMB:
		// One call serves both directions. Setting ONLY_BOMBERS clears the first flag and
		// ONLY_BOMBS the second; with any other setting both are true and both kinds qualify.
		hud_target_hostile_bomb_or_bomber(
		    Player_obj, n == TARGET_NEXT_BOMB ? 1 : 0,
		    Target_bomb_or_bomber_behavior != TargetBomborBomberBehaviorOptions::ONLY_BOMBERS,
		    Target_bomb_or_bomber_behavior != TargetBomborBomberBehaviorOptions::ONLY_BOMBS,
		    Target_bomb_or_bomber_use_distance);
		return;
	case COMMS_MENU_MOVE_UP:
		hud_squadmsg_selection_move(true);
		return;
	case COMMS_MENU_MOVE_DOWN:
		hud_squadmsg_selection_move(false);
		return;
	case COMMS_MENU_SELECT:
		hud_squadmsg_selection_select();
		return;
	default:
		// An action in a key set but in no handler ends up here and is only logged, yet its caller
		// still reports it as handled.
		mprintf(("Unknown key %d at %s:%u\n", n, __FILE__, static_cast<unsigned>(__LINE__)));
		return;
	}
}

void bank_switch_delay(int* stamp)
{
	// Starts the delay only when the bank is already free to fire. A longer wait still running is
	// kept, so switching banks cannot shorten a reload.
	if (timestamp_elapsed(*stamp)) {
		*stamp = timestamp(BANK_SWITCH_DELAY);
	}
}

} // namespace

// ---- Action sets ---------------------------------------------------------------------------------------

void button_info_set(button_info* bi, int n)
{
	if (n >= 0 && n < NUM_BUTTON_FIELDS * 32) {
		// Each word holds 32 actions: n = 70 sets bit 6 of word 2, since 70 = 2 * 32 + 6. Numbers
		// outside the array are ignored.
		bi->status[n / 32] |= 1u << (n % 32);
	}
}

void button_info_unset(button_info* bi, int n)
{
	if (n >= 0 && n < NUM_BUTTON_FIELDS * 32) {
		bi->status[n / 32] &= ~(1u << (n % 32));
	}
}

int button_info_query(const button_info* bi, int n)
{
	if (n < 0 || n >= NUM_BUTTON_FIELDS * 32) {
		return 0;
	}
	return (bi->status[n / 32] & (1u << (n % 32))) != 0;
}

void button_info_clear(button_info* bi)
{
	for (uint& word : bi->status) {
		word = 0;
	}
}

// What remains is what the server must act on, such as CYCLE_SECONDARY and XFER_SHIELD. A new
// action that only affects the local screen belongs in the list above, or it stays in the set.
void button_strip_noncritical_keys(button_info* bi)
{
	for (const int n : Non_critical_key_set) {
		button_info_unset(bi, n);
	}
}

void button_info_do(button_info* bi)
{
	for (int n = 0; n < Num_actions; ++n) {
		if (!button_info_query(bi, n)) {
			continue;
		}
		// The second handler is asked only when the first returns 0. An action both refuse, such
		// as ONE_THIRD_THROTTLE, keeps its bit, so Player->bi still shows it after this loop.
		if (button_function_demo_valid(n) || button_function(n)) {
			button_info_unset(bi, n);
		}
	}
}

void process_set_of_keys(int key, int count, const int* list)
{
	if (Player == nullptr) {
		return;
	}
	for (int i = 0; i < count; ++i) {
		if (check_control(list[i], key)) {
			// Only adds bits, so the results of several keys in one game_process_keys call add up
			// until the set is cleared.
			button_info_set(&Player->bi, list[i]);
		}
	}
}

void process_player_ship_keys(int k)
{
	// Ctrl is removed for hotkeys and bound controls, but the comm menu below receives the
	// unmasked key.
	const int masked = k & ~KEY_CTRLED;
	ppsk_hotkeys(masked);
	// While the debug modifier key is held, no bound action is polled, which leaves the
	// combination to the debug keys. Hotkeys above have already run.
	if (key_is_pressed(KEY_LAPOSTRO) || Player == nullptr || Player->control_mode == 4) {
		return;
	}
	// The comm menu sees the key first and may consume it. It is asked even when control is not
	// normal, because it is the left operand.
	if (hud_squadmsg_read_key(k) || Player->control_mode != PCM_NORMAL) {
		return;
	}
	if (lua_game_control_buttons & LUA_BUTTON_POLL_ALL) {
		// One evaluation an action serves both sets: a second would count every press twice.
		button_info_clear(&Player->lua_bi_full);
		// lua_bi_full receives every action whose control fires, while Player->bi receives only
		// those allowed for a living or dead player.
		const int* set = player_dead() ? Dead_key_set : Normal_key_set;
		const int count = player_dead() ? static_cast<int>(std::size(Dead_key_set)) : static_cast<int>(std::size(Normal_key_set));
		for (int n = 0; n < Num_actions; ++n) {
			if (!check_control(n, masked)) {
				continue;
			}
			button_info_set(&Player->lua_bi_full, n);
			if (std::find(set, set + count, n) != set + count) {
				button_info_set(&Player->bi, n);
			}
		}
		return;
	}
	if (player_dead()) {
		process_set_of_keys(masked, static_cast<int>(std::size(Dead_key_set)), Dead_key_set);
	} else {
		process_set_of_keys(masked, static_cast<int>(std::size(Normal_key_set)), Normal_key_set);
	}
}

void game_process_keys()
{
	if (Player == nullptr) {
		return;
	}
	button_info_clear(&Player->bi);
	for (;;) {
		const int k = game_poll();
		// Once the ship has blown up, keys are still polled until none is left but have no effect,
		// so they do not pile up.
		if (!(Game_mode & GM_DEAD_BLEW_UP)) {
			game_process_cheats(k);
			process_player_ship_keys(k);
			process_debug_keys(k);
			process_fixed_keys(k);
		}
		// Tested after the handlers, so they run once with k = 0 even when nothing was typed.
		// Bound controls are thus checked at least once in each call.
		if (k == 0) {
			break;
		}
	}
	if (lua_game_control_buttons & LUA_BUTTON_OVERRIDE) {
		// The script's set is carried out and the player's real input ends up in lua_bi, where the
		// script can read it.
		std::swap(Player->bi, Player->lua_bi);
	} else {
		if (lua_game_control_buttons & LUA_BUTTON_ADDITIVE) {
			for (int i = 0; i < NUM_BUTTON_FIELDS; ++i) {
				Player->bi.status[i] |= Player->lua_bi.status[i];
			}
		}
		// Copied before button_info_do runs, because that clears the bits of handled actions. In
		// additive mode the copy already includes the script's bits.
		Player->lua_bi = Player->bi;
	}
	button_info_do(&Player->bi);
}

// Tells button_function which actions to drop when the sensors fail. Keep it in step with the
// cases of do_targeting_action.
bool key_is_targeting(int n)
{
	switch (n) {
	case TARGET_NEXT:
	case TARGET_PREV:
	case TARGET_NEXT_CLOSEST_HOSTILE:
	case TARGET_PREV_CLOSEST_HOSTILE:
	case TARGET_NEXT_CLOSEST_FRIENDLY:
	case TARGET_PREV_CLOSEST_FRIENDLY:
	case TARGET_SHIP_IN_RETICLE:
	case TARGET_CLOSEST_SHIP_ATTACKING_TARGET:
	case TARGET_LAST_TRANMISSION_SENDER:
	case TARGET_SUBOBJECT_IN_RETICLE:
	case TARGET_NEXT_SUBOBJECT:
	case TARGET_PREV_SUBOBJECT:
	case TARGET_CLOSEST_SHIP_ATTACKING_SELF:
	case TARGET_TARGETS_TARGET:
		return true;
	default:
		return false;
	}
}

// ---- Handlers ----------------------------------------------------------------------------------------

int button_function_demo_valid(int n)
{
	if (Game_mode & GM_DEAD_DIED) {
		return 0;
	}
	object* target = player_target();
	switch (n) {
	case VIEW_CHASE:
		control_used(n);
		if (Perspective_locked) {
			fail_sound();
		} else {
			Viewer_mode ^= VM_CHASE;
		}
		return 1;
	case VIEW_EXTERNAL:
		control_used(n);
		if (Perspective_locked) {
			fail_sound();
		} else {
			Viewer_mode ^= VM_EXTERNAL;
			// Entering or leaving the outside view always releases the camera lock, so the lock
			// never carries over from an earlier use.
			Viewer_mode &= ~VM_CAMERA_LOCKED;
			if (Viewer_mode & VM_EXTERNAL) {
				// The distance is set around whatever the camera looks at: the target when another
				// ship is viewed, else the player. A radius of 15 gives a distance of 30.
				const object* around = ((Viewer_mode & VM_OTHER_SHIP) && target != nullptr) ? target : Player_obj;
				if (around != nullptr) {
					Viewer_external_info.current_distance = 2.0f * around->radius;
				}
			}
		}
		return 1;
	case VIEW_EXTERNAL_TOGGLE_CAMERA_LOCK:
		control_used(n);
		if (Viewer_mode & VM_EXTERNAL) {
			Viewer_mode ^= VM_CAMERA_LOCKED;
			if (Viewer_mode & VM_CAMERA_LOCKED) {
				HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s",
				                   XSTR("External camera is locked, controls will move ship", 36));
			} else {
				HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s",
				                   XSTR("External camera is free, controls will move the camera, not the ship", 37));
			}
		}
		return 1;
	case VIEW_OTHER_SHIP:
		control_used(n);
		if (target == nullptr || Perspective_locked || target->type != OBJ_SHIP) {
			fail_sound();
		} else {
			Viewer_mode ^= VM_OTHER_SHIP;
			if ((Viewer_mode & VM_EXTERNAL) && Player_obj != nullptr) {
				// The mode was flipped just above, so this tests the new view: the target's size
				// on entering and the player's own on leaving.
				Viewer_external_info.current_distance =
					2.0f * ((Viewer_mode & VM_OTHER_SHIP) ? target->radius : Player_obj->radius);
			}
		}
		return 1;
	case VIEW_TOPDOWN:
		control_used(n);
		if (Perspective_locked) {
			fail_sound();
		} else {
			Viewer_mode ^= VM_TOPDOWN;
		}
		return 1;
	case VIEW_TRACK_TARGET:
		control_used(n);
		if (Perspective_locked) {
			fail_sound();
		} else {
			// Tests the mode before the flip, so the view angles are zeroed when tracking is being
			// switched off and not left at the last tracked direction.
			if (Viewer_mode & VM_TRACK) {
				chase_slew_angles.p = 0.0f;
				chase_slew_angles.h = 0.0f;
			}
			Viewer_mode ^= VM_TRACK;
		}
		return 1;
	case TIME_SPEED_UP:
	case TIME_SLOW_DOWN: {
		// Never in multiplayer, where one player cannot change the session's clock. A mission's
		// lock on time speed does not apply in photo mode.
		const bool allowed = !(Game_mode & GM_MULTIPLAYER) && (!Time_compression_locked || game_is_photo_mode_active());
		if (!allowed) {
			gamesnd_play_error_beep();
			return 1;
		}
		if (n == TIME_SPEED_UP) {
			const int top = Cmdline_retail_time_compression_range ? MAX_TIME_MULTIPLIER_RETAIL : MAX_TIME_MULTIPLIER;
			// 65536 is the factor 1, so the limit is top times normal speed. The test looks at the
			// current speed before it is doubled.
			if (Game_time_compression < 65536 * top) {
				change_time_compression(2.0f);
			} else {
				gamesnd_play_error_beep();
			}
			return 1;
		}
		// The slowest speed allowed: in photo mode 655 / 65536, about a hundredth of normal speed,
		// otherwise one over the divider.
		const fix floor = game_is_photo_mode_active()
		                      ? 655
		                      : 65536 / (Cmdline_retail_time_compression_range ? MAX_TIME_DIVIDER_RETAIL : MAX_TIME_DIVIDER);
		// Coming back from fast time is open to everyone. Going below normal speed needs cheats or
		// photo mode, and stops at the floor.
		if (Game_time_compression > 65536) {
			change_time_compression(0.5f);
		} else if (Game_time_compression > floor && (Cheats_enabled || game_is_photo_mode_active())) {
			change_time_compression(0.5f);
		} else {
			gamesnd_play_error_beep();
		}
		return 1;
	}
	default:
		return 0;
	}
}

// Dispatches one action for the local player. It returns 1 when the action is finished, and 0 when
// it is blocked, or left for other code, in which case the bit stays set.
int button_function(int n)
{
	Assertion(n >= 0, "n >= 0");
	if (n < 0 || n >= Num_actions || static_cast<size_t>(n) >= Control_config.size()) {
		return 0;
	}
	if (Control_config[static_cast<size_t>(n)].disabled || Control_config[static_cast<size_t>(n)].locked) {
		return 0;
	}
	// A positive entry swallows that many presses, so 2 ignores the next two and then works again.
	// A negative entry is never counted down and blocks the action until it is changed elsewhere.
	if (Ignored_keys[n] != 0) {
		if (Ignored_keys[n] > 0) {
			--Ignored_keys[n];
		}
		return 0;
	}
	if ((Game_mode & GM_DEAD_DIED) || Player == nullptr) {
		return 0;
	}
	// When this call returns true the built-in handling is skipped, so it comes before any effect
	// of the action.
	if (control_run_lua(static_cast<IoActionId>(n), 0)) {
		return 0;
	}
	ship* shipp = player_ship_of_action();
	// A ship without a subspace drive consumes the request here, before do_table1_action could
	// start the warp-out.
	if (shipp != nullptr && shipp->flags[Ship::Ship_Flags::No_subspace_drive] && n == END_MISSION) {
		control_used(n);
		return 1;
	}
	// The ranges depend on the numeric order of the action ids. Adding or moving an action inside
	// them changes what a ship with primitive sensors is refused.
	const bool targeting = (n >= TARGET_NEXT && n <= TOGGLE_AUTO_MATCH_TARGET_SPEED) ||
	                       n == TARGET_CLOSEST_SHIP_ATTACKING_SELF || n == TARGET_TARGETS_TARGET ||
	                       (n >= TARGET_NEXT_ESCORT_SHIP && n <= TARGET_PREV_BOMB);
	if (shipp != nullptr && shipp->flags[Ship::Ship_Flags::Primitive_sensors] && targeting) {
		control_used(n);
		return 1;
	}
	switch (n) {
	case LAUNCH_COUNTERMEASURE:
	case ONE_THIRD_THROTTLE:
	case TWO_THIRDS_THROTTLE:
	case PLUS_5_PERCENT_THROTTLE:
	case MINUS_5_PERCENT_THROTTLE:
	case ZERO_THROTTLE:
	case MAX_THROTTLE:
	case VIEW_SLEW:
	case GLIDE_WHEN_PRESSED:
	case VIEW_TRACK_TARGET:
	case TOGGLE_GLIDING:
	case CUSTOM_CONTROL_1:
	case CUSTOM_CONTROL_2:
	case CUSTOM_CONTROL_3:
	case CUSTOM_CONTROL_4:
	case CUSTOM_CONTROL_5:
		// These are not carried out here; returning 0 keeps their bits in Player->bi after
		// button_info_do.
		return 0;
	case CYCLE_NEXT_PRIMARY:
	case CYCLE_PREV_PRIMARY:
	case CYCLE_SECONDARY:
	case CYCLE_NUM_MISSLES:
	case SHIELD_EQUALIZE:
	case SHIELD_XFER_TOP:
	case SHIELD_XFER_BOTTOM:
	case SHIELD_XFER_LEFT:
	case SHIELD_XFER_RIGHT:
	case XFER_SHIELD:
	case XFER_LASER:
	case CYCLE_PRIMARY_WEAPON_SEQUENCE:
	case CYCLE_PRIMARY_WEAPON_PATTERN:
		// The null player means the local one, which turns on usage records, messages and gauge
		// popups in button_function_critical.
		return button_function_critical(n, nullptr);
	case INCREASE_WEAPON:
	case DECREASE_WEAPON:
	case INCREASE_SHIELD:
	case DECREASE_SHIELD:
	case INCREASE_ENGINE:
	case DECREASE_ENGINE:
	case ETS_EQUALIZE:
		// Consumed without effect when the ship has no energy system, so the gauge does not pop up
		// either.
		if (shipp != nullptr && shipp->flags[Ship::Ship_Flags::No_ets]) {
			return 1;
		}
		hud_gauge_popup_start(HUD_ETS_GAUGE);
		return button_function_critical(n, nullptr);
	default:
		break;
	}
	if (do_table1_action(n)) {
		return 1;
	}
	control_used(n);
	// With failed sensors the targeting actions are consumed here, while the others still go on to
	// do_table3_action.
	if (hud_sensors_ok(shipp, true)) {
		if (do_targeting_action(n)) {
			return 1;
		}
	} else if (key_is_targeting(n)) {
		return 1;
	}
	do_table3_action(n);
	return 1;
}

// Carries out the actions that change ship state, for the local player when p is null and
// otherwise for the given network player. It returns 1 when handled and 0 when the player cannot
// act now or the action belongs elsewhere.
int button_function_critical(int n, net_player* p)
{
	Assertion(n >= 0, "n >= 0");
	if (n < 0) {
		return 0;
	}
	// A client waits for the server's echo of its critical actions.
	if ((Game_mode & GM_MULTIPLAYER) && !MULTIPLAYER_MASTER && !Multi_button_info_ok) {
		return 0;
	}
	object* objp = nullptr;
	const bool local = p == nullptr;
	if (!local) {
		// A network player who is in limbo or respawning has no ship to act with. The object index
		// is checked here before it is used on Objects.
		if (p->flags & (NETINFO_FLAG_LIMBO | NETINFO_FLAG_RESPAWNING) || p->m_player == nullptr ||
		    p->m_player->objnum < 0 || p->m_player->objnum >= MAX_OBJECTS) {
			return 0;
		}
		objp = &Objects[p->m_player->objnum];
	} else {
		if ((Game_mode & GM_MULTIPLAYER) && Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_OBSERVER)) {
			return 0;
		}
		objp = Player_obj;
	}
	if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
		return 0;
	}
	ship* shipp = &Ships[objp->instance];
	// Only network players are refused for a dying ship at this point; for the local player
	// button_function has already tested GM_DEAD_DIED.
	if (!local && shipp->flags[Ship::Ship_Flags::Dying]) {
		return 0;
	}
	ship_weapon* swp = &shipp->weapons;
	// Usage is recorded only for the local player, so actions carried out for others do not count
	// as this player's own.
	auto used = [&] {
		if (local) {
			control_used(n);
		}
	};
	switch (n) {
	case CYCLE_NEXT_PRIMARY:
	case CYCLE_PREV_PRIMARY:
		used();
		if (local) {
			hud_gauge_popup_start(HUD_WEAPONS_GAUGE);
		}
		// The delay applies to the bank just selected, since the index is read after the switch.
		// It is skipped when the switch fails or no bank is selected.
		if (ship_select_next_primary(objp, n == CYCLE_NEXT_PRIMARY ? 1 : -1) &&
		    swp->current_primary_bank >= 0) {
			bank_switch_delay(&swp->next_primary_fire_stamp[swp->current_primary_bank]);
		}
		return 1;
	case CYCLE_SECONDARY:
		used();
		if (local) {
			hud_gauge_popup_start(HUD_WEAPONS_GAUGE);
		}
		if (ship_select_next_secondary(objp) && swp->current_secondary_bank >= 0) {
			bank_switch_delay(&swp->next_secondary_fire_stamp[swp->current_secondary_bank]);
		}
		return 1;
	case CYCLE_NUM_MISSLES:
		used();
		if (swp->num_secondary_banks > 0) {
			// Leaving dual fire always works, while entering it depends on the bank. A refusal
			// returns early, so the cycle sound below plays only on a real change.
			if (shipp->flags[Ship::Ship_Flags::Secondary_dual_fire]) {
				shipp->flags.remove(Ship::Ship_Flags::Secondary_dual_fire);
				if (local) {
					HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s", XSTR("Secondary weapon set to normal fire mode", 34));
				}
			} else if (ship_secondary_bank_can_dual_fire(shipp, swp->current_secondary_bank)) {
				shipp->flags.set(Ship::Ship_Flags::Secondary_dual_fire);
				if (local) {
					HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s", XSTR("Secondary weapon set to dual fire mode", 35));
				}
			} else {
				if (local) {
					HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s",
					                   XSTR("This secondary bank cannot fire dual missiles", 1932));
					gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
					hud_gauge_popup_start(HUD_WEAPONS_GAUGE);
				}
				return 1;
			}
			if (local) {
				snd_play(gamesnd_get_game_sound(ship_get_sound(objp, GameSounds::SECONDARY_CYCLE)));
				hud_gauge_popup_start(HUD_WEAPONS_GAUGE);
			}
		} else if (objp == Player_obj) {
			HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s", XSTR("This ship has no secondary weapons", 33));
			gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
		}
		return 1;
	case INCREASE_WEAPON:
		used();
		increase_recharge_rate(objp, WEAPONS);
		return 1;
	case DECREASE_WEAPON:
		used();
		decrease_recharge_rate(objp, WEAPONS);
		return 1;
	case INCREASE_SHIELD:
		used();
		increase_recharge_rate(objp, SHIELDS);
		return 1;
	case DECREASE_SHIELD:
		used();
		decrease_recharge_rate(objp, SHIELDS);
		return 1;
	case INCREASE_ENGINE:
		used();
		increase_recharge_rate(objp, ENGINES);
		return 1;
	case DECREASE_ENGINE:
		used();
		decrease_recharge_rate(objp, ENGINES);
		return 1;
	case ETS_EQUALIZE:
		used();
		set_default_recharge_rates(objp);
		snd_play(gamesnd_get_game_sound(gamesnd_of(GameSounds::ENERGY_TRANS)));
		return 1;
	case SHIELD_EQUALIZE:
		used();
		hud_shield_equalize(objp, local ? Player : p->m_player);
		return 1;
	case SHIELD_XFER_TOP:
		used();
		// The quadrant numbers are not in screen order: top is 1, bottom 2, left 3 and right 0.
		hud_augment_shield_quadrant(objp, 1);
		return 1;
	case SHIELD_XFER_BOTTOM:
		used();
		hud_augment_shield_quadrant(objp, 2);
		return 1;
	case SHIELD_XFER_LEFT:
		used();
		hud_augment_shield_quadrant(objp, 3);
		return 1;
	case SHIELD_XFER_RIGHT:
		used();
		hud_augment_shield_quadrant(objp, 0);
		return 1;
	case XFER_SHIELD:
		used();
		transfer_energy_to_shields(objp);
		return 1;
	case XFER_LASER:
		used();
		transfer_energy_to_weapons(objp);
		return 1;
	case CYCLE_PRIMARY_WEAPON_SEQUENCE:
	case CYCLE_PRIMARY_WEAPON_PATTERN: {
		const ship_info* sip = &Ship_info[shipp->ship_info_index];
		const int bank = swp->current_primary_bank;
		// Ships whose class lacks this flag, or that have no valid bank selected, consume the
		// action unchanged. The range test also covers the array accesses below.
		if (!sip->flags[Ship::Info_Flags::Dyn_primary_linking] || bank < 0 || bank >= MAX_SHIP_PRIMARY_BANKS) {
			return 1;
		}
		if (n == CYCLE_PRIMARY_WEAPON_SEQUENCE) {
			const polymodel* pm = model_get(sip->model_num);
			const int points = (pm != nullptr && bank < pm->n_guns) ? pm->gun_banks[bank].num_slots : 0;
			if (points > 0) {
				// Steps through the divisors of the slot count, so the slots always split into
				// equal groups. With 6 slots the count goes 1, 2, 3, 6 and back to 1.
				swp->primary_bank_slot_count[bank] = ftables.getNext(points, swp->primary_bank_slot_count[bank]);
			}
		} else {
			const int patterns = static_cast<int>(sip->dyn_firing_patterns_allowed[bank].size());
			if (patterns > 0) {
				// Wraps to the first pattern after the last: with 3 allowed patterns, 2 becomes (2
				// + 1) % 3 = 0. The test above avoids a modulo by zero.
				swp->dynamic_firing_pattern[bank] = (swp->dynamic_firing_pattern[bank] + 1) % patterns;
			}
		}
		// Firing starts again at the first point, as the old index belonged to the previous
		// grouping.
		swp->primary_firepoint_next_to_fire_index[bank] = 0;
		return 1;
	}
	case LAUNCH_COUNTERMEASURE:
	case ONE_THIRD_THROTTLE:
	case TWO_THIRDS_THROTTLE:
	case PLUS_5_PERCENT_THROTTLE:
	case MINUS_5_PERCENT_THROTTLE:
	case ZERO_THROTTLE:
	case MAX_THROTTLE:
	case VIEW_EXTERNAL:
	case VIEW_EXTERNAL_TOGGLE_CAMERA_LOCK:
	case VIEW_SLEW:
	case VIEW_TRACK_TARGET:
	case TOGGLE_GLIDING:
	case CUSTOM_CONTROL_1:
	case CUSTOM_CONTROL_2:
	case CUSTOM_CONTROL_3:
	case CUSTOM_CONTROL_4:
	case CUSTOM_CONTROL_5:
		return 0;
	default:
		// A received set may carry bits no action has.
		return 1;
	}
}

void game_do_end_mission_popup()
{
	if (Game_mode & GM_MULTIPLAYER) {
		multi_quit_game(true, -1, -1, -1);
		return;
	}
	// Game time and all sound stop before the popup, which blocks until an answer is given. Time
	// restarts below whatever the choice.
	game_stop_time();
	game_stop_looped_sounds();
	audiostream_pause_all();
	weapon_pause_sounds();
	message_pause_all();
	const int choice = popup(0x301000, 3, XSTR("&No", 506), XSTR("&Yes, Quit", 28), XSTR("Yes, &Restart", 29),
	                         XSTR("Do you really want to end the mission?", 30));
	switch (choice) {
	case 1:
		gameseq_post_event(GS_EVENT_END_GAME);
		break;
	case 2:
		gameseq_post_event(GS_EVENT_ENTER_GAME);
		break;
	// Answer 0, and any result other than 1 or 2, means playing on. Sounds are resumed only here,
	// since the other two answers leave the running mission.
	default:
		if (Game_subspace_effect) {
			game_start_subspace_ambient_sound();
		}
		// In photo mode music and messages stay paused after the popup closes, while weapon sounds
		// resume in both cases.
		if (!game_is_photo_mode_active()) {
			audiostream_unpause_all();
			message_resume_all();
		}
		weapon_unpause_sounds();
		break;
	}
	game_start_time();
	game_flush();
}

// ---- Divisor table -----------------------------------------------------------------------------------

factor_table::factor_table(size_t size)
{
	resize(size);
}

bool factor_table::isNaturalNumberFactor(int factor, int n)
{
	if (factor == 0) {
		return false;
	}
	// True when the division leaves no remainder: 7 / 2 compares 3.5 with 3 and fails, 6 / 2
	// compares 3.0 with 3 and holds. Zero is refused first to avoid dividing by it.
	return static_cast<float>(n) / static_cast<float>(factor) == static_cast<float>(n / factor);
}

void factor_table::resize(size_t size)
{
	// Shrinking drops the rows at the end. Growing keeps the existing rows and computes only the
	// new ones.
	if (size <= m_table.size()) {
		m_table.resize(size);
		return;
	}
	// Row n - 1 holds the divisors of n in ascending order, so the row for 6 is 1, 2, 3, 6.
	// getNext relies on that order.
	for (size_t n = m_table.size() + 1; n <= size; ++n) {
		TQX_vector<int> divisors;
		for (int j = 1; j <= static_cast<int>(n); ++j) {
			if (isNaturalNumberFactor(j, static_cast<int>(n))) {
				divisors.push_back(j);
			}
		}
		m_table.push_back(std::move(divisors));
	}
}

int factor_table::getNext(int n, int current)
{
	Assertion(n >= 1, "factor_table::getNext() called with %zu, when only natural numbers make sense; get a coder!\n",
	          static_cast<size_t>(n));
	// Keeps the row index n - 1 from going below zero if execution continues past the assertion.
	if (n < 1) {
		return 1;
	}
	if (m_table.size() < static_cast<size_t>(n)) {
		resize(static_cast<size_t>(n));
	}
	const auto& divisors = m_table[static_cast<size_t>(n - 1)];
	for (size_t i = 0; i < divisors.size(); ++i) {
		if (divisors[i] == current) {
			// The last divisor is n itself, after which the cycle returns to 1, the first divisor
			// of every number. For n = 4, current 2 gives 4 and current 4 gives 1.
			return i + 1 < divisors.size() ? divisors[i + 1] : 1;
		}
	}
	// Reached when current does not divide n. The count then restarts at 1, which is valid for any
	// n.
	Error(LOCATION, "For some reason, factor_table::getNext() was unable to locate the current factor. This should never happen; get a coder!\n");
	return 1;
}

// Posts the event only; the kind of pause must be chosen beforehand with pause_set_type, as
// process_fixed_keys does.
void game_process_pause_key()
{
	// A multiplayer pause is the session's to ask for; its request waits for the multiplayer screens.
	if (Game_mode & GM_MULTIPLAYER) {
		return;
	}
	gameseq_post_event(GS_EVENT_PAUSE_GAME);
}

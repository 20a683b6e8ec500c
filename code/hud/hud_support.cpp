/*
 * Tracks the support ship that serves the player and draws the gauge reporting its progress. The
 * start, stop and abort calls only set shared globals; hud_support_view_update then searches the
 * ship list for a ship to track, stores object signatures beside its index, and closes the view
 * once an ending fade has run out. HudGaugeSupport::render reads that state and picks a status
 * text or a docking countdown from hud_get_dock_time. The view must be started before the update
 * or the in-game render does anything, and both do nothing for a multiplayer observer.
 */
#include "hud/hud_damage.h"

#include <algorithm>

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "bmpman/bmpman.h"
#include "globalincs/linklist.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hud_status.h"
#include "hud/hudconfig.h"
#include "hud/hudtarget.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "playerman/player.h"
#include "playerman/playercontrol.h"
#include "ship/ship.h"

int Hud_support_view_active = 0;
int Hud_support_view_abort = 0;
TIMESTAMP Hud_support_view_fade = TIMESTAMP::immediate();
// Index into Objects, or -1 while no support ship is found; the view can be active in that state,
// and the gauge may then show an arrival text.
int Hud_support_objnum = -1;
// Object slots are reused, so the index alone cannot prove that it still means the same ship; the
// signature is stored with it.
int Hud_support_obj_sig = -1;
// Signature of the player's own object when tracking began, so a change of player object also ends
// the match.
int Hud_support_target_sig = -1;

namespace {

constexpr int Support_fade_ms = 2000;

// Truncates toward zero: 15 at scale 0.5 gives 7.
int scaled(int v, float scale)
{
	return static_cast<int>(static_cast<float>(v) * scale);
}

// An ending display is set when the fade holds a real time rather than the "none" value 1.
bool ending_display_set()
{
	return Hud_support_view_fade.value() > 1;
}

bool local_player_is_observer()
{
	if (!(Game_mode & GM_MULTIPLAYER)) {
		return false;
	}
	return (Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_OBSERVER)) ||
	       (Player_obj != nullptr && Player_obj->type == OBJ_OBSERVER);
}

// The range check comes first because it guards the Objects lookup that follows.
bool signatures_match()
{
	return Hud_support_objnum >= 0 && Hud_support_objnum < MAX_OBJECTS && Player_obj != nullptr &&
	       Objects[Hud_support_objnum].signature == Hud_support_obj_sig &&
	       Player_obj->signature == Hud_support_target_sig;
}

} // namespace

void hud_support_view_init()
{
	Hud_support_view_fade = TIMESTAMP::immediate();
	Hud_support_obj_sig = -1;
	Hud_support_target_sig = -1;
	Hud_support_objnum = -1;
	Hud_support_view_active = 0;
	Hud_support_view_abort = 0;
}

void hud_support_view_start()
{
	Hud_support_view_active = 1;
	Hud_support_view_fade = TIMESTAMP::immediate();
}

// With stop_now zero the view stays active and a two-second fade begins; hud_support_view_update
// switches it off when that time is up. Both ways forget the tracked ship at once.
void hud_support_view_stop(int stop_now)
{
	if (stop_now) {
		Hud_support_view_active = 0;
		Hud_support_view_fade = TIMESTAMP::immediate();
		Hud_support_view_abort = 0;
	} else {
		Hud_support_view_fade = _timestamp(Support_fade_ms);
	}
	Hud_support_objnum = -1;
	Hud_support_obj_sig = -1;
	Hud_support_target_sig = -1;
}

void hud_support_view_abort()
{
	// The delayed stop keeps the gauge on screen, so the flag set next has time to show as
	// "aborted" instead of "complete".
	hud_support_view_stop(0);
	Hud_support_view_abort = 1;
}

void hud_support_view_update()
{
	if (!Hud_support_view_active || local_player_is_observer()) {
		return;
	}
	if (Hud_support_objnum == -1) {
		if (Player_obj != nullptr) {
			const int objnum = hud_support_find_closest(Player_obj);
			if (objnum >= 0) {
				Hud_support_objnum = objnum;
				Hud_support_obj_sig = Objects[objnum].signature;
				Hud_support_target_sig = Player_obj->signature;
			}
		}
	} else if (!signatures_match()) {
		// The ship or the player object is no longer the one recorded, so the view closes without
		// an ending text.
		hud_support_view_stop(1);
		return;
	}
	// The "none" value must be ruled out first, or a view with no ending in progress could count
	// as expired and close.
	if (ending_display_set() && timestamp_elapsed(Hud_support_view_fade)) {
		Hud_support_view_abort = 0;
		Hud_support_view_active = 0;
		Hud_support_view_fade = TIMESTAMP::immediate();
		Hud_support_objnum = -1;
	}
}

// Returns the object index of the first living support ship in list order whose goals include a
// rearm of objp, or -1; distances are not compared.
int hud_support_find_closest(object* objp)
{
	if (objp == nullptr || objp->type != OBJ_SHIP || objp->flags[Object::Object_Flags::Should_be_dead]) {
		return -1;
	}
	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		const object& obj = Objects[so->objnum];
		if (obj.flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		const ship& sp = Ships[obj.instance];
		if (!Ship_info[static_cast<size_t>(sp.ship_info_index)].flags[Ship::Info_Flags::Support] ||
		    sp.flags[Ship::Ship_Flags::Dying] || sp.flags[Ship::Ship_Flags::Exploded]) {
			continue;
		}
		const ai_info& aip = Ai_info[sp.ai_index];
		for (const ai_goal& goal : aip.goals) {
			if (goal.ai_mode != AI_GOAL_REARM_REPAIR) {
				continue;
			}
			Assertion(goal.target_name != nullptr, "aip->goals[i].target_name");
			if (goal.target_name == nullptr) {
				continue;
			}
			// Goals hold the target by name, so the registry maps it to a ship slot, and only a
			// ship now present can match objp.
			const ship_registry_entry* entry = ship_registry_get(goal.target_name);
			if (entry != nullptr && entry->status == ShipStatus::PRESENT && entry->has_shipp() &&
			    entry->shipnum == objp->instance) {
				return so->objnum;
			}
		}
	}
	return -1;
}

// Estimates whole seconds until docking: 0 when already docked or without a goal object, -1 when
// no estimate is possible.
int hud_get_dock_time(object* docker_objp)
{
	const ai_info& aip = Ai_info[Ships[docker_objp->instance].ai_index];
	if (aip.goal_objnum == -1) {
		mprintf(("'aip->goal_objnum == -1' in hud_get_dock_time(), line %i\n", __LINE__));
		return 0;
	}
	object* dockee_objp = &Objects[aip.goal_objnum];
	if (dock_check_find_direct_docked_object(docker_objp, dockee_objp)) {
		return 0;
	}
	vec3d rel_vel;
	vm_vec_sub(&rel_vel, &docker_objp->phys_info.vel, &dockee_objp->phys_info.vel);
	float rel_speed = vm_vec_mag(&rel_vel);
	const float dist = vm_vec_dist(&dockee_objp->pos, &docker_objp->pos);
	const float docker_speed = docker_objp->phys_info.speed;

	// The two ships move at nearly the same velocity, so the docker's own speed is used: 400 units
	// at speed 40 gives 10 seconds.
	if (rel_speed <= docker_speed / 2.0f) {
		// Neither closing nor moving: no estimate can be made.
		if (docker_speed <= 0.0f) {
			return -1;
		}
		return static_cast<int>(dist / docker_speed);
	}

	// The floor keeps the stretch from 100 to 60 units at two seconds or less and rules out a
	// division by zero.
	rel_speed = std::max(rel_speed, 20.0f);
	float time = 0.0f;
	float d = dist;
	// The distance is cut into bands with their own speeds. From 220 units, with a top speed of 60
	// and a relative speed of 20, it adds 120/60, 40/20, 30/5 and 30/7.5, giving 2 + 2 + 6 + 4 =
	// 14 seconds.
	if (d > 100.0f) {
		const float max_forward = docker_objp->phys_info.max_vel.xyz.z;
		// An immobile docker never covers the approach.
		if (max_forward <= 0.0f) {
			return -1;
		}
		time += (d - 100.0f) / max_forward;
	}
	if (d > 60.0f) {
		time += (std::min(d, 100.0f) - 60.0f) / rel_speed;
	}
	if (d > 30.0f) {
		time += (std::min(d, 60.0f) - 30.0f) / 5.0f;
	}
	d = std::min(d, 30.0f);
	time += d / 7.5f;
	return static_cast<int>(time);
}

// ---- Gauge ---------------------------------------------------------------------------------------

HudGaugeSupport::HudGaugeSupport() : HudGauge(3, 37, false, false, Hud_status_disabled_views, 255, 255, 255) {}

void HudGaugeSupport::initBitmaps(const char* fname)
{
	background.first_frame = bm_load_animation(fname, &background.num_frames);
	if (background.first_frame < 0) {
		Warning(LOCATION, "Could not load in ani: %s\n", fname);
	}
}

HudGaugeSupport* HudGaugeSupport::initHeaderOffsets(int x, int y)
{
	Header_offsets[0] = x;
	Header_offsets[1] = y;
	return this;
}

HudGaugeSupport* HudGaugeSupport::initTextValueOffsetY(int y)
{
	text_val_offset_y = y;
	return this;
}

HudGaugeSupport* HudGaugeSupport::initTextDockOffsetX(int x)
{
	text_dock_offset_x = x;
	return this;
}

HudGaugeSupport* HudGaugeSupport::initTextDockValueOffsetX(int x)
{
	text_dock_val_offset_x = x;
	return this;
}

HudGaugeSupport* HudGaugeSupport::initRearmTimer(bool enable)
{
	enable_rearm_timer = enable;
	return this;
}

void HudGaugeSupport::pageIn()
{
	if (background.first_frame >= 0) {
		bm_page_in_aabitmap(background.first_frame, background.num_frames);
	}
}

// In config mode a sample gauge is drawn without reading the player or the support state;
// otherwise missing or outdated state draws nothing.
void HudGaugeSupport::render(float, bool config)
{
	if (background.first_frame < 0) {
		return;
	}
	if (!config) {
		if (!Hud_support_view_active || local_player_is_observer()) {
			return;
		}
		if (Hud_support_objnum != -1 && !signatures_match()) {
			return;
		}
		if (Player_ship == nullptr || Player_ai == nullptr) {
			return;
		}
	}
	int x = position[0];
	int y = position[1];
	float scale = 1.0f;
	if (config) {
		hud_config_convert_coord_sys(&x, &y, base_w, base_h, &scale);
	}
	int w = 0;
	int h = 0;
	bm_get_info(background.first_frame, &w, &h);
	if (config) {
		hud_config_set_mouse_coords(gauge_config_id, x, x + scaled(w, scale), y, y + scaled(h, scale));
	}

	setGaugeColor(HUD_C_NONE, config);
	renderBitmap(background.first_frame, x, y, scale, config);
	renderString(x + scaled(Header_offsets[0], scale), y + scaled(Header_offsets[1], scale), XSTR("support", 224),
	             scale, config);

	// An ending text replaces the normal status. Once the fade has elapsed nothing is drawn until
	// the update clears it.
	if (!config && ending_display_set()) {
		if (!timestamp_elapsed(Hud_support_view_fade)) {
			renderStringAlignCenter(x, y + text_val_offset_y, w,
			                        Hud_support_view_abort ? XSTR("aborted", 225) : XSTR("complete", 1407));
		}
		return;
	}

	bool show_time = config;
	const char* centred = nullptr;
	char countdown[32] = {};
	// Testing config first in these conditions keeps Player_ai from being read in config mode,
	// where it may be null.
	if (config || !Player_ai->ai_flags[AI::AI_Flags::Being_repaired]) {
		if (config || !Player_ai->ai_flags[AI::AI_Flags::Repair_obstructed]) {
			if (config || Hud_support_objnum != -1) {
				bool coming = true;
				if (!config) {
					const object& support = Objects[Hud_support_objnum];
					// The ship may be serving somebody else first; a countdown appears only when
					// its current goal object is the player.
					coming = Ai_info[Ships[support.instance].ai_index].goal_objnum == OBJ_INDEX(Player_obj);
				}
				show_time = show_time || coming;
				renderString(x + scaled(text_dock_offset_x, scale), y + scaled(text_val_offset_y, scale),
				             coming ? XSTR("dock in:", 232) : XSTR("busy", 231), scale, config);
			} else {
				centred = The_mission.support_ships.arrival_location == ArrivalLocation::FROM_DOCK_BAY
				              ? XSTR("exiting hangar", 1622)
				              : XSTR("warping in", 230);
			}
		} else {
			centred = XSTR("obstructed", 229);
		}
	} else {
		Assertion(Player_ship->ship_max_hull_strength > 0, "Player_ship->ship_max_hull_strength > 0");
		if (enable_rearm_timer) {
			if (Player_rearm_eta > 0.0f) {
				const float eta = Player_rearm_eta;
				// Minutes, seconds and hundredths: 75.25 seconds prints as 01:15.25.
				snprintf(countdown, sizeof(countdown), "%02d:%02d.%02d", static_cast<int>(eta / 60.0f),
				         static_cast<int>(eta) % 60, static_cast<int>(100.0f * eta) % 100);
				centred = countdown;
			} else {
				centred = XSTR("Waiting...", 1603);
			}
		} else {
			bool damaged = false;
			for (int type = 0; type < SUBSYSTEM_MAX && !damaged; ++type) {
				damaged = Player_ship->subsys_info[type].type_count > 0 &&
				          ship_get_subsystem_strength(Player_ship, type) < 1.0f;
			}
			centred = damaged ? XSTR("repairing", 227) : XSTR("rearming", 228);
		}
	}
	if (centred != nullptr) {
		// The offset needs no scaling because config mode leaves centred null and never gets here.
		renderStringAlignCenter(x, y + text_val_offset_y, w, centred);
	}
	if (!show_time) {
		return;
	}

	int minutes = 0;
	int seconds = 0;
	if (!config) {
		Assertion(Hud_support_objnum != -1, "Hud_support_objnum != -1");
		const int eta = signatures_match() ? hud_get_dock_time(&Objects[Hud_support_objnum]) : 0;
		// Two digits hold at most 99 minutes, so 6000 seconds or more, and the -1 for no estimate,
		// print as 99:99.
		if (eta < 0 || eta / 60 >= 100) {
			minutes = 99;
			seconds = 99;
		} else {
			minutes = eta / 60;
			seconds = eta % 60;
		}
	}
	renderPrintf(x + scaled(text_dock_val_offset_x, scale), y + scaled(text_val_offset_y, scale), scale, config,
	             "%02d:%02d", minutes, seconds);
}

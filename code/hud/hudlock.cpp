// The player's missile locks and the lock gauge.

#include "hud/hudlock.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "ai/ai.h"
#include "bmpman/bmpman.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "graphics/2d.h"
#include "graphics/material.h"
#include "hud/hud_status.h"
#include "hud/hudtarget.h"
#include "hud/hudtarget_triangles.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "object/object.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "render/3ddraw.h"
#include "ship/ship.h"
#include "weapon/emp.h"
#include "weapon/weapon.h"

// Handles of the tracking and lock sounds. They are shared by all lock slots, so one slot's change
// of state can start or stop them for the rest.
sound_handle Missile_track_loop = sound_handle::invalid();
sound_handle Missile_lock_loop = sound_handle::invalid();
// How far an indicator has to travel for a full lock, in lock units. hud_do_lock_indicators sets
// it from the current weapon before any slot uses it.
float Lock_start_dist = 0.0f;
// Kept between frames; renderLockTriangles both turns it and uses it as its loop variable.
float Lock_triangle_angle = 0.0f;

namespace {

// Values of weapon_info::target_restrict.
constexpr int Restrict_current_target = 0;
// With this value a big current target is searched for a subsystem by view angle and lock count.
constexpr int Restrict_current_target_any_subsys = 1;
// With this value empty slots search the object list themselves and do not take the player's
// target.
constexpr int Restrict_any_target = 2;

ship_weapon* player_weapons()
{
	return Player_ship != nullptr ? &Player_ship->weapons : nullptr;
}

// Returns an index that is valid for the secondary bank arrays, or -1. A result of 0 or more also
// proves that Player_ship is set, which the callers rely on.
int player_secondary_bank()
{
	const ship_weapon* swp = player_weapons();
	if (swp == nullptr || swp->current_secondary_bank < 0 || swp->current_secondary_bank >= swp->num_secondary_banks ||
	    swp->current_secondary_bank >= MAX_SHIP_SECONDARY_BANKS) {
		return -1;
	}
	return swp->current_secondary_bank;
}

// Null when there is no ship, no valid bank, or a bank whose weapon index lies outside the table.
weapon_info* player_secondary()
{
	const int bank = player_secondary_bank();
	if (bank < 0) {
		return nullptr;
	}
	const int wi = Player_ship->weapons.secondary_bank_weapons[bank];
	return wi >= 0 && static_cast<size_t>(wi) < Weapon_info.size() ? &Weapon_info[static_cast<size_t>(wi)] : nullptr;
}

bool has_iff_restrictions(const weapon_info& wip)
{
	return std::any_of(wip.ship_restrict.begin(), wip.ship_restrict.end(),
	                   [](const auto& r) { return r.first == weapon_info::LockRestrictionType::IFF; });
}

bool is_big_ship(const object* objp)
{
	if (objp == nullptr || objp->type != OBJ_SHIP) {
		return false;
	}
	const int si = Ships[objp->instance].ship_info_index;
	return si >= 0 && static_cast<size_t>(si) < Ship_info.size() && Ship_info[static_cast<size_t>(si)].is_big_or_huge();
}

// Cosine of the angle between the ship's nose and the direction to pos: 1 is dead ahead, 0 abeam,
// below 0 behind. lock_fov is compared with this value, so a larger lock_fov means a narrower
// cone.
float player_dot_to(const vec3d* pos)
{
	vec3d to;
	vm_vec_normalized_dir(&to, pos, &Player_obj->pos);
	return vm_vec_dot(&Player_obj->orient.vec.fvec, &to);
}

// Locks the player's slots hold on this object and subsystem; *locking tells whether one of them
// is still on its way.
int count_locks(const object* objp, const ship_subsys* subsys, bool* locking)
{
	*locking = false;
	int locks = 0;
	for (const lock_info& l : Player_ship->missile_locks) {
		// Both must match: a lock on a subsystem does not count for the ship as a whole, where
		// subsys is null.
		if (l.obj != objp || l.subsys != subsys) {
			continue;
		}
		if (l.locked) {
			++locks;
		} else {
			*locking = true;
		}
	}
	return locks;
}

// Null for an invalid or unknown sound id; callers then play nothing.
game_snd* game_sound(gamesnd_id id)
{
	return id.isValid() && gamesnd_game_sound_valid(id) ? gamesnd_get_game_sound(id) : nullptr;
}

// The handle is made invalid even if the sound had already ended, so a stale handle is not kept.
void stop_sound(sound_handle* handle)
{
	if (handle->isValid() && snd_is_playing(*handle)) {
		snd_stop(*handle);
	}
	*handle = sound_handle::invalid();
}

bool playing(sound_handle handle)
{
	return handle.isValid() && snd_is_playing(handle);
}

// Moves one indicator coordinate by the whole units gathered in its accumulator; a step that
// would carry it past goal puts it on goal.
void apply_accumulated(double* accumulated, int* coord, int goal)
{
	// The fraction stays for later frames, so slow movement is not lost to rounding. With 1.5
	// gathered the coordinate moves by 1 and 0.5 remains.
	if (std::fabs(*accumulated) <= 1.0) {
		return;
	}
	const int step = static_cast<int>(*accumulated);
	*coord -= step;
	*accumulated -= step;
	// The distance is measured after the step, so a remainder shorter than the step is closed as
	// well. From 105 towards 100 a step of 3 gives 102; 2 are left, and the coordinate becomes
	// 100.
	if (std::abs(step) > std::abs(*coord - goal)) {
		*coord = goal;
	}
}

// One frame of travel of the indicator towards goal at speed lock units per second.
void move_indicator(lock_info* slot, int goal_x, int goal_y, float speed, float frametime)
{
	// The differences run from goal to indicator, which is why apply_accumulated subtracts the
	// step.
	const float dx = static_cast<float>(slot->indicator_x - goal_x);
	const float dy = static_cast<float>(slot->indicator_y - goal_y);
	const float dist = std::sqrt(dx * dx + dy * dy);
	if (dist <= 0.0f) {
		return;
	}
	// Speed is split between the axes in proportion to the distance on each, so the indicator
	// heads straight for the goal. With dx 30, dy 40 and a travel of 5 the axes gain 3 and 4.
	if (dx != 0.0f) {
		slot->accumulated_x_pixels += speed * frametime * dx / dist;
	}
	if (dy != 0.0f) {
		slot->accumulated_y_pixels += speed * frametime * dy / dist;
	}
	apply_accumulated(&slot->accumulated_x_pixels, &slot->indicator_x, goal_x);
	apply_accumulated(&slot->accumulated_y_pixels, &slot->indicator_y, goal_y);
}

} // namespace

// ---- Lock acquisition ----------------------------------------------------------------------------

void hud_init_missile_lock()
{
	if (Player_ai != nullptr) {
		Player_ai->current_target_is_locked = 0;
		// No bank has index -1, so the first frame with a valid weapon counts as a weapon change
		// and resets the slots.
		Player_ai->last_secondary_index = -1;
	}
}

// Each slot runs its own lock clock from the weapon's lock time when its indicator appears, so
// the scale has no clock of the player's to shorten.
void hud_lock_reset(float)
{
	if (Player_ai != nullptr) {
		Player_ai->current_target_is_locked = 0;
	}
	hud_stop_looped_locking_sounds();
	if (Player_ship != nullptr) {
		for (lock_info& l : Player_ship->missile_locks) {
			ship_clear_lock(&l);
		}
	}
}

// Stops the tracking loop. Missile_lock_loop is not touched here.
void hud_stop_looped_locking_sounds()
{
	stop_sound(&Missile_track_loop);
}

// True when no lock may be sought or kept in this frame; hud_do_lock_indicators then resets the
// slots. It covers a missing ship or weapon, an empty bank, the ship's own flag and a friendly
// target.
bool hud_abort_lock()
{
	if (Player_ship == nullptr || Player_ai == nullptr) {
		return true;
	}
	const int bank = player_secondary_bank();
	if (bank < 0 || Player_ship->weapons.secondary_bank_ammo[bank] <= 0) {
		return true;
	}
	if (Player_ship->flags[Ship::Ship_Flags::No_secondary_lockon]) {
		return true;
	}
	const weapon_info* wip = player_secondary();
	if (wip == nullptr) {
		return true;
	}
	if (Player_ai->target_objnum >= 0 && Player_ai->target_objnum < MAX_OBJECTS) {
		const int team = obj_team(&Objects[Player_ai->target_objnum]);
		const bool dogfight = (Game_mode & GM_MULTIPLAYER) && (The_mission.game_type & MISSION_TYPE_MULTI_DOGFIGHT);
		// A target on the player's team stops locking unless the player's team attacks it or the
		// weapon has IFF restrictions of its own. In a multiplayer dogfight this applies only to
		// weapons that search for themselves.
		if (team == Player_ship->team && !iff_x_attacks_y(Player_ship->team, team) && !has_iff_restrictions(*wip) &&
		    (!dogfight || wip->target_restrict == Restrict_any_target)) {
			return true;
		}
	}
	// Such a weapon drops its locks after a launch and cannot seek again until the bank may fire.
	return wip->launch_reset_locks && !timestamp_elapsed(Player_ship->weapons.next_secondary_fire_stamp[bank]);
}

bool hud_lock_secondary_weapon_changed(ship_weapon* swp)
{
	return Player_ai == nullptr || swp->current_secondary_bank != Player_ai->last_secondary_index;
}

// Gives an empty slot something to lock on; a slot that already has an object keeps it. On failure
// the slot's obj is null, which makes the caller drop the slot for this frame.
void hud_lock_determine_lock_target(lock_info* slot, weapon_info* wip)
{
	if (slot->obj != nullptr) {
		return;
	}
	if (wip->target_restrict == Restrict_any_target) {
		ship_clear_lock(slot);
		// LRO_SHIPS selects the search over ships; any other value selects the one that looks for
		// weapons.
		if (wip->target_restrict_objecttypes == weapon_info::LR_Objecttypes::LRO_SHIPS) {
			hud_lock_acquire_uncaged_target(slot, wip);
		} else {
			hud_lock_acquire_uncaged_target_weapon(slot, wip);
		}
		return;
	}
	if (Player_ai->target_objnum < 0 || Player_ai->target_objnum >= MAX_OBJECTS) {
		ship_clear_lock(slot);
		return;
	}
	object* target = &Objects[Player_ai->target_objnum];
	slot->obj = target;
	if ((target->type != OBJ_SHIP && target->type != OBJ_WEAPON) ||
	    !weapon_target_satisfies_lock_restrictions(wip, target)) {
		ship_clear_lock(slot);
		return;
	}
	if (wip->target_restrict == Restrict_current_target_any_subsys && is_big_ship(target)) {
		float best_dot = 0.0f;
		int least_locks = INT_MAX;
		// The search reads slot->obj, which was set above, and leaves its answer in slot->subsys.
		// The answer is taken out before the slot is cleared and put back with the target only if
		// there is one.
		slot->subsys = nullptr;
		hud_lock_acquire_uncaged_subsystem(wip, slot, &best_dot, &least_locks);
		ship_subsys* found = slot->subsys;
		ship_clear_lock(slot);
		if (found != nullptr) {
			slot->obj = target;
			slot->subsys = found;
		}
		return;
	}
	const bool javelin = wip->wi_flags[Weapon::Info_Flags::Homing_javelin];
	// A subsystem the player picked is taken as it is, except by javelin weapons, which want an
	// engine.
	if (Player_ai->targeted_subsys != nullptr && !javelin) {
		slot->subsys = Player_ai->targeted_subsys;
		return;
	}
	if (!javelin || target->type != OBJ_SHIP) {
		hud_lock_acquire_current_target(target, &slot->subsys);
		return;
	}
	// Javelin seekers lock only on engines the player can see.
	const ship* tshipp = &Ships[target->instance];
	ship_subsys* targeted = Player_ai->targeted_subsys;
	if (targeted != nullptr) {
		vec3d pos;
		get_subsystem_world_pos(target, targeted, &pos);
		// An engine the player picked and can see is the lock, not the hull's centre.
		if (ship_subsystem_in_sight(target, targeted, &Player_obj->pos, &pos) && targeted->system_info != nullptr &&
		    targeted->system_info->type == SUBSYSTEM_ENGINE) {
			slot->subsys = targeted;
		} else {
			slot->subsys = ship_get_closest_subsys_in_sight(tshipp, SUBSYSTEM_ENGINE, &Player_obj->pos);
		}
		return;
	}
	// With no subsystem picked and no engine in sight the object is given up too, so that the
	// missile does not lock on the hull.
	slot->subsys = ship_get_closest_subsys_in_sight(tshipp, SUBSYSTEM_ENGINE, &Player_obj->pos);
	if (slot->subsys == nullptr) {
		slot->obj = nullptr;
	}
}

// Picks the subsystem of a big ship that is nearest to the player's nose. *subsys is left
// unchanged for smaller objects, or when the centre is the better choice, and the lock is then on
// the object itself.
void hud_lock_acquire_current_target(object* target, ship_subsys** subsys)
{
	const weapon_info* wip = player_secondary();
	if (wip == nullptr || !is_big_ship(target)) {
		return;
	}
	// A centre out of range counts as -1, so practically any subsystem in range beats it. With the
	// centre at 0.90, a subsystem at 0.93 wins.
	float best_dot =
	    weapon_secondary_world_pos_in_range(Player_obj, wip, &target->pos) ? player_dot_to(&target->pos) : -1.0f;
	// Straight ahead the centre is the better lock.
	if (best_dot > 0.95f) {
		return;
	}
	ship_subsys* best = nullptr;
	for (ship_subsys& ss : Ships[target->instance].subsys_list) {
		vec3d pos;
		get_subsystem_world_pos(target, &ss, &pos);
		if (!weapon_secondary_world_pos_in_range(Player_obj, wip, &pos)) {
			continue;
		}
		const float dot = player_dot_to(&pos);
		if (dot > best_dot) {
			best_dot = dot;
			best = &ss;
		}
	}
	if (best != nullptr) {
		*subsys = best;
	}
}

namespace {

// A subsystem that passed the cheap tests, with the angle and lock count needed to choose among
// them.
struct subsys_candidate {
	ship_subsys* ss;
	float dot;
	int locks;
};

// The subsystem search of one big ship. Only a subsystem that would replace the current choice
// needs the lock test with its line-of-sight test, the dear part. When every candidate holds as
// many locks, the search keeps the best dot (the earliest of equals), so the candidates go through
// the lock test best first and the first to pass is the answer; and a caller that takes the ship
// only above floor_dot may stop at that dot.
void uncaged_subsystem(weapon_info* wip, lock_info* slot, float* best_dot, int* least_num_locks, float floor_dot)
{
	if (!is_big_ship(slot->obj)) {
		return;
	}
	// Static so that the storage is reused from call to call. The function must therefore not be
	// entered again while it runs.
	static TQX_vector<subsys_candidate> candidates;
	candidates.clear();
	bool uniform = true;
	// If no slot holds a subsystem of this ship, the count is zero for all of them and count_locks
	// need not run for each.
	const bool held = std::any_of(Player_ship->missile_locks.begin(), Player_ship->missile_locks.end(),
	                              [&](const lock_info& l) { return l.obj == slot->obj && l.subsys != nullptr; });
	for (ship_subsys& ss : Ships[slot->obj->instance].subsys_list) {
		vec3d pos;
		get_subsystem_world_pos(slot->obj, &ss, &pos);
		const float dot = player_dot_to(&pos);
		// The angle has to beat what the caller already has and lie within the weapon's cone.
		if (dot <= *best_dot || dot < wip->lock_fov) {
			continue;
		}
		bool locking = false;
		const int locks = held ? count_locks(slot->obj, &ss, &locking) : 0;
		// A subsystem that another slot is still working on is left to that slot. One that has its
		// full number of seekers, or more locks than the best so far, is out as well.
		if (locking || locks >= wip->max_seekers_per_target || locks > *least_num_locks) {
			continue;
		}
		uniform = uniform && (candidates.empty() || candidates.front().locks == locks);
		candidates.push_back({&ss, dot, locks});
	}
	if (!uniform) {
		// With unequal lock counts the outcome depends on the order, so the list is walked as it
		// was gathered. If 0.8 with no lock comes first, 0.9 with one lock cannot replace it; the
		// other way round 0.9 is taken and stays.
		for (const subsys_candidate& c : candidates) {
			if (c.dot > *best_dot && c.locks <= *least_num_locks &&
			    weapon_multilock_can_lock_on_subsys(Player_obj, slot->obj, c.ss, wip, nullptr)) {
				slot->subsys = c.ss;
				*best_dot = c.dot;
				*least_num_locks = c.locks;
			}
		}
		return;
	}
	// Best first; the first candidate usually passes, so picking beats sorting.
	while (!candidates.empty()) {
		auto best = candidates.begin();
		for (auto it = candidates.begin() + 1; it != candidates.end(); ++it) {
			// Strictly greater, so the earlier of two equal candidates wins. The erase below keeps
			// the order of the rest for the same reason.
			if (it->dot > best->dot) {
				best = it;
			}
		}
		// The best one left cannot beat the floor, so none of the others can. slot->subsys stays
		// unset, and the line-of-sight tests are saved.
		if (best->dot <= floor_dot) {
			return;
		}
		if (weapon_multilock_can_lock_on_subsys(Player_obj, slot->obj, best->ss, wip, nullptr)) {
			slot->subsys = best->ss;
			*best_dot = best->dot;
			*least_num_locks = best->locks;
			return;
		}
		candidates.erase(best);
	}
}

} // namespace

// A dot product of unit vectors is not below -1, so a floor of -2 does not end the search early.
void hud_lock_acquire_uncaged_subsystem(weapon_info* wip, lock_info* slot, float* best_dot, int* least_num_locks)
{
	uncaged_subsystem(wip, slot, best_dot, least_num_locks, -2.0f);
}

namespace {

// The uncaged search over ships (bombs when weapons is set); behind the player is never chosen
// because the best dot starts at 0.
void acquire_uncaged(lock_info* slot, weapon_info* wip, bool weapons)
{
	object* best_obj = nullptr;
	ship_subsys* best_subsys = nullptr;
	float best_dot = 0.0f;
	int least_locks = INT_MAX;
	for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
		if (objp->flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		float dot = 0.0f;
		// This call also sets dot, which the test for objects without a subsystem search uses
		// further down.
		if (!weapon_multilock_can_lock_on_target(Player_obj, objp, wip, &dot, weapons)) {
			continue;
		}
		// A big ship is judged by its subsystems and not by its centre. The probe keeps the search
		// away from the real slot, and best_dot as the floor spares ships that cannot win.
		if (!weapons && is_big_ship(objp)) {
			lock_info probe;
			probe.obj = objp;
			float subsys_dot = 0.0f;
			int subsys_locks = INT_MAX;
			uncaged_subsystem(wip, &probe, &subsys_dot, &subsys_locks, best_dot);
			// A new choice needs a better angle and no more locks than the current one. After a
			// ship at 0.7 with no lock, one at 0.9 with one lock is refused.
			if (probe.subsys != nullptr && subsys_locks < wip->max_seekers_per_target && subsys_locks <= least_locks &&
			    subsys_dot > best_dot) {
				best_obj = objp;
				best_subsys = probe.subsys;
				best_dot = subsys_dot;
				least_locks = subsys_locks;
			}
			continue;
		}
		if (!weapon_secondary_world_pos_in_range(Player_obj, wip, &objp->pos) || dot < wip->lock_fov) {
			continue;
		}
		bool locking = false;
		const int locks = count_locks(objp, nullptr, &locking);
		// Another slot is still locking this object, so this slot looks elsewhere. This spreads
		// the seekers of one weapon over several targets.
		if (locking) {
			continue;
		}
		if (locks < wip->max_seekers_per_target && locks <= least_locks && dot > best_dot) {
			best_obj = objp;
			best_subsys = nullptr;
			best_dot = dot;
			least_locks = locks;
		}
	}
	// Both are null if nothing qualified, and the caller then drops the slot.
	slot->obj = best_obj;
	slot->subsys = best_subsys;
}

} // namespace

void hud_lock_acquire_uncaged_target(lock_info* slot, weapon_info* wip)
{
	acquire_uncaged(slot, wip, false);
}

void hud_lock_acquire_uncaged_target_weapon(lock_info* slot, weapon_info* wip)
{
	acquire_uncaged(slot, wip, true);
}

// Works out the world point to lock on and its place in lock units, seen from the ship's own
// position and heading and not from the camera. slot->obj must not be null. A point level with the
// ship or behind it keeps -1, -1.
void hud_lock_determine_lock_point(lock_info* slot)
{
	slot->current_target_sx = -1;
	slot->current_target_sy = -1;
	if (slot->subsys != nullptr) {
		get_subsystem_world_pos(slot->obj, slot->subsys, &slot->world_pos);
	} else {
		slot->world_pos = slot->obj->pos;
	}
	vec3d rel;
	vm_vec_sub(&rel, &slot->world_pos, &Player_obj->pos);
	vec3d view;
	vm_vec_rotate(&view, &rel, &Player_obj->orient);
	if (view.xyz.z > 0.0f) {
		// A point just in front of the eye projects beyond any int.
		constexpr float Far = 1.0e6f;
		// Sideways offset divided by depth, scaled to lock units: a point at x 10 and z 100 lies a
		// tenth of Lock_units_x right of the centre. y is subtracted because screen rows grow
		// downwards.
		const float sx = gr_screen.clip_center_x + Lock_units_x * view.xyz.x / view.xyz.z;
		const float sy = gr_screen.clip_center_y - Lock_units_y * view.xyz.y / view.xyz.z;
		slot->current_target_sx = static_cast<int>(std::clamp(sx, -Far, Far));
		slot->current_target_sy = static_cast<int>(std::clamp(sy, -Far, Far));
	}
}

void hud_lock_check_if_target_in_lock_cone(lock_info* slot, weapon_info* wip)
{
	// Uses world_pos, so hud_lock_determine_lock_point must have run for this slot in the same
	// frame.
	slot->target_in_lock_cone = player_dot_to(&slot->world_pos) > wip->lock_fov;
}

bool hud_lock_target_in_range(lock_info* slot)
{
	const weapon_info* wip = player_secondary();
	if (slot->obj == nullptr || wip == nullptr) {
		return false;
	}
	vec3d pos = slot->obj->pos;
	if (slot->subsys != nullptr && slot->subsys->system_info != nullptr) {
		// The subsystem's point is in the ship's frame; turned by the ship's orientation and added
		// to its position, it becomes a world point.
		vm_vec_unrotate(&pos, &slot->subsys->system_info->pnt, &slot->obj->orient);
		vm_vec_add2(&pos, &slot->obj->pos);
	}
	return weapon_secondary_world_pos_in_range(Player_obj, wip, &pos);
}

// Chooses where an indicator appears, and where it returns to when the lock is lost, from the
// target's distance to the screen centre.
void hud_calculate_lock_start_pos(lock_info* slot)
{
	const float cx = gr_screen.clip_center_x;
	const float cy = gr_screen.clip_center_y;
	const float dx = static_cast<float>(slot->current_target_sx) - cx;
	const float dy = static_cast<float>(slot->current_target_sy) - cy;
	const float dist = std::sqrt(dx * dx + dy * dy);
	// With the target exactly in the centre there is no direction to go back along, and the
	// division below would be by zero. The indicator starts to the right instead.
	if (dist == 0.0f) {
		slot->indicator_start_x = static_cast<int>(cx + Lock_start_dist);
		slot->indicator_start_y = static_cast<int>(cy);
		return;
	}
	// The way from the centre is already long enough.
	if (dist >= Lock_start_dist) {
		slot->indicator_start_x = static_cast<int>(cx);
		slot->indicator_start_y = static_cast<int>(cy);
		return;
	}
	// On the far side of the centre, so that the indicator has exactly Lock_start_dist to go.
	const float back = (Lock_start_dist - dist) / dist;
	// With Lock_start_dist 200 and the target 50 right of the centre, back is 3 and the start is
	// 150 left of it, which makes 200 in all.
	const int x = static_cast<int>(cx - back * dx);
	const int y = static_cast<int>(cy - back * dy);
	// Staying inside the clip area may shorten the way. The max keeps the upper bound from falling
	// below the lower one, which std::clamp does not allow.
	slot->indicator_start_x = std::clamp(x, gr_screen.clip_left, std::max(gr_screen.clip_left, gr_screen.clip_right));
	slot->indicator_start_y = std::clamp(y, gr_screen.clip_top, std::max(gr_screen.clip_top, gr_screen.clip_bottom));
}

// Advances one slot by one frame. Outside the cone the indicator runs back to its start and the
// clock refills; inside it the clock runs down while the indicator closes in, and the lock comes
// when both are done. The caller must have set the target point and target_in_lock_cone.
void hud_calculate_lock_slot_position(lock_info* slot, float frametime)
{
	const weapon_info* wip = player_secondary();
	if (wip == nullptr) {
		return;
	}
	if (!slot->target_in_lock_cone) {
		slot->locked = false;
		if (!slot->indicator_visible) {
			return;
		}
		slot->catching_up = 0;
		slot->last_dist_to_target = 0.0f;
		// The start is worked out once when the target leaves the cone, and then kept, so the
		// indicator does not chase a moving point on its way back. Frames inside the cone set the
		// flag again.
		if (slot->need_new_start_pos) {
			hud_calculate_lock_start_pos(slot);
			slot->need_new_start_pos = false;
			slot->accumulated_x_pixels = 0.0;
			slot->accumulated_y_pixels = 0.0;
			slot->maintain_lock_count = 0;
		}
		// Lost time comes back at the rate it was spent. A target that returns soon keeps part of
		// its progress: 1 second left and half a second outside gives 1.5.
		slot->time_to_lock = std::min(wip->min_lock_time, slot->time_to_lock + frametime);
		move_indicator(slot, slot->indicator_start_x, slot->indicator_start_y,
		               2.0f * static_cast<float>(wip->lock_pixels_per_sec), frametime);
		// Once back at the start the indicator disappears, and the caller may then clear the slot
		// and look for another target.
		if (slot->indicator_x == slot->indicator_start_x && slot->indicator_y == slot->indicator_start_y) {
			slot->indicator_visible = false;
		}
		return;
	}

	if (!slot->indicator_visible) {
		hud_calculate_lock_start_pos(slot);
		slot->indicator_x = slot->indicator_start_x;
		slot->indicator_y = slot->indicator_start_y;
		slot->indicator_visible = true;
		slot->last_dist_to_target = 0.0f;
		slot->time_to_lock = wip->min_lock_time;
		slot->catching_up = 0;
		slot->maintain_lock_count = 0;
	}
	slot->need_new_start_pos = true;
	// A finished lock stays on the target without delay for as long as the target is in the cone
	// and in range.
	if (slot->locked) {
		slot->indicator_x = slot->current_target_sx;
		slot->indicator_y = slot->current_target_sy;
		return;
	}

	const float dx = static_cast<float>(slot->indicator_x - slot->current_target_sx);
	const float dy = static_cast<float>(slot->indicator_y - slot->current_target_sy);
	const float dist = (dx == 0.0f && dy == 0.0f) ? 0.0f : std::sqrt(dx * dx + dy * dy);
	slot->dist_to_lock = dist;
	// Zero stands for no earlier distance, so the first frame cannot look like a jump.
	if (slot->last_dist_to_target == 0.0f) {
		slot->last_dist_to_target = dist;
	}
	if (slot->catching_up && dist < slot->catch_up_distance) {
		slot->catching_up = 0;
	}
	// A target that jumps away stops the clock until the indicator has caught up again.
	if (!slot->catching_up && dist - slot->last_dist_to_target > 2.0f) {
		slot->catching_up = 1;
		slot->catch_up_distance = slot->last_dist_to_target + static_cast<float>(wip->catchup_pixel_penalty);
	}
	slot->last_dist_to_target = dist;
	if (!slot->catching_up) {
		slot->time_to_lock = std::max(0.0f, slot->time_to_lock - frametime);
	}

	float speed;
	if (slot->catching_up) {
		speed = static_cast<float>(wip->catchup_pixels_per_sec);
	} else {
		const float top = static_cast<float>(wip->lock_pixels_per_sec);
		// The speed is set to arrive just as the clock ends, up to the weapon's limit. With 90
		// units to go in 1.5 seconds it would be 60, but a limit of 50 holds it there. At time
		// zero the limit is used, which avoids dividing by zero.
		speed = std::min(slot->time_to_lock > 0.0f ? dist / slot->time_to_lock : top, top);
	}
	move_indicator(slot, slot->current_target_sx, slot->current_target_sy, speed, frametime);

	const bool on_point =
	    slot->indicator_x == slot->current_target_sx && slot->indicator_y == slot->current_target_sy;
	if (!on_point) {
		// Losing the point starts the count of settled frames again.
		slot->maintain_lock_count = 0;
	} else if (slot->time_to_lock == 0.0f) {
		// The lock comes on the third settled frame.
		if (slot->maintain_lock_count++ >= 2) {
			slot->locked = true;
		}
	}
}

// The per-frame driver of locking. It leaves early or resets when locking is impossible, then
// takes the slots one after another: find a target, test it, update its point and cone, move the
// indicator. Lock state, AI flags and sounds are settled from what the slots report.
void hud_do_lock_indicators(float frametime)
{
	if (Player_obj == nullptr || Player_ship == nullptr || Player_ai == nullptr) {
		return;
	}
	if ((Game_mode & GM_MULTIPLAYER) &&
	    ((Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_OBSERVER)) || Player_obj->type == OBJ_OBSERVER)) {
		return;
	}
	if (gameseq_get_state() == GS_STATE_GAME_PAUSED) {
		return;
	}
	// Cleared before the checks below, so that leaving early does not keep an old Seek_lock.
	Player_ai->ai_flags.remove(AI::AI_Flags::Seek_lock);
	if (hud_abort_lock() || emp_active_local()) {
		hud_lock_reset(1.0f);
		return;
	}
	weapon_info* wip = player_secondary();
	if (wip == nullptr || !wip->is_locked_homing()) {
		hud_lock_reset(1.0f);
		return;
	}
	Lock_start_dist = wip->min_lock_time * static_cast<float>(wip->lock_pixels_per_sec);
	ship_weapon* swp = &Player_ship->weapons;
	// Progress made with one bank must not carry over to another. The bank is recorded only
	// afterwards, since the comparison needs the old value.
	if (hud_lock_secondary_weapon_changed(swp)) {
		hud_lock_reset(1.0f);
	}
	Player_ai->last_secondary_index = swp->current_secondary_bank;

	const size_t seekers = static_cast<size_t>(std::max(1, weapon_get_max_missile_seekers(wip)));
	auto& locks = Player_ship->missile_locks;
	// The list grows but does not shrink here. Slots beyond seekers are not updated by the loop
	// below.
	if (locks.size() < seekers) {
		locks.resize(seekers);
	}
	int seeking = 0;
	bool has_lock = false;
	bool play_tracking = false;
	const bool trigger_down = swp->flags[Ship::Weapon_Flags::Secondary_trigger_down];
	for (size_t i = 0; i < seekers; ++i) {
		lock_info* slot = &locks[i];
		hud_lock_determine_lock_target(slot, wip);

		const object* objp = slot->obj;
		// A slot may outlive its object by a frame in which locking did not run.
		bool drop = objp == nullptr || objp->type == OBJ_NONE || objp->flags[Object::Object_Flags::Should_be_dead] ||
		            seeking >= wip->max_seeking;
		if (!drop && objp->type == OBJ_SHIP) {
			const ship& tship = Ships[objp->instance];
			drop = tship.flags[Ship::Ship_Flags::Dying] || tship.flags[Ship::Ship_Flags::Aspect_immune];
		}
		// A destroyed subsystem loses its lock unless the weapon allows dead ones or the player
		// has it targeted.
		if (!drop && slot->subsys != nullptr && !wip->wi_flags[Weapon::Info_Flags::Multilock_target_dead_subsys] &&
		    slot->subsys != Player_ai->targeted_subsys && slot->subsys->current_hits <= 0.0f) {
			drop = true;
		}
		if (drop) {
			ship_clear_lock(slot);
			continue;
		}

		hud_lock_determine_lock_point(slot);
		hud_lock_check_if_target_in_lock_cone(slot, wip);
		// Nothing is on the screen and the target is outside the cone, so the slot is freed to
		// search again in the next frame.
		if (!slot->indicator_visible && !slot->target_in_lock_cone) {
			ship_clear_lock(slot);
			continue;
		}
		if (!hud_lock_target_in_range(slot)) {
			// Out of range is handled like out of the cone: the indicator runs back rather than
			// vanishing.
			slot->target_in_lock_cone = false;
		}
		// Trigger-lock weapons lose unfinished progress when the trigger is released; a finished
		// lock is kept.
		if (!slot->locked && wip->trigger_lock && !trigger_down) {
			ship_clear_lock(slot);
			continue;
		}

		// Remembered because the sound and the animation start only in the frame where the lock
		// comes about.
		const bool was_locked = slot->locked;
		hud_calculate_lock_slot_position(slot, frametime);
		if (slot->locked) {
			has_lock = true;
		} else {
			++seeking;
		}

		if (slot->locked && !was_locked) {
			if (playing(Missile_track_loop)) {
				stop_sound(&Missile_track_loop);
				// The weapon's own lock sound goes before the ship's.
				game_snd* gs = game_sound(wip->hud_locked_snd.isValid()
				                              ? wip->hud_locked_snd
				                              : ship_get_sound(Player_obj, GameSounds::MISSILE_LOCK));
				if (gs != nullptr) {
					Missile_lock_loop = snd_play(gs, 0.0f, 1.0f, 1);
				}
			}
			// Restarts the animation that renderLocked plays for this slot.
			slot->lock_anim_time_elapsed = 0.0f;
		} else if (!slot->locked && playing(Missile_lock_loop)) {
			stop_sound(&Missile_lock_loop);
		}
		if (slot->indicator_visible && !slot->locked) {
			play_tracking = true;
		}
	}

	// One locked slot is enough to count as locked, even while others are still seeking.
	if (has_lock) {
		Player_ai->ai_flags.remove(AI::AI_Flags::Seek_lock);
		Player_ai->current_target_is_locked = 1;
	} else {
		Player_ai->ai_flags.set(AI::AI_Flags::Seek_lock);
		Player_ai->current_target_is_locked = 0;
	}

	// One loop serves all slots: it starts if any is tracking and is not started twice.
	if (play_tracking && !playing(Missile_track_loop)) {
		game_snd* gs = game_sound(ship_get_sound(Player_obj, GameSounds::MISSILE_TRACKING));
		if (gs != nullptr) {
			Missile_track_loop = snd_play_looping(gs, 0.0f, -1, -1, 1.0f);
		}
	} else if (!play_tracking && playing(Missile_track_loop)) {
		stop_sound(&Missile_track_loop);
	}
}

// ---- Lock gauge ----------------------------------------------------------------------------------

namespace {

constexpr int Lock_gauge_object = 36;
// The lock gauge follows the lead indicator's configuration entry.
constexpr int Lock_gauge_config = 0;
constexpr int Lock_gauge_disabled_views = VM_DEAD_VIEW;

} // namespace

HudGaugeLock::HudGaugeLock()
	: HudGauge3DAnchor(Lock_gauge_object, Lock_gauge_config, false, false, Lock_gauge_disabled_views, 255, 255, 255)
{
}

void HudGaugeLock::initBitmaps(const char* lock_gauge_fname, const char* lock_anim_fname)
{
	hud_anim_init(&Lock_gauge, 0, 0, lock_gauge_fname);
	hud_anim_load(&Lock_gauge);
	hud_anim_init(&Lock_anim, 0, 0, lock_anim_fname);
	hud_anim_load(&Lock_anim);
}

HudGaugeLock* HudGaugeLock::initGaugeHalfSize(int w, int h)
{
	Lock_gauge_half_w = w;
	Lock_gauge_half_h = h;
	return this;
}

HudGaugeLock* HudGaugeLock::initSpinHalfSize(int w, int h)
{
	Lockspin_half_w = w;
	Lockspin_half_h = h;
	return this;
}

HudGaugeLock* HudGaugeLock::initTriHeight(float h)
{
	Lock_triangle_height = h;
	return this;
}

HudGaugeLock* HudGaugeLock::initTriBase(float b)
{
	Lock_triangle_base = b;
	return this;
}

HudGaugeLock* HudGaugeLock::initTargetBoxSize(int w, int h)
{
	Lock_target_box_width = w;
	Lock_target_box_height = h;
	return this;
}

HudGaugeLock* HudGaugeLock::initLoopLockedAnim(bool loop)
{
	loop_locked_anim = loop;
	return this;
}

HudGaugeLock* HudGaugeLock::initBlinkLockedAnim(bool blink)
{
	blink_locked_anim = blink;
	return this;
}

// The negative stamp makes the first blink change happen at once. Since the draw flag starts at 0,
// that change turns the animation on.
void HudGaugeLock::initialize()
{
	Lock_gauge_draw_stamp = -1;
	Lock_gauge_draw = 0;
	Rotate_time_id = 1;
	Last_lock_status = false;
	Lock_gauge.time_elapsed = 0.0f;
	Lock_anim.time_elapsed = 0.0f;
	HudGauge::initialize();
}

void HudGaugeLock::pageIn()
{
	if (Lock_gauge.first_frame >= 0) {
		bm_page_in_aabitmap(Lock_gauge.first_frame, Lock_gauge.num_frames);
	}
	if (Lock_anim.first_frame >= 0) {
		bm_page_in_aabitmap(Lock_anim.first_frame, Lock_anim.num_frames);
	}
}

void HudGaugeLock::renderLockTriangles(int center_x, int center_y, int radius)
{
	// Taken before the turn below, so the loop ends about one full round after the old angle.
	const float end = Lock_triangle_angle + PI2;
	if (timestamp_elapsed(Rotate_time_id)) {
		Rotate_time_id = timestamp(40);
		// A twenty-fourth of a turn at least 40 ms apart, so a full round takes about a second.
		Lock_triangle_angle += PI2 / 24.0f;
	}
	const float d = static_cast<float>(radius) + Lock_triangle_height + 2.0f;
	const float b = Lock_triangle_base;
	while (Lock_triangle_angle <= end) {
		const float a = Lock_triangle_angle;
		const float px = static_cast<float>(center_x) + std::cos(a) * d;
		const float py = static_cast<float>(center_y) - std::sin(a) * d;
		// The tip points at the centre. For an angle of 0 the corners are (px, py + b), (px - b,
		// py) and (px, py - b).
		hud_tri(px + b * std::sin(a), py + b * std::cos(a), px - b * std::cos(a), py + b * std::sin(a),
		         px - b * std::sin(a), py - b * std::cos(a));
		Lock_triangle_angle += PI_2;
	}
}

void HudGaugeLock::renderLocked(lock_info* slot, int x, int y, float frametime)
{
	// Without a lock animation turning triangles take its place.
	if (Lock_anim.num_frames <= 0) {
		renderLockTriangles(x, y, Lock_target_box_width / 2);
		return;
	}
	Lock_anim.sx = x - Lockspin_half_w;
	Lock_anim.sy = y - Lockspin_half_h;
	// First pass through the animation, without blinking. The clock belongs to the slot because
	// one Lock_anim is shared by all of them, so its time is set before each drawing.
	if (slot->lock_anim_time_elapsed < Lock_anim.total_time) {
		slot->lock_anim_time_elapsed += frametime;
		Lock_anim.time_elapsed = slot->lock_anim_time_elapsed;
		hud_anim_render(&Lock_anim, 0.0f, 1, loop_locked_anim ? 1 : 0, loop_locked_anim ? 0 : 1, 0, GR_RESIZE_FULL);
		return;
	}
	// After the first pass the animation is shown and hidden for 100 ms each. Stamp and flag
	// belong to the gauge, so slots that have reached this stage blink together.
	if (blink_locked_anim && (Lock_gauge_draw_stamp < 0 || timestamp_elapsed(Lock_gauge_draw_stamp))) {
		Lock_gauge_draw = Lock_gauge_draw ? 0 : 1;
		Lock_gauge_draw_stamp = timestamp(100);
	}
	slot->lock_gauge_time_elapsed = 0.0f;
	if (blink_locked_anim && !Lock_gauge_draw) {
		return;
	}
	slot->lock_anim_time_elapsed += frametime;
	Lock_anim.time_elapsed = slot->lock_anim_time_elapsed;
	hud_anim_render(&Lock_anim, 0.0f, 1, loop_locked_anim ? 1 : 0, loop_locked_anim ? 0 : 1, 0, GR_RESIZE_FULL);
}

void HudGaugeLock::render(float frametime, bool config)
{
	if (config || Player_ship == nullptr) {
		return;
	}
	const int bank = player_secondary_bank();
	if (bank < 0 || Player_ship->weapons.secondary_bank_ammo[bank] <= 0) {
		return;
	}
	const bool opened = !g3_in_frame();
	if (opened) {
		g3_start_frame(0);
	}
	// Drawing below uses the gauge's own base resolution. The scale must be reset before
	// returning, so the loop skips slots with continue and does not return.
	gr_set_screen_scale(base_w > 0 ? base_w : gr_screen.max_w, base_h > 0 ? base_h : gr_screen.max_h, -1, -1,
	                    gr_screen.max_w, gr_screen.max_h, gr_screen.center_w, gr_screen.center_h, false);

	for (lock_info& slot : Player_ship->missile_locks) {
		if (!slot.indicator_visible || slot.obj == nullptr || slot.obj->type == OBJ_NONE) {
			continue;
		}
		vertex v;
		g3_rotate_vertex(&v, &slot.world_pos);
		// A point outside the view volume has no place on the screen to draw at.
		if (v.codes != 0) {
			continue;
		}
		g3_project_vertex(&v);
		if (v.flags & PF_PROJECT_INVALID) {
			continue;
		}
		hud_set_iff_color(slot.obj);

		int sx = static_cast<int>(v.screen.x);
		int sy = static_cast<int>(v.screen.y);
		if (slot.locked) {
			gr_unsize_screen_pos(&sx, &sy, nullptr, nullptr, GR_RESIZE_FULL);
			renderLocked(&slot, sx, sy, frametime);
		} else {
			// Converts lock units to screen pixels, using the smaller half of the clip area.
			const float factor = gr_screen.clip_center_x < gr_screen.clip_center_y
			                         ? gr_screen.clip_center_x / Lock_units_x
			                         : gr_screen.clip_center_y / Lock_units_y;
			// The projected target point is moved back by the distance the indicator still has to
			// go. If it is 30 units left of the target and factor is 2, the gauge is drawn 60
			// pixels to the left.
			sx -= static_cast<int>(static_cast<float>(slot.current_target_sx - slot.indicator_x) * factor);
			sy -= static_cast<int>(static_cast<float>(slot.current_target_sy - slot.indicator_y) * factor);
			gr_unsize_screen_pos(&sx, &sy, nullptr, nullptr, GR_RESIZE_FULL);
		}

		Lock_gauge.sx = sx - Lock_gauge_half_w;
		Lock_gauge.sy = sy - Lock_gauge_half_h;
		// A locked slot holds the gauge at its first frame; a seeking one runs its own clock and
		// starts over at the end.
		if (slot.locked) {
			slot.lock_gauge_time_elapsed = 0.0f;
		} else {
			slot.lock_gauge_time_elapsed += frametime;
			if (slot.lock_gauge_time_elapsed > Lock_gauge.total_time) {
				slot.lock_gauge_time_elapsed = 0.0f;
			}
		}
		Lock_gauge.time_elapsed = slot.lock_gauge_time_elapsed;
		if (Lock_gauge.num_frames > 0) {
			hud_anim_render(&Lock_gauge, 0.0f, 1, 1, 0, 0, GR_RESIZE_FULL);
		}
	}

	gr_reset_screen_scale();
	if (opened) {
		g3_end_frame();
	}
}

/*
 * Finds hits of weapons on ships and props and carries out their effects. In every pair, a is the
 * target and b the weapon. A check half takes const objects, runs model queries along the weapon's
 * path and gathers the outcome in a ship_weapon_check; a process half then changes AI, shields,
 * hull and scripts from that record. For ships the record travels in a collision_result with the
 * function that handles it, while props run both halves directly. Big targets get a look-ahead
 * that writes the pair's next check time, so one query can stand for many frames.
 */
#include <cfloat>
#include <cmath>

#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "network/multimsgs.h"
#include "hud/hud.h"
#include "playerman/player.h"
#include "ai/ai.h"
#include "scripting/collision_hooks.h"

#include <algorithm>
#include <functional>
#include "object/objcollide.h"

#include "decals/decals.h"
#include "vantor2/vantor2.h"
#include "object/object.h"
#include "physics/physics.h"
#include "prop/prop.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

namespace {

float frame_seconds()
{
	return static_cast<float>(Frametime) / 65536.0f;
}

// Both sides must agree: the mission needs a gravity vector above float noise on some axis, and
// the weapon a nonzero gravity_const. Either one at zero leaves the path a straight line.
bool gravity_applies(const object* weapon_objp)
{
	const vec3d& g = The_mission.gravity;
	const bool near_zero =
		std::fabs(g.xyz.x) < FLT_EPSILON && std::fabs(g.xyz.y) < FLT_EPSILON && std::fabs(g.xyz.z) < FLT_EPSILON;
	return !near_zero && weapon_objp->phys_info.gravity_const != 0.0f;
}

// The weapon's path this frame, time_limit seconds extended, corrected for mission gravity.
void weapon_path(const object* weapon_objp, float time_limit, vec3d* start, vec3d* end)
{
	*start = weapon_objp->last_pos;
	// With time_limit 0 the path ends at the present position and covers just the frame already
	// flown.
	vm_vec_scale_add(end, &weapon_objp->pos, &weapon_objp->phys_info.vel, time_limit);
	if (gravity_applies(weapon_objp)) {
		const float ft = frame_seconds();
		// Start and end move by the same offset, so the correction shifts the segment without
		// changing its length or direction.
		vm_vec_scale_add2(start, &The_mission.gravity, -ft * ft / 12.0f);
		vm_vec_scale_add2(end, &The_mission.gravity, -ft * ft / 12.0f);
	}
}

int ship_model_num(const object* ship_objp)
{
	const int si = Ships[ship_objp->instance].ship_info_index;
	// An index outside Ship_info gives -1 rather than a read past the end of the table.
	return (si >= 0 && si < static_cast<int>(Ship_info.size())) ? Ship_info[si].model_num : -1;
}

// Milliseconds from now to the hit along a path that starts one frame ago and ends time_limit ahead.
int hit_time_ms(float hit_dist, float time_limit)
{
	// hit_dist is a fraction of the whole path, which lasts one frame plus time_limit. With a
	// frame of 0.02 s, a limit of 1.98 s and hit_dist 0.5, the hit lies 0.5 * 2.0 - 0.02 = 0.98 s
	// ahead, giving 980. A negative result means the hit fell inside the frame already flown.
	return static_cast<int>(1000.0f * (hit_dist * (frame_seconds() + time_limit) - frame_seconds()));
}

// The data and its handler are filled in together or left empty together. collide_ship_weapon
// relies on that to tell whether there is anything to process.
collision_result as_result(bool never_recheck, const ship_weapon_check& c, collision_process_fn fn)
{
	collision_result r;
	r.never_recheck = never_recheck;
	if (c.process) {
		r.collision_data = c.data;
		r.process_collision = fn;
	}
	return r;
}

} // namespace

float estimate_ship_speed_upper_limit(const object* objp, float time)
{
	if (objp->type != OBJ_SHIP) {
		return objp->phys_info.speed;
	}
	const ship_info* sip = ship_info_of(objp);
	const float max_z = sip != nullptr ? sip->max_vel.xyz.z : objp->phys_info.max_vel.xyz.z;
	const float delta_v = max_z - objp->phys_info.speed;
	// Guards the division below; without an acceleration constant the present speed is the answer.
	if (objp->phys_info.forward_accel_time_const == 0.0f) {
		return objp->phys_info.speed;
	}
	// Speed closes on the maximum exponentially. At speed 20 with maximum 100, time constant 2 and
	// time 2, the result is 20 + 80 * (1 - 1/e), about 70.6.
	return objp->phys_info.speed + delta_v * (1.0f - std::exp(-time / objp->phys_info.forward_accel_time_const));
}

namespace {

// World hit point into the ship's model frame.
vec3d to_model_frame(const object* ship_objp, const vec3d& world)
{
	vec3d rel, out;
	vm_vec_sub(&rel, &world, &ship_objp->pos);
	// Rotating by the orientation goes from world to ship axes; the subtraction must come first
	// because the ship turns about its own position.
	vm_vec_rotate(&out, &rel, &ship_objp->orient);
	return out;
}

bool model_has_shield(int model_num)
{
	const polymodel* pm = model_get(model_num);
	return pm != nullptr && pm->shield.ntris > 0;
}

// The shield of an auto-spread class: the hull grown by auto_shield_spread metres, except along
// the part of the path nearer than the minimum span to where the weapon was fired.
bool auto_spread_shield_query(const object* weapon_objp, const ship_info* sip, const vec3d& end, mc_info* mc)
{
	const weapon& wp = Weapons[weapon_objp->instance];
	vec3d shield_start = weapon_objp->last_pos;
	const float flown = vm_vec_dist(&wp.start_pos, &weapon_objp->last_pos);
	// A negative minimum span means none was set, and the spread distance itself takes its place.
	const float min_span = sip->auto_shield_spread_min_span >= 0.0f ? sip->auto_shield_spread_min_span
	                                                                 : sip->auto_shield_spread;
	// The weapon has not yet flown the minimum span, so the grown shield starts at that distance
	// from the firing point, along the line to the path's end. Otherwise it starts at last_pos and
	// nothing is ignored.
	if (min_span > flown) {
		vec3d dir;
		vm_vec_normalized_dir(&dir, &end, &wp.start_pos);
		vm_vec_scale_add(&shield_start, &wp.start_pos, &dir, min_span);
	}
	const float this_range = vm_vec_dist(&weapon_objp->last_pos, &end);
	// Length of this path's stretch on which the grown shield does not count. Fired from 0, now at
	// 6 with a minimum span of 10, the weapon ignores 4 units; one that has flown 12 ignores none.
	const float ignored_range = vm_vec_dist(&wp.start_pos, &shield_start) > flown
	                                ? vm_vec_dist(&weapon_objp->last_pos, &shield_start)
	                                : 0.0f;
	const float active_range = this_range - ignored_range;

	bool hit = false;
	bool swept = false;
	if (ignored_range > 0.0f) {
		// On the ignored stretch the plain hull is tested with a thin segment, so a shot from very
		// close meets the hull and not the grown shield.
		mc->flags = MC_TEST_MODEL;
		mc->p1 = &shield_start;
		hit = model_collide(mc) != 0;
		mc->p1 = &end;
		if (this_range > 0.0f) {
			// The query measured along the short stretch; this rescales to the full path. A hit
			// halfway along 4 ignored units of a 10 unit path becomes 0.5 * 4 / 10 = 0.2.
			mc->hit_dist *= ignored_range / this_range;
		}
	}
	// The sweep is skipped when the stretch before it was hit, or when the path ends before the
	// minimum span is reached.
	if (!hit && min_span < flown + this_range) {
		mc->radius = sip->auto_shield_spread;
		// A sphere of no size is the segment itself; the query refuses it as a sphere.
		mc->flags = MC_TEST_MODEL | (mc->radius > 0.0f ? MC_MOVING_SPHERE : 0);
		mc->p0 = &shield_start;
		mc->p1 = &end;
		if (sip->auto_shield_spread_from_lod > -1) {
			mc->lod = sip->auto_shield_spread_from_lod;
		}
		hit = model_collide(mc) != 0;
		swept = true;
		// Puts the record back to describe the whole path from last_pos to end. The caller reads
		// p0 and p1 to place the hit, and shield_start ceases to exist on return, so no pointer to
		// it may remain.
		mc->lod = sip->collision_lod;
		mc->submodel_num = -1;
		mc->p0 = &weapon_objp->last_pos;
		mc->p1 = &end;
		if (this_range > 0.0f) {
			// Maps the sweep's fraction back onto the full path. With 4 units ignored out of 10, a
			// hit at 0.5 of the remaining 6 becomes (6 * 0.5 + 4) / 10 = 0.7.
			mc->hit_dist = (active_range * mc->hit_dist + ignored_range) / this_range;
		}
	}
	// True only for a hit found by the sweep. A hit on the ignored stretch returns false and shows
	// only in mc->num_hits, which is why the caller reads both.
	return hit && swept;
}

} // namespace

// Tests the shield first, then the hull, drops whatever the warp effect hides or a fallen quadrant
// lets through, and keeps one surviving hit, the shield's before the hull's. With next_hit given,
// a hit still ahead is reported by its time alone and carries no hit record. next_hit is not
// written when nothing is hit, so the caller must set it beforehand.
ship_weapon_check ship_weapon_check_collision(const object* ship_objp, const object* weapon_objp, float time_limit,
                                              int* next_hit)
{
	Assertion(ship_objp->instance >= 0 && weapon_objp->instance >= 0, "instance >= 0");
	const ship* shipp = &Ships[ship_objp->instance];
	const weapon& wp = Weapons[weapon_objp->instance];
	const weapon_info* wip = &Weapon_info[wp.weapon_info_index];
	const ai_profile_t* profile = The_mission.ai_profile();

	ship_weapon_check out;
	if (ship_is_arriving(shipp, ship_arrival_stage::BOTH, false)) {
		return out;
	}
	const float dist = vm_vec_dist(&ship_objp->pos, &weapon_objp->pos);
	// Closer than one second of flight at the weapon's present speed. This alone is enough to ask
	// for processing, even if nothing is hit.
	out.data.should_update_danger_weapon = dist < weapon_objp->phys_info.speed;
	out.process = out.data.should_update_danger_weapon;

	// Held in locals so the query records' pointers stay valid while they are copied around.
	vec3d start, end;
	weapon_path(weapon_objp, time_limit, &start, &end);
	if (profile->flags[AI::Profile_Flags::Fixed_ship_weapon_collision]) {
		// The query places the ship where it is now, though it moved during the frame. Carrying
		// the start along with the ship makes the path relative to it: at 100 units a second and a
		// 0.02 s frame, the start moves 2 units.
		vm_vec_scale_add2(&start, &ship_objp->phys_info.vel, frame_seconds());
	}
	const ship_info* sip = ship_info_of(ship_objp);
	mc_info hull;
	hull.model_instance_num = shipp->model_instance_num;
	hull.model_num = ship_model_num(ship_objp);
	hull.submodel_num = -1;
	hull.orient = &ship_objp->orient;
	hull.pos = &ship_objp->pos;
	hull.p0 = &start;
	hull.p1 = &end;
	hull.lod = sip != nullptr ? sip->collision_lod : -1;

	bool shield_hit = false;
	bool hull_hit = false;
	// Copied before either query runs, so shield and hull tests start from the same inputs and
	// neither sees the other's results.
	mc_info shield = hull;
	if (!ship_objp->flags[Object::Object_Flags::No_shields] && sip != nullptr) {
		if (sip->flags[Ship::Info_Flags::Auto_spread_shields]) {
			const bool swept = auto_spread_shield_query(weapon_objp, sip, end, &shield);
			// The return value only tells which pass hit, so the hit itself is read from num_hits.
			shield_hit = shield.num_hits > 0;
			if (shield_hit) {
				if (swept) {
					vec3d seg;
					vm_vec_sub(&seg, shield.p1, shield.p0);
					// For a swept hit the point is rebuilt on the weapon's path, where the centre
					// of the sphere was at contact, instead of on the hull it touched.
					vm_vec_scale_add(&shield.hit_point_world, shield.p0, &seg, shield.hit_dist);
				}
				// get_quadrant reads hit_point, so it must be in the ship's own frame whichever
				// query found the hit.
				shield.hit_point = to_model_frame(ship_objp, shield.hit_point_world);
			}
		} else if (sip->flags[Ship::Info_Flags::Surface_shields]) {
			if (model_has_shield(hull.model_num)) {
				shield.flags = MC_TEST_SHIELD;
				shield_hit = model_collide(&shield) != 0;
			}
			// With no shield mesh, or a mesh the path missed, the hull surface itself stands in as
			// the shield.
			if (!shield_hit) {
				shield.flags = MC_TEST_MODEL;
				shield_hit = model_collide(&shield) != 0;
				if (shield_hit) {
					shield.hit_point = to_model_frame(ship_objp, shield.hit_point_world);
				}
			}
		} else if (model_has_shield(hull.model_num)) {
			shield.flags = MC_TEST_SHIELD;
			shield_hit = model_collide(&shield) != 0;
		}
	}

	// Flags of exactly MC_TEST_MODEL mean the shield hit was found on the hull by a thin segment,
	// so it serves as the hull hit too and a second query is saved. A sweep with a radius carries
	// MC_MOVING_SPHERE as well and goes to the other branch, where the hull is tested on its own.
	if (shield_hit && shield.flags == MC_TEST_MODEL) {
		hull = shield;
		hull_hit = true;
		if (sip->auto_shield_spread_bypass) {
			// With the bypass set, such a hit skips the shield and lands on the hull.
			shield_hit = false;
		}
	} else {
		hull.flags = MC_TEST_MODEL;
		hull_hit = model_collide(&hull) != 0;
	}

	if (shield_hit || hull_hit) {
		const WarpEffect* clip = nullptr;
		// Departure is looked at before arrival. The chosen effect hides part of the ship, and
		// shield and hull points are tested apart, since one may be hidden while the other is
		// still in view.
		if (shipp->flags[Ship::Ship_Flags::Depart_warp] && shipp->warpout_effect) {
			clip = shipp->warpout_effect.get();
		} else if (shipp->flags[Ship::Ship_Flags::Arriving_stage_2] && shipp->warpin_effect) {
			clip = shipp->warpin_effect.get();
		}
		if (clip != nullptr) {
			if (hull_hit && point_is_clipped_by_warp(&hull.hit_point_world, clip)) {
				hull_hit = false;
			}
			if (shield_hit && point_is_clipped_by_warp(&shield.hit_point_world, clip)) {
				shield_hit = false;
			}
		}
	}

	int quadrant_num = -1;
	if (shield_hit) {
		quadrant_num = get_quadrant(&shield.hit_point, ship_objp);
		// A dying ship or a fallen quadrant stops nothing: the shield hit is dropped and the hull
		// hit, if there is one, takes over.
		if (shipp->flags[Ship::Ship_Flags::Dying] || !ship_is_shield_up(ship_objp, quadrant_num)) {
			if (profile->flags[AI::Profile_Flags::Fix_AI_shield_management_bug] && quadrant_num >= 0 &&
			    quadrant_num < static_cast<int>(ship_objp->shield_quadrant.size())) {
				out.data.notify_ai_shield_down = quadrant_num;
			}
			quadrant_num = -1;
			shield_hit = false;
		}
		if (quadrant_num >= 0) {
			// The shield effect is recorded just for a hit inside the frame already flown. It
			// comes before the piercing test, so a piercing weapon still lights the shield it
			// passes through.
			if (shield.shield_hit_tri != -1 &&
			    shield.hit_dist * (frame_seconds() + time_limit) - frame_seconds() < 0.0f) {
				out.data.shield_tri_hit = shield.shield_hit_tri;
				out.data.shield_hitpos = shield.hit_point;
			}
			// A piercing weapon gives up its shield hit, and quadrant -1 then marks the hit as one
			// on the hull.
			if (wip->wi_flags[Weapon::Info_Flags::Pierce_shields]) {
				quadrant_num = -1;
				shield_hit = false;
			}
		}
	}

	const mc_info* hit = nullptr;
	if (shield_hit) {
		Assertion(quadrant_num >= 0, "quadrant_num >= 0");
		hit = &shield;
	} else if (hull_hit) {
		hit = &hull;
	}
	if (next_hit != nullptr && hit != nullptr) {
		*next_hit = hit_time_ms(hit->hit_dist, time_limit);
		// The hit is still to come. The reply says that there will be one, through no_hit false,
		// but holds no mc, so processing it can update the danger weapon and nothing else.
		if (*next_hit > 0) {
			ship_weapon_check future;
			future.process = out.data.should_update_danger_weapon;
			future.no_hit = false;
			future.data.should_update_danger_weapon = out.data.should_update_danger_weapon;
			return future;
		}
	}
	// A fallen quadrant has to be processed even without a hit, so that the AI hears of it.
	out.process = out.process || hit != nullptr || out.data.notify_ai_shield_down >= 0;
	if (hit != nullptr) {
		out.data.mc = *hit;
		// The query pointed at locals of this call; nothing after the check may follow them.
		out.data.mc->p0 = out.data.mc->p1 = nullptr;
		out.data.mc->pos = nullptr;
		out.data.mc->orient = nullptr;
	}
	out.data.shield_collision = out.process;
	out.data.quadrant_num = quadrant_num;
	bool counts_as_hit = hit != nullptr;

	// A homing weapon that missed may still go off beside its target. It must have lived longer
	// than 0x8000 fixed-point units, half a second, and be within the inner shockwave radius.
	if (hit == nullptr && !Fixed_missile_detonation && Missiontime - wp.creation_time > 0x8000 &&
	    wip->is_homing() && wp.homing_object == ship_objp && dist < wip->shockwave.inner_rad &&
	    !shipp->flags[Ship::Ship_Flags::Dont_collide_invis]) {
		vec3d to_ship;
		vm_vec_normalized_dir(&to_ship, &ship_objp->pos, &weapon_objp->pos);
		// A negative product puts the ship behind the weapon's nose: it has flown past and is not
		// closing in any more.
		if (vm_vec_dot(&to_ship, &weapon_objp->orient.vec.fvec) < 0.0f) {
			out.data.should_detonate = true;
			out.process = true;
			// Counting this as a hit keeps the caller from asking whether the pair can be dropped.
			counts_as_hit = true;
		}
	}
	out.no_hit = !counts_as_hit;
	return out;
}

// Looks ahead along a straight path for as long as the weapon may stay within the target's radius,
// then either drops the pair or picks the time of the next check. The answer holds only while the
// target stays near its predicted place, so sideways drift limits how far ahead it counts. Gravity
// would bend the path, hence the assertion below.
ship_weapon_check check_inside_radius_for_big_ships(const object* big_objp, const object* weapon_objp,
                                                    obj_pair* pair, bool* never_recheck)
{
	// Drift allowed before the prediction expires: a radius of 1500 allows 20 units, and small
	// targets get at least 2.
	const float max_error = std::max(big_objp->radius / 75.0f, 2.0f);
	const float wmax = std::max(weapon_objp->phys_info.max_vel.xyz.z, vm_vec_mag(&weapon_objp->phys_info.vel));
	Assertion(!gravity_applies(weapon_objp), "check_inside_radius_for_big_objects being used for a ballistic weapon");
	const float dist = vm_vec_dist(&big_objp->pos, &weapon_objp->pos);
	// A weapon no faster than the ship may never leave its radius: the look-ahead has no finite
	// horizon, so the pair is checked frame by frame instead. When only the ship's top speed
	// outruns the weapon, its speed is estimated over the weapon's remaining life.
	const auto check_this_frame = [&] {
		*never_recheck = false;
		return big_objp->type == OBJ_PROP ? prop_weapon_check_collision(big_objp, weapon_objp, 0.0f, nullptr)
		                                  : ship_weapon_check_collision(big_objp, weapon_objp, 0.0f, nullptr);
	};
	const float top_speed_margin = wmax - big_objp->phys_info.max_vel.xyz.z;
	float time_to_exit = top_speed_margin > 0.0f ? (big_objp->radius + dist) / top_speed_margin
	                                             : Weapons[weapon_objp->instance].lifeleft;
	const float ship_speed = estimate_ship_speed_upper_limit(big_objp, time_to_exit);
	if (wmax - ship_speed <= 0.0f) {
		return check_this_frame();
	}
	// The weapon must cover the target's radius plus its present distance at the speed it has over
	// the target. Radius 1000, distance 500 and speeds of 800 and 50 give 1500 / 750 = 2 s.
	time_to_exit = (big_objp->radius + dist) / (wmax - ship_speed);

	// Takes out the part of the target's velocity along the weapon's nose. What is left is motion
	// across the path, which is what spoils the prediction.
	vec3d error_vel = big_objp->phys_info.vel;
	vm_vec_scale_add2(&error_vel, &weapon_objp->orient.vec.fvec,
	                  -vm_vec_dot(&big_objp->phys_info.vel, &weapon_objp->orient.vec.fvec));
	float e = vm_vec_mag(&error_vel);
	const float accel = big_objp->phys_info.forward_accel_time_const;
	if (accel > 0.0f) {
		// Adds half the speed the target could still gain by the exit. With e 10, maximum 50, exit
		// in 2 s and a time constant of 4, that is 0.5 * 40 * 0.5 = 10, so e becomes 20.
		e += 0.5f * (big_objp->phys_info.max_vel.xyz.z - e) * (time_to_exit / accel);
	}
	const float error_at_exit = e * time_to_exit;
	// The time at which the drift reaches max_error. An e of 20 over 2 s drifts 40 units, so an
	// allowance of 20 is used up after 1 s. Without drift the limit is FLT_MAX and does not bind.
	const float time_to_max_error = error_at_exit > 0.0f ? max_error / error_at_exit * time_to_exit : FLT_MAX;
	const float limit_time = std::min(Weapons[weapon_objp->instance].lifeleft, time_to_exit);

	int hit_time = 0;
	ship_weapon_check c = big_objp->type == OBJ_PROP
	                          ? prop_weapon_check_collision(big_objp, weapon_objp, limit_time, &hit_time)
	                          : ship_weapon_check_collision(big_objp, weapon_objp, limit_time, &hit_time);
	if (!c.no_hit) {
		// The hit happened in the frame already flown, so it is processed now and the pair is
		// finished.
		if (hit_time < 0) {
			*never_recheck = true;
			return c;
		}
		// Wakes the pair 200 ms before the predicted hit, so 980 ms ahead means a check in 780 ms.
		// A timestamp of 1 has already passed and brings the pair back at once. A proximity
		// detonation leaves hit_time at 0 and ends up here too.
		pair->next_check_time = hit_time > 200 ? timestamp(hit_time - 200) : 1;
		*never_recheck = false;
		return c;
	}
	// No hit was found, but the drift outgrows its allowance before the look-ahead ends, so the
	// miss is not final. A limit of 1 s brings the next check after 800 ms.
	if (limit_time > time_to_max_error) {
		const float ms = 1000.0f * time_to_max_error;
		pair->next_check_time = ms > 200.0f ? timestamp(static_cast<int>(ms - 200.0f)) : 1;
		*never_recheck = false;
		return c;
	}
	*never_recheck = true;
	return c;
}

// Decides on the pair without changing the ship or the weapon; the effects wait in the result for
// ship_weapon_process_collision. The pair itself may get a new check time.
collision_result collide_ship_weapon_check(obj_pair* pair)
{
	const object* ship_objp = pair->a;
	const object* weapon_objp = pair->b;
	Assertion(ship_objp->type == OBJ_SHIP, "ship_objp->type == OBJ_SHIP");
	Assertion(weapon_objp->type == OBJ_WEAPON, "weapon_objp->type == OBJ_WEAPON");
	// A rollback re-simulates weapons: a ship never meets its own shots again.
	if ((Game_mode & GM_MULTIPLAYER) && multi_ship_record_get_rollback_wep_mode() &&
	    weapon_objp->parent_sig == ship_objp->signature) {
		return {};
	}
	// From the warp effect on, the player's ship is out of the fight.
	if (ship_objp == Player_obj && Player != nullptr && Player->control_mode > PCM_WARPOUT_STAGE1) {
		return {};
	}
	if (reject_due_collision_groups(ship_objp, weapon_objp)) {
		return {};
	}
	const ship_info* sip = ship_info_of(ship_objp);
	const float dist2 = vm_vec_dist_squared(&ship_objp->pos, &weapon_objp->pos);
	// The look-ahead needs a big ship, a weapon of constant velocity and a squared distance under
	// 1.2 times the squared radius, which is about 1.095 radii. Ships with auto-spread shields go
	// through the frame by frame check instead.
	if (sip != nullptr && sip->is_big_or_huge() && (weapon_objp->phys_info.flags & PHYS_CONST_VEL) &&
	    !sip->flags[Ship::Info_Flags::Auto_spread_shields] && dist2 < 1.2f * ship_objp->radius * ship_objp->radius) {
		bool never = false;
		const ship_weapon_check c = check_inside_radius_for_big_ships(ship_objp, weapon_objp, pair, &never);
		return as_result(never, c, ship_weapon_process_collision);
	}
	const ship_weapon_check c = ship_weapon_check_collision(ship_objp, weapon_objp, 0.0f, nullptr);
	// Only a miss may retire the pair here; after a hit it stays on the list.
	const bool never = c.no_hit ? weapon_will_never_hit(weapon_objp, ship_objp, pair) != 0 : false;
	return as_result(never, c, ship_weapon_process_collision);
}

// Runs check and effects back to back for one pair and returns whether the pair can be dropped for
// good.
bool collide_ship_weapon(obj_pair* pair)
{
	collision_result r = collide_ship_weapon_check(pair);
	if (r.collision_data.has_value() && r.process_collision != nullptr) {
		r.process_collision(pair, r.collision_data);
	}
	return r.never_recheck;
}

// Keeps one threatening weapon per ship AI, the one with the smaller ai_endangered_time. The
// signature is stored beside the index because an object slot can be reused by another object.
void update_danger_weapon(object* ship_objp, const object* weapon_objp)
{
	Assertion(ship_objp->type == OBJ_SHIP, "pship_obj->type == OBJ_SHIP");
	const int ai_index = Ships[ship_objp->instance].ai_index;
	if (ai_index < 0 || ai_index >= MAX_AI_INFO) {
		return;
	}
	ai_info* aip = &Ai_info[ai_index];
	if (aip->danger_weapon_objnum == -1) {
		aip->danger_weapon_objnum = OBJ_INDEX(weapon_objp);
		aip->danger_weapon_signature = weapon_objp->signature;
		return;
	}
	const object* recorded = &Objects[aip->danger_weapon_objnum];
	// The slot now holds a different object, so there is nothing valid to compare with and the
	// record is left as it stands.
	if (aip->danger_weapon_signature != recorded->signature) {
		return;
	}
	if (ai_endangered_time(ship_objp, recorded) > ai_endangered_time(ship_objp, weapon_objp)) {
		aip->danger_weapon_objnum = OBJ_INDEX(weapon_objp);
		aip->danger_weapon_signature = weapon_objp->signature;
	}
}

// Works out the damage in stages, each on the result of the one before: fading with age, angle of
// impact, curves, then team caps. The caps come last so that no multiplier can lift the damage
// above them. hit_dir is the surface normal in the model's frame, and quadrant_num is -1 for a
// hull hit.
void ship_weapon_do_hit_stuff(object* ship_objp, object* weapon_objp, const vec3d* world_hitpos, const vec3d* hitpos,
                              int quadrant_num, int submodel_num, const vec3d* hit_dir)
{
	// Least version of the model instance transforms: submodels share the ship's frame.
	vec3d world_normal;
	vm_vec_unrotate(&world_normal, hit_dir, &ship_objp->orient);

	// Runs before the weapon's slot is read below, so the remaining life and orientation used
	// there are the ones it leaves behind.
	weapon_hit(weapon_objp, ship_objp, world_hitpos, quadrant_num);
	const weapon& wp = Weapons[weapon_objp->instance];
	const weapon_info& wip = Weapon_info[wp.weapon_info_index];
	float damage = wip.damage;
	if (wip.damage_time >= 0.0f && wp.lifeleft <= wip.damage_time) {
		if (wip.atten_damage >= 0.0f) {
			// Fades from full damage to atten_damage over the last damage_time seconds. Damage
			// 100, attenuated 40, damage_time 2 and 1 s left give 60 * 0.5 + 40 = 70; with a
			// negative atten_damage the fade runs to zero and gives 50.
			damage = (wip.damage - wip.atten_damage) * (wp.lifeleft / wip.damage_time) + wip.atten_damage;
		} else {
			damage = wip.damage * (wp.lifeleft / wip.damage_time);
		}
	}
	// 1 for a head-on hit, 0 for a grazing one; the minus sign is there because the normal points
	// against the flight.
	float dot = -vm_vec_dot(&weapon_objp->orient.vec.fvec, &world_normal);
	if (wip.damage_incidence_max != 1.0f || wip.damage_incidence_min != 1.0f) {
		dot = std::max(dot, 0.0f);
		// Blends between the two factors by angle: minimum 0.5, maximum 1 and dot 0.6 give 0.8.
		damage *= wip.damage_incidence_min + (wip.damage_incidence_max - wip.damage_incidence_min) * dot;
	}
	using HitOut = weapon_info::WeaponHitCurveOutputs;
	const weapon_info::weapon_hit_host host{wp, *ship_objp, dot};
	damage *= wip.weapon_hit_curves.get_output(HitOut::DAMAGE_MULT, host, &wp.modular_curves_instance);
	if (quadrant_num >= 0) {
		damage *= wip.weapon_hit_curves.get_output(HitOut::SHIELD_DAMAGE_MULT, host, &wp.modular_curves_instance);
	}

	const ship* shipp = &Ships[ship_objp->instance];
	if (wp.team == shipp->team) {
		const ai_profile_t* profile = The_mission.ai_profile();
		// Clamped because the skill level indexes the cap tables.
		const int skill = std::clamp(Game_skill_level, 0, NUM_SKILL_LEVELS - 1);
		const float self_cap = profile->weapon_self_damage_cap[skill];
		const float friendly_cap = profile->weapon_friendly_damage_cap[skill];
		// A negative cap means no cap. A ship hit by its own shot with no self cap falls through
		// to the friendly cap.
		if (weapon_objp->parent == OBJ_INDEX(ship_objp) && self_cap >= 0.0f) {
			damage = std::min(damage, self_cap);
		} else if (friendly_cap >= 0.0f) {
			damage = std::min(damage, friendly_cap);
		}
	}

	const float blast =
	    wip.mass * wip.weapon_hit_curves.get_output(HitOut::MASS_MULT, host, &wp.modular_curves_instance);
	vec3d force;
	vm_vec_copy_scale(&force, &weapon_objp->phys_info.vel, blast);

	// The server tells a client whose ship a primary struck, with the class damage as scaled for
	// the target, not the damage worked out above.
	if (MULTIPLAYER_MASTER && !shipp->flags[Ship::Ship_Flags::Dying] && wip.subtype == WP_LASER) {
		const int np = multi_find_player_by_object(ship_objp);
		// The server's own player is left out, since this machine already has the hit.
		if (np >= 0 && &Net_players[np] != Net_player) {
			send_player_pain_packet(&Net_players[np], wp.weapon_info_index,
			                        wip.damage * weapon_get_damage_scale(&wip, weapon_objp, ship_objp), &force,
			                        world_hitpos, quadrant_num);
		}
	}
	ship_apply_local_damage(ship_objp, weapon_objp, world_hitpos, damage, wip.damage_type_idx, quadrant_num, true,
	                        submodel_num, &world_normal, dot, hitpos, DamageSource::Inferred);
	hud_shield_quadrant_hit(ship_objp, quadrant_num);
	if (shipp->wing_status_wing_index >= 0 && shipp->wing_status_wing_pos >= 0) {
		hud_wingman_status_start_flash(shipp->wing_status_wing_index, shipp->wing_status_wing_pos);
	}
	// A client's primary hits are pushed by the server's word.
	if (!(MULTIPLAYER_CLIENT && wip.subtype == WP_LASER)) {
		ship_apply_whack(&force, world_hitpos, ship_objp);
	}

	// Only the hull keeps a mark of the hit.
	if (quadrant_num == -1 && wip.impact_decal.definition_handle >= 0) {
		const ship_info* sip = ship_info_of(ship_objp);
		vec3d weapon_up = weapon_objp->orient.vec.uvec;
		if (sip != nullptr && shipp->model_instance_num >= 0) {
			// The decal matrix is built from hit_dir, which is in the model's frame, so the
			// weapon's up vector has to be brought out of world space first.
			model_instance_global_to_local_dir(&weapon_up, &weapon_objp->orient.vec.uvec, model_get(sip->model_num),
			                                   model_get_instance(shipp->model_instance_num), submodel_num,
			                                   &ship_objp->orient);
		}
		matrix orient;
		vm_vector_2_matrix_norm(&orient, hit_dir, &weapon_up);
		if (wip.impact_decal.random_rotation) {
			// A random bank turns the decal about the hit normal, so it stays flat on the surface.
			const angles bank{0.0f, frand() * PI2, 0.0f};
			matrix rot, turned;
			vm_angles_2_matrix(&rot, &bank);
			vm_matrix_x_matrix(&turned, &orient, &rot);
			orient = turned;
		}
		decals::addDecal(wip.impact_decal, ship_objp, submodel_num, *hitpos, orient);
	}
}

namespace {

// The hooks of a weapon's hit on a ship or a prop: the weapon's hook sees the target as "Self",
// the target's hook the weapon, and only the target's hook learns the hit submodel.
std::pair<scripting::HookVariableList, scripting::HookVariableList>
weapon_hit_params(object* target, object* weapon_objp, const char* target_name, const mc_info& mc)
{
	using namespace scripting;
	HookVariableList weapon_side =
	    hook_param_list(hook_param("Self", 'o', target), hook_param("Object", 'o', weapon_objp),
	                    hook_param(target_name, 'o', target), hook_param("Weapon", 'o', weapon_objp),
	                    hook_param("Hitpos", 'v', mc.hit_point_world));
	HookVariableList target_side =
	    hook_param_list(hook_param("Self", 'o', weapon_objp), hook_param("Object", 'o', target),
	                    hook_param(target_name, 'o', target), hook_param("Weapon", 'o', weapon_objp),
	                    hook_param("Hitpos", 'v', mc.hit_point_world));
	// Submodel handles are the model number and submodel; without one the variable is left unset.
	if (mc.hit_submodel >= 0) {
		// Gives "ShipSubmodel" or "PropSubmodel", depending on the target name passed in.
		const TQX_string name = TQX_string(target_name) + "Submodel";
		target_side.push_back(hook_param(name.c_str(), 'u', api::submodel_h(mc.model_num, mc.hit_submodel)));
	}
	return {std::move(weapon_side), std::move(target_side)};
}

} // namespace

// Asks both hooks before either runs, and asks the second even if the first already overrides,
// because collision_hooks_run needs both answers.
collision_hook_overrides collision_hooks_ask(const scripting::hooks::CollisionHook& primary,
                                             const scripting::HookVariableList& primary_params,
                                             const scripting::hooks::CollisionHook& secondary,
                                             const scripting::HookVariableList& secondary_params,
                                             const scripting::hooks::CollisionConditions& conditions)
{
	collision_hook_overrides o;
	o.primary = primary.isActive() && primary.isOverride(conditions, primary_params);
	o.secondary = secondary.isActive() && secondary.isOverride(conditions, secondary_params);
	return o;
}

// With no override both hooks run. If one side overrides, only that side runs; if both do, the
// primary wins and the secondary stays silent.
void collision_hooks_run(const scripting::hooks::CollisionHook& primary,
                         const scripting::HookVariableList& primary_params,
                         const scripting::hooks::CollisionHook& secondary,
                         const scripting::HookVariableList& secondary_params,
                         const scripting::hooks::CollisionConditions& conditions,
                         const collision_hook_overrides& overrides)
{
	if (primary.isActive() && (!overrides.secondary || overrides.primary)) {
		primary.run(conditions, primary_params);
	}
	if (secondary.isActive() && !overrides.primary) {
		secondary.run(conditions, secondary_params);
	}
}

// The order is fixed: overrides are asked, the default handling runs if nobody overrode it, then
// the hooks run and so see its effects. An empty default_handling is allowed. Returns whether the
// default was overridden.
bool collision_hooks_fire(const scripting::hooks::CollisionHook& primary,
                          const scripting::HookVariableList& primary_params,
                          const scripting::hooks::CollisionHook& secondary,
                          const scripting::HookVariableList& secondary_params,
                          const scripting::hooks::CollisionConditions& conditions,
                          const std::function<void()>& default_handling)
{
	const collision_hook_overrides o =
	    collision_hooks_ask(primary, primary_params, secondary, secondary_params, conditions);
	if (!o.any() && default_handling) {
		default_handling();
	}
	collision_hooks_run(primary, primary_params, secondary, secondary_params, conditions, o);
	return o.any();
}

// Applies a check's record in order. Danger weapon, detonation, shield warning and shield effect
// stand on their own and need no hit; what follows the test for mc does.
void ship_weapon_process_collision(obj_pair* pair, const ship_weapon_collision_data& d)
{
	using namespace scripting;
	object* ship_objp = pair->a;
	object* weapon_objp = pair->b;
	weapon& wp = Weapons[weapon_objp->instance];
	const weapon_info& wip = Weapon_info[wp.weapon_info_index];

	if (d.should_update_danger_weapon) {
		update_danger_weapon(ship_objp, weapon_objp);
	}
	if (d.should_detonate) {
		// Leaves the weapon a sliver of life, so it runs out through its normal expiry instead of
		// being removed in the middle of collision handling.
		wp.lifeleft = 0.001f;
		wp.weapon_flags.set(Weapon::Weapon_Flags::Begun_detonation);
		if (ship_objp == Player_obj) {
			nprintf(("Jim", "Frame %i: Weapon %d set to detonate, dist = %7.3f.\n", Framecount,
			         OBJ_INDEX(weapon_objp), vm_vec_dist(&ship_objp->pos, &weapon_objp->pos)));
		}
	}
	const int ai_index = Ships[ship_objp->instance].ai_index;
	if (d.notify_ai_shield_down >= 0 && ai_index >= 0 && ai_index < MAX_AI_INFO) {
		Ai_info[ai_index].danger_shield_quadrant = d.notify_ai_shield_down;
	}
	if (d.shield_tri_hit >= 0) {
		add_shield_point(OBJ_INDEX(ship_objp), d.shield_tri_hit, &d.shield_hitpos, wip.shield_impact_effect_radius);
	}
	if (!d.mc.has_value()) {
		return;
	}
	const mc_info& mc = *d.mc;
	// The weapon gets its own shared copy, because the record belongs to the caller and may be
	// gone while the weapon still refers to it.
	wp.collisionInfo = std::make_shared<const mc_info>(mc);

	const hooks::CollisionConditions conditions{{ship_objp, weapon_objp}};
	const auto [primary_params, secondary_params] = weapon_hit_params(ship_objp, weapon_objp, "Ship", mc);
	collision_hooks_fire(*hooks::OnWeaponCollision, primary_params, *hooks::OnShipCollision, secondary_params,
	                     conditions, [&] {
		                     ship_weapon_do_hit_stuff(ship_objp, weapon_objp, &mc.hit_point_world, &mc.hit_point,
		                                              d.quadrant_num, mc.hit_submodel, &mc.hit_normal);
	                     });
}

void ship_weapon_process_collision(obj_pair* pair, const std::any& data)
{
	// The any must hold exactly this type; anything else, an empty one included, throws
	// std::bad_any_cast.
	ship_weapon_process_collision(pair, std::any_cast<const ship_weapon_collision_data&>(data));
}

// ---- Props -------------------------------------------------------------------------------------

ship_weapon_check prop_weapon_check_collision(const object* prop_objp, const object* weapon_objp, float time_limit,
                                              int* next_hit)
{
	Assertion(prop_objp != nullptr && prop_objp->type == OBJ_PROP, "prop_objp->type == OBJ_PROP");
	Assertion(weapon_objp != nullptr && weapon_objp->type == OBJ_WEAPON, "weapon_objp->type == OBJ_WEAPON");
	vec3d start, end;
	weapon_path(weapon_objp, time_limit, &start, &end);
	mc_info mc;
	const auto& slot = Props[prop_objp->instance];
	// An empty prop slot leaves the model numbers at the defaults of mc_info.
	if (slot.has_value()) {
		mc.model_instance_num = slot->model_instance_num;
		const int pi = slot->prop_info_index;
		mc.model_num = (pi >= 0 && pi < static_cast<int>(Prop_info.size())) ? Prop_info[pi].model_num : -1;
	}
	mc.orient = &prop_objp->orient;
	mc.pos = &prop_objp->pos;
	mc.p0 = &start;
	mc.p1 = &end;
	mc.flags = MC_TEST_MODEL;
	const bool hit = model_collide(&mc) != 0;
	ship_weapon_check out;
	if (next_hit != nullptr && hit) {
		*next_hit = hit_time_ms(mc.hit_dist, time_limit);
		// As for ships, a hit still ahead is reported by its time alone, with nothing to process
		// yet.
		if (*next_hit > 0) {
			out.process = false;
			out.no_hit = false;
			return out;
		}
	}
	out.process = hit;
	out.no_hit = !hit;
	// Filled in on a miss as well, so for props a present mc does not prove a hit; process does,
	// and callers must test it first.
	out.data.mc = mc;
	// The query pointed at locals of this call.
	out.data.mc->p0 = out.data.mc->p1 = nullptr;
	out.data.mc->pos = nullptr;
	out.data.mc->orient = nullptr;
	out.data.shield_collision = hit;
	return out;
}

// Stores the hit on the weapon, then lets the scripts override the impact or follow it. Unlike the
// ship version it takes nothing else from the record.
void prop_weapon_process_collision(obj_pair* pair, const std::any& data)
{
	using namespace scripting;
	const auto& d = std::any_cast<const ship_weapon_collision_data&>(data);
	if (!d.mc.has_value()) {
		return;
	}
	object* prop_objp = pair->a;
	object* weapon_objp = pair->b;
	const mc_info& mc = *d.mc;
	Weapons[weapon_objp->instance].collisionInfo = std::make_shared<const mc_info>(mc);

	const hooks::CollisionConditions conditions{{prop_objp, weapon_objp}};
	const auto [primary_params, secondary_params] = weapon_hit_params(prop_objp, weapon_objp, "Prop", mc);
	// A prop takes no damage: only the weapon's impact happens.
	collision_hooks_fire(*hooks::OnWeaponCollision, primary_params, *hooks::OnPropCollision, secondary_params,
	                     conditions, [&] { weapon_hit(weapon_objp, prop_objp, &mc.hit_point_world, -1); });
}

// Checks and processes one pair in a single call and returns true when the pair need not be
// checked again.
bool collide_prop_weapon(obj_pair* pair)
{
	const object* prop_objp = pair->a;
	const object* weapon_objp = pair->b;
	Assertion(prop_objp != nullptr, "prop_objp != nullptr");
	Assertion(prop_objp->type == OBJ_PROP, "prop_objp->type == OBJ_PROP");
	Assertion(prop_objp->instance >= 0, "prop_objp->instance >= 0");
	Assertion(weapon_objp != nullptr, "weapon_objp != nullptr");
	Assertion(weapon_objp->type == OBJ_WEAPON, "weapon_objp->type == OBJ_WEAPON");
	Assertion(weapon_objp->instance >= 0, "weapon_objp->instance >= 0");
	if ((Game_mode & GM_MULTIPLAYER) && multi_ship_record_get_rollback_wep_mode() &&
	    weapon_objp->parent_sig == prop_objp->signature) {
		return false;
	}
	if (reject_due_collision_groups(prop_objp, weapon_objp)) {
		return false;
	}
	const float dist2 = vm_vec_dist_squared(&prop_objp->pos, &weapon_objp->pos);
	// For props, a radius above 500 stands in for the big ship test. At radius 600 the look-ahead
	// starts within about 657 units, the square root of 1.2 * 360000.
	if (prop_objp->radius > 500.0f && (weapon_objp->phys_info.flags & PHYS_CONST_VEL) &&
	    dist2 < 1.2f * prop_objp->radius * prop_objp->radius) {
		bool never = false;
		const ship_weapon_check c = check_inside_radius_for_big_ships(prop_objp, weapon_objp, pair, &never);
		if (c.process) {
			prop_weapon_process_collision(pair, std::any(c.data));
		}
		// The next check time is already in the pair, so only the verdict is passed on.
		return never;
	}
	const ship_weapon_check c = prop_weapon_check_collision(prop_objp, weapon_objp, 0.0f, nullptr);
	if (c.process) {
		prop_weapon_process_collision(pair, std::any(c.data));
	}
	return c.no_hit ? weapon_will_never_hit(weapon_objp, prop_objp, pair) != 0 : false;
}

// Asteroids in flight: easing, wrapping round the field, the marks of asteroids on course for
// protected ships, and the throws of an active field at the big ships inside it.

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "asteroid/asteroid.h"
#include "globalincs/linklist.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hudescort.h"
#include "hud/hudtarget.h"
#include "iff_defs/iff_defs.h"
#include "math/floating.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "network/multi.h"
#include "network/multimsgs.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "osapi/outwnd.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "utils/Random.h"
#include "vantor2/vantor2.h"

// Ships an active field throws at, each with its object signature, next throw time and count of
// asteroids under way. asteroid_frame() picks a ship itself when the field names no targets, drops
// entries whose object slot no longer holds the same ship, and then calls maybe_throw_asteroid().
// The counts are tied to the asteroids: a throw sets target_objnum and raises the count,
// release_target() undoes both.
TQX_vector<asteroid_target> Asteroid_targets;

namespace {

// Milliseconds between two wrap tests, and between two collision marks, of one asteroid.
constexpr int Recheck_ms = 2000;
// Seconds of flight the collision sweep looks ahead.
constexpr float Sweep_seconds = 24.0f;
// Above this many live asteroids a wrap deletes instead.
constexpr int Max_wrapping_asteroids = 1990;

// The result serves as an array index and, plus one, as a divisor, so it must stay between 0 and
// NUM_SKILL_LEVELS - 1.
int skill()
{
	return std::clamp(Game_skill_level, 0, NUM_SKILL_LEVELS - 1);
}

// Gives null unless the object and its asteroid slot point at each other, so a slot that is free
// or taken by another object is not mistaken for this one.
asteroid* asteroid_of(const object* objp)
{
	if (objp == nullptr || objp->type != OBJ_ASTEROID || objp->instance < 0 || objp->instance >= MAX_ASTEROIDS) {
		return nullptr;
	}
	asteroid& asp = Asteroids[objp->instance];
	return (asp.flags & AF_USED) && asp.objnum == OBJ_INDEX(objp) ? &asp : nullptr;
}

const ship_info* class_of(const object* ship_objp)
{
	if (ship_objp->type != OBJ_SHIP || ship_objp->instance < 0 || ship_objp->instance >= MAX_SHIPS) {
		return nullptr;
	}
	const int cls = Ships[ship_objp->instance].ship_info_index;
	return cls >= 0 && cls < static_cast<int>(Ship_info.size()) ? &Ship_info[cls] : nullptr;
}

bool mission_has_gravity()
{
	const vec3d& g = The_mission.gravity;
	return std::fabs(g.xyz.x) > FLT_EPSILON || std::fabs(g.xyz.y) > FLT_EPSILON || std::fabs(g.xyz.z) > FLT_EPSILON;
}

bool asteroid_list_ready()
{
	return Asteroid_obj_list.next != nullptr;
}

// Each target entry of the ship loses one incoming asteroid.
void release_target(asteroid& asp)
{
	if (asp.target_objnum < 0) {
		return;
	}
	for (asteroid_target& t : Asteroid_targets) {
		if (t.objnum == asp.target_objnum) {
			--t.incoming_asteroids;
		}
	}
	asp.target_objnum = -1;
}

// Recounts from the asteroids themselves, so a ship that is entered as a target again does not
// start at zero while older throws are still on their way.
int count_incident_asteroids(int target_objnum)
{
	Assertion(asteroid_list_ready(), "count_incident_asteroids() called before Asteroid_obj_list was initialized; "
	                                 "this shouldn't happen. Get a coder!");
	if (!asteroid_list_ready()) {
		return 0;
	}
	int count = 0;
	for (asteroid_obj* node = GET_FIRST(&Asteroid_obj_list); node != END_OF_LIST(&Asteroid_obj_list);
	     node = GET_NEXT(node)) {
		const object* objp = &Objects[node->objnum];
		if (objp->flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		count += objp->instance >= 0 && Asteroids[objp->instance].target_objnum == target_objnum ? 1 : 0;
	}
	return count;
}

int subtype_by_name(int kind, const TQX_string& name)
{
	if (kind < 0 || kind >= static_cast<int>(Asteroid_info.size())) {
		return -1;
	}
	const auto& subtypes = Asteroid_info[static_cast<size_t>(kind)].subtypes;
	for (size_t i = 0; i < subtypes.size(); ++i) {
		if (!stricmp(subtypes[i].type_name.c_str(), name.c_str())) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

// The first big or huge ship inside a field that had members at its start, -1 none.
int set_asteroid_throw_objnum()
{
	if (Asteroid_field.num_initial_asteroids <= 0) {
		return -1;
	}
	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		object* objp = &Objects[so->objnum];
		if (objp->flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		const ship_info* sip = class_of(objp);
		if (sip != nullptr && sip->is_big_or_huge() &&
		    asteroid_is_ship_inside_field(&Asteroid_field, &objp->pos, objp->radius)) {
			return so->objnum;
		}
	}
	return -1;
}

// Each call gives a target at most one new large asteroid. Stale entries must be pruned
// beforehand, since target.objnum indexes Objects without a check here.
void maybe_throw_asteroid()
{
	asteroid_field& field = Asteroid_field;
	Assertion(!field.field_asteroid_type.empty(), "maybe_throw_asteroid() called while field_asteroid_type.size "
	                                              "was 0; this should never happen, get a coder!");
	if (field.field_asteroid_type.empty()) {
		return;
	}
	const int s = skill();
	const int max_incoming = The_mission.ai_profile()->max_incoming_asteroids[s];
	for (size_t i = 0; i < Asteroid_targets.size(); ++i) {
		asteroid_target& target = Asteroid_targets[i];
		object* ship_objp = &Objects[target.objnum];
		if (!timestamp_elapsed(target.throw_stamp) ||
		    !asteroid_is_ship_inside_field(&field, &ship_objp->pos, ship_objp->radius)) {
			continue;
		}
		// A count equal to the limit still passes, so with a limit of 3 a fourth asteroid can be
		// under way.
		if (target.incoming_asteroids > max_incoming) {
			continue;
		}
		nprintf(("AI", "Incoming asteroids to %s: %i\n", Ships[ship_objp->instance].ship_name,
		         target.incoming_asteroids));
		// The wait grows with the asteroids already coming and shrinks with skill: 3 incoming give
		// 3 * 1200 / 1 + 1000 = 4600 ms at level 0 and 2800 ms at level 1. It is set before the
		// asteroid is made, so a failed attempt waits as well.
		target.throw_stamp = _timestamp((target.incoming_asteroids * 1200) / (s + 1) + 1000);

		// The min keeps the index in range should the product reach the size; with 3 names, a draw
		// of 0.5 gives 1.5 and picks index 1.
		const size_t pick = std::min(static_cast<size_t>(frand() * static_cast<float>(field.field_asteroid_type.size())),
		                             field.field_asteroid_type.size() - 1);
		const int subtype = subtype_by_name(ASTEROID_TYPE_LARGE, field.field_asteroid_type[pick]);
		// A name the large kind lacks ends the whole pass, while the other failures skip just this
		// target.
		if (subtype < 0) {
			return;
		}
		object* objp = asteroid_create(&field, ASTEROID_TYPE_LARGE, subtype, field.enhanced_visibility_checks);
		if (objp == nullptr) {
			continue;
		}
		asteroid_aim_at_target(ship_objp, objp, 24.0f + 20.0f * frand());
		// The start point computed by the aiming can fall in the inner bound; such an asteroid is
		// dropped before it is counted or sent.
		if (asteroid_in_inner_bound(&field, &objp->pos, 0.0f)) {
			objp->flags.set(Object::Object_Flags::Should_be_dead);
			continue;
		}
		Asteroids[objp->instance].target_objnum = target.objnum;
		++target.incoming_asteroids;
		if (MULTIPLAYER_MASTER) {
			send_asteroid_throw(objp);
		}
	}
}

// The asteroid's next 24 seconds of flight swept against the ship's model: its bounding boxes only
// when lazy, else a sphere of the asteroid's radius against the polygons.
bool asteroid_test_collide(const object* asteroid_objp, const object* ship_objp, mc_info* mc, bool lazy)
{
	Assertion(ship_objp->type == OBJ_SHIP, "pship_obj->type == OBJ_SHIP");
	const ship_info* sip = class_of(ship_objp);
	if (sip == nullptr || sip->model_num < 0) {
		return false;
	}
	const vec3d& desired = asteroid_objp->phys_info.desired_vel;
	// The query keeps pointing at the end point after the call.
	static thread_local vec3d end;
	end = asteroid_objp->pos;
	// The sweep is speed times 24 seconds long: 50 units a second gives 1200 units. A desired
	// velocity near zero is not normalized and leaves the sweep at a single point.
	if (std::fabs(desired.xyz.x) > FLT_EPSILON || std::fabs(desired.xyz.y) > FLT_EPSILON ||
	    std::fabs(desired.xyz.z) > FLT_EPSILON) {
		vec3d dir;
		const float len = vm_vec_copy_normalize(&dir, &desired) * Sweep_seconds;
		vm_vec_scale_add(&end, &asteroid_objp->pos, &dir, len);
	}
	mc->model_instance_num = Ships[ship_objp->instance].model_instance_num;
	mc->model_num = sip->model_num;
	mc->orient = &ship_objp->orient;
	mc->pos = &ship_objp->pos;
	mc->p0 = &asteroid_objp->pos;
	mc->p1 = &end;
	if (lazy) {
		mc->flags = MC_TEST_MODEL | MC_BOX_ONLY;
	} else {
		mc->flags = MC_TEST_MODEL | MC_MOVING_SPHERE;
		mc->radius = asteroid_objp->radius;
	}
	return model_collide(mc) > 0;
}

// Big or huge ships count unless they are dying, warping out or on a team the player's team
// attacks. Without a player ship no team is ruled out.
bool asteroid_valid_ship_to_warn_collide(const object* ship_objp)
{
	const ship_info* sip = class_of(ship_objp);
	if (sip == nullptr || !sip->is_big_or_huge()) {
		return false;
	}
	const ship& s = Ships[ship_objp->instance];
	if (s.flags[Ship::Ship_Flags::Dying] || s.flags[Ship::Ship_Flags::Depart_warp]) {
		return false;
	}
	return Player_ship == nullptr || !iff_x_attacks_y(Player_ship->team, s.team);
}

// Clears the mark, then sweeps against the ships on the escort list. Each hit overwrites the one
// before, so the ship furthest down the list is kept, not the one reached first. The signature
// lets asteroid_process_post() notice when the slot gets a new object.
void asteroid_update_collide_flag(const object* asteroid_objp, asteroid& asp)
{
	asp.collide_objnum = -1;
	asp.collide_objsig = -1;
	if ((Game_mode & GM_MULTIPLAYER) && (The_mission.game_type & MISSION_TYPE_MULTI_DOGFIGHT)) {
		return;
	}
	const int n = hud_escort_num_ships_on_list();
	for (int i = 0; i < n; ++i) {
		const int objnum = hud_escort_return_objnum(i);
		if (objnum < 0) {
			continue;
		}
		const object* ship_objp = &Objects[objnum];
		if (ship_objp->type != OBJ_SHIP || !asteroid_valid_ship_to_warn_collide(ship_objp)) {
			continue;
		}
		mc_info mc;
		if (asteroid_test_collide(asteroid_objp, ship_objp, &mc, false)) {
			asp.collide_objnum = objnum;
			asp.collide_objsig = ship_objp->signature;
		}
	}
}

} // namespace

// The view is treated as a cone around the eye's forward axis, as wide to each side as the angle
// from g3_get_hfov(). range_override drops the distance limit but not the angle test.
bool asteroid_is_within_view(const vec3d* pos, float range, bool range_override)
{
	vec3d to;
	const float dist = vm_vec_normalized_dir(&to, pos, &Eye_position);
	const float cos_angle = vm_vec_dot(&to, &Eye_matrix.vec.fvec);
	if (cos_angle <= std::cos(g3_get_hfov(Proj_fov))) {
		return false;
	}
	return range_override || dist < range;
}

// Tests a box reaching two radii from the centre along each axis. With
// Fix_asteroid_bounding_box_check the whole box must lie within the field, without it an overlap
// is enough. For bounds of -1000 to 1000, a ship of radius 100 at x = 900 spans 700 to 1100:
// outside under the first rule, inside under the second.
bool asteroid_is_ship_inside_field(const asteroid_field* asfieldp, const vec3d* pos, float radius)
{
	const float r = 2.0f * radius;
	for (int a = 0; a < 3; ++a) {
		const float p = pos->a1d[a];
		const float mn = asfieldp->min_bound.a1d[a];
		const float mx = asfieldp->max_bound.a1d[a];
		const bool inside = Fix_asteroid_bounding_box_check ? (mn < p - r && p + r < mx) : (mn < p + r && p - r < mx);
		if (!inside) {
			return false;
		}
	}
	return !asteroid_in_inner_bound(asfieldp, pos, r);
}

// Handles an asteroid that has left the field or entered its inner bound: it is moved to a wrapped
// position, turned back, deleted or left alone. A move must be out of view at both ends.
// asteroid_process_post() calls this on a two-second timer, so an asteroid left alone gets another
// try.
void asteroid_maybe_reposition(object* objp, asteroid_field* asfieldp)
{
	asteroid* asp = asteroid_of(objp);
	if (asp == nullptr) {
		return;
	}
	const bool gravity = mission_has_gravity();
	if (asfieldp->field_type == FT_PASSIVE && !gravity) {
		return;
	}
	// Clients do not wrap; in an active field the master sends each move below.
	if (MULTIPLAYER_CLIENT) {
		return;
	}
	bool outside = false;
	for (int a = 0; a < 3; ++a) {
		outside = outside || objp->pos.a1d[a] < asfieldp->min_bound.a1d[a] ||
		          objp->pos.a1d[a] > asfieldp->max_bound.a1d[a];
	}
	if (!outside && !asteroid_in_inner_bound(asfieldp, &objp->pos, 0.0f)) {
		return;
	}
	// The overshoot is carried to the far side: with bounds of -1000 and 1000, 1030 becomes -970
	// and -1030 becomes 970.
	vec3d new_pos = objp->pos;
	for (int a = 0; a < 3; ++a) {
		const float lo = asfieldp->min_bound.a1d[a];
		const float hi = asfieldp->max_bound.a1d[a];
		if (new_pos.a1d[a] < lo) {
			new_pos.a1d[a] = hi + (new_pos.a1d[a] - lo);
		}
		if (new_pos.a1d[a] > hi) {
			new_pos.a1d[a] = lo + (new_pos.a1d[a] - hi);
		}
	}
	inner_bound_pos_fixup(asfieldp, &new_pos);

	// An asteroid some ship is shooting at stays where the shooter expects it.
	const int objnum = OBJ_INDEX(objp);
	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		const ship& s = Ships[Objects[so->objnum].instance];
		if (s.ai_index >= 0 && s.ai_index < MAX_AI_INFO && Ai_info[s.ai_index].target_objnum == objnum) {
			return;
		}
	}

	const bool enhanced = asfieldp->enhanced_visibility_checks;
	// It is still in view where it is, so a jump would be seen.
	if (asteroid_is_within_view(&objp->pos, asfieldp->bound_rad, enhanced)) {
		return;
	}
	// It would pop up in view at the new place, so it turns round instead and no longer counts as
	// a throw at its target. The range is wider here: 2600 for a bound_rad of 2000. Under gravity
	// it is neither turned nor moved.
	if (asteroid_is_within_view(&new_pos, 1.3f * asfieldp->bound_rad, enhanced)) {
		if (!gravity) {
			vm_vec_scale(&objp->phys_info.vel, -1.0f);
			vm_vec_scale(&objp->phys_info.desired_vel, -1.0f);
			release_target(*asp);
		}
		return;
	}
	if (Num_asteroids > Max_wrapping_asteroids) {
		objp->flags.set(Object::Object_Flags::Should_be_dead);
		return;
	}
	objp->pos = new_pos;
	if (asfieldp->field_type == FT_ACTIVE) {
		release_target(*asp);
	}
	// The previous position is rebuilt one frame back from the new one; otherwise last_pos would
	// still lie across the field and the step would look like a flight through it.
	vm_vec_scale_add(&objp->last_pos, &objp->pos, &objp->phys_info.vel, -flFrametime);
	asp->collide_objnum = -1;
	asp->collide_objsig = -1;
	// Dropping and restoring the flag makes the collision pass forget the old pairs.
	flagset<Object::Object_Flags> flags = objp->flags;
	flags.remove(Object::Object_Flags::Collides);
	obj_set_flags(objp, flags);
	flags.set(Object::Object_Flags::Collides);
	obj_set_flags(objp, flags);
	if (MULTIPLAYER_MASTER && asfieldp->field_type == FT_ACTIVE) {
		send_asteroid_throw(objp);
	}
}

// Works backwards from the impact. The aim point is where the target will be after time_to_impact,
// shifted at random by half its radius, and the asteroid is placed so that its velocity brings it
// there in that time. At 40 units a second and 30 seconds it starts 1200 units away. As the random
// direction is added to the target's forward vector, the asteroid normally comes from ahead of the
// ship.
void asteroid_aim_at_target(const object* target_objp, object* asteroid_objp, float time_to_impact)
{
	vec3d rand_vec;
	vm_vec_rand_vec(&rand_vec);
	vec3d aim;
	vm_vec_scale_add(&aim, &target_objp->pos, &target_objp->phys_info.vel, time_to_impact);
	vm_vec_scale_add2(&aim, &rand_vec, target_objp->radius / 2.0f);

	vec3d dir;
	vm_vec_add(&dir, &rand_vec, &target_objp->orient.vec.fvec);
	// A random vector almost opposite to the forward vector cancels it; the right vector gives the
	// sum a usable direction before it is normalized.
	if (vm_vec_mag(&dir) < 0.1f) {
		vm_vec_add2(&dir, &target_objp->orient.vec.rvec);
	}
	vm_vec_normalize(&dir);

	const asteroid* asp = asteroid_of(asteroid_objp);
	const int kind = asp != nullptr ? asp->asteroid_type : -1;
	const float max_speed =
	    kind >= 0 && kind < static_cast<int>(Asteroid_info.size()) ? Asteroid_info[static_cast<size_t>(kind)].max_speed
	                                                               : 0.0f;
	// Between half and all of the kind's max_speed. An object without a live asteroid slot gets 0
	// and ends up standing at the aim point.
	const float speed = max_speed * (0.5f + frand() / 2.0f);
	physics_info& pi = asteroid_objp->phys_info;
	vm_vec_copy_scale(&pi.vel, &dir, -speed);
	pi.desired_vel = pi.vel;
	vm_vec_scale_add(&asteroid_objp->pos, &aim, &pi.vel, -time_to_impact);
	vm_vec_scale_add(&asteroid_objp->last_pos, &asteroid_objp->pos, &pi.vel, -flFrametime);
}

// The first throw waits roughly 0.5 to 2 seconds. The returned pointer refers into
// Asteroid_targets and can go stale once the list grows or asteroid_frame() removes entries.
asteroid_target* asteroid_add_target(object* objp)
{
	asteroid_target target;
	target.objnum = OBJ_INDEX(objp);
	target.signature = objp->signature;
	target.throw_stamp = _timestamp(util::Random::next(500, 2000));
	target.incoming_asteroids = count_incident_asteroids(target.objnum);
	Asteroid_targets.push_back(target);
	return &Asteroid_targets.back();
}

// Closes a share of the gap to desired_vel equal to the frame time: with 10 units a second missing
// and a frame of 0.05 s, 0.5 is added.
void asteroid_process_pre(object* objp)
{
	if (!Asteroids_enabled) {
		return;
	}
	physics_info& pi = objp->phys_info;
	for (int a = 0; a < 3; ++a) {
		pi.vel.a1d[a] += (pi.desired_vel.a1d[a] - pi.vel.a1d[a]) * flFrametime;
	}
}

void asteroid_process_post(object* objp)
{
	if (!Asteroids_enabled) {
		return;
	}
	asteroid* asp = asteroid_of(objp);
	if (asp == nullptr) {
		return;
	}
	if (timestamp_elapsed(asp->check_for_wrap)) {
		asteroid_maybe_reposition(objp, &Asteroid_field);
		asp->check_for_wrap = _timestamp(Recheck_ms);
	}
	// Object slots are reused, so a changed signature means the marked ship is gone. Without this
	// test the mark could point at a stranger until the next sweep.
	if (asp->collide_objnum >= 0 &&
	    (asp->collide_objnum >= MAX_OBJECTS || Objects[asp->collide_objnum].signature != asp->collide_objsig)) {
		asp->collide_objnum = -1;
		asp->collide_objsig = -1;
	}
	if (timestamp_elapsed(asp->check_for_collide)) {
		asteroid_update_collide_flag(objp, *asp);
		asp->check_for_collide = _timestamp(Recheck_ms);
	}
	asteroid_maybe_break_up(objp);
}

void asteroid_frame()
{
	const asteroid_field& field = Asteroid_field;
	// This also guards maybe_throw_asteroid(), which asserts that the field has asteroid types.
	if (Num_asteroids <= 0 || field.field_type != FT_ACTIVE || field.debris_genre != DG_ASTEROID ||
	    field.field_asteroid_type.empty()) {
		return;
	}
	// A field without named targets throws at one ship, looked up again on every call. The list is
	// rebuilt only when that ship's number changes, so its throw time and count carry over between
	// frames.
	if (field.target_names.empty()) {
		const int objnum = set_asteroid_throw_objnum();
		if (Asteroid_targets.empty() || Asteroid_targets.front().objnum != objnum) {
			Asteroid_targets.clear();
			if (objnum >= 0) {
				asteroid_add_target(&Objects[objnum]);
			}
		}
	}
	// The last entry fills the gap and i stays put, so the moved entry is tested too.
	for (size_t i = 0; i < Asteroid_targets.size();) {
		const asteroid_target& t = Asteroid_targets[i];
		const bool gone = t.objnum < 0 || t.objnum >= MAX_OBJECTS || Objects[t.objnum].type != OBJ_SHIP ||
		                  Objects[t.objnum].signature != t.signature;
		if (gone) {
			Asteroid_targets[i] = Asteroid_targets.back();
			Asteroid_targets.pop_back();
		} else {
			++i;
		}
	}
	maybe_throw_asteroid();
}

int asteroid_collide_objnum(const object* asteroid_objp)
{
	const asteroid* asp = asteroid_of(asteroid_objp);
	return asp != nullptr ? asp->collide_objnum : -1;
}

// Returns -1 for no estimate: no marked ship, no hit on its bounding boxes, or a standing
// asteroid. The sweep follows desired_vel, whereas the time uses the present vel. A hit 500 units
// away with radius 50 at 45 units a second gives (500 - 50) / 45 = 10 seconds.
float asteroid_time_to_impact(const object* asteroid_objp)
{
	const asteroid* asp = asteroid_of(asteroid_objp);
	if (asp == nullptr || asp->collide_objnum < 0 || asp->collide_objnum >= MAX_OBJECTS ||
	    Objects[asp->collide_objnum].type != OBJ_SHIP) {
		return -1.0f;
	}
	mc_info mc;
	if (!asteroid_test_collide(asteroid_objp, &Objects[asp->collide_objnum], &mc, true)) {
		return -1.0f;
	}
	const float speed = vm_vec_mag(&asteroid_objp->phys_info.vel);
	if (speed <= 0.0f) {
		return -1.0f;
	}
	const float dist = std::max(vm_vec_dist(&mc.hit_point_world, &asteroid_objp->pos) - asteroid_objp->radius, 0.0f);
	return dist / speed;
}

// Relies on the marks left by asteroid_update_collide_flag(); the player's current target is
// passed over.
void asteroid_show_brackets()
{
	Assertion(asteroid_list_ready(), "asteroid_show_brackets() called before Asteroid_obj_list was initialized; "
	                                 "this shouldn't happen. Get a coder!");
	if (!asteroid_list_ready()) {
		return;
	}
	const int player_target = Player_ai != nullptr ? Player_ai->target_objnum : -1;
	for (asteroid_obj* node = GET_FIRST(&Asteroid_obj_list); node != END_OF_LIST(&Asteroid_obj_list);
	     node = GET_NEXT(node)) {
		object* objp = &Objects[node->objnum];
		const asteroid& asp = Asteroids[objp->instance];
		if (objp->flags[Object::Object_Flags::Should_be_dead] || asp.collide_objnum < 0 ||
		    node->objnum == player_target) {
			continue;
		}
		vertex v;
		g3_rotate_vertex(&v, &objp->pos);
		g3_project_vertex(&v);
		hud_target_add_display_list(objp, &v, &objp->pos, 0, nullptr, nullptr, Extra_target_info ? 5 : 1);
	}
}

// Picks the marked asteroid nearest the player, not the one that will hit first. With none marked,
// the present target stays.
void asteroid_target_closest_danger()
{
	Assertion(asteroid_list_ready(), "asteroid_target_closest_danger() called before Asteroid_obj_list was "
	                                 "initialized; this shouldn't happen. Get a coder!");
	if (!asteroid_list_ready() || Player_obj == nullptr || Player_ai == nullptr) {
		return;
	}
	float closest = 999999.0f;
	int closest_objnum = -1;
	for (asteroid_obj* node = GET_FIRST(&Asteroid_obj_list); node != END_OF_LIST(&Asteroid_obj_list);
	     node = GET_NEXT(node)) {
		const object* objp = &Objects[node->objnum];
		if (objp->flags[Object::Object_Flags::Should_be_dead] || Asteroids[objp->instance].collide_objnum < 0) {
			continue;
		}
		const float dist = vm_vec_dist(&objp->pos, &Player_obj->pos);
		if (dist < closest) {
			closest = dist;
			closest_objnum = node->objnum;
		}
	}
	if (closest_objnum >= 0) {
		set_target_objnum(Player_ai, closest_objnum);
	}
}

/*
 * Tests pairs of ships for contact and carries out what follows from a hit: bounce, sound, damage,
 * scripts, and the burn a ship takes near a planet. collide_ship_ship drives it in two steps. The
 * check fills a collision_result with data and the function that handles it, and that function
 * then runs on the same pair. Positions during the check are relative to the heavy ship's centre
 * but in world axes, so a world point is the heavy ship's position plus hit_pos. The check also
 * sets next_check_time, which spares distant pairs a test until they could meet. Sound handles,
 * the planet warning time and the friendly collision switch are shared by the pairs.
 */
#include <cfloat>
#include <cmath>

#include "ai/ai.h"
#include "debris/debris.h"
#include "debugconsole/console.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/safe_strings.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hudmessage.h"
#include "io/joy_ff.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "math/fix.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "network/multi.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "object/objectshield.h"
#include "physics/physics.h"
#include "playerman/player.h"
#include "playerman/playercontrol.h"
#include "render/3d.h"
#include "scripting/collision_hooks.h"
#include "ship/ship.h"
#include "sound/sound.h"
#include "vantor2/vantor2.h"

// When 0, friends without the player among them pass through each other in the check, while
// friends where the player is one of the two get a sideways nudge in place of damage.
int Collide_friendly = 1;
// Mission time of the last planet warning. It is shared by all ships and planets, so the message
// and its sound are limited together, not per ship.
fix Last_planet_damage_time = 0;
// Each handle is a channel that holds one sound at a time; play_on_channel starts nothing while
// the previous one still plays.
sound_handle Player_collide_sound, AI_collide_sound;
sound_handle Player_collide_shield_sound, AI_collide_shield_sound;

namespace {

// Read and written by the check; the check runs on the game thread only.
bool Warned_about_fast_rotational_collisions = false;

// Gives -1 for a ship without a class; the check must test for that before it looks up the model.
int class_model(const object* ship_objp)
{
	const ship_info* sip = ship_info_of(ship_objp);
	return sip != nullptr ? sip->model_num : -1;
}

bool class_has(const object* ship_objp, Ship::Info_Flags flag)
{
	const ship_info* sip = ship_info_of(ship_objp);
	return sip != nullptr && sip->flags[flag];
}

bool class_big_or_huge(const object* ship_objp)
{
	const ship_info* sip = ship_info_of(ship_objp);
	return sip != nullptr && sip->is_big_or_huge();
}

bool class_small(const object* ship_objp)
{
	const ship_info* sip = ship_info_of(ship_objp);
	return sip != nullptr && sip->is_small_ship();
}

// Returns nullptr for a ship whose AI index is out of range, so callers test the result. The
// ship's own instance is not checked here and must be valid.
ai_info* ai_of(const object* ship_objp)
{
	const int ai = Ships[ship_objp->instance].ai_index;
	return (ai >= 0 && ai < MAX_AI_INFO) ? &Ai_info[ai] : nullptr;
}

// Finds the class of the ship that a piece of debris came from, or nullptr when either index is
// out of range.
const ship_info* debris_source_class(const object* debris_objp)
{
	if (debris_objp->instance < 0 || debris_objp->instance >= static_cast<int>(Debris.size())) {
		return nullptr;
	}
	const int si = Debris[debris_objp->instance].ship_info_index;
	return (si >= 0 && si < static_cast<int>(Ship_info.size())) ? &Ship_info[si] : nullptr;
}

int team_of(const object* ship_objp)
{
	return Ships[ship_objp->instance].team;
}

bool in_arrival_stage_1(const object* ship_objp)
{
	return ship_is_arriving(&Ships[ship_objp->instance], ship_arrival_stage::STAGE1, false);
}

// The velocity change of a collision also resets the ship's control ramp.
void set_ramp_from_velocity(object* objp)
{
	vm_vec_rotate(&objp->phys_info.prev_ramp_vel, &objp->phys_info.vel, &objp->orient);
}

// A world hit point is lost behind the portal of a ship warping in or out.
bool clipped_by_warp(const vec3d* world_point, const object* ship_objp)
{
	const ship& s = Ships[ship_objp->instance];
	if (s.flags[Ship::Ship_Flags::Depart_warp] && point_is_clipped_by_warp(world_point, s.warpout_effect.get())) {
		return true;
	}
	return s.flags[Ship::Ship_Flags::Arriving_stage_2] && point_is_clipped_by_warp(world_point, s.warpin_effect.get());
}

// The most a ship can fly per second until the pair is tested again.
float estimated_top_speed(const object* ship_objp)
{
	// Takes the highest of the rated speed, the warpout speed if the ship is starting that run,
	// and the speed it has now, since a push can carry it beyond its rating.
	float speed = ship_get_max_speed(&Ships[ship_objp->instance]);
	if (ship_is_beginning_warpout_speedup(ship_objp)) {
		speed = std::max(speed, ship_get_warpout_speed(ship_objp));
	}
	speed = std::max(speed, ship_objp->phys_info.speed);
	// The floor of 10 keeps the divisor of the time estimate above zero: two ships at rest still
	// count as closing at 20.
	return std::max(speed, 10.0f);
}

// The moving submodels of the heavy ship, each tested alone in its own frame, the light ship's
// path taken with the submodel's angles of the previous and of this frame.
void check_moving_submodels(collision_info_struct* hit, mc_info base, const polymodel* pm,
                            const polymodel_instance* pmi, int lod)
{
	const object* heavy = hit->heavy;
	const object* light = hit->light;
	TQX_vector<int> moving;
	model_get_moving_submodel_list(moving, heavy);
	if (moving.empty() || pm == nullptr || pmi == nullptr) {
		return;
	}
	// A mark of 1 takes a submodel out of a test. All moving ones start marked and one at a time
	// is unmarked, so a moving child under a moving parent is tested on its own path and not on
	// its parent's.
	TQX_vector<char> checked(static_cast<size_t>(pm->n_models), 0);
	for (const int sm : moving) {
		if (sm >= 0 && static_cast<size_t>(sm) < checked.size()) {
			checked[sm] = 1;
		}
	}
	for (const int sm : moving) {
		if (sm < 0 || static_cast<size_t>(sm) >= checked.size() ||
		    (static_cast<size_t>(sm) < pmi->submodel.size() && pmi->submodel[sm].blown_off)) {
			continue;
		}
		// Both path ends are put in the submodel's own frame, the start with last frame's pose and
		// the end with this frame's. The turning of the submodel thereby shows up as motion of the
		// light ship, and the submodel itself can be treated as fixed.
		vec3d p0, p1;
		model_instance_global_to_local_point(&p0, &light->last_pos, pm, pmi, sm, &heavy->last_orient,
		                                     &heavy->last_pos, true);
		model_instance_global_to_local_point(&p1, &light->pos, pm, pmi, sm, &heavy->orient, &heavy->pos, false);
		checked[sm] = 0;
		mc_info mc = base;
		mc.submodel_num = sm;
		mc.flags |= MC_SUBMODEL_TREE;
		mc.orient = &vmd_identity_matrix;
		mc.pos = &vmd_zero_vector;
		mc.p0 = &p0;
		mc.p1 = &p1;
		mc.collision_checked = checked;
		if (lod >= 0) {
			mc.lod = lod;
		}
		model_collide(&mc);
		checked[sm] = 1;
		// hit_dist is the fraction of the frame's path travelled before contact, so values from
		// different submodels compare directly. The smallest wins, and on a tie the earlier found
		// hit stays.
		if (mc.num_hits == 0 || mc.hit_dist >= hit->hit_time) {
			continue;
		}
		set_hit_struct_info(hit, &mc, true);
		// The point from the test is in the submodel's frame and has to be converted after
		// set_hit_struct_info. Passing a zero position leaves it relative to the heavy ship's
		// centre, as the rest of the code expects.
		model_instance_local_to_global_point(&hit->hit_pos, &mc.hit_point, pm, pmi, sm, &heavy->orient,
		                                     &vmd_zero_vector);
		// An edge has no face normal, so for such a hit the normal is left to
		// apply_ship_ship_effects, which derives it from the contact point.
		if (!mc.edge_hit) {
			model_instance_local_to_global_dir(&hit->collision_normal, &mc.hit_normal, pm, pmi, sm, &heavy->orient);
		}
		// The light ship's centre at the moment of contact: start plus hit_dist times the path. A
		// path from 0 to 20 with hit_dist 0.25 puts it at 5.
		vec3d along;
		vm_vec_sub(&along, &p1, &p0);
		vm_vec_scale_add(&along, &p0, &along, mc.hit_dist);
		model_instance_local_to_global_point(&hit->light_collision_cm_pos, &along, pm, pmi, sm, &heavy->orient,
		                                     &vmd_zero_vector);
	}
}

// Collision sounds play at full volume relative to the listener; a sound the table lacks is silent.
sound_handle play_3d(gamesnd_id snd, const vec3d* pos)
{
	if (!snd.isValid() || snd.value >= static_cast<int>(Snds.size())) {
		return sound_handle();
	}
	return snd_play_3d(gamesnd_get_game_sound(snd), pos, &View_position);
}

void play_on_channel(sound_handle* channel, gamesnd_id snd, const vec3d* pos)
{
	if (snd_is_playing(*channel)) {
		return;
	}
	*channel = play_3d(snd, pos);
}

// An empty result holds no data, so collide_ship_ship has nothing to process.
collision_result no_hit()
{
	return collision_result{};
}

// The hook variables of one side's call: self is "Self" and "Ship", the other "Object" and "ShipB".
scripting::HookVariableList ship_hook_params(object* self, object* other, const collision_info_struct& hit,
                                             const vec3d& world_hit)
{
	using scripting::hook_param;
	scripting::HookVariableList params = scripting::hook_param_list(
	    hook_param("Self", 'o', self), hook_param("Object", 'o', other), hook_param("Ship", 'o', self),
	    hook_param("ShipB", 'o', other), hook_param("Hitpos", 'v', world_hit));
	// Only the heavy ship is tested by its submodels. The variable's name therefore depends on
	// whether the side being called is the heavy one.
	if (hit.heavy_submodel_num >= 0) {
		const scripting::api::submodel_h sub(hit.heavy_model_num, hit.heavy_submodel_num);
		params.push_back(hook_param(hit.heavy == self ? "ShipSubmodel" : "ShipBSubmodel", 'u', sub));
	}
	return params;
}

// Damage of a ram against the ships' masses; false when the friendly nudge took its place.
bool apply_ship_ship_effects(object* A, object* B, collision_info_struct* hit, const vec3d& world_hit);

} // namespace

// ---- Check -------------------------------------------------------------------------------------

bool check_for_docking_collision(const object* objp1, const object* objp2)
{
	// The docking lookup takes non-const pointers, hence the casts; nothing in this function
	// writes to the objects.
	object* o1 = const_cast<object*>(objp1);
	object* o2 = const_cast<object*>(objp2);
	if (dock_check_find_docked_object(o1, o2)) {
		return true;
	}
	// A ship flying in to dock is let through its target's group.
	auto docking_into = [](const object* docker, object* other) {
		if (docker->type != OBJ_SHIP) {
			return false;
		}
		const ai_info* aip = ai_of(docker);
		if (aip == nullptr || aip->mode != AIM_DOCK || aip->goal_objnum < 0 || aip->goal_objnum >= MAX_OBJECTS) {
			return false;
		}
		// Everything docked to the goal object counts, not just the goal itself, so a docker is
		// not stopped by another ship attached to its target.
		return dock_check_find_docked_object(&Objects[aip->goal_objnum], other);
	};
	return docking_into(objp1, o2) || docking_into(objp2, o1);
}

// Returns 1 when the light ship is leaving or entering a bay of the heavy one. The reverse is not
// looked for, and a player who flies by hand gets no such pass.
int bay_emerge_or_depart(const object* heavy_objp, const object* light_objp)
{
	if (light_objp->type != OBJ_SHIP) {
		return 0;
	}
	if (light_objp == Player_obj && !Player_use_ai) {
		return 0;
	}
	const ai_info* aip = ai_of(light_objp);
	if (aip == nullptr || (aip->mode != AIM_BAY_EMERGE && aip->mode != AIM_BAY_DEPART)) {
		return 0;
	}
	return aip->goal_objnum == OBJ_INDEX(heavy_objp) ? 1 : 0;
}

bool is_planet(const object* objp)
{
	// Compares the first six letters without regard to case, so a ship named "Planet 4" counts,
	// and so does any longer word that begins the same way.
	return strnicmp(Ships[objp->instance].ship_name, "planet", 6) == 0;
}

// The first value says whether this is a pair of a planet and a ship of a player class; the second
// says whether the planet is obj2. The second means nothing when the first is false.
std::pair<bool, bool> maybe_collide_planet(const object* obj1, const object* obj2)
{
	if (class_has(obj1, Ship::Info_Flags::Player_ship)) {
		return {is_planet(obj2), true};
	}
	if (class_has(obj2, Ship::Info_Flags::Player_ship) && is_planet(obj1)) {
		return {true, false};
	}
	return {false, false};
}

// Expects heavy and light to be set and the rest of the struct to be initialised. Returns 1 with
// the earliest contact of the frame in it, or 0. The light ship is reduced to a sphere that moves
// along a path from p0 to p1 past the model of the heavy ship.
int ship_ship_check_collision(collision_info_struct* hit)
{
	object* heavy = hit->heavy;
	object* light = hit->light;
	Assertion(heavy->type == OBJ_SHIP, "heavy_obj->type == OBJ_SHIP");
	Assertion(light->type == OBJ_SHIP, "light_obj->type == OBJ_SHIP");
	const bool player_involved = heavy == Player_obj || light == Player_obj;
	const bool same_team = team_of(heavy) == team_of(light);

	// These cases come before the geometry because such ships may overlap legitimately: arriving,
	// docked or docking, using a bay, or about to be removed.
	if (in_arrival_stage_1(heavy) || in_arrival_stage_1(light) || check_for_docking_collision(heavy, light) ||
	    bay_emerge_or_depart(heavy, light) || heavy->flags[Object::Object_Flags::Should_be_dead] ||
	    light->flags[Object::Object_Flags::Should_be_dead]) {
		return 0;
	}
	// Pairs with the player go on from here even when friendly collisions are off;
	// apply_ship_ship_effects then nudges them apart.
	if (Collide_friendly == 0 && !player_involved && same_team) {
		return 0;
	}
	// Friends out of view may pass through each other; nobody sees it.
	if (same_team && !heavy->flags[Object::Object_Flags::Was_rendered] &&
	    !light->flags[Object::Object_Flags::Was_rendered]) {
		return 0;
	}

	const ship_info* heavy_sip = ship_info_of(heavy);
	vec3d p0, p1;
	vm_vec_sub(&p1, &light->pos, &heavy->pos);
	// pi/2 squared: the heavy ship cannot turn a quarter turn in 0.2 s.
	hit->collide_rotate = vm_vec_mag_squared(&heavy->phys_info.max_rotvel) * 0.04f < 2.4674012660980225f;
	// The limit is a turn rate of about 7.85 radians per second, as 7.85 times 0.2 is 1.57. Below
	// it, the start of the path is expressed in the heavy ship's last frame and turned into its
	// present one, so that the heavy ship's rotation becomes part of the light ship's path.
	if (hit->collide_rotate) {
		vec3d last_rel, in_last_frame;
		vm_vec_sub(&last_rel, &light->last_pos, &heavy->last_pos);
		vm_vec_rotate(&in_last_frame, &last_rel, &heavy->last_orient);
		vm_vec_unrotate(&p0, &in_last_frame, &heavy->orient);
		if (flFrametime > 0.0f) {
			// Velocity is taken from the path and not from the physics, so it includes what the
			// heavy ship's turning adds at the light ship's position.
			vm_vec_sub(&hit->light_rel_vel, &p1, &p0);
			vm_vec_scale(&hit->light_rel_vel, 1.0f / flFrametime);
		} else {
			// A frame without time has no path to measure.
			vm_vec_sub(&hit->light_rel_vel, &light->phys_info.vel, &heavy->phys_info.vel);
		}
	} else {
		// The flag limits the warning to one for the whole run, since the same ship would
		// otherwise raise it at each test.
		if (!Warned_about_fast_rotational_collisions) {
			Warned_about_fast_rotational_collisions = true;
			Warning(LOCATION, "Ship '%s' rotates too quickly!  Rotational collision detection has been skipped.",
			        heavy_sip != nullptr ? heavy_sip->name : "");
		}
		// Here the path holds only the two ships' relative travel, with no share for rotation.
		vm_vec_sub(&p0, &light->last_pos, &heavy->last_pos);
		vm_vec_sub(&hit->light_rel_vel, &light->phys_info.vel, &heavy->phys_info.vel);
	}

	mc_info mc;
	mc.model_instance_num = Ships[heavy->instance].model_instance_num;
	mc.model_num = class_model(heavy);
	mc.orient = &heavy->orient;
	// The path is already relative to the heavy ship's centre, so the model is tested at the
	// origin. Its real position here would count the offset twice.
	mc.pos = &vmd_zero_vector;
	mc.p0 = &p0;
	mc.p1 = &p1;
	const int light_model = class_model(light);
	mc.radius = model_get_core_radius(light_model);
	// Faces that are not drawn can be struck only when a player's ship is in the pair or the teams
	// differ, and only if the heavy ship does not opt out.
	int flags = MC_TEST_MODEL | MC_MOVING_SPHERE;
	if (!Ships[heavy->instance].flags[Ship::Ship_Flags::Dont_collide_invis] &&
	    (heavy->flags[Object::Object_Flags::Player_ship] || light->flags[Object::Object_Flags::Player_ship] ||
	     !same_team)) {
		flags |= MC_INVISIBLE_FACES;
	}

	const polymodel* light_pm = light_model >= 0 ? model_get(light_model) : nullptr;
	if (light_pm != nullptr) {
		// A light ship whose top detail level is marked as without collisions goes through
		// everything here. The submodel index is checked first as it may not be valid.
		const int top = light_pm->detail[0];
		if (top >= 0 && top < static_cast<int>(light_pm->submodel.size()) &&
		    light_pm->submodel[top].flags[Model::Submodel_flags::No_collisions]) {
			return 0;
		}
	}

	// A cheap pass against the bounding sphere comes first and ends most of the work for a miss.
	// The full flags are put back for the tests against the real faces.
	mc.flags = MC_SPHERE_ONLY | MC_MOVING_SPHERE;
	if (mc.model_num < 0 || model_collide(&mc) == 0) {
		return 0;
	}
	// Stands for no hit yet. The moving submodels and then the model each replace it only with an
	// earlier contact, and if it is unchanged at the end there was none.
	hit->hit_time = FLT_MAX;
	mc.flags = flags;

	const polymodel* pm = model_get(mc.model_num);
	const polymodel_instance* pmi = mc.model_instance_num >= 0 ? model_get_instance(mc.model_instance_num) : nullptr;
	const int class_lod = heavy_sip != nullptr ? heavy_sip->collision_lod : -1;
	if (hit->collide_rotate) {
		// The call takes mc by value, so the submodel tests leave the settings for the model test
		// below untouched. The level of detail is passed separately for the same reason.
		check_moving_submodels(hit, mc, pm, pmi, class_lod);
		if (class_lod >= 0) {
			mc.lod = class_lod;
		}
	}

	model_collide(&mc);
	if (mc.num_hits > 0 && mc.hit_dist < hit->hit_time) {
		set_hit_struct_info(hit, &mc, false);
		if (!mc.edge_hit) {
			// The normal comes back in the heavy ship's model frame and is turned into world axes,
			// the frame of the path.
			vm_vec_unrotate(&hit->collision_normal, &mc.hit_normal, &heavy->orient);
		}
		vec3d path;
		vm_vec_sub(&path, &p1, &p0);
		vm_vec_scale_add(&hit->light_collision_cm_pos, &p0, &path, mc.hit_dist);
	}
	if (hit->hit_time == FLT_MAX) {
		return 0;
	}

	vec3d world_hit;
	vm_vec_add(&world_hit, &heavy->pos, &hit->hit_pos);
	if (clipped_by_warp(&world_hit, heavy) || clipped_by_warp(&world_hit, light)) {
		return 0;
	}

	if (player_involved) {
		const object* other = heavy == Player_obj ? light : heavy;
		const ship_info* other_sip = ship_info_of(other);
		const ai_info* aip = ai_of(other);
		if (other_sip != nullptr && other_sip->is_fighter_bomber() && aip != nullptr) {
			const char* mode = aip->mode >= 0 && aip->mode < Num_mode_text ? Mode_text[aip->mode] : "";
			const char* submode = aip->mode == 0 && aip->submode >= 0 && aip->submode < Num_submode_text
			                          ? Submode_text[aip->submode]
			                          : "";
			nprintf(("AI", "Player collided with ship %s, AI mode = %s, submode = %s\n",
			         Ships[other->instance].ship_name, mode, submode));
		}
	}
	return 1;
}

// Decides whether the pair needs handling and by which function. The data type must match what
// that function casts to: a bool for mcp_1, a collision_info_struct for collide_ship_ship_process;
// std::any_cast throws on a mismatch.
collision_result collide_ship_ship_check(obj_pair* pair)
{
	object* A = pair->a;
	object* B = pair->b;
	if (A->type == OBJ_WAYPOINT || B->type == OBJ_WAYPOINT) {
		collision_result r;
		// Waypoints do not collide, so the pair can be dropped for good. No other result here asks
		// for that.
		r.never_recheck = true;
		return r;
	}
	Assertion(A->type == OBJ_SHIP, "A->type == OBJ_SHIP");
	Assertion(B->type == OBJ_SHIP, "B->type == OBJ_SHIP");
	if ((Game_mode & GM_MULTIPLAYER) && multi_ship_record_get_rollback_wep_mode()) {
		return no_hit();
	}
	if (reject_due_collision_groups(A, B)) {
		return no_hit();
	}
	const bool player_involved = A == Player_obj || B == Player_obj;
	// Clients test only the collisions of their own ship.
	if (!player_involved && MULTIPLAYER_CLIENT) {
		return no_hit();
	}
	// In the first warpout stage the player can still be hit, and the hit aborts the warp; in the
	// later stages collisions are off.
	if (player_involved && Player != nullptr && Player->control_mode > PCM_WARPOUT_STAGE1) {
		return no_hit();
	}

	const float dist = vm_vec_dist(&A->pos, &B->pos);
	// This must come before the radius test, because a planet does harm out to three times its
	// radius, well before the ships overlap.
	const auto planet = maybe_collide_planet(A, B);
	if (planet.first) {
		collision_result r;
		r.collision_data = planet.second;
		r.process_collision = mcp_1;
		return r;
	}

	if (dist < A->radius + B->radius) {
		collision_info_struct hit;
		init_collision_info_struct(&hit);
		// Near-equal masses: the higher object number is heavy, whichever way the pair came.
		const float dm = A->phys_info.mass - B->phys_info.mass;
		// For example, masses of 100.0 and 100.4 with object numbers 7 and 12 make number 12 the
		// heavy one, although the difference is small enough to come from rounding or cargo.
		const bool a_heavy = std::fabs(dm) < 1.0f ? OBJ_INDEX(A) > OBJ_INDEX(B) : dm > 0.0f;
		hit.heavy = a_heavy ? A : B;
		hit.light = a_heavy ? B : A;
		hit.player_involved = player_involved;
		const int hit_found = ship_ship_check_collision(&hit);
		// Overlapping radii keep the pair due at once, hit or not, since contact can come in the
		// next frame.
		pair->next_check_time = timestamp(0);
		if (!hit_found) {
			return no_hit();
		}
		collision_result r;
		r.collision_data = hit;
		r.process_collision = collide_ship_ship_process;
		return r;
	}

	// For a big ship still in its first arrival stage the time estimate below is not used, and the
	// pair stays due.
	if ((in_arrival_stage_1(A) && class_big_or_huge(A)) || (in_arrival_stage_1(B) && class_big_or_huge(B))) {
		pair->next_check_time = timestamp(0);
		return no_hit();
	}
	const float speeds = estimated_top_speed(A) + estimated_top_speed(B);
	// Time to cover the gap if both ships fly straight at each other, less 200 ms of margin. A gap
	// of 1000 at a combined speed of 250 gives 4000 - 200 = 3800 ms; a gap of 40 gives 160 - 200,
	// which is below zero and means test again at once.
	const int t = static_cast<int>(1000.0f * (dist - A->radius - B->radius) / speeds - 200.0f);
	pair->next_check_time = t > 0 ? timestamp(t) : timestamp(0);
	return no_hit();
}

// ---- Processing --------------------------------------------------------------------------------

void mcp_1(obj_pair* pair, const std::any& data)
{
	const bool planet_is_b = std::any_cast<bool>(data);
	object* planet = planet_is_b ? pair->b : pair->a;
	object* ship_objp = planet_is_b ? pair->a : pair->b;
	const float reach = 3.0f * planet->radius;
	const float dist = vm_vec_dist(&planet->pos, &ship_objp->pos);
	if (dist > reach) {
		return;
	}
	// Damage per second grows with the cube of closeness: 4 at three radii, 32 at one and a half.
	// The frame time turns it into this frame's share, so the harm does not depend on the frame
	// rate.
	const float closeness = reach / dist;
	ship_apply_global_damage(ship_objp, planet, nullptr, 4.0f * flFrametime * closeness * closeness * closeness, -1,
	                         DamageSource::Inferred);
	// Warns at most once per second of mission time. The second test covers a mission clock that
	// has started over and is now below the stored time, which would otherwise silence the
	// warning.
	if (Missiontime > Last_planet_damage_time + i2f(1) || Missiontime < Last_planet_damage_time) {
		HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s", XSTR("Too close to planet.  Taking damage!", 465));
		Last_planet_damage_time = Missiontime;
		play_3d(ship_get_sound(ship_objp, GameSounds::ABURN_ENGAGE), &ship_objp->pos);
	}
}

int get_ship_quadrant_from_global(const vec3d* global_pos, const object* objp)
{
	vec3d rel, local;
	vm_vec_sub(&rel, global_pos, &objp->pos);
	vm_vec_rotate(&local, &rel, &objp->orient);
	return get_quadrant(&local, objp);
}

// Destroys a kamikaze ship that hits a big enemy by driving its hull far below zero and dropping
// its shield. Both directions are tried, so two such ships can both be lost. A small victim does
// not set it off.
void do_kamikaze_crash(object* obj1, object* obj2)
{
	if (team_of(obj1) == team_of(obj2)) {
		return;
	}
	auto crash = [](object* attacker, const object* victim) {
		const ai_info* aip = ai_of(attacker);
		if (aip != nullptr && aip->ai_flags[AI::AI_Flags::Kamikaze] && class_big_or_huge(victim)) {
			attacker->hull_strength = -1000.0f;
			shield_set_strength(attacker, 0.0f);
		}
	};
	crash(obj1, obj2);
	crash(obj2, obj1);
}

// Throws a small ship aside when a big one runs into it at warp speed. Both ship types must permit
// it, and ships without a class are left alone.
void maybe_push_little_ship_from_fast_big_ship(object* big_obj, object* small_obj, float impulse,
                                               const vec3d* normal)
{
	const ship_info* big_sip = ship_info_of(big_obj);
	const ship_info* small_sip = ship_info_of(small_obj);
	if (big_sip == nullptr || small_sip == nullptr) {
		return;
	}
	auto type_has = [](const ship_info* sip, Ship::Type_Info_Flags flag) {
		return sip->class_type >= 0 && sip->class_type < static_cast<int>(Ship_types.size()) &&
		       Ship_types[sip->class_type].flags[flag];
	};
	if (!type_has(big_sip, Ship::Type_Info_Flags::Warp_pushes) ||
	    !type_has(small_sip, Ship::Type_Info_Flags::Warp_pushable)) {
		return;
	}
	// Speed has to exceed three times the normal forward maximum: a ship rated at 80 pushes only
	// above 240, which ordinary flight does not reach.
	if (big_obj->phys_info.speed <= 3.0f * big_obj->phys_info.max_vel.xyz.z) {
		return;
	}
	vec3d offset;
	vm_vec_sub(&offset, &small_obj->pos, &big_obj->pos);
	// Removing the part along the big ship's nose leaves a purely sideways direction, so the small
	// ship is moved out of the way and not carried ahead. It is then flipped if it points against
	// the collision normal.
	vm_vec_scale_add2(&offset, &big_obj->orient.vec.fvec, -vm_vec_dot(&offset, &big_obj->orient.vec.fvec));
	vm_vec_normalize_safe(&offset, true);
	if (vm_vec_dot(&offset, normal) < 0.0f) {
		vm_vec_scale(&offset, -1.0f);
	}
	if (small_obj->phys_info.mass > 0.0f) {
		vm_vec_scale_add2(&small_obj->phys_info.vel, &offset, impulse / small_obj->phys_info.mass);
	}
	set_ramp_from_velocity(small_obj);
}

void collide_ship_ship_process(obj_pair* pair, const std::any& data)
{
	using namespace scripting;
	object* A = pair->a;
	object* B = pair->b;
	// A working copy, because apply_ship_ship_effects fills in lever arms, normal and impulse as
	// it goes.
	collision_info_struct hit = std::any_cast<collision_info_struct>(data);
	vec3d world_hit;
	vm_vec_add(&world_hit, &hit.heavy->pos, &hit.hit_pos);

	const hooks::CollisionHook& hook = *hooks::OnShipCollision;
	const hooks::CollisionConditions conditions{{A, B}};
	const bool active = hook.isActive();
	HookVariableList a_params, b_params;
	bool a_override = false;
	bool b_override = false;
	if (active) {
		a_params = ship_hook_params(A, B, hit, world_hit);
		b_params = ship_hook_params(B, A, hit, world_hit);
		// Both sides are asked before anything happens, as an override from either one replaces
		// the built-in effects.
		a_override = hook.isOverride(conditions, a_params);
		b_override = hook.isOverride(conditions, b_params);
	}
	// The effects run only if neither side overrides. When they end in the friendly nudge, the hit
	// counts as not having taken place and the scripts are not run.
	if (!a_override && !b_override && !apply_ship_ship_effects(A, B, &hit, world_hit)) {
		return;
	}
	if (active) {
		// Without overrides both sides' scripts run. If one side overrides, only its own run; if
		// both do, only those of A.
		if (!b_override || a_override) {
			hook.run(conditions, a_params);
		}
		if (!a_override) {
			hook.run(conditions, b_params);
		}
	}
}

namespace {

// Damage scaling of a ram against the player's ship (or any player's ship on the server).
float scale_player_ram_damage(object* heavy, object* light, float damage)
{
	const float skill = static_cast<float>(Game_skill_level);
	// Runs from 1/6 at skill level 0 through 5/6 at level 2 to 17/6 at level 4.
	const float skill_scale = (skill * skill + 1.0f) / 6.0f;
	if (!MULTIPLAYER_MASTER) {
		return damage * skill_scale;
	}
	const bool both_players = heavy->flags[Object::Object_Flags::Player_ship] &&
	                          light->flags[Object::Object_Flags::Player_ship];
	int found = 0;
	for (net_player& np : Net_players) {
		if (np.m_player == nullptr || (np.flags & NETINFO_FLAG_AM_MASTER)) {
			continue;
		}
		const int objnum = np.m_player->objnum;
		if (objnum < 1 || objnum >= MAX_OBJECTS || (objnum != OBJ_INDEX(light) && objnum != OBJ_INDEX(heavy))) {
			continue;
		}
		if (&Objects[objnum] != Player_obj) {
			collide_force_player_interpolation(objnum);
		}
		// A client's ship takes ram damage at most every 200 ms.
		if (timestamp_elapsed(np.s_info.player_collision_timestamp)) {
			damage *= skill_scale;
			np.s_info.player_collision_timestamp = timestamp(200);
		} else {
			// One damage value serves both ships, so a client whose 200 ms have not passed cancels
			// the ram for the other ship as well.
			damage = 0.0f;
		}
		// Stops once the expected number of client ships is found: two when players' ships hit
		// each other, otherwise one.
		if (++found >= (both_players ? 2 : 1)) {
			break;
		}
	}
	return damage;
}

bool apply_ship_ship_effects(object* A, object* B, collision_info_struct* hit, const vec3d& world_hit)
{
	object* heavy = hit->heavy;
	object* light = hit->light;
	const bool player_involved = hit->player_involved;
	const bool same_team = team_of(A) == team_of(B);

	// An AI ship that ran into its own target is told so through a flag; both sides are looked at.
	for (auto [self, other] : {std::pair<object*, object*>{A, B}, {B, A}}) {
		ai_info* aip = ai_of(self);
		if (aip != nullptr && aip->target_objnum == OBJ_INDEX(other)) {
			aip->ai_flags.set(AI::AI_Flags::Target_collision);
		}
	}

	// The vectors from each ship's centre to the contact, which the physics call needs along with
	// the normal. For the light ship the centre is the one at the moment of contact, not at the
	// end of the frame.
	hit->r_heavy = hit->hit_pos;
	vm_vec_sub(&hit->r_light, &hit->hit_pos, &hit->light_collision_cm_pos);
	if (hit->edge_hit) {
		// For an edge hit the normal is the direction from the contact back to the light ship's
		// centre, the opposite of r_light.
		hit->collision_normal = hit->r_light;
		vm_vec_normalize_safe(&hit->collision_normal, true);
		vm_vec_scale(&hit->collision_normal, -1.0f);
	}
	calculate_ship_ship_collision_physics(hit);

	const ship_info* heavy_sip = ship_info_of(heavy);
	const ship_info* light_sip = ship_info_of(light);
	// The lower bound avoids a division by zero when both masses are zero.
	const float mass_sum = std::max(heavy->phys_info.mass + light->phys_info.mass, FLT_MIN);
	const bool both_small = class_small(heavy) && class_small(light);
	// class_small is false for a ship without a class, so both class pointers are valid in this
	// branch. Two small friends without a player's ship get no extra bounce at all.
	if (same_team && both_small) {
		if (heavy->flags[Object::Object_Flags::Player_ship] || light->flags[Object::Object_Flags::Player_ship]) {
			vec3d d, dv, p;
			vm_vec_sub(&d, &heavy->pos, &light->pos);
			vm_vec_sub(&dv, &heavy->phys_info.vel, &light->phys_info.vel);
			const float d2 = vm_vec_mag_squared(&d);
			p = dv;
			if (d2 > 0.0f) {
				// Takes out the part of the relative velocity along the line between the ships,
				// leaving the sideways slide. With d = (10,0,0) and dv = (3,4,0) the factor is
				// 30/100, and p becomes (0,4,0), then (0,1,0).
				vm_vec_scale_add2(&p, &d, -vm_vec_dot(&d, &dv) / d2);
			}
			vm_vec_normalize_safe(&p, true);
			// Each ship is pushed in proportion to the other's mass: with 300 against 100 the
			// heavy one gets a quarter of its bounce and the light one three quarters of its own,
			// in opposite directions.
			vm_vec_scale_add2(&heavy->phys_info.vel, &p,
			                  heavy_sip->collision_physics.both_small_bounce * light->phys_info.mass / mass_sum);
			vm_vec_scale_add2(&light->phys_info.vel, &p,
			                  -light_sip->collision_physics.both_small_bounce * heavy->phys_info.mass / mass_sum);
			set_ramp_from_velocity(heavy);
			set_ramp_from_velocity(light);
		}
	} else if (same_team && heavy_sip != nullptr && light_sip != nullptr) {
		// Dividing by the speed makes the push independent of it, but below 1 the divisor stays at
		// 1, so the push fades out for ships that barely move instead of blowing up.
		const float s = std::max(vm_vec_mag(&hit->light_rel_vel), 1.0f);
		vm_vec_scale_add2(&heavy->phys_info.vel, &hit->light_rel_vel,
		                  heavy_sip->collision_physics.bounce * light->phys_info.mass / (mass_sum * s));
		vm_vec_scale_add2(&light->phys_info.vel, &hit->light_rel_vel,
		                  -light_sip->collision_physics.bounce * heavy->phys_info.mass / (mass_sum * s));
		set_ramp_from_velocity(heavy);
		set_ramp_from_velocity(light);
	}

	if (player_involved && Player != nullptr && Player->control_mode == PCM_WARPOUT_STAGE1) {
		gameseq_post_event(GS_EVENT_PLAYER_WARPOUT_STOP);
		HUD_printf("%s", XSTR("Warpout sequence aborted.", 466));
	}

	float damage = 0.005f * hit->impulse;
	// Damage over 5 counts half: an impulse of 3000 gives 15, which becomes 5 + 10/2 = 10.
	if (damage > 5.0f) {
		damage = 5.0f + (damage - 5.0f) / 2.0f;
	}
	do_kamikaze_crash(A, B);

	if (hit->impulse > 0.0f && player_involved && !hit->is_landing) {
		hud_start_text_flash(XSTR("Collision", 1431), 2000, 200);
	}

	if (!hit->is_landing) {
		// A landing makes no crash sound, just the light ship's landing sound, and that only if it
		// comes down faster than 2.
		collide_ship_ship_do_sound(&world_hit, A, B, player_involved);
	} else if (vm_vec_mag(&hit->light_rel_vel) > 2.0f && light_sip != nullptr) {
		play_on_channel(player_involved ? &Player_collide_sound : &AI_collide_sound,
		                light_sip->collision_physics.landing_sound_idx, &world_hit);
	}

	if (player_involved && hit->impulse > 0.0f && Player_obj != nullptr && Player_obj->phys_info.mass > 0.0f) {
		// The jolt comes from where the hit is, seen from the player's ship.
		vec3d rel, dir;
		vm_vec_sub(&rel, &world_hit, &Player_obj->pos);
		vm_vec_rotate(&dir, &rel, &Player_obj->orient);
		vm_vec_normalize_safe(&dir, true);
		joy_ff_play_vector_effect(&dir, -hit->impulse / Player_obj->phys_info.mass * 300.0f);
	}

	// Given the earlier test in the check, this is reached only with the player in the pair. The
	// two are pushed apart sideways, and returning false skips both damage and scripts.
	if (Collide_friendly == 0 && same_team) {
		vec3d n;
		vm_vec_add(&n, &hit->hit_pos, &heavy->pos);
		vm_vec_sub2(&n, &A->pos);
		vm_vec_normalize_safe(&n, true);
		vec3d push;
		// When the hit is within about 2.6 degrees of straight ahead, the ship's right vector is
		// used directly as the sideways direction.
		if (vm_vec_dot(&n, &A->orient.vec.fvec) > 0.999f) {
			push = A->orient.vec.rvec;
		} else {
			vm_vec_cross(&push, &A->orient.vec.uvec, &n);
		}
		vm_vec_scale_add2(&A->phys_info.vel, &push, 2.0f);
		vm_vec_scale_add2(&B->phys_info.vel, &push, -2.0f);
		return false;
	}

	// A landing does no damage but still returns true, so the scripts hear of it.
	if (hit->is_landing) {
		return true;
	}
	if (heavy->flags[Object::Object_Flags::Player_ship] || light->flags[Object::Object_Flags::Player_ship]) {
		damage = scale_player_ram_damage(heavy, light, damage);
	} else if (same_team && heavy->radius < 50.0f && light->radius < 50.0f) {
		// Small friends flown by the AI hurt each other at a quarter, so crowded formations do not
		// wear themselves down.
		damage /= 4.0f;
	}

	// -1 means that no shield takes the hit. It stays so if the mission's AI profile exempts
	// shields, the heavy ship has none, or the quadrant that was struck is down.
	int quadrant = -1;
	if (!The_mission.ai_profile()->flags[AI::Profile_Flags::No_shield_damage_from_ship_collisions] &&
	    !heavy->flags[Object::Object_Flags::No_shields]) {
		quadrant = get_ship_quadrant_from_global(&world_hit, heavy);
		if (!ship_is_shield_up(heavy, quadrant)) {
			quadrant = -1;
		}
	}
	if (heavy->phys_info.mass > 0.0f) {
		// Damage is spread by mass: a value of 10 costs a ship of mass 50 twenty points and one of
		// mass 1000 a single point. A massless ship is skipped, as it would divide by zero.
		ship_apply_local_damage(heavy, light, &world_hit, 100.0f * damage / heavy->phys_info.mass,
		                        Ships[light->instance].collision_damage_type_idx, quadrant, true,
		                        hit->heavy_submodel_num, &hit->collision_normal, 1.0f, nullptr,
		                        DamageSource::Collision);
	}
	hud_shield_quadrant_hit(heavy, quadrant);
	if (light->phys_info.mass > 0.0f) {
		// The light ship was tested as a sphere, so there is no submodel to pass on, and its
		// shield is not considered.
		ship_apply_local_damage(light, heavy, &world_hit, 100.0f * damage / light->phys_info.mass,
		                        Ships[heavy->instance].collision_damage_type_idx, -1, false, -1, nullptr, 1.0f,
		                        nullptr, DamageSource::Collision);
	}
	hud_shield_quadrant_hit(light, -1);
	maybe_push_little_ship_from_fast_big_ship(heavy, light, hit->impulse, &hit->collision_normal);
	return true;
}

} // namespace

// Checks the pair and handles a hit at once. The result tells the caller whether the pair can be
// dropped for good, not whether there was a collision.
bool collide_ship_ship(obj_pair* pair)
{
	collision_result r = collide_ship_ship_check(pair);
	if (r.collision_data.has_value() && r.process_collision != nullptr) {
		r.process_collision(pair, r.collision_data);
	}
	return r.never_recheck;
}

// ---- Sounds ------------------------------------------------------------------------------------

void collide_ship_ship_sounds_init()
{
	// Resets the channels to empty handles so that they count as free. It does not stop a sound
	// that is still playing.
	Player_collide_sound = sound_handle();
	AI_collide_sound = sound_handle();
	Player_collide_shield_sound = sound_handle();
	AI_collide_shield_sound = sound_handle();
}

// Prefers the sound of A's class, then that of B's, then the default. An object that is neither
// ship nor debris has none of its own.
gamesnd_id choose_collision_sound(GameSounds default_snd, const object* A, const object* B)
{
	auto own_sound = [default_snd](const object* objp) -> gamesnd_id {
		const ship_info* sip = nullptr;
		// Debris takes its sounds from the class of the ship it came from, but has none for
		// shields, so there the other object or the default decides.
		if (objp->type == OBJ_SHIP) {
			sip = ship_info_of(objp);
		} else if (objp->type == OBJ_DEBRIS && default_snd != GameSounds::SHIP_SHIP_SHIELD) {
			sip = debris_source_class(objp);
			if (sip != nullptr) {
				return default_snd == GameSounds::SHIP_SHIP_HEAVY ? sip->debris_collision_sound_heavy
				                                                  : sip->debris_collision_sound_light;
			}
			return gamesnd_id();
		}
		if (sip == nullptr) {
			return gamesnd_id();
		}
		switch (default_snd) {
		case GameSounds::SHIP_SHIP_HEAVY:
			return sip->collision_physics.collision_sound_heavy_idx;
		case GameSounds::SHIP_SHIP_LIGHT:
			return sip->collision_physics.collision_sound_light_idx;
		case GameSounds::SHIP_SHIP_SHIELD:
			return sip->collision_physics.collision_sound_shielded_idx;
		default:
			return gamesnd_id();
		}
	};
	const gamesnd_id a = own_sound(A);
	if (a.isValid()) {
		return a;
	}
	const gamesnd_id b = own_sound(B);
	if (b.isValid()) {
		return b;
	}
	return gamesnd_id{static_cast<int>(default_snd)};
}

void collide_ship_ship_do_sound(const vec3d* world_hit_pos, const object* A, const object* B, bool player_involved)
{
	vec3d rel;
	// Reads the velocities the ships were aiming for, since phys_info.vel may already have been
	// changed by the bounce when this runs.
	vm_vec_sub(&rel, &A->phys_info.desired_vel, &B->phys_info.desired_vel);
	if (vm_vec_mag(&rel) > 50.0f) {
		// Heavy impacts bypass the channels and can overlap; light ones wait until the last on
		// their channel has ended, which keeps scraping ships from piling up sounds.
		play_3d(choose_collision_sound(GameSounds::SHIP_SHIP_HEAVY, A, B), world_hit_pos);
	} else {
		play_on_channel(player_involved ? &Player_collide_sound : &AI_collide_sound,
		                choose_collision_sound(GameSounds::SHIP_SHIP_LIGHT, A, B), world_hit_pos);
	}
	// The shield sound is added to the hull sound, and one of the two objects having more than 5
	// points of shield is enough.
	if (shield_get_strength(A) > 5.0f || shield_get_strength(B) > 5.0f) {
		// Each shield channel guards itself, so the player's and the AI's shield sounds do not block each other.
		play_on_channel(player_involved ? &Player_collide_shield_sound : &AI_collide_shield_sound,
		                choose_collision_sound(GameSounds::SHIP_SHIP_SHIELD, A, B), world_hit_pos);
	}
}

DCF(collide_friendly, "Sets or toggles the boolean: Collide_friendly")
{
	dc_boolean_command("collide_friendly", "Collide_friendly", &Collide_friendly);
}

// What a firing beam touches each frame, and what those touches do: damage per 170 ms tick, the
// push, the impact sound and effects, and where the beam stops.

#include <algorithm>
#include <cmath>

#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "asteroid/asteroid.h"
#include "debris/debris.h"
#include "debugconsole/console.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "io/timer.h"
#include "math/floating.h"
#include "math/fvi.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "osapi/dialogs.h"
#include "particle/ParticleManager.h"
#include "particle/hosts/EffectHosts.h"
#include "playerman/player.h"
#include "prop/prop.h"
#include "render/3d.h"
#include "scripting/beam_hooks.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"
#include "weapon/beam.h"
#include "weapon/weapon.h"

// Default push strengths for weapon classes whose mass is exactly 100. Class damage below
// b_whack_damage selects the small value and anything else the big one, so damage 149 gives 2000
// and damage 150 gives 10000. The console commands at the end of the code change all three at run
// time.
float b_whack_small = 2000.0f;
float b_whack_big = 10000.0f;
float b_whack_damage = 150.0f;

namespace {

// Length of one damage tick in milliseconds. Class damage is an amount per tick, so per-frame
// damage is scaled against this value, and it also spaces out the repeat pushes on a touched
// object.
constexpr int Beam_tick_ms = 170;
// Compared with beam width divided by target radius. The same ratio picks the query shape in
// width_rule, decides whether a target stops the beam, and limits the piercing effect, so changing
// it shifts all three together.
constexpr float Beam_stop_ratio = 0.4f;

// Looks up the beam's weapon class, giving null when the index lies outside the loaded class
// table.
const weapon_info* beam_class(const beam* b)
{
	if (b->weapon_info_index < 0 || b->weapon_info_index >= weapon_info_size()) {
		return nullptr;
	}
	return &Weapon_info[b->weapon_info_index];
}

// True in single player and on the multiplayer master. Clients get false, which keeps them from
// changing weapons and asteroids in beam_handle_collisions.
bool single_player_or_server()
{
	return !(Game_mode & GM_MULTIPLAYER) || MULTIPLAYER_MASTER;
}

// Current full width, not a radius: the collide width scaled by the present growth or shrink
// factor. Callers that need a radius halve it.
float beam_width(const beam* b)
{
	return b->beam_collide_width * b->current_width_factor;
}

// Mission-wide AI profile switch. When on, beams wear down a weapon's hitpoints and can touch
// lasers that have some; when off, lasers are ignored and a touched missile is destroyed at once.
bool beam_ai_damages_weapons()
{
	return The_mission.ai_profile()->flags[AI::Profile_Flags::Beams_damage_weapons];
}

// The beam of a pair, or null when the pair's first object is not a live beam.
beam* pair_beam(const obj_pair* pair)
{
	const object* a = pair->a;
	// The last condition checks that the beam slot still points back to this object. A slot can be
	// reused, so a valid instance number alone does not prove that the pair's beam is the one
	// stored there.
	const bool ok = a != nullptr && a->type == OBJ_BEAM && a->instance >= 0 && a->instance < MAX_BEAMS &&
	                Beams[a->instance].objnum == OBJ_INDEX(a);
	Assertion(ok, "beam pair without a live beam first");
	return ok ? &Beams[a->instance] : nullptr;
}

// The opening every test shares: true when the beam may touch things this frame.
bool beam_may_touch(const beam* b)
{
	// Both stamps are -1 only between warmup and warmdown, so a beam that is growing, fading or
	// paused records no touches.
	return b->warmup_stamp == -1 && b->warmdown_stamp == -1 && !(b->flags & BEAM_FLAG_PAUSED);
}

void query_setup(mc_info* mc, const beam* b, const object* target, int model_num)
{
	// The query keeps pointers into the beam and the target rather than copies, so both must stay
	// in place until model_collide has run. A submodel number of -1 puts no single submodel in
	// charge of the test.
	mc->model_num = model_num;
	mc->orient = &target->orient;
	mc->pos = &target->pos;
	mc->p0 = &b->last_start;
	mc->p1 = &b->last_shot;
	mc->submodel_num = -1;
}

void width_rule(mc_info* mc, const beam* b, const object* target)
{
	// Wide beams are tested as a swept sphere, narrow ones as a thin ray. With width 50 and a
	// target radius of 100 the limit is 40, so a sphere of radius 25 is swept; with a target
	// radius of 200 the limit is 80 and a ray is enough. The sphere lets a thick beam graze a
	// small target that its centre line would miss.
	const float width = beam_width(b);
	if (width > Beam_stop_ratio * target->radius) {
		mc->flags |= MC_MOVING_SPHERE;
		mc->radius = width * 0.5f;
	} else {
		mc->flags |= MC_RAY;
	}
}

void range_rule(mc_info* mc, const beam* b)
{
	// Cancels a hit that lies beyond the weapon's reach by zeroing num_hits, which later code
	// reads as a miss. Ranges of 30000 and up count as unlimited. Distances are compared squared:
	// with range 2000, a hit at 2100 gives 4,410,000 against 4,000,000 and is dropped.
	if (mc->num_hits && b->range < 30000.0f &&
	    vm_vec_dist_squared(&b->last_start, &mc->hit_point_world) > b->range * b->range) {
		mc->num_hits = 0;
	}
}

scripting::HookVariableList touch_params(const char* self_name, object* self, const char* other_name, object* other,
                                         const char* kind_name, object* kind_obj, object* beam_obj, const vec3d& hitpos)
{
	// Builds the argument set shared by the collision hooks. Self and Object swap between the two
	// hooks of a touch, while the kind name, Beam and Hitpos stay the same for both.
	return scripting::hook_param_list(scripting::hook_param(self_name, 'o', self),
	                                  scripting::hook_param(other_name, 'o', other),
	                                  scripting::hook_param(kind_name, 'o', kind_obj),
	                                  scripting::hook_param("Beam", 'o', beam_obj),
	                                  scripting::hook_param("Hitpos", 'v', hitpos));
}

// Offers a touch to the two hooks, records it unless one overrides, then runs the hooks the
// override rules leave.
void offer_touch(beam* b, object* target, const mc_info* mc, int quadrant, bool exit_flag,
                 const std::shared_ptr<scripting::hooks::CollisionHook>& hook_a, const scripting::HookVariableList& params_a,
                 const std::shared_ptr<scripting::hooks::CollisionHook>& hook_b, const scripting::HookVariableList& params_b,
                 const std::pair<const object*, const object*>& cond_objects)
{
	const scripting::hooks::CollisionConditions cond{{cond_objects.first, cond_objects.second}};
	const bool a_active = hook_a->isActive();
	const bool b_active = hook_b->isActive();
	// Overrides are asked for before anything is recorded, because a script that overrides must be
	// able to keep the touch out of the beam's list, and with it the damage, the push and the
	// stop.
	const bool a_over = a_active && hook_a->isOverride(cond, params_a);
	const bool b_over = b_active && hook_b->isOverride(cond, params_b);
	if (!a_over && !b_over) {
		beam_add_collision(b, target, mc, quadrant, exit_flag);
	}
	// With no override both hooks run. If just one overrides, only that one runs. If both do,
	// hook_a wins and hook_b stays silent.
	if (a_active && (!b_over || a_over)) {
		hook_a->run(cond, params_a);
	}
	if (b_active && !a_over) {
		hook_b->run(cond, params_b);
	}
}

// The single-query tests: asteroid, missile and debris.
bool collide_simple(obj_pair* pair, int kind)
{
	beam* b = pair_beam(pair);
	if (b == nullptr || !beam_may_touch(b)) {
		return false;
	}
	object* target = pair->b;
	if (kind == OBJ_WEAPON) {
		const weapon& wp = Weapons[target->instance];
		(void)wp;
		// A weapon launched by the same object that fires this beam is left alone. Signatures are
		// compared instead of object slots, since a slot may have passed to another object.
		if (target->parent_sig >= 0 && b->objp != nullptr && target->parent_sig == b->objp->signature) {
			return true;
		}
	} else if (target == b->objp) {
		return true;
	}
	const int model_num = beam_get_model(target);
	if (model_num < 0) {
		if (kind == OBJ_ASTEROID) {
			UNREACHABLE("Beam touched an asteroid without a model");
		}
		return true;
	}
	mc_info mc;
	query_setup(&mc, b, target, model_num);
	// These targets are tested without a model instance and with a plain ray, whatever the beam's
	// width; width_rule is used only for ships and props.
	mc.model_instance_num = -1;
	mc.flags = MC_TEST_MODEL | MC_RAY;
	model_collide(&mc);
	object* beam_obj = &Objects[b->objnum];
	if (mc.num_hits) {
		using namespace scripting::hooks;
		const vec3d& hp = mc.hit_point_world;
		if (kind == OBJ_ASTEROID) {
			offer_touch(b, target, &mc, -1, false, OnAsteroidCollision,
			            touch_params("Self", beam_obj, "Object", target, "Asteroid", target, beam_obj, hp),
			            OnBeamCollision, touch_params("Self", target, "Object", beam_obj, "Asteroid", target, beam_obj, hp),
			            {beam_obj, target});
		} else if (kind == OBJ_WEAPON) {
			offer_touch(b, target, &mc, -1, false, OnWeaponCollision,
			            touch_params("Self", beam_obj, "Object", target, "Weapon", target, beam_obj, hp), OnBeamCollision,
			            touch_params("Self", target, "Object", beam_obj, "Weapon", target, beam_obj, hp),
			            {beam_obj, target});
		} else {
			offer_touch(b, target, &mc, -1, false, OnDebrisCollision,
			            touch_params("Self", beam_obj, "Object", target, "Debris", target, beam_obj, hp), OnBeamCollision,
			            touch_params("Self", target, "Object", beam_obj, "Debris", target, beam_obj, hp),
			            {beam_obj, target});
		}
	}
	// Makes the pair due for testing again at once. An asteroid that was just hit is the exception
	// and keeps its old check time.
	if (kind != OBJ_ASTEROID || !mc.num_hits) {
		pair->next_check_time = timestamp(0);
	}
	return false;
}

} // namespace

// ---- Early out ----------------------------------------------------------------------------------

bool beam_collide_early_out(const object* a, const object* b)
{
	// True means the pair needs no further testing, so every doubtful case, such as a dead beam
	// slot or an object without an instance, also answers true.
	const bool beam_ok = a->instance >= 0 && a->type == OBJ_BEAM && a->instance < MAX_BEAMS &&
	                     Beams[a->instance].objnum == OBJ_INDEX(a) && Beams[a->instance].weapon_info_index >= 0;
	Assertion(beam_ok, "beam_collide_early_out: the first object is not a live beam");
	if (!beam_ok || b->instance < 0) {
		return true;
	}
	const beam& bm = Beams[a->instance];
	const weapon_info* wip = beam_class(&bm);
	if (wip == nullptr) {
		return true;
	}
	// Measures to the target's near edge, not its centre. With range 1000, a target 1100 away with
	// radius 150 has its edge at 950 and stays in; with radius 50 the edge is at 1050 and the pair
	// is dropped.
	if (vm_vec_dist(&bm.last_start, &b->pos) - b->radius > wip->b_info.range) {
		return true;
	}
	if (b->type == OBJ_WEAPON) {
		const int wclass = b->instance < MAX_WEAPONS ? Weapons[b->instance].weapon_info_index : -1;
		if (wclass < 0) {
			return true;
		}
		const weapon_info& twip = Weapon_info[wclass];
		// When beams damage weapons, only lasers without hitpoints are skipped, as there is
		// nothing to wear down. Otherwise every laser is skipped, which the missile assertion in
		// beam_handle_collisions relies on.
		if (beam_ai_damages_weapons()) {
			if (twip.weapon_hitpoints <= 0 && twip.subtype == WP_LASER) {
				return true;
			}
		} else if (twip.subtype == WP_LASER) {
			return true;
		}
	} else if (b->type == OBJ_DEBRIS) {
		// Only hull pieces can be touched by a beam; small debris is culled here and never reaches
		// the model test.
		if (b->instance >= static_cast<int>(Debris.size()) || !Debris[b->instance].is_hull) {
			return true;
		}
	}
	// A cheap cylinder against sphere test comes last. The target's radius is padded by a fifth,
	// so a near miss goes on to the exact test rather than being lost here.
	const float radius = beam_width(&bm) * 0.5f;
	return !fvi_cylinder_sphere_may_collide(&bm.last_start, &bm.last_shot, radius, &b->pos, b->radius * 1.2f);
}

// ---- Tests --------------------------------------------------------------------------------------

bool beam_collide_ship(obj_pair* pair)
{
	// Runs up to three queries on one ship (shield, hull entry, hull exit), then picks which
	// result becomes a touch. The return value does not report a hit: a hit and a miss both end in
	// false, and the result itself lives in the beam's collision list.
	if (pair == nullptr) {
		return false;
	}
	if (reject_due_collision_groups(pair->a, pair->b)) {
		return false;
	}
	beam* b = pair_beam(pair);
	if (b == nullptr) {
		return false;
	}
	object* ship_objp = pair->b;
	// Pairs that include the player's own object are ignored while the player's control mode is 1
	// or higher.
	if (Player != nullptr && Player->control_mode >= 1 && (pair->a == Player_obj || ship_objp == Player_obj)) {
		return false;
	}
	if (!beam_may_touch(b)) {
		return false;
	}
	object* beam_obj = &Objects[b->objnum];
	// The firing ship is immune to its own beam unless the beam object carries the flag that
	// allows it to collide with its parent.
	if (ship_objp == b->objp && !beam_obj->flags[Object::Object_Flags::Collides_with_parent]) {
		return true;
	}
	const int model_num = beam_get_model(ship_objp);
	if (model_num < 0 || ship_objp->type != OBJ_SHIP || ship_objp->instance < 0 || ship_objp->instance >= MAX_SHIPS) {
		return true;
	}
	ship* shipp = &Ships[ship_objp->instance];
	Assertion(shipp->objnum == OBJ_INDEX(ship_objp), "ship record does not point back to its object");
	// A ship in the first arrival stage is not touched yet. False is returned rather than true,
	// since this state passes.
	if (shipp->flags[Ship::Ship_Flags::Arriving_stage_1]) {
		return false;
	}
	const ship_info* sip = &Ship_info[shipp->ship_info_index];

	mc_info entry;
	query_setup(&entry, b, ship_objp, model_num);
	entry.model_instance_num = shipp->model_instance_num;
	// The shape and end points are settled here and copied into the other two queries. The
	// MC_TEST_MODEL flag is added to entry only after those copies, so the shield query does not
	// also test the hull.
	width_rule(&entry, b, ship_objp);

	const polymodel* pm = model_get(model_num);
	mc_info shield;
	bool shield_ran = false;
	if (pm != nullptr && pm->shield.ntris >= 1) {
		shield = entry;
		shield.flags |= MC_TEST_SHIELD;
		model_collide(&shield);
		shield_ran = true;
	}
	mc_info exit_q;
	bool exit_ran = false;
	// An exit point is sought only when the beam is about to burn through the ship. The copy runs
	// the segment backwards, from the far end to the start, so the first surface it meets is the
	// far side of the hull. Swapping the pointers on the copy leaves entry unchanged.
	if (beam_will_tool_target(b, ship_objp)) {
		exit_q = entry;
		exit_q.flags |= MC_TEST_MODEL;
		std::swap(exit_q.p0, exit_q.p1);
		model_collide(&exit_q);
		exit_ran = true;
	}
	entry.flags |= MC_TEST_MODEL;
	model_collide(&entry);

	range_rule(&entry, b);
	if (shield_ran) {
		range_rule(&shield, b);
	}
	if (exit_ran) {
		range_rule(&exit_q, b);
	}
	const bool shield_hit = shield_ran && shield.num_hits;
	bool entry_hit = entry.num_hits != 0;
	bool exit_hit = exit_ran && exit_q.num_hits;
	bool shield_valid = shield_hit;

	if (shield_valid || entry_hit || exit_hit) {
		// While a ship warps in or out, part of it lies beyond the warp plane and must not be hit.
		// If the entry point is clipped, the exit touch is dropped with it; the shield point is
		// judged on its own.
		const WarpEffect* effect = nullptr;
		if (shipp->flags[Ship::Ship_Flags::Depart_warp] && shipp->warpout_effect) {
			effect = shipp->warpout_effect.get();
		} else if (shipp->flags[Ship::Ship_Flags::Arriving_stage_2] && shipp->warpin_effect) {
			effect = shipp->warpin_effect.get();
		}
		if (effect != nullptr) {
			if (point_is_clipped_by_warp(&entry.hit_point_world, effect)) {
				entry_hit = exit_hit = false;
			}
			if (shield_valid && point_is_clipped_by_warp(&shield.hit_point_world, effect)) {
				shield_valid = false;
			}
		}
	}

	// Quadrant -1 means that no shield takes part in the touch. A shield mesh hit sets it first; a
	// hull hit sets it only for ships with surface shields. A dying ship or a quadrant that is
	// down resets it, so the hull takes the hit.
	int quadrant = -1;
	if (!ship_objp->flags[Object::Object_Flags::No_shields]) {
		if (shield_valid) {
			quadrant = get_quadrant(&shield.hit_point, ship_objp);
		} else if (entry_hit && sip->flags[Ship::Info_Flags::Surface_shields]) {
			quadrant = get_quadrant(&entry.hit_point, ship_objp);
		}
		if (quadrant >= 0 && (shipp->flags[Ship::Ship_Flags::Dying] || !ship_is_shield_up(ship_objp, quadrant))) {
			quadrant = -1;
		}
	}
	bool use_shield = false;
	if (quadrant >= 0 && shield_valid) {
		// The shield ripple is added before piercing is considered, so a piercing beam still
		// lights up the shield it passes through.
		if (shield.shield_hit_tri != -1) {
			add_shield_point(OBJ_INDEX(ship_objp), shield.shield_hit_tri, &shield.hit_point,
			                 beam_class(b)->shield_impact_effect_radius);
		}
		// A piercing beam clears the quadrant and leaves use_shield false. The hull entry is then
		// recorded, and if the beam crossed the shield but missed the hull there is no touch at
		// all.
		if (beam_class(b)->wi_flags[Weapon::Info_Flags::Pierce_shields]) {
			quadrant = -1;
		} else {
			use_shield = true;
		}
	}
	const mc_info* chosen = use_shield ? &shield : (entry_hit ? &entry : nullptr);
	if (chosen != nullptr) {
		using namespace scripting::hooks;
		auto offer = [&](const mc_info* mc, bool is_exit) {
			const vec3d& hp = mc->hit_point_world;
			auto params_b = touch_params("Self", beam_obj, "Object", ship_objp, "Ship", ship_objp, beam_obj, hp);
			if (mc->hit_submodel >= 0) {
				params_b.push_back(scripting::hook_param("ShipSubmodel", 'u',
				                                         scripting::api::submodel_h(mc->model_num, mc->hit_submodel)));
			}
			offer_touch(b, ship_objp, mc, quadrant, is_exit, OnBeamCollision,
			            touch_params("Self", ship_objp, "Object", beam_obj, "Ship", ship_objp, beam_obj, hp),
			            OnShipCollision, params_b, {ship_objp, beam_obj});
		};
		offer(chosen, false);
		// The exit touch goes out only alongside an entry or shield touch, never alone. It shows
		// effects and can push, but beam_handle_collisions takes no damage from it.
		if (exit_hit) {
			offer(&exit_q, true);
		}
	}
	pair->next_check_time = timestamp(0);
	return false;
}

bool beam_collide_prop(obj_pair* pair)
{
	// Follows the same path as a ship, but without shields, warp clipping or an exit query: one
	// model test shaped by width_rule and cut by range_rule. The quadrant is always -1.
	if (pair == nullptr || reject_due_collision_groups(pair->a, pair->b)) {
		return false;
	}
	beam* b = pair_beam(pair);
	if (b == nullptr || !beam_may_touch(b)) {
		return false;
	}
	object* prop_objp = pair->b;
	const int model_num = beam_get_model(prop_objp);
	if (model_num < 0 || prop_objp->type != OBJ_PROP || prop_objp->instance < 0) {
		return true;
	}
	const prop* propp = prop_id_lookup(prop_objp->instance);
	if (propp == nullptr) {
		return true;
	}
	mc_info mc;
	query_setup(&mc, b, prop_objp, model_num);
	mc.model_instance_num = propp->model_instance_num;
	width_rule(&mc, b, prop_objp);
	mc.flags |= MC_TEST_MODEL;
	model_collide(&mc);
	range_rule(&mc, b);
	if (mc.num_hits) {
		using namespace scripting::hooks;
		object* beam_obj = &Objects[b->objnum];
		const vec3d& hp = mc.hit_point_world;
		auto params_b = touch_params("Self", beam_obj, "Object", prop_objp, "Prop", prop_objp, beam_obj, hp);
		if (mc.hit_submodel >= 0) {
			params_b.push_back(
			    scripting::hook_param("PropSubmodel", 'u', scripting::api::submodel_h(mc.model_num, mc.hit_submodel)));
		}
		offer_touch(b, prop_objp, &mc, -1, false, OnBeamCollision,
		            touch_params("Self", prop_objp, "Object", beam_obj, "Prop", prop_objp, beam_obj, hp), OnPropCollision,
		            params_b, {prop_objp, beam_obj});
	}
	pair->next_check_time = timestamp(0);
	return false;
}

bool beam_collide_asteroid(obj_pair* pair)
{
	return pair != nullptr && collide_simple(pair, OBJ_ASTEROID);
}

bool beam_collide_missile(obj_pair* pair)
{
	return pair != nullptr && collide_simple(pair, OBJ_WEAPON);
}

bool beam_collide_debris(obj_pair* pair)
{
	return pair != nullptr && collide_simple(pair, OBJ_DEBRIS);
}

// ---- Recording touches --------------------------------------------------------------------------

void beam_add_collision(beam* b, const object* hit_object, const mc_info* cinfo, int quadrant_num, bool exit_flag)
{
	// Appends the touch while there is room. Once the list is full, a nearer touch replaces the
	// farthest entry and a touch that is equally far or farther is dropped. If the stored
	// distances are 0.2, 0.9 and 0.5, a new 0.4 takes the place of 0.9, while a new 0.95 is
	// ignored.
	beam_collision* slot = nullptr;
	if (b->f_collision_count < MAX_FRAME_COLLISIONS) {
		slot = &b->f_collisions[b->f_collision_count++];
	} else {
		// A full list keeps its nearest touches: a farther one must never push out a nearer one,
		// or the beam could pass an object it should stop at.
		int farthest = 0;
		for (int i = 1; i < MAX_FRAME_COLLISIONS; ++i) {
			if (b->f_collisions[i].cinfo.hit_dist > b->f_collisions[farthest].cinfo.hit_dist) {
				farthest = i;
			}
		}
		if (cinfo->hit_dist >= b->f_collisions[farthest].cinfo.hit_dist) {
			return;
		}
		slot = &b->f_collisions[farthest];
	}
	slot->c_objnum = OBJ_INDEX(hit_object);
	// The whole query result is copied, since the caller's mc_info is a local variable that is
	// gone by the time the beam's touches are handled.
	slot->cinfo = *cinfo;
	slot->quadrant = quadrant_num;
	slot->is_exit_collision = exit_flag;
	if (quadrant_num >= 0) {
		hud_shield_quadrant_hit(const_cast<object*>(hit_object), quadrant_num);
	}
}

int beam_will_tool_target(const beam* b, const object* objp)
{
	// Answers whether the beam will burn through this ship. The same answer asks for an exit query
	// in beam_collide_ship, lets the beam carry on past the ship in beam_handle_collisions, and
	// steers the piercing effect. Anything that is not a ship gives 0.
	if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
		return 0;
	}
	const weapon_info* wip = beam_class(b);
	if (wip == nullptr) {
		return 0;
	}
	const ship* shipp = &Ships[objp->instance];
	float total = objp->hull_strength;
	if (shipp->armor_type_idx >= 0 && shipp->armor_type_idx < static_cast<int>(Armor_types.size())) {
		const ArmorType& armor = Armor_types[shipp->armor_type_idx];
		// Armor can settle the answer before strength is added up. Piercing type 0 for this damage
		// type always refuses; otherwise a positive limit at or above the hull fraction accepts,
		// so a limit of 0.5 lets the beam through a hull at 40 percent.
		if (armor.GetPiercingType(wip->damage_type_idx) == 0) {
			return 0;
		}
		const float limit = armor.GetPiercingLimit(wip->damage_type_idx);
		const float hull_pct = shipp->ship_max_hull_strength > 0.0f ? objp->hull_strength / shipp->ship_max_hull_strength
		                                                            : 0.0f;
		if (limit > 0.0f && limit >= hull_pct) {
			return 1;
		}
	}
	if (!wip->wi_flags[Weapon::Info_Flags::Pierce_shields]) {
		total += shield_get_strength(objp);
	}
	// Compares the ship's remaining strength with what the beam deals in 1.5 seconds, about 8.82
	// ticks. Damage 100 gives roughly 882: hull 700 with shields 300 totals 1000 and holds, but a
	// shield-piercing beam counts only the 700 and burns through.
	return total < (1500.0f / static_cast<float>(Beam_tick_ms)) * wip->damage ? 1 : 0;
}

bool beam_sort_collisions_func(const beam_collision& b1, const beam_collision& b2)
{
	// Nearest first. The strict comparison is what std::sort requires; using <= would break its
	// ordering rules when two distances are equal.
	return b1.cinfo.hit_dist < b2.cinfo.hit_dist;
}

// ---- Damage and push ----------------------------------------------------------------------------

namespace {

float beam_attenuation(const beam* b, const vec3d* hitpos)
{
	// A threshold outside 0 to just below 1 turns falloff off. Otherwise damage stays full up to
	// that fraction of the range and then drops in a straight line. With range 1000 and threshold
	// 0.5, a hit at 750 gives 1 - 250/500 = 0.5. A null hit point counts as distance 0 and so gets
	// full damage.
	if (b->damage_threshold < 0.0f || b->damage_threshold >= 1.0f) {
		return 1.0f;
	}
	const float dist = hitpos != nullptr ? vm_vec_dist(hitpos, &b->last_start) : 0.0f;
	const float atten_dist = b->range * b->damage_threshold;
	if (b->range > dist && dist > atten_dist) {
		return 1.0f - (dist - atten_dist) / (b->range - atten_dist);
	}
	return 1.0f;
}

float hit_curve(const beam* b, const object* objp, weapon_info::BeamHitCurveOutputs out)
{
	// Evaluates one of the class's hit curves for this beam and target. The class is used without
	// a null check, so callers must already know that the beam's class index is valid.
	const weapon_info* wip = beam_class(b);
	return wip->beam_hit_curves.get_output(out, std::forward_as_tuple(*b, *objp), &b->modular_curves_instance);
}

} // namespace

float beam_get_ship_damage(const beam* b, const object* objp, const vec3d* hitpos)
{
	// Returns damage for one whole tick, not for a frame; beam_handle_collisions scales it by the
	// frame's share afterwards.
	if (b == nullptr || objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
		UNREACHABLE("beam_get_ship_damage needs a beam and a ship");
		return 0.0f;
	}
	const weapon_info* wip = beam_class(b);
	if (wip == nullptr || wip->damage <= 0.0f) {
		return 0.0f;
	}
	const float atten = beam_attenuation(b, hitpos);
	const float damage = wip->damage * hit_curve(b, objp, weapon_info::BeamHitCurveOutputs::DAMAGE_MULT);
	// The friendly cap depends on skill level, clamped to 0 to 4 to stay inside the table, and a
	// negative cap disables it. The cap is applied before falloff: damage 200 against a team mate
	// with cap 50 and falloff 0.5 gives 25, not 50.
	const float cap = The_mission.ai_profile()->beam_friendly_damage_cap[std::clamp(Game_skill_level, 0, 4)];
	if (b->team == Ships[objp->instance].team && cap >= 0.0f && damage > cap) {
		return cap * atten;
	}
	return damage * atten;
}

void beam_apply_whack(const beam* b, object* objp, const vec3d* hit_point)
{
	Assertion(b != nullptr && objp != nullptr && hit_point != nullptr,
	          "(b != NULL) && (objp != NULL) && (hit_point != NULL)");
	if (b == nullptr || objp == nullptr || hit_point == nullptr) {
		return;
	}
	const weapon_info* wip = beam_class(b);
	Assertion(wip != nullptr, "b->weapon_info_index >= 0");
	if (wip == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
		return;
	}
	const int ai_index = Ships[objp->instance].ai_index;
	// A ship without a valid AI slot is not pushed, and a class of zero mass has no push to give.
	if (ai_index < 0 || ai_index >= MAX_AI_INFO || wip->mass == 0.0f) {
		return;
	}
	float strength;
	// A mass of exactly 100 selects the two fixed strengths; any other mass is used directly,
	// scaled by the mass curve for this target.
	if (wip->mass == 100.0f) {
		strength = wip->damage < b_whack_damage ? b_whack_small : b_whack_big;
	} else {
		strength = wip->mass * hit_curve(b, objp, weapon_info::BeamHitCurveOutputs::MASS_MULT);
	}
	vec3d push;
	// The push points along the beam, from its start towards its far end. The direction is
	// normalized first, so strength alone sets the size.
	vm_vec_normalized_dir(&push, &b->last_shot, &b->last_start);
	vm_vec_scale(&push, strength);
	ship_apply_whack(&push, hit_point, objp);
}

// ---- Impact effects -----------------------------------------------------------------------------

namespace {

std::unique_ptr<EffectHost> beam_hit_make_effect_host(const beam* b, const object* impacted_obj, int impacted_submodel,
                                                      const vec3d* hitpos, const vec3d* local_hitpos)
{
	vec3d beam_dir;
	vm_vec_normalized_dir(&beam_dir, &b->last_shot, &b->last_start);
	// Targets other than ships get a fixed host in world space, so the effect stays where the beam
	// struck and takes no velocity from the target.
	if (impacted_obj->type != OBJ_SHIP) {
		matrix orient;
		vm_vector_2_matrix_norm(&orient, &beam_dir);
		auto host = std::make_unique<EffectHostVector>(*hitpos, orient, vmd_zero_vector);
		host->setRadius(impacted_obj->radius);
		return host;
	}
	const int model_num = object_get_model_num(impacted_obj);
	const int inst = object_get_model_instance_num(impacted_obj);
	// For ships the beam direction is turned into the local frame of the struck submodel, because
	// the host is attached there and the effect then follows the ship and its moving parts.
	// Without a model instance the world direction is used as it is.
	vec3d local_dir = beam_dir;
	if (model_num >= 0 && inst >= 0) {
		model_instance_global_to_local_dir(&local_dir, &beam_dir, model_get(model_num), model_get_instance(inst),
		                                   impacted_submodel, &impacted_obj->orient);
	}
	matrix orient;
	vm_vector_2_matrix_norm(&orient, &local_dir);
	if (impacted_submodel < 0) {
		return std::make_unique<EffectHostObject>(impacted_obj, *local_hitpos, orient);
	}
	return std::make_unique<EffectHostSubmodel>(impacted_obj, impacted_submodel, *local_hitpos, orient);
}

void start_beam_effect(ParticleEffectHandle effect, const beam* b, const object* target, const mc_info& mc,
                       const vec3d& normal, float width)
{
	// Creation may yield no source, in which case the effect is skipped. Host, normal and radius
	// must all be set before finishCreation.
	auto* source = particle::ParticleManager::get()->createSource(effect);
	if (source == nullptr) {
		return;
	}
	source->setHost(beam_hit_make_effect_host(b, target, mc.hit_submodel, &mc.hit_point_world, &mc.hit_point));
	source->setNormal(normal);
	source->setTriggerRadius(width);
	source->finishCreation();
}

void beam_impact_effects(const beam* b, const weapon_info* wip, const beam_collision& touch, const object* target,
                         float width, bool tick)
{
	if (!wip->piercing_impact_effect.isValid() && !wip->flash_impact_weapon_expl_effect.isValid() &&
	    !wip->impact_weapon_expl_effect.isValid()) {
		return;
	}
	const float rnd = frand();
	// The explosion plays on every tick and otherwise on about one frame in five, so it flickers
	// between ticks instead of playing each frame.
	const bool explode = wip->impact_weapon_expl_effect.isValid() && (rnd < 0.2f || tick);
	vec3d normal;
	// The hit normal arrives in model space. Ships need the submodel's own rotation applied as
	// well, while for other targets the object's orientation is enough.
	if (target->type == OBJ_SHIP) {
		model_instance_local_to_global_dir(&normal, &touch.cinfo.hit_normal, Ships[target->instance].model_instance_num,
		                                   touch.cinfo.hit_submodel, &target->orient);
	} else {
		vm_vec_unrotate(&normal, &touch.cinfo.hit_normal, &target->orient);
	}
	if (wip->flash_impact_weapon_expl_effect.isValid()) {
		start_beam_effect(wip->flash_impact_weapon_expl_effect, b, target, touch.cinfo, normal, width);
	}
	if (explode) {
		start_beam_effect(wip->impact_weapon_expl_effect, b, target, touch.cinfo, normal, width);
	}
	if (!wip->piercing_impact_effect.isValid()) {
		return;
	}
	const ArmorType* armor = nullptr;
	if (target->type == OBJ_SHIP) {
		const int idx = Ships[target->instance].armor_type_idx;
		if (idx >= 0 && idx < static_cast<int>(Armor_types.size())) {
			armor = &Armor_types[idx];
		}
	}
	// The piercing effect shows when the beam is burning through, unless the armor's piercing type
	// is 2. Failing that, it shows on a ship whose hull fraction has sunk to a limit: the ship
	// class's own, or the armor's for type 1. Types 0 and 2 set the limit to -1, which switches
	// the effect off.
	bool draw = false;
	if (beam_will_tool_target(b, target)) {
		draw = armor == nullptr || armor->GetPiercingType(wip->damage_type_idx) != 2;
	} else if (target->type == OBJ_SHIP) {
		const ship* shipp = &Ships[target->instance];
		const float hull_pct =
		    shipp->ship_max_hull_strength > 0.0f ? target->hull_strength / shipp->ship_max_hull_strength : 0.0f;
		float limit = Ship_info[shipp->ship_info_index].piercing_damage_draw_limit;
		if (armor != nullptr) {
			const int ptype = armor->GetPiercingType(wip->damage_type_idx);
			if (ptype == 1) {
				limit = armor->GetPiercingLimit(wip->damage_type_idx);
			} else if (ptype == 0 || ptype == 2) {
				limit = -1.0f;
			}
		}
		draw = limit != -1.0f && hull_pct <= limit;
	}
	if (draw && width <= Beam_stop_ratio * target->radius) {
		start_beam_effect(wip->piercing_impact_effect, b, target, touch.cinfo, normal, width);
	}
}

void destroy_touched_weapon(object* wobj)
{
	// The flag is set before weapon_hit so that it is already in place while the weapon's
	// destruction is handled.
	Weapons[wobj->instance].weapon_flags.set(Weapon::Weapon_Flags::Destroyed_by_weapon);
	const bool armed = weapon_hit(wobj, nullptr, &wobj->pos, -1);
	maybe_play_conditional_impacts(ImpactConditions{}, wobj, nullptr, armed, -1, &wobj->pos);
}

} // namespace

// ---- Hit handling -------------------------------------------------------------------------------

void beam_handle_collisions(beam* b)
{
	// Turns the touches recorded this frame into sound, effects, damage and push, nearest first,
	// and ends the walk at the first object that stops the beam. r_collisions carries each
	// target's tick stamp from one pass to the next.
	if (b->f_collision_count <= 0) {
		return;
	}
	const weapon_info* wip = beam_class(b);
	if (wip == nullptr) {
		UNREACHABLE("beam_handle_collisions: beam of no class");
		return;
	}
	const float width = beam_width(b);
	// Sorting must come before the walk: the loop breaks at the first blocking object, and
	// anything farther along has to be left untouched.
	std::sort(b->f_collisions, b->f_collisions + b->f_collision_count, beam_sort_collisions_func);
	// Part of a tick covered by this frame. A frame of 0.017 seconds gives 17 / 170 = 0.1, so ten
	// such frames add up to one full tick of damage at any frame rate.
	const float damage_time_mod = 1000.0f * flFrametime / static_cast<float>(Beam_tick_ms);
	const float frame_damage = wip->damage * damage_time_mod;

	beam_collision fresh[MAX_FRAME_COLLISIONS];
	int fresh_count = 0;
	object* beam_obj = &Objects[b->objnum];

	for (int idx = 0; idx < b->f_collision_count; ++idx) {
		const beam_collision& touch = b->f_collisions[idx];
		const int target = touch.c_objnum;
		if (target < 0 || target >= MAX_OBJECTS) {
			continue;
		}
		object* tobj = &Objects[target];
		if (beam_get_model(tobj) < 0) {
			continue;
		}
		bool effects = true;
		// A huge beam shows no impact effects on ship types that opt out, nor on ships with no
		// valid type. Damage, push and sound are not affected.
		if (wip->wi_flags[Weapon::Info_Flags::Huge] && tobj->type == OBJ_SHIP) {
			const int sclass = Ships[tobj->instance].ship_info_index;
			const int stype = sclass >= 0 ? Ship_info[sclass].class_type : -1;
			if (stype < 0 || stype >= static_cast<int>(Ship_types.size()) ||
			    Ship_types[stype].flags[Ship::Type_Info_Flags::No_huge_impact_eff]) {
				effects = false;
			}
		}
		// Effects are left out on the object the player is viewing from.
		if (tobj == Viewer_obj) {
			effects = false;
		}

		beam_collision& entry = fresh[fresh_count++];
		entry.c_objnum = target;
		entry.c_sig = tobj->signature;
		entry.c_stamp = -1;
		entry.cinfo = touch.cinfo;
		bool first_touch = true;
		// Looks for the same target in the previous pass by slot and signature together, so a new
		// object in a reused slot counts as a first touch. A match hands over its stamp, which
		// keeps the tick rhythm going from frame to frame.
		for (int r = 0; r < b->r_collision_count; ++r) {
			if (b->r_collisions[r].c_objnum == target && b->r_collisions[r].c_sig == entry.c_sig) {
				entry.c_stamp = b->r_collisions[r].c_stamp;
				first_touch = false;
			}
		}
		bool tick = false;
		if (entry.c_stamp == -1 || timestamp_elapsed(entry.c_stamp)) {
			tick = true;
			// Game_time_compression is fixed point, with 65536 as normal speed. At 131072 the
			// factor is 2 and the delay drops to 85 ms, so ticks keep pace with game time. Zero
			// compression falls back to the plain tick length and avoids a division by zero.
			const float compression = static_cast<float>(Game_time_compression) / 65536.0f;
			const int delay = compression > 0.0f ? static_cast<int>(Beam_tick_ms / compression) : Beam_tick_ms;
			entry.c_stamp = timestamp(delay);
		}
		// The impact sound plays once per unbroken contact. A target missing from the previous
		// pass counts as new and sounds again.
		if (first_touch && wip->impact_snd.isValid()) {
			snd_play_3d(gamesnd_get_game_sound(wip->impact_snd), &touch.cinfo.hit_point_world, &Eye_position, 0.0f,
			            nullptr, false, 1.0f, 1, nullptr, 1.0f);
		}
		if (effects) {
			beam_impact_effects(b, wip, touch, tobj, width, tick);
		}

		// With physics paused, sounds and effects still appear, but nothing is damaged or pushed.
		if (!physics_paused) {
			switch (tobj->type) {
			case OBJ_SHIP:
				if (!touch.is_exit_collision) {
					// Damage flows in every frame in small shares, while the push below lands only
					// on a tick, so its strength does not depend on the frame rate.
					const float damage = beam_get_ship_damage(b, tobj, &touch.cinfo.hit_point_world) * damage_time_mod;
					ship_apply_local_damage(tobj, beam_obj, &touch.cinfo.hit_point_world, damage, wip->damage_type_idx,
					                        touch.quadrant, true, -1, nullptr, 1.0f, nullptr, DamageSource::Inferred);
				}
				if (tick) {
					beam_apply_whack(b, tobj, &touch.cinfo.hit_point_world);
				}
				break;
			case OBJ_WEAPON: {
				if (!single_player_or_server() || tobj->instance < 0 || tobj->instance >= MAX_WEAPONS) {
					break;
				}
				const int wclass = Weapons[tobj->instance].weapon_info_index;
				if (wclass < 0) {
					break;
				}
				if (beam_ai_damages_weapons()) {
					if (tobj->hull_strength > 0.0f) {
						// The class's frame share, not a ship's capped damage from earlier in the pass.
						float damage = frame_damage * beam_attenuation(b, &touch.cinfo.hit_point_world);
						const int armor = Weapon_info[wclass].armor_type_idx;
						// Armor is applied to the frame's share after falloff. A weapon class
						// without a valid armor index takes the damage unchanged.
						if (armor >= 0 && armor < static_cast<int>(Armor_types.size())) {
							damage = Armor_types[armor].GetDamage(damage, wip->damage_type_idx, 1.0f, true);
						}
						tobj->hull_strength -= damage;
						// Only a value below zero destroys the weapon here. One left at exactly
						// zero fails the positive check on the next touch and is destroyed by the
						// else branch.
						if (tobj->hull_strength < 0.0f) {
							destroy_touched_weapon(tobj);
						}
					} else {
						destroy_touched_weapon(tobj);
					}
				} else {
					Assertion(Weapon_info[wclass].subtype == WP_MISSILE,
					          "Weapon_info[Weapons[Objects[target].instance].weapon_info_index].subtype == WP_MISSILE");
					destroy_touched_weapon(tobj);
				}
				break;
			}
			case OBJ_DEBRIS:
			case OBJ_ASTEROID: {
				if (tobj->type == OBJ_ASTEROID && !single_player_or_server()) {
					break;
				}
				vec3d force;
				vm_vec_normalized_dir(&force, &b->last_shot, &b->last_start);
				vm_vec_scale(&force, wip->mass * hit_curve(b, tobj, weapon_info::BeamHitCurveOutputs::MASS_MULT));
				// The frame's share, like every other beam damage: the full class damage each
				// frame would make the harm depend on the frame rate.
				if (tobj->type == OBJ_DEBRIS) {
					debris_hit(tobj, beam_obj, &touch.cinfo.hit_point_world, frame_damage, &force);
				} else {
					asteroid_hit(tobj, beam_obj, &touch.cinfo.hit_point_world, frame_damage, &force);
				}
				break;
			}
			default:
				break;
			}
		}

		// The target stops the beam if it is large next to the beam's width and is not being
		// burned through. Width 50 against radius 200 is under the limit of 80, so the beam ends
		// here; against radius 100 it carries on. last_shot is pulled back to the hit point, so
		// the beam ends at the surface.
		if (width <= Beam_stop_ratio * tobj->radius && !beam_will_tool_target(b, tobj)) {
			Assertion(is_valid_vec(&touch.cinfo.hit_point_world), "beam stop point is not a valid vector");
			b->last_shot = touch.cinfo.hit_point_world;
			break;
		}
	}
	// The new list replaces the old one whole. Targets the beam has left, or that now lie behind a
	// blocker, lose their stamps and start again as first touches.
	std::copy(fresh, fresh + fresh_count, b->r_collisions);
	b->r_collision_count = fresh_count;
}

// ---- Console ------------------------------------------------------------------------------------

DCF(b_whack_small, "Sets the whack factor for small whacks (Default is 2000f)")
{
	dc_stuff_float(&b_whack_small);
}

DCF(b_whack_big, "Sets the whack factor for big whacks (Default is 10000f)")
{
	dc_stuff_float(&b_whack_big);
}

DCF(b_whack_damage, "Sets the whack damage threshold (Default is 150f)")
{
	// Asking for help prints the text and returns before a number is read, so the threshold keeps
	// its value.
	if (dc_optional_string_either("help", "--help")) {
		dc_printf("Sets the threshold to determine whether a big whack or a small whack should be applied. Values "
		          "equal or greater than this threshold will trigger a big whack, while smaller values will trigger "
		          "a small whack\n");
		return;
	}
	dc_stuff_float(&b_whack_damage);
}

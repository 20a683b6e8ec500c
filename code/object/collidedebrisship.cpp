// Debris and asteroids meeting ships and props.

#include <algorithm>

#include "ai/ai.h"
#include "asteroid/asteroid.h"
#include "debris/debris.h"
#include "hud/hud.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "math/floating.h"
#include "mission/missionparse.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "playerman/player.h"
#include "prop/prop.h"
#include "scripting/collision_hooks.h"
#include "ship/ship.h"

namespace {

const debris* debris_of(const object* objp)
{
	const int num = objp->instance;
	return (num >= 0 && num < static_cast<int>(Debris.size())) ? &Debris[num] : nullptr;
}

int asteroid_damage_type(const object* objp)
{
	const int type = Asteroids[objp->instance].asteroid_type;
	return (type >= 0 && type < static_cast<int>(Asteroid_info.size())) ? Asteroid_info[type].damage_type_idx : -1;
}

bool player_warping_out(const object* ship_objp)
{
	return ship_objp == Player_obj && Player != nullptr && Player->control_mode != 0;
}

// Not touching yet: test again shortly before the two could first meet at the closing speed,
// keeping margins of 10 m and 200 ms.
void schedule_first_contact(obj_pair* pair, float dist, float radii, float closing_speed)
{
	const float t = 1000.0f * (dist - radii - 10.0f) / closing_speed - 200.0f;
	pair->next_check_time = t > 100.0f ? timestamp(static_cast<int>(t)) : timestamp(0);
}

// The ship's estimated top speed when it is still apart from a piece.
float ship_closing_speed(const object* ship_objp)
{
	return std::max(std::max(ship_top_speed_estimate(ship_objp), 10.0f), ship_objp->phys_info.vel.xyz.z);
}

struct piece_hooks {
	const scripting::hooks::CollisionHook& primary;
	const scripting::hooks::CollisionHook& secondary;
	scripting::HookVariableList primary_params;
	scripting::HookVariableList secondary_params;
	scripting::hooks::CollisionConditions conditions;

	collision_hook_overrides ask() const
	{
		return collision_hooks_ask(primary, primary_params, secondary, secondary_params, conditions);
	}
	void run(const collision_hook_overrides& o) const
	{
		collision_hooks_run(primary, primary_params, secondary, secondary_params, conditions, o);
	}
};

// The hooks of a piece (debris or asteroid) meeting a ship or a prop: the piece's hook first,
// then the ship's or prop's, which also learns the hit submodel when it was the heavy object.
piece_hooks make_piece_hooks(object* piece, object* other, const vec3d& hitpos, const collision_info_struct& cis)
{
	using namespace scripting;
	const bool asteroid = piece->type == OBJ_ASTEROID;
	const bool ship = other->type == OBJ_SHIP;
	const char* piece_name = asteroid ? "Asteroid" : "Debris";
	const char* other_name = ship ? "Ship" : "Prop";
	piece_hooks h{asteroid ? *hooks::OnAsteroidCollision : *hooks::OnDebrisCollision,
	              ship ? *hooks::OnShipCollision : *hooks::OnPropCollision,
	              hook_param_list(hook_param("Self", 'o', other), hook_param("Object", 'o', piece),
	                              hook_param(other_name, 'o', other), hook_param(piece_name, 'o', piece),
	                              hook_param("Hitpos", 'v', hitpos)),
	              hook_param_list(hook_param("Self", 'o', piece), hook_param("Object", 'o', other),
	                              hook_param(other_name, 'o', other), hook_param(piece_name, 'o', piece),
	                              hook_param("Hitpos", 'v', hitpos)),
	              {{other, piece}}};
	if (cis.heavy == other && cis.heavy_submodel_num >= 0) {
		h.secondary_params.push_back(hook_param(ship ? "ShipSubmodel" : "PropSubmodel", 'u',
		                                        api::submodel_h(cis.heavy_model_num, cis.heavy_submodel_num)));
	}
	return h;
}

// The piece's share of a ship collision goes to the ship: on its shields when the ship is the
// heavy object and the quadrant holds, else on the hull.
void damage_ship_from_piece(object* ship_objp, object* piece, const vec3d& hitpos, float damage, int damage_type,
                            const collision_info_struct& cis)
{
	if (cis.heavy != ship_objp) {
		ship_apply_local_damage(ship_objp, piece, &hitpos, damage, damage_type, -1, false, -1, nullptr, 1.0f, nullptr,
		                        DamageSource::Collision);
		return;
	}
	int quadrant = get_ship_quadrant_from_global(&hitpos, ship_objp);
	if (The_mission.ai_profile()->flags[AI::Profile_Flags::No_shield_damage_from_ship_collisions] ||
	    ship_objp->flags[Object::Object_Flags::No_shields] || !ship_is_shield_up(ship_objp, quadrant)) {
		quadrant = -1;
	}
	ship_apply_local_damage(ship_objp, piece, &hitpos, damage, damage_type, quadrant, true, cis.heavy_submodel_num,
	                        nullptr, 1.0f, nullptr, DamageSource::Collision);
}

void ship_collision_feedback(object* ship_objp, object* piece, const vec3d& hitpos)
{
	const bool player = ship_objp == Player_obj;
	if (player) {
		hud_start_text_flash(XSTR("Collision", 1431), 2000, 200);
	}
	collide_ship_ship_do_sound(&hitpos, ship_objp, piece, player);
}

// Debris: the impulse damages the ship (scaled by the piece's factor and the class's limits) and
// the piece, which is hurt at least as much as the ship.
void debris_ship_damage(object* D, object* S, const vec3d& hitpos, const collision_info_struct& cis)
{
	const debris* dp = debris_of(D);
	const ship& shipp = Ships[S->instance];
	const ship_info* sip = ship_info_of(S);
	float ship_damage = compress_collision_damage(0.005f * cis.impulse);
	const float debris_damage = std::max(cis.impulse / D->phys_info.mass, ship_damage);
	ship_damage *= dp != nullptr ? dp->damage_mult : 1.0f;
	if (sip != nullptr && sip->flags[Ship::Info_Flags::Supercap]) {
		ship_damage = std::min(ship_damage, frand_range(0.1f, 0.2f) * shipp.ship_max_hull_strength);
	}
	if (sip != nullptr && sip->flags[Ship::Info_Flags::Big_damage] &&
	    The_mission.ai_profile()->flags[AI::Profile_Flags::Debris_respects_big_damage]) {
		const float hull_pct = S->hull_strength / shipp.ship_max_hull_strength;
		ship_damage = hull_pct > 0.1f ? ship_damage * hull_pct : 0.0f;
	}
	debris_hit(D, S, &hitpos, debris_damage, nullptr);
	// A ship takes no damage from its own debris.
	if (S->signature != D->parent_sig) {
		damage_ship_from_piece(S, D, hitpos, ship_damage, dp != nullptr ? dp->damage_type_idx : -1, cis);
	}
}

// Asteroids: the ship's damage is bounded by what its own top speed could have given, pinned to
// an eighth of its hull when large, and eased for a ship warping out.
void asteroid_ship_damage(object* A, object* S, const vec3d& hitpos, const collision_info_struct& cis,
                          float asteroid_speed_before)
{
	const ship& shipp = Ships[S->instance];
	const float ms = S->phys_info.mass;
	const float ma = A->phys_info.mass;
	const float max_ship_impulse = (2.0f * S->phys_info.max_vel.xyz.z + asteroid_speed_before) * (ms * ma) / (ms + ma);
	float ship_damage = compress_collision_damage(0.001f * std::min(cis.impulse, max_ship_impulse));
	if (ship_damage > 500.0f && ship_damage > shipp.ship_max_hull_strength / 8.0f) {
		ship_damage = shipp.ship_max_hull_strength / 8.0f;
		nprintf(("AI", "Pinning damage to %s from asteroid at %7.3f (%7.3f percent)\n", shipp.ship_name, ship_damage,
		         100.0f * ship_damage / shipp.ship_max_hull_strength));
	}
	if (shipp.ai_index >= 0 && shipp.ai_index < MAX_AI_INFO && Ai_info[shipp.ai_index].mode == AIM_WARP_OUT) {
		ship_damage /= 3.0f;
	}
	const float asteroid_damage = std::max(cis.impulse / ma, ship_damage);
	asteroid_hit(A, S, &hitpos, asteroid_damage, nullptr);
	damage_ship_from_piece(S, A, hitpos, ship_damage, asteroid_damage_type(A), cis);
}

// A piece (debris or asteroid) and a ship that touch.
void piece_ship_contact(object* piece, object* S)
{
	const bool asteroid = piece->type == OBJ_ASTEROID;
	collision_info_struct cis;
	init_collision_info_struct(&cis);
	// On equal masses the ship is the heavy object.
	cis.heavy = piece->phys_info.mass > S->phys_info.mass ? piece : S;
	cis.light = cis.heavy == S ? piece : S;
	vec3d hitpos;
	const int hit = asteroid ? asteroid_check_collision(piece, S, &hitpos, &cis, nullptr)
	                         : debris_check_collision(piece, S, &hitpos, &cis, nullptr);
	if (!hit) {
		return;
	}
	const piece_hooks hooks = make_piece_hooks(piece, S, hitpos, cis);
	const collision_hook_overrides o = hooks.ask();
	if (!o.any()) {
		const float asteroid_speed_before = vm_vec_mag(&piece->phys_info.vel);
		calculate_ship_ship_collision_physics(&cis);
		// Too weak a contact to matter: the bounce stands, nothing else follows.
		if (cis.impulse < 0.5f) {
			return;
		}
		if (asteroid) {
			asteroid_ship_damage(piece, S, hitpos, cis, asteroid_speed_before);
		} else {
			debris_ship_damage(piece, S, hitpos, cis);
		}
		ship_collision_feedback(S, piece, hitpos);
	}
	hooks.run(o);
}

// A piece and a prop that touch: the radii decide which is heavy; the prop takes no damage, and
// the hooks are only asked whether they override.
void piece_prop_contact(object* piece, object* P)
{
	const bool asteroid = piece->type == OBJ_ASTEROID;
	collision_info_struct cis;
	init_collision_info_struct(&cis);
	cis.heavy = piece->radius > P->radius ? piece : P;
	cis.light = cis.heavy == P ? piece : P;
	vec3d hitpos;
	if (!prop_check_collision(P, piece, &hitpos, &cis)) {
		return;
	}
	if (make_piece_hooks(piece, P, hitpos, cis).ask().any()) {
		return;
	}
	calculate_ship_ship_collision_physics(&cis);
	if (cis.impulse < 0.5f) {
		return;
	}
	const float damage = cis.impulse / piece->phys_info.mass;
	if (asteroid) {
		asteroid_hit(piece, P, &hitpos, damage, nullptr);
	} else {
		debris_hit(piece, P, &hitpos, damage, nullptr);
	}
	collide_ship_ship_do_sound(&hitpos, P, piece, false);
}

bool piece_prop(obj_pair* pair, float piece_speed)
{
	object* piece = pair->a;
	object* P = pair->b;
	const float dist = vm_vec_dist(&piece->pos, &P->pos);
	const float radii = piece->radius + P->radius;
	if (dist >= radii) {
		schedule_first_contact(pair, dist, radii, piece_speed);
		return false;
	}
	piece_prop_contact(piece, P);
	return false;
}

} // namespace

bool collide_debris_ship(obj_pair* pair)
{
	object* D = pair->a;
	object* S = pair->b;
	Assertion(D->type == OBJ_DEBRIS, "debris_objp->type == OBJ_DEBRIS");
	Assertion(S->type == OBJ_SHIP, "ship_objp->type == OBJ_SHIP");
	if (player_warping_out(S) || reject_due_collision_groups(D, S)) {
		return false;
	}
	// A dying ship does not collide with its own debris.
	if (D->parent == OBJ_INDEX(S) && Ships[S->instance].flags[Ship::Ship_Flags::Dying]) {
		return false;
	}
	const float dist = vm_vec_dist(&D->pos, &S->pos);
	const float radii = D->radius + S->radius;
	if (dist >= radii) {
		schedule_first_contact(pair, dist, radii, ship_closing_speed(S) + D->phys_info.speed);
		return false;
	}
	piece_ship_contact(D, S);
	return false;
}

bool collide_asteroid_ship(obj_pair* pair)
{
	object* A = pair->a;
	object* S = pair->b;
	Assertion(A->type == OBJ_ASTEROID, "asteroid_objp->type == OBJ_ASTEROID");
	Assertion(S->type == OBJ_SHIP, "ship_objp->type == OBJ_SHIP");
	if (!Asteroids_enabled || player_warping_out(S) || A->hull_strength < 0.0f) {
		return false;
	}
	const float dist = vm_vec_dist(&A->pos, &S->pos);
	const float radii = A->radius + S->radius;
	if (dist >= radii) {
		const float asteroid_speed = std::max(vm_vec_mag(&A->phys_info.vel), 10.0f);
		schedule_first_contact(pair, dist, radii, asteroid_speed + ship_closing_speed(S));
		return false;
	}
	piece_ship_contact(A, S);
	return false;
}

bool collide_debris_prop(obj_pair* pair)
{
	Assertion(pair->a->type == OBJ_DEBRIS, "debris_objp->type == OBJ_DEBRIS");
	Assertion(pair->b->type == OBJ_PROP, "prop_objp->type == OBJ_PROP");
	if (reject_due_collision_groups(pair->a, pair->b)) {
		return false;
	}
	// Debris at rest would never be due: it is taken as closing at 10 m/s at least.
	return piece_prop(pair, std::max(pair->a->phys_info.speed, 10.0f));
}

bool collide_asteroid_prop(obj_pair* pair)
{
	Assertion(pair->a->type == OBJ_ASTEROID, "asteroid_objp->type == OBJ_ASTEROID");
	Assertion(pair->b->type == OBJ_PROP, "prop_objp->type == OBJ_PROP");
	if (!Asteroids_enabled || pair->a->hull_strength < 0.0f) {
		return false;
	}
	return piece_prop(pair, std::max(vm_vec_mag(&pair->a->phys_info.vel), 10.0f));
}

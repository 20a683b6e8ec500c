// Ships meeting props. A prop never moves: it counts as infinitely heavy in the bounce.

#include <algorithm>

#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hudmessage.h"
#include "io/joy_ff.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "network/multi.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "playerman/player.h"
#include "prop/prop.h"
#include "scripting/collision_hooks.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"

namespace {

int player_control_mode()
{
	return Player != nullptr ? Player->control_mode : 0;
}

// Speed lost on top of the bounce: a small player ship slides off sideways, a large ship that
// is the lighter object is slowed against its motion.
void extra_bounce(object* S, const collision_info_struct& cis)
{
	const ship_info* sip = ship_info_of(S);
	if (sip == nullptr) {
		return;
	}
	vec3d& vel = S->phys_info.vel;
	if (sip->is_small_ship()) {
		if (S != Player_obj) {
			return;
		}
		vec3d d;
		vm_vec_sub(&d, &cis.heavy->pos, &cis.light->pos);
		const float d2 = vm_vec_mag_squared(&d);
		vec3d p = vel;
		if (d2 > 0.0f) {
			vm_vec_scale_add2(&p, &d, -vm_vec_dot(&d, &vel) / d2);
		}
		vm_vec_normalize_safe(&p);
		vm_vec_scale_add2(&vel, &p, -sip->bounce);
	} else {
		if (S != cis.light) {
			return;
		}
		const float s = std::max(vm_vec_mag(&cis.light_rel_vel), 1.0f);
		vm_vec_scale_add2(&vel, &cis.light_rel_vel, -sip->bounce / s);
	}
	vm_vec_rotate(&S->phys_info.prev_ramp_vel, &vel, &S->orient);
}

// Player ships take collision damage by skill level; others as it comes.
float scale_player_damage(const object* S, float damage)
{
	if (!S->flags[Object::Object_Flags::Player_ship]) {
		return damage;
	}
	const float skill = static_cast<float>(Game_skill_level);
	const float skill_scale = (skill * skill + 1.0f) / 6.0f;
	if (!MULTIPLAYER_MASTER) {
		return damage * skill_scale;
	}
	// On the host, a client's ship is hurt by scenery at most every 200 ms.
	for (net_player& np : Net_players) {
		if (np.m_player == nullptr || (np.flags & NETINFO_FLAG_AM_MASTER)) {
			continue;
		}
		const int objnum = np.m_player->objnum;
		if (objnum < 1 || objnum >= MAX_OBJECTS || objnum != OBJ_INDEX(S) || &Objects[objnum] == Player_obj) {
			continue;
		}
		collide_force_player_interpolation(objnum);
		if (!timestamp_elapsed(np.s_info.player_collision_timestamp)) {
			return 0.0f;
		}
		np.s_info.player_collision_timestamp = timestamp(200);
		return damage * skill_scale;
	}
	return damage;
}

// The bounce and everything that follows it.
void prop_ship_response(object* P, object* S, const vec3d& W, collision_info_struct& cis)
{
	const bool player = S == Player_obj;
	cis.r_heavy = cis.hit_pos;
	vm_vec_sub(&cis.r_light, &cis.hit_pos, &cis.light_collision_cm_pos);
	if (cis.edge_hit) {
		vm_vec_copy_normalize(&cis.collision_normal, &cis.r_light);
		vm_vec_scale(&cis.collision_normal, -1.0f);
	}
	calculate_ship_ship_collision_physics(&cis);
	extra_bounce(S, cis);
	if (player && player_control_mode() == 1) {
		gameseq_post_event(GS_EVENT_PLAYER_WARPOUT_STOP);
		HUD_printf("%s", XSTR("Warpout sequence aborted.", 466));
	}
	float damage = compress_collision_damage(0.005f * cis.impulse);
	if (cis.impulse > 0.0f && player) {
		hud_start_text_flash(XSTR("Collision", 1431), 2000, 200);
	}
	collide_ship_ship_do_sound(&W, P, S, player);
	if (player && cis.impulse > 0.0f) {
		// The jolt comes from where the prop was struck, seen from the ship.
		vec3d rel, dir;
		vm_vec_sub(&rel, &W, &S->pos);
		vm_vec_rotate(&dir, &rel, &S->orient);
		vm_vec_normalize_safe(&dir);
		joy_ff_play_vector_effect(&dir, -cis.impulse / S->phys_info.mass * 300.0f);
	}
	damage = scale_player_damage(S, damage);
	ship_apply_local_damage(S, P, &W, 100.0f * damage / S->phys_info.mass, -1, -1, true, -1, &cis.collision_normal,
	                        1.0f, nullptr, DamageSource::Collision);
	hud_shield_quadrant_hit(S, -1);
}

// Whether scripts override the hit; the hooks' scripts are not run for prop-ship hits.
bool prop_ship_overridden(object* P, object* S, const vec3d& W, const collision_info_struct& cis)
{
	using namespace scripting;
	HookVariableList ship_params =
	    hook_param_list(hook_param("Self", 'o', P), hook_param("Object", 'o', S), hook_param("Prop", 'o', P),
	                    hook_param("Ship", 'o', S), hook_param("Hitpos", 'v', W));
	HookVariableList prop_params =
	    hook_param_list(hook_param("Self", 'o', S), hook_param("Object", 'o', P), hook_param("Ship", 'o', S),
	                    hook_param("Prop", 'o', P), hook_param("Hitpos", 'v', W));
	if (cis.heavy_submodel_num >= 0) {
		const char* name = cis.heavy == P ? "PropSubmodel" : "ShipSubmodel";
		const api::submodel_h sub(cis.heavy_model_num, cis.heavy_submodel_num);
		ship_params.push_back(hook_param(name, 'u', sub));
		prop_params.push_back(hook_param(name, 'u', sub));
	}
	const hooks::CollisionConditions conditions{{P, S}};
	return collision_hooks_ask(*hooks::OnShipCollision, ship_params, *hooks::OnPropCollision, prop_params,
	                           conditions)
	    .any();
}

} // namespace

bool collide_prop_ship(obj_pair* pair)
{
	object* P = pair->a;
	object* S = pair->b;
	Assertion(P->type == OBJ_PROP, "prop_objp->type == OBJ_PROP");
	Assertion(S->type == OBJ_SHIP, "ship_objp->type == OBJ_SHIP");
	if ((Game_mode & GM_MULTIPLAYER) && multi_ship_record_get_rollback_wep_mode()) {
		return false;
	}
	// Clients test only their own ship.
	if (MULTIPLAYER_CLIENT && S != Player_obj) {
		return false;
	}
	if (S == Player_obj && player_control_mode() > 1) {
		return false;
	}
	const float dist = vm_vec_dist(&P->pos, &S->pos);
	const float radii = P->radius + S->radius;
	if (dist < radii) {
		collision_info_struct cis;
		init_collision_info_struct(&cis);
		// On equal radii the ship is the heavy object.
		cis.heavy = P->radius > S->radius ? P : S;
		cis.light = cis.heavy == S ? P : S;
		vec3d W;
		const int hit = prop_check_collision(P, S, &W, &cis);
		pair->next_check_time = timestamp(0);
		if (hit && !prop_ship_overridden(P, S, W, cis)) {
			prop_ship_response(P, S, W, cis);
		}
		return false;
	}
	const ship_info* sip = ship_info_of(S);
	if (ship_is_arriving(&Ships[S->instance], ship_arrival_stage::STAGE1, false) && sip != nullptr &&
	    sip->is_big_or_huge()) {
		pair->next_check_time = timestamp(0);
		return false;
	}
	const float speed = std::max({ship_top_speed_estimate(S), S->phys_info.speed, 10.0f});
	const int t = static_cast<int>(1000.0f * (dist - radii) / speed - 200.0f);
	pair->next_check_time = t > 0 ? timestamp(t) : timestamp(0);
	return false;
}

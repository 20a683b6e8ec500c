// What follows a weapon's impact: arming, sounds, blasts, electronics, the damage scale and the
// conditional impact effects.

#include <algorithm>
#include <cmath>
#include <limits>

#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "asteroid/asteroid.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "math/floating.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "network/multi.h"
#include "object/objectdock.h"
#include "object/objectshield.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "particle/ParticleManager.h"
#include "particle/hosts/EffectHosts.h"
#include "physics/physics.h"
#include "render/3d.h"
#include "localization/localize.h"
#include "utils/checks.h"
#include "vantor2/vantor2.h"
#include "weapon/shockwave.h"
#include "scripting/weapon_hooks.h"
#include "ship/ship.h"
#include "weapon/shockwave.h"
#include "weapon/weapon.h"

// Resolves what happens when a weapon strikes something or bursts in empty space. weapon_hit first
// settles whether the weapon is armed, and that answer picks the sound and the blast; it then
// applies EMP, electronics and child weapons, and retires the weapon unless it pierces. A blast
// with a speed becomes a travelling shockwave, while one without is applied at once by
// weapon_do_area_effect, which fades damage with distance and then scales and caps it. Particle
// effects are a separate entry point, maybe_play_conditional_impacts, which falls back to the
// plain effects when no conditional entry matches. This timer is shared by impact sounds to space
// them out.
TIMESTAMP Weapon_impact_timer;

namespace {

// Clamps the skill level so that it can index the per-skill damage caps of the AI profile.
int skill()
{
	return std::clamp(Game_skill_level, 0, NUM_SKILL_LEVELS - 1);
}

// Checks the object's type, its Weapons slot and the class index in that slot, so a caller that
// gets true can index both Weapons and Weapon_info without further tests. A null object gives
// false.
bool is_weapon_object(const object* objp)
{
	return objp != nullptr && objp->type == OBJ_WEAPON && objp->instance >= 0 && objp->instance < MAX_WEAPONS &&
	       Weapons[objp->instance].weapon_info_index >= 0 &&
	       Weapons[objp->instance].weapon_info_index < weapon_info_size();
}

void play_3d(gamesnd_id snd, const vec3d* pos)
{
	// A sound table shorter than the built-in list leaves the later built-in sounds silent.
	if (gamesnd_game_sound_valid(snd)) {
		snd_play_3d(gamesnd_get_game_sound(snd), pos, &Eye_position, 0.0f, nullptr, false, 1.0f, 1);
	}
}

// Returns before the parameter list is built when no script listens. impacted_obj may be null, for
// a missile that ends without hitting anything.
void run_missile_hook(const std::shared_ptr<scripting::Hook<scripting::hooks::WeaponDeathConditions>>& hook,
                      const weapon& wp, object* weapon_obj, object* impacted_obj)
{
	if (!hook->isActive()) {
		return;
	}
	hook->run(scripting::hooks::WeaponDeathConditions{&wp},
	          scripting::hook_param_list(scripting::hook_param("Weapon", 'o', weapon_obj),
	                                     scripting::hook_param("Object", 'o', impacted_obj)));
}

// The nearest point of the ship's bounding box to pos, in world space.
float distance_to_ship_box(const object* ship_objp, const vec3d* pos)
{
	const polymodel* pm = object_get_model(ship_objp);
	if (pm == nullptr) {
		// Without a model the bounding sphere stands in for the box. This result is negative when
		// pos lies inside the sphere.
		return vm_vec_dist(pos, &ship_objp->pos) - ship_objp->radius;
	}
	vec3d rel, local;
	vm_vec_sub(&rel, pos, &ship_objp->pos);
	// The box is axis-aligned only in the ship's own frame, so the point is brought there before
	// it is clamped.
	vm_vec_rotate(&local, &rel, &ship_objp->orient);
	bool inside = true;
	vec3d nearest = local;
	// Clamping each axis to the box yields the nearest point. For a box from -10 to 10 on each
	// axis and a local point (15, 0, 0), nearest becomes (10, 0, 0) and the distance is 5.
	for (int i = 0; i < 3; ++i) {
		if (nearest.a1d[i] < pm->mins.a1d[i]) {
			nearest.a1d[i] = pm->mins.a1d[i];
			inside = false;
		} else if (nearest.a1d[i] > pm->maxs.a1d[i]) {
			nearest.a1d[i] = pm->maxs.a1d[i];
			inside = false;
		}
	}
	if (inside) {
		// A point inside the box reports a tiny positive distance, not zero. That is below an
		// ordinary inner radius, so the ship takes the full blast.
		return 0.0001f;
	}
	return vm_vec_dist(&nearest, &local);
}

// Looks at the primary banks alone and skips empty or out-of-range slots. One beam is enough to
// make the whole turret count as a beam turret.
bool turret_has_beam(const ship_subsys* ss)
{
	for (int i = 0; i < ss->weapons.num_primary_banks && i < MAX_SHIP_PRIMARY_BANKS; ++i) {
		const int w = ss->weapons.primary_bank_weapons[i];
		if (w >= 0 && w < weapon_info_size() && Weapon_info[static_cast<size_t>(w)].wi_flags[Weapon::Info_Flags::Beam]) {
			return true;
		}
	}
	return false;
}

} // namespace

// ---- Impact -------------------------------------------------------------------------------------

bool weapon_armed(const weapon* wp, bool hit_target)
{
	Assertion(wp != nullptr, "wp != NULL");
	if (wp == nullptr || wp->weapon_info_index < 0 || wp->objnum < 0) {
		return false;
	}
	const weapon_info& wip = Weapon_info[static_cast<size_t>(wp->weapon_info_index)];
	const object& wobj = Objects[wp->objnum];
	// A weapon that was shot down and has no arming settings counts as unarmed. With a setting
	// present, the tests below decide instead.
	if (wp->weapon_flags[Weapon::Weapon_Flags::Destroyed_by_weapon] && wip.arm_time == 0 && wip.arm_dist == 0.0f &&
	    wip.arm_radius == 0.0f) {
		return false;
	}
	if (wip.arm_time != 0 && Missiontime - wp->creation_time < wip.arm_time) {
		return false;
	}
	// The distance is measured to where the parent is now, not to the launch point. With no live
	// parent object the test is passed over.
	if (wip.arm_dist != 0.0f && wobj.parent >= 0 && Objects[wobj.parent].type != OBJ_NONE &&
	    vm_vec_dist(&wobj.pos, &Objects[wobj.parent].pos) < wip.arm_dist) {
		return false;
	}
	if (wip.arm_radius == 0.0f || hit_target) {
		return true;
	}
	// Getting here means the weapon has an arming radius and did not strike its homing target, so
	// it needs a homing target and a known homing position to measure against.
	if (!weapon_has_homing_object(wp) || vec_is_null(&wp->homing_pos)) {
		return false;
	}
	return vm_vec_dist(&wobj.pos, &wp->homing_pos) <= wip.arm_radius;
}

void weapon_play_impact_sound(const weapon_info* wip, const vec3d* hitpos, bool is_armed)
{
	play_3d(is_armed ? wip->impact_snd : wip->disarmed_impact_snd, hitpos);
}

// Chooses one impact sound by weapon subtype, by what was hit and by the shield state, and uses
// the shared timer to keep a burst of hits from stacking sounds. Passing a negative quadrant makes
// the hit count as unshielded.
void weapon_hit_do_sound(const object* hit_obj, const weapon_info* wip, const vec3d* hitpos, bool is_armed,
                         int quadrant)
{
	// Weapons other than missiles are silent in empty space unless they are flak, and silent
	// against objects that are not ships, asteroids or props. Missiles skip these filters.
	if (wip->subtype != WP_MISSILE) {
		if (hit_obj == nullptr) {
			if (wip->wi_flags[Weapon::Info_Flags::Flak]) {
				weapon_play_impact_sound(wip, hitpos, is_armed);
			}
			return;
		}
		if (hit_obj->type == OBJ_ASTEROID || hit_obj->type == OBJ_PROP) {
			if (timestamp_elapsed(Weapon_impact_timer)) {
				weapon_play_impact_sound(wip, hitpos, is_armed);
				Weapon_impact_timer = _timestamp(50);
			}
			return;
		}
		if (hit_obj->type != OBJ_SHIP) {
			return;
		}
	} else if (hit_obj == nullptr) {
		// A missile that bursts on nothing neither waits for the timer nor restarts it.
		weapon_play_impact_sound(wip, hitpos, is_armed);
		return;
	}
	// Hits that fall within 50 ms of the last timed sound, on whatever object, are dropped and not
	// queued.
	if (!timestamp_elapsed(Weapon_impact_timer)) {
		return;
	}
	const float shield_percent =
	    hit_obj->type == OBJ_SHIP && quadrant >= 0 ? shield_get_quad_percent(hit_obj, quadrant) : 0.0f;
	const bool to_player = hit_obj == Player_obj && !Use_weapon_class_sounds_for_hits_to_player;
	// The shield sound needs the struck quadrant to be above the same threshold at which a shield
	// stops damage. Below that the hit is heard as a hull hit.
	if (shield_percent > Shield_percent_skips_damage) {
		if (to_player) {
			play_3d(gamesnd_of(GameSounds::SHIELD_HIT_YOU), hitpos);
			if (wip->subtype == WP_MISSILE) {
				play_3d(gamesnd_of(GameSounds::PLAYER_HIT_MISSILE), hitpos);
			}
		} else if (wip->shield_impact_snd.isValid()) {
			play_3d(wip->shield_impact_snd, hitpos);
		} else {
			play_3d(gamesnd_of(GameSounds::SHIELD_HIT), hitpos);
		}
	} else if (wip->subtype == WP_LASER) {
		if (to_player) {
			play_3d(gamesnd_of(GameSounds::PLAYER_HIT_LASER), hitpos);
		} else {
			weapon_play_impact_sound(wip, hitpos, is_armed);
		}
	} else if (wip->subtype == WP_MISSILE) {
		if (to_player) {
			play_3d(gamesnd_of(GameSounds::PLAYER_HIT_MISSILE), hitpos);
		} else {
			weapon_play_impact_sound(wip, hitpos, is_armed);
		}
	} else {
		nprintf(("Warning", "WARNING ==> Cannot determine sound to play for weapon impact\n"));
	}
	Weapon_impact_timer = _timestamp(50);
}

// Carries out the effects of an impact and returns whether the weapon was armed. impacted_obj is
// null for a burst in empty space. The weapon object is only flagged as dead here, so its data can
// still be read by the steps that follow and by the caller.
bool weapon_hit(object* weapon_obj, object* impacted_obj, const vec3d* hitpos, int quadrant)
{
	Assertion(weapon_obj != nullptr, "weapon_obj != nullptr");
	Assertion(weapon_obj == nullptr || (weapon_obj->type == OBJ_WEAPON && weapon_obj->instance >= 0 &&
	                                    weapon_obj->instance < MAX_WEAPONS),
	          "(weapon_obj->type == OBJ_WEAPON) && (weapon_obj->instance >= 0) && (weapon_obj->instance < "
	          "MAX_WEAPONS)");
	if (!is_weapon_object(weapon_obj)) {
		Assertion(false, "(weapon_type >= 0) && (weapon_type < weapon_info_size())");
		return false;
	}
	weapon& wp = Weapons[weapon_obj->instance];
	const int weapon_type = wp.weapon_info_index;
	const weapon_info& wip = Weapon_info[static_cast<size_t>(weapon_type)];
	const bool missile = wip.subtype == WP_MISSILE;
	if (missile) {
		// This hook runs before arming is worked out and before any effect, so scripts see the
		// missile as it was at the moment of impact. OnMissileDeath comes later, and not at all
		// for a missile that pierces and flies on.
		run_missile_hook(scripting::hooks::OnMissileDeathStarted, wp, weapon_obj, impacted_obj);
	}
	// Both conditions matter: without a homing object a null homing_object would equal a null
	// impacted_obj and pass for a hit on the target.
	const bool hit_target = weapon_has_homing_object(&wp) && wp.homing_object == impacted_obj;
	const bool armed = weapon_armed(&wp, hit_target);
	// A client hears a laser hit on its own ship when the server's pain message comes.
	if (!(impacted_obj != nullptr && impacted_obj == Player_obj && wip.subtype == WP_LASER && MULTIPLAYER_CLIENT)) {
		weapon_hit_do_sound(impacted_obj, &wip, hitpos, armed, quadrant);
	}
	int sw_flags = SHOCKWAVE_FROM_WEAPON;
	if ((impacted_obj != nullptr && impacted_obj->type == OBJ_WEAPON) ||
	    wp.weapon_flags[Weapon::Weapon_Flags::Destroyed_by_weapon]) {
		sw_flags |= SHOCKWAVE_WEAPON_SHOT_DOWN;
	}
	// An unarmed weapon uses the smaller dinky blast. If both radii of the chosen blast are zero
	// there is none.
	const shockwave_create_info& sci = armed ? wip.shockwave : wip.dinky_shockwave;
	if (sci.inner_rad != 0.0f || sci.outer_rad != 0.0f) {
		// The speed decides the form of the blast. Above zero it spreads as a shockwave object
		// over time; otherwise the damage is dealt in this call.
		if (sci.speed > 0.0f) {
			shockwave_create(OBJ_INDEX(weapon_obj), hitpos, &sci, sw_flags);
		} else {
			weapon_do_area_effect(weapon_obj, &sci, hitpos, impacted_obj);
		}
	}
	if (wip.wi_flags[Weapon::Info_Flags::Emp]) {
		emp_apply(&weapon_obj->pos, wip.shockwave.inner_rad, wip.shockwave.outer_rad, wip.emp_intensity, wip.emp_time,
		          wip.wi_flags[Weapon::Info_Flags::Use_emp_time_for_capship_turrets]);
	}
	if (impacted_obj != nullptr && impacted_obj->type == OBJ_SHIP && wip.wi_flags[Weapon::Info_Flags::Electronics]) {
		weapon_do_electronics_effect(impacted_obj, &weapon_obj->pos, weapon_type);
	}
	// A piercing weapon normally holds its children back until it ends in empty space, unless
	// spawn_children_on_pierce lets each hit release them. Dont_spawn_if_shot suppresses them for
	// a weapon that was shot down.
	if (wip.wi_flags[Weapon::Info_Flags::Spawn] &&
	    (!wip.pierce_objects || wip.spawn_children_on_pierce || impacted_obj == nullptr) &&
	    !(wip.wi_flags[Weapon::Info_Flags::Dont_spawn_if_shot] &&
	      wp.weapon_flags[Weapon::Weapon_Flags::Destroyed_by_weapon])) {
		spawn_child_weapons(weapon_obj, -1);
	}
	// A piercing weapon lives on after striking a solid object, but not after meeting another
	// weapon or running out in empty space.
	if (!wip.pierce_objects || impacted_obj == nullptr || impacted_obj->type == OBJ_WEAPON) {
		const int wobjnum = OBJ_INDEX(weapon_obj);
		// Ships that target or pursue this weapon must let go of its object number now, since the
		// slot can later hold a different object.
		for (int i = 0; i < MAX_SHIPS; ++i) {
			const ship& sh = Ships[i];
			if (sh.objnum < 0 || Objects[sh.objnum].flags[Object::Object_Flags::Should_be_dead] || sh.ai_index < 0) {
				continue;
			}
			ai_info& aip = Ai_info[sh.ai_index];
			if (aip.target_objnum == wobjnum) {
				aip.target_objnum = -1;
			}
			if (aip.goal_objnum == wobjnum) {
				aip.goal_objnum = -1;
			}
		}
		if (missile) {
			run_missile_hook(scripting::hooks::OnMissileDeath, wp, weapon_obj, impacted_obj);
		}
		weapon_obj->flags.set(Object::Object_Flags::Should_be_dead);
		if (wip.wi_flags[Weapon::Info_Flags::Remote] && weapon_obj->parent >= 0 && weapon_obj->parent < MAX_OBJECTS) {
			object& parent = Objects[weapon_obj->parent];
			// The signature proves that the slot still holds the ship that fired. Without it, a
			// new ship in a reused slot would have its detonator count lowered.
			if (parent.type == OBJ_SHIP && parent.signature == weapon_obj->parent_sig) {
				--Ships[parent.instance].weapons.remote_detonaters_active;
			}
		}
	}
	return armed;
}

// Disrupts each subsystem of the ship that lies within the outer radius of the weapon's shockwave.
// The effect does not fade with distance: a subsystem gets the whole duration or none of it.
void weapon_do_electronics_effect(const object* ship_objp, const vec3d* blast_pos, int wi_index)
{
	ship* shipp = ship_of(ship_objp);
	if (shipp == nullptr || wi_index < 0 || wi_index >= weapon_info_size()) {
		return;
	}
	const weapon_info& wip = Weapon_info[static_cast<size_t>(wi_index)];
	for (ship_subsys* ss = GET_FIRST(&shipp->subsys_list); ss != nullptr && ss != END_OF_LIST(&shipp->subsys_list);
	     ss = GET_NEXT(ss)) {
		const model_subsystem* ms = ss->system_info;
		if (ms == nullptr) {
			continue;
		}
		vec3d world;
		// Subsystem points are stored in the ship's frame, so they are turned and shifted into
		// world space to compare them with the blast position.
		vm_vec_unrotate(&world, &ms->pnt, &ship_objp->orient);
		vm_vec_add2(&world, &ship_objp->pos);
		if (vm_vec_dist(blast_pos, &world) >= wip.shockwave.outer_rad) {
			continue;
		}
		float disrupt = static_cast<float>(wip.elec_time);
		// The multipliers apply in the new style alone; the old style gives each subsystem the
		// same base time.
		if (wip.elec_use_new_style != 0) {
			if (ms->type == SUBSYSTEM_ENGINE) {
				disrupt *= wip.elec_eng_mult;
			} else if (ms->type == SUBSYSTEM_TURRET) {
				disrupt *= turret_has_beam(ss) ? wip.elec_beam_mult : wip.elec_weap_mult;
			} else if (ms->type == SUBSYSTEM_WEAPONS) {
				disrupt *= wip.elec_weap_mult;
			}
			// This test stands apart from the chain above, so an AWACS turret is scaled twice.
			// With a base of 1000, a turret multiplier of 0.5 and a sensor multiplier of 2, it
			// ends at 1000 again.
			if (ms->type == SUBSYSTEM_SENSORS || ms->flags[Model::Subsystem_Flags::Awacs]) {
				disrupt *= wip.elec_sensors_mult;
			}
		}
		// The random part can lengthen or shorten the time by up to elec_randomness. A result of
		// zero or less means no disruption.
		disrupt += frand_range(-1.0f, 1.0f) * static_cast<float>(wip.elec_randomness);
		if (disrupt > 0.0f) {
			ship_subsys_set_disrupted(ss, static_cast<int>(disrupt));
		}
	}
}

// Starts the shield hit effect attached to the struck object, so that it moves along with it. An
// invalid handle means the weapon has no such effect and nothing is created.
void shield_impact_explosion(const vec3d& hitpos, const vec3d& hitdir, const object* objp, const object* weapon_objp,
                             float radius, ParticleEffectHandle handle)
{
	if (!handle.isValid()) {
		return;
	}
	matrix host_orient;
	vm_matrix_x_matrix(&host_orient, &objp->orient, &weapon_objp->orient);
	vec3d normal;
	// hitdir comes in the struck object's frame, while the source is given its normal in world
	// space.
	vm_vec_unrotate(&normal, &hitdir, &objp->orient);
	auto* source = particle::ParticleManager::get()->createSource(handle);
	if (source == nullptr) {
		return;
	}
	source->setHost(std::make_unique<EffectHostObject>(objp, hitpos, host_orient));
	source->setNormal(normal);
	source->setTriggerRadius(radius);
	source->setTriggerVelocity(vm_vec_mag(&weapon_objp->phys_info.vel));
	source->finishCreation();
}

// ---- Area damage --------------------------------------------------------------------------------

int weapon_area_calc_damage(const object* objp, const vec3d* pos, float inner_rad, float outer_rad, float max_blast,
                            float max_damage, float* blast, float* damage, float limit)
{
	// Distance runs to the surface, not the centre: the bounding box for a ship, the sphere for
	// the rest. Large ships are therefore hit when the blast is near their hull, however far off
	// their centre is.
	const float dist = objp->type == OBJ_SHIP ? distance_to_ship_box(objp, pos)
	                                          : vm_vec_dist(pos, &objp->pos) - objp->radius;
	if (dist > outer_rad || dist > limit) {
		return -1;
	}
	if (dist < inner_rad) {
		*damage = max_damage;
		*blast = max_blast;
		return 0;
	}
	const float to_outer = (outer_rad - dist) * (outer_rad - dist);
	const float total = (inner_rad - outer_rad) * (inner_rad - outer_rad);
	// Nearly equal radii leave no falloff zone, and this return avoids a division by zero.
	if (total < 0.0001f) {
		return -1;
	}
	*damage = max_damage * to_outer / total;
	*blast = (dist - outer_rad) * max_blast / (inner_rad - outer_rad);
	return 0;
}

// Pushes the object away from the blast centre. With make_shockwave false the push acts as a whack
// at the blast position; with it true the shock is applied over the model's bounds.
void weapon_area_apply_blast(object* objp, const vec3d* blast_pos, float blast, bool make_shockwave)
{
	if (objp->type != OBJ_SHIP && objp->type != OBJ_ASTEROID && objp->type != OBJ_DEBRIS) {
		Assertion(false, "weapon_area_apply_blast can only be called on ships, asteroids, or debris");
		return;
	}
	if (blast == 0.0f) {
		return;
	}
	vec3d dir;
	vm_vec_sub(&dir, &objp->pos, blast_pos);
	// An object centred exactly on the blast has no direction, which the plain normalize would
	// treat as an error.
	vm_vec_normalize_safe(&dir);
	vec3d force;
	vm_vec_copy_scale(&force, &dir, blast);
	polymodel* pm = object_get_model(objp);
	if (pm == nullptr) {
		return;
	}
	if (!make_shockwave) {
		ship_apply_whack(&force, blast_pos, objp);
		return;
	}
	float scaled = blast;
	// A docked object takes its share of the shock by mass, because the whole group has to be
	// moved. At mass 100 in a group of 400, the shock is a quarter.
	if (object_is_docked(objp)) {
		const float total = dock_calc_total_docked_mass(objp);
		if (total > 0.0f) {
			scaled *= objp->phys_info.mass / total;
		}
	}
	physics_apply_shock(&force, scaled, &objp->phys_info, &objp->orient, &pm->mins, &pm->maxs, pm->rad);
}

// Deals an instant blast to each ship, asteroid and destructible weapon in range, including the
// object that was struck directly. Radii, blast and damage come from sci, so the caller can pass
// the armed or the dinky version.
void weapon_do_area_effect(object* wobjp, const shockwave_create_info* sci, const vec3d* pos, object* impacted_obj)
{
	if (!is_weapon_object(wobjp)) {
		return;
	}
	const weapon& wp = Weapons[wobjp->instance];
	const weapon_info& wip = Weapon_info[static_cast<size_t>(wp.weapon_info_index)];
	const ai_profile_t* prof = The_mission.ai_profile();
	const int dtype = wip.shockwave.damage_type_idx;
	for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
		if (objp->flags[Object::Object_Flags::Should_be_dead] || !objp->flags[Object::Object_Flags::Collides]) {
			continue;
		}
		if (objp->type == OBJ_SHIP) {
			const ship_info* sip = ship_info_of(objp);
			if (sip != nullptr && sip->flags[Ship::Info_Flags::Navbuoy]) {
				continue;
			}
		} else if (objp->type == OBJ_WEAPON) {
			const weapon_info& twip = Weapon_info[static_cast<size_t>(Weapons[objp->instance].weapon_info_index)];
			// A weapon can be hurt only if it has hitpoints, and then only if it accepts blast
			// damage or the exploding weapon is a Ciws one.
			if (twip.weapon_hitpoints <= 0 || !(twip.wi_flags[Weapon::Info_Flags::Takes_blast_damage] ||
			                                    wip.wi_flags[Weapon::Info_Flags::Ciws])) {
				continue;
			}
		} else if (objp->type != OBJ_ASTEROID) {
			continue;
		}
		float damage = 0.0f, blast = 0.0f;
		if (weapon_area_calc_damage(objp, pos, sci->inner_rad, sci->outer_rad, sci->blast, sci->damage, &blast, &damage,
		                            sci->outer_rad) != 0) {
			continue;
		}
		damage *= weapon_get_damage_scale(&wip, wobjp, impacted_obj);
		if (objp->type == OBJ_SHIP) {
			// A ship that was struck directly by an Electronics weapon has already been disrupted
			// in weapon_hit, so it is left out here to avoid a second dose.
			if (wip.wi_flags[Weapon::Info_Flags::Aoe_Electronics] && !objp->flags[Object::Object_Flags::Invulnerable] &&
			    !(objp == impacted_obj && wip.wi_flags[Weapon::Info_Flags::Electronics])) {
				weapon_do_electronics_effect(objp, pos, wp.weapon_info_index);
			}
			if (wp.team == ship_of(objp)->team) {
				// Caps hold back damage within a team, and a negative cap means none is set. The
				// firing ship uses the self cap; if that is negative it falls through to the
				// friendly cap. A hit of 300 under a self cap of 100 becomes 100.
				if (wobjp->parent == OBJ_INDEX(objp) && prof->weapon_self_damage_cap[skill()] >= 0.0f) {
					damage = std::min(damage, prof->weapon_self_damage_cap[skill()]);
				} else if (prof->weapon_friendly_damage_cap[skill()] >= 0.0f) {
					damage = std::min(damage, prof->weapon_friendly_damage_cap[skill()]);
				}
			}
			ship_apply_global_damage(objp, wobjp, pos, damage, dtype, DamageSource::Inferred);
			weapon_area_apply_blast(objp, pos, blast, false);
		} else if (objp->type == OBJ_WEAPON) {
			weapon& twp = Weapons[objp->instance];
			const weapon_info& twip = Weapon_info[static_cast<size_t>(twp.weapon_info_index)];
			// Armor is applied before the friendly cap, so the cap limits the damage that would
			// really be dealt.
			if (twip.armor_type_idx >= 0 && twip.armor_type_idx < static_cast<int>(Armor_types.size())) {
				damage = Armor_types[static_cast<size_t>(twip.armor_type_idx)].GetDamage(damage, dtype, 1.0f, false);
			}
			if (wp.team == twp.team && prof->weapon_friendly_damage_cap[skill()] >= 0.0f) {
				damage = std::min(damage, prof->weapon_friendly_damage_cap[skill()]);
			}
			objp->hull_strength -= damage;
			if (objp->hull_strength < 0.0f) {
				// A destroyed weapon is not removed inside this loop but left with almost no life.
				// Destroyed_by_weapon later tells weapon_armed and weapon_hit that it was shot
				// down.
				twp.lifeleft = 0.001f;
				twp.weapon_flags.set(Weapon::Weapon_Flags::Begun_detonation);
				twp.weapon_flags.set(Weapon::Weapon_Flags::Destroyed_by_weapon);
			}
		} else {
			weapon_area_apply_blast(objp, pos, blast, true);
			asteroid_hit(objp, nullptr, nullptr, damage, nullptr);
		}
	}
}

// Gives the factor by which damage to the target is multiplied: 1 is unchanged and 0 is no damage.
// Missing or invalid arguments give 1, so a burst without a target is not scaled. Objects other
// than ships receive just the Lockarm penalty.
float weapon_get_damage_scale(const weapon_info* wip, const object* wep, const object* target)
{
	if (wip == nullptr || wep == nullptr || target == nullptr || wep->type != OBJ_WEAPON || wep->instance < 0 ||
	    wep->instance >= MAX_WEAPONS) {
		return 1.0f;
	}
	const weapon& wp = Weapons[wep->instance];
	const bool from_player =
	    wep->parent >= 0 && wep->parent < MAX_OBJECTS && Objects[wep->parent].flags[Object::Object_Flags::Player_ship];
	float total_scale = 1.0f;
	if (wip->wi_flags[Weapon::Info_Flags::Lockarm] && !wp.weapon_flags[Weapon::Weapon_Flags::Locked_when_fired]) {
		total_scale = 0.1f;
	}
	if (target->type != OBJ_SHIP) {
		return total_scale;
	}
	const ai_profile_t* prof = The_mission.ai_profile();
	if (target->instance < 0 || target->instance >= MAX_SHIPS) {
		Assertion(false, "(target->instance >= 0) && (target->instance < MAX_SHIPS)");
		return total_scale;
	}
	const ship_info* sip = ship_info_of(target);
	// Either the mission's AI profile or the ship class can switch off the hull-based rules below.
	// The Lockarm factor still stands.
	if (sip == nullptr || prof->flags[AI::Profile_Flags::Disable_weapon_damage_scaling] ||
	    sip->flags[Ship::Info_Flags::Disable_weapon_damage_scaling]) {
		return total_scale;
	}
	const ship* tship = ship_of(target);
	const float hull_pct = tship != nullptr && tship->ship_max_hull_strength > 0.0f
	                           ? std::max(0.0f, target->hull_strength / tship->ship_max_hull_strength)
	                           : 0.0f;
	// Against a supercap, a weapon without the Supercap flag deals a quarter of its damage while
	// the hull is above 75 percent and nothing from there down, so it can't finish the ship.
	if (sip->flags[Ship::Info_Flags::Supercap] && !wip->wi_flags[Weapon::Info_Flags::Supercap]) {
		if (hull_pct <= 0.75f) {
			return 0.0f;
		}
		total_scale *= 0.25f;
	}
	const bool big_damage = sip->flags[Ship::Info_Flags::Big_damage];
	if (big_damage && wip->wi_flags[Weapon::Info_Flags::Flak]) {
		total_scale *= 0.05f;
	}
	// Weapons that hurt big ships, and targets not marked Big_damage, stop here. The remaining
	// rules wear down small weapons against large hulls.
	if (!big_damage || wip->hurts_big_ships()) {
		return total_scale;
	}
	if (from_player && !prof->flags[AI::Profile_Flags::Player_weapon_scale_fix]) {
		total_scale *= wip->subtype == WP_LASER ? 0.01f : 0.05f;
	}
	// Damage shrinks with the hull and stops at 10 percent, so small weapons can't destroy a big
	// ship. A player's laser at 80 percent hull, without the scale fix, gives 0.8 * 0.01 = 0.008.
	return hull_pct > 0.1f ? hull_pct * total_scale : 0.0f;
}

// ---- Conditional impact effects -----------------------------------------------------------------

namespace {

// Decides what an effect is attached to. A hit on a ship with a known local position follows that
// ship, or the struck submodel if there is one. Other cases get a free point in world space that
// drifts with the struck object, or with the weapon if nothing was struck.
std::unique_ptr<EffectHost> make_effect_host(const object* weapon_obj, const object* impacted_obj,
                                             int impacted_submodel, const vec3d* hitpos, const vec3d* local_hitpos)
{
	if (impacted_obj != nullptr && impacted_obj->type == OBJ_SHIP && local_hitpos != nullptr) {
		const int model_num = object_get_model_num(impacted_obj);
		const int inst = object_get_model_instance_num(impacted_obj);
		vec3d local_dir = weapon_obj->last_orient.vec.fvec;
		if (model_num >= 0 && inst >= 0) {
			// The weapon's direction is turned into the submodel's frame so that the effect keeps
			// its angle when the part rotates. Without a model instance the world direction is
			// used unchanged.
			model_instance_global_to_local_dir(&local_dir, &weapon_obj->last_orient.vec.fvec, model_get(model_num),
			                                   model_get_instance(inst), impacted_submodel, &impacted_obj->orient);
		}
		matrix orient;
		vm_vector_2_matrix_norm(&orient, &local_dir);
		if (impacted_submodel < 0) {
			return std::make_unique<EffectHostObject>(impacted_obj, *local_hitpos, orient);
		}
		return std::make_unique<EffectHostSubmodel>(impacted_obj, impacted_submodel, *local_hitpos, orient);
	}
	const object* vel_src = impacted_obj != nullptr ? impacted_obj : weapon_obj;
	auto host = std::make_unique<EffectHostVector>(*hitpos, weapon_obj->last_orient, vel_src->phys_info.vel);
	host->setRadius(impacted_obj != nullptr ? impacted_obj->radius : weapon_obj->radius);
	return host;
}

// Takes ownership of the host, so each effect needs a freshly made one. An invalid handle is a
// normal case and starts nothing.
void start_impact_effect(ParticleEffectHandle effect, std::unique_ptr<EffectHost> host, const object* weapon_obj,
                         float radius_mult, const vec3d* hitnormal)
{
	if (!effect.isValid()) {
		return;
	}
	auto* source = particle::ParticleManager::get()->createSource(effect);
	if (source == nullptr) {
		return;
	}
	source->setHost(std::move(host));
	source->setTriggerRadius(weapon_obj->radius * radius_mult);
	source->setTriggerVelocity(vm_vec_mag(&weapon_obj->phys_info.vel));
	if (hitnormal != nullptr) {
		source->setNormal(*hitnormal);
	}
	source->finishCreation();
}

// Facts about one impact that stay the same while its conditions are checked. The pointers are
// borrowed from the caller and must not outlive that call.
struct ImpactContext {
	const object* weapon_obj;
	const weapon_info* wip;
	const object* impacted_obj;
	bool armed;
	bool subsys_hit;
	int submodel;
	const vec3d* hitpos;
	const vec3d* local_hitpos;
	const vec3d* hitnormal;
	// In radians: 0 is a head-on hit, and half of PI is a grazing one. It stays 0 when no normal
	// is known.
	float hit_angle;
	float radius_mult;
	// How far the laser's head lies from the hit point, as a fraction of the bolt's length.
	float pokethrough_amount;
	vec3d laser_head_pos;
};

} // namespace

// A drained or overcharged part has no meaningful ratio: a health of 0 or less reads as 0 of full
// health and as an unbounded damage ratio, so every band still compares against a number.
std::pair<float, float> conditional_impact_fractions(const ConditionData& entry)
{
	const float health_fraction = entry.max_health > 0.0f ? entry.health / entry.max_health : 0.0f;
	float damage_hits_fraction;
	if (entry.health > 0.0f) {
		damage_hits_fraction = entry.damage / entry.health;
	} else {
		damage_hits_fraction = entry.damage > 0.0f ? std::numeric_limits<float>::infinity() : 0.0f;
	}
	return {health_fraction, damage_hits_fraction};
}

namespace {

// Starts the effects of each entry listed for this condition whose limits all fit, so several can
// play for one hit. The result says whether an entry matched, not whether something was drawn; a
// match with an invalid effect still holds back the plain effect.
bool process_conditional_impact(const ConditionData& entry, const ImpactContext& ctx)
{
	const auto it = ctx.wip->conditional_impacts.find(entry.condition);
	if (it == ctx.wip->conditional_impacts.end()) {
		return false;
	}
	const auto [health_fraction, damage_hits_fraction] = conditional_impact_fractions(entry);
	const bool player_parent = Player_obj != nullptr && ctx.weapon_obj->parent == OBJ_INDEX(Player_obj);
	bool any = false;
	for (const auto& ci : it->second) {
		// Dinky entries are for unarmed weapons and the others for armed ones, so an entry is
		// passed over unless the two agree.
		if (ci.dinky != !ctx.armed) {
			continue;
		}
		if (ci.disable_if_player_parent && player_parent) {
			continue;
		}
		// When the same hit also damaged a subsystem, an entry can ask not to show its hull effect
		// on top.
		if (entry.hit_type == HitType::HULL && ctx.subsys_hit && ci.disable_on_subsys_passthrough) {
			continue;
		}
		if (health_fraction < ci.min_health_threshold.next() || health_fraction > ci.max_health_threshold.next()) {
			continue;
		}
		if (damage_hits_fraction < ci.min_damage_hits_ratio.next() ||
		    damage_hits_fraction > ci.max_damage_hits_ratio.next()) {
			continue;
		}
		// Angle limits are written in degrees and converted to match hit_angle; 90 becomes about
		// 1.571.
		if (ctx.hit_angle < ci.min_angle_threshold.next() * PI / 180.0f ||
		    ctx.hit_angle > ci.max_angle_threshold.next() * PI / 180.0f) {
			continue;
		}
		// Pokethrough is for laser bolts whose head lies far enough from the impact point. Testing
		// that the effect exists here is what permits the dereference further down.
		const bool poke = ctx.pokethrough_amount >= ci.laser_pokethrough_threshold && ci.pokethrough_effect &&
		                  ctx.wip->render_type == WRT_LASER;
		if (!(poke && ci.disable_main_on_pokethrough)) {
			start_impact_effect(ci.effect,
			                    make_effect_host(ctx.weapon_obj, ctx.impacted_obj, ctx.submodel, ctx.hitpos,
			                                     ctx.local_hitpos),
			                    ctx.weapon_obj, ctx.radius_mult, ctx.hitnormal);
		}
		if (poke) {
			// Passing no struck object places this effect at the bolt's head as a free point that
			// moves with the weapon, not with the ship.
			start_impact_effect(*ci.pokethrough_effect,
			                    make_effect_host(ctx.weapon_obj, nullptr, ctx.submodel, &ctx.laser_head_pos, nullptr),
			                    ctx.weapon_obj, ctx.radius_mult, ctx.hitnormal);
		}
		any = true;
	}
	return any;
}

} // namespace

// Picks the particle effects for an impact. impact_data has one optional slot per kind of hit, and
// each filled slot is matched against the weapon's conditional entries. If none matches, the plain
// effect plays, with the piercing effects added where they apply.
void maybe_play_conditional_impacts(const ImpactConditions& impact_data, const object* weapon_objp,
                                    const object* impacted_objp, bool armed_weapon, int submodel,
                                    const vec3d* hitpos, const vec3d* local_hitpos, const vec3d* hit_normal)
{
	if (!is_weapon_object(weapon_objp)) {
		return;
	}
	const weapon& wp = Weapons[weapon_objp->instance];
	const weapon_info& wip = Weapon_info[static_cast<size_t>(wp.weapon_info_index)];
	ImpactContext ctx{weapon_objp, &wip, impacted_objp, armed_weapon, impact_data[1].has_value(), submodel,
	                  hitpos,      local_hitpos, hit_normal, 0.0f, 1.0f, 0.0f, vmd_zero_vector};
	if (hit_normal != nullptr) {
		vec3d back;
		// The weapon's direction is reversed because the normal points out of the surface, which
		// makes a head-on hit measure 0.
		vm_vec_copy_scale(&back, &weapon_objp->orient.vec.fvec, -1.0f);
		ctx.hit_angle = vm_vec_delta_ang(hit_normal, &back, nullptr);
	}
	if (wip.render_type == WRT_LASER) {
		ctx.radius_mult = wip.weapon_curves.get_output(weapon_info::WeaponCurveOutputs::LASER_RADIUS_MULT, wp,
		                                               &wp.modular_curves_instance);
		float length_mult = wip.weapon_curves.get_output(weapon_info::WeaponCurveOutputs::LASER_LENGTH_MULT, wp,
		                                                 &wp.modular_curves_instance);
		if (wip.laser_length_by_frametime) {
			length_mult *= flFrametime;
		}
		const float laser_length = wip.laser_length * length_mult;
		// The head is projected forward from the previous position. With a bolt length of 20 and a
		// head 5 away from the hit point, the pokethrough amount is 0.25; a length of zero or less
		// leaves it at 0.
		ctx.laser_head_pos = weapon_objp->last_pos;
		vm_vec_scale_add2(&ctx.laser_head_pos, &weapon_objp->orient.vec.fvec, laser_length);
		ctx.pokethrough_amount = laser_length > 0.0f ? vm_vec_dist(&ctx.laser_head_pos, hitpos) / laser_length : 0.0f;
	}
	bool valid = false;
	if (!wip.conditional_impacts.empty()) {
		for (const auto& slot : impact_data) {
			if (slot) {
				// The |= form does not short-circuit, so later slots still play their effects
				// after an earlier one has matched.
				valid |= process_conditional_impact(*slot, ctx);
			}
		}
		if (impacted_objp == nullptr) {
			valid |= process_conditional_impact(
			    ConditionData{SpecialImpactCondition::EMPTY_SPACE, HitType::NONE, 0.0f, 1.0f, 1.0f}, ctx);
		}
	}
	if (valid) {
		return;
	}
	const ParticleEffectHandle plain = armed_weapon ? wip.impact_weapon_expl_effect : wip.dinky_impact_weapon_expl_effect;
	start_impact_effect(plain, make_effect_host(weapon_objp, impacted_objp, submodel, hitpos, local_hitpos),
	                    weapon_objp, ctx.radius_mult, hit_normal);
	// Piercing effects need an armed weapon, a struck object and an empty first slot in the impact
	// data.
	if (impacted_objp == nullptr || impact_data[0].has_value() || !wip.piercing_impact_effect.isValid() ||
	    !armed_weapon) {
		return;
	}
	if (impacted_objp->type == OBJ_SHIP) {
		const ship* shipp = ship_of(impacted_objp);
		const ship_info* sip = ship_info_of(impacted_objp);
		if (shipp == nullptr || sip == nullptr) {
			return;
		}
		const float hull_pct =
		    shipp->ship_max_hull_strength > 0.0f ? impacted_objp->hull_strength / shipp->ship_max_hull_strength : 0.0f;
		// Piercing effects appear once the hull fraction is at or below this limit. Armor with
		// default piercing replaces the ship class's value, and armor with no piercing or retail
		// piercing rules the effects out. With a limit of 0.6, a hull at 0.7 shows nothing.
		float draw_limit = sip->piercing_damage_draw_limit;
		if (shipp->armor_type_idx >= 0 && shipp->armor_type_idx < static_cast<int>(Armor_types.size())) {
			const ArmorType& at = Armor_types[static_cast<size_t>(shipp->armor_type_idx)];
			const int type = at.GetPiercingType(wip.damage_type_idx);
			if (type == SADTF_PIERCING_DEFAULT) {
				draw_limit = at.GetPiercingLimit(wip.damage_type_idx);
			} else if (type == SADTF_PIERCING_NONE || type == SADTF_PIERCING_RETAIL) {
				return;
			}
		}
		if (hull_pct > draw_limit) {
			return;
		}
	} else if (impacted_objp->type != OBJ_DEBRIS) {
		return;
	}
	start_impact_effect(wip.piercing_impact_effect,
	                    make_effect_host(weapon_objp, impacted_objp, submodel, hitpos, local_hitpos), weapon_objp,
	                    ctx.radius_mult, hit_normal);
	start_impact_effect(wip.piercing_impact_secondary_effect,
	                    make_effect_host(weapon_objp, impacted_objp, submodel, hitpos, local_hitpos), weapon_objp,
	                    ctx.radius_mult, hit_normal);
}

// Compares each axis with float epsilon, about 0.00000012, so tiny rounding residue still counts
// as null. weapon_armed uses it to spot a homing position that was not set.
bool vec_is_null(const vec3d* v)
{
	const float e = std::numeric_limits<float>::epsilon();
	return std::fabs(v->xyz.x) < e && std::fabs(v->xyz.y) < e && std::fabs(v->xyz.z) < e;
}

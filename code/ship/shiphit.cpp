// Ship damage: the entry points and the core that spends a hit on shield, subsystems and hull;
// subsystem damage spread; ship death and the death roll.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "debris/debris.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hudmessage.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "math/floating.h"
#include "mission/missionlog.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "network/multi.h"
#include "network/multimsgs.h"
#include "object/objectshield.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "physics/physics.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "vantor2/vantor2.h"
#include "scripting/weapon_hooks.h"
#include "ship/ship.h"
#include "ship/shipfx.h"
#include "sound/sound.h"
#include "stats/scoring.h"
#include "tracing/tracing.h"
#include "weapon/beam.h"
#include "weapon/shockwave.h"
#include "weapon/weapon.h"
#include "weapon/weapon_frame.h"


namespace {

// Set by the area and wash entries: no impact effects, no generic debris, no hit position for
// destroyed subsystems.
bool Global_damage = false;

// Counts hits that get past the entry checks, including those that an invulnerable or dying ship
// then shrugs off, and healing hits as well.
int Ship_hits = 0;     // "ShipHits"
int Ship_num_died = 0; // "ShipNumDied"

// The team of a beam object.
int beam_get_team(const object* beam_objp)
{
	const beam& b = Beams[beam_objp->instance];
	const ship* s = b.objp != nullptr ? ship_of(b.objp) : nullptr;
	return s != nullptr ? s->team : -1;
}

// Clamped because the result indexes the per-skill scale tables of the AI profile.
int skill()
{
	return std::clamp(Game_skill_level, 0, NUM_SKILL_LEVELS - 1);
}

// Callers use this to leave hull loss, subsystem loss and kills out on a multiplayer client.
bool is_client()
{
	return MULTIPLAYER_CLIENT;
}

// Tests for a multiplayer game with the dogfight type flag, whatever the name suggests. In such a
// game the skill scale on weapon damage to player ships is not applied.
bool is_team_game()
{
	return (Game_mode & GM_MULTIPLAYER) && (Netgame.type_flags & NG_TYPE_DOGFIGHT) != 0;
}

// Null for an index outside the table, -1 included; callers then apply the plain scale factor with
// no armour.
const ArmorType* armor(int idx)
{
	return idx >= 0 && idx < static_cast<int>(Armor_types.size()) ? &Armor_types[static_cast<size_t>(idx)] : nullptr;
}

// This test and the two below check the instance range as well as the type, so a true result means
// the instance can index its array.
bool is_weapon(const object* o)
{
	return o != nullptr && o->type == OBJ_WEAPON && o->instance >= 0 && o->instance < MAX_WEAPONS;
}
bool is_beam(const object* o)
{
	return o != nullptr && o->type == OBJ_BEAM && o->instance >= 0 && o->instance < MAX_BEAMS;
}
bool is_shockwave(const object* o)
{
	return o != nullptr && o->type == OBJ_SHOCKWAVE && o->instance >= 0 && o->instance < MAX_SHOCKWAVES;
}

// The parent the damaging object names, when it still is that object.
const object* valid_parent(const object* o)
{
	// An object slot can be reused after its owner is gone, so the signature must match before the
	// parent is believed.
	if (o == nullptr || o->parent < 0 || o->parent >= MAX_OBJECTS) {
		return nullptr;
	}
	const object* p = &Objects[o->parent];
	return p->signature == o->parent_sig ? p : nullptr;
}

// Records the shield strength above the hitpoint threshold, for both the current and the maximum
// value. With a threshold of 10, a quadrant at 60 of 100 is recorded as 50 of 90.
ConditionData shield_record(const object* ship_objp, int quadrant, int armor_idx, float damage)
{
	const float threshold = ship_shield_hitpoint_threshold(ship_objp, false);
	return ConditionData{armor_idx, HitType::SHIELD, damage,
	                     std::max(0.0f, shield_get_quad(ship_objp, quadrant) - threshold),
	                     shield_get_max_quad(ship_objp) - threshold};
}

ConditionData hull_record(const object* ship_objp, const ship* shipp, float damage)
{
	return ConditionData{shipp->armor_type_idx, HitType::HULL, damage, ship_objp->hull_strength,
	                     shipp->ship_max_hull_strength};
}

// A quadrant below zero means that the hit went to the hull.
bool shields_struck(const object* ship_objp, int quadrant)
{
	return quadrant >= 0 && !ship_objp->flags[Object::Object_Flags::No_shields];
}

// A special explosion set on the ship itself takes the place of the class's shockwave damage.
float exp_damage_of(const ship* shipp, const ship_info* sip)
{
	if (shipp->use_special_explosion) {
		return static_cast<float>(shipp->special_exp_damage);
	}
	return sip->shockwave.damage;
}

// Passes damage on to scoring under the object answerable for it: the shockwave itself, a weapon's
// parent, or the ship firing a beam. Other kinds of object, such as a colliding ship, record
// nothing here.
void record_damage_credit(object* ship_objp, const object* other_obj, float damage)
{
	if (other_obj == nullptr) {
		return;
	}
	switch (other_obj->type) {
	case OBJ_SHOCKWAVE:
		scoring_add_damage(ship_objp, other_obj, damage);
		break;
	case OBJ_WEAPON:
		scoring_add_damage(ship_objp,
		                   other_obj->parent >= 0 && other_obj->parent < MAX_OBJECTS ? &Objects[other_obj->parent]
		                                                                             : nullptr,
		                   damage);
		break;
	case OBJ_BEAM: {
		const int firer = beam_get_parent(other_obj);
		const object* fobj = firer >= 0 && firer < MAX_OBJECTS ? &Objects[firer] : nullptr;
		const ship_info* fsip = fobj != nullptr ? ship_info_of(fobj) : nullptr;
		// Beam damage names its firer when the profile asks for it, or when the firer is a
		// fighter, a bomber or a player ship; otherwise scoring gets the damage with no firer.
		const bool counts = The_mission.ai_profile()->flags[AI::Profile_Flags::Include_beams_in_stat_calcs] ||
		                    (fsip != nullptr && fsip->is_fighter_bomber()) ||
		                    (fobj != nullptr && fobj->flags[Object::Object_Flags::Player_ship]);
		scoring_add_damage(ship_objp, counts ? fobj : nullptr, damage);
		break;
	}
	default:
		break;
	}
}

// Spends one hit in order: shield quadrant, then subsystems, then hull, with what one layer leaves
// over going to the next. The skill scale is gathered in dsf and applied per layer. Along the way
// it fills one impact record per layer, 0 for shield, 1 for subsystem and 2 for hull, from which
// the impact effects are played.
void ship_do_damage(object* ship_objp, object* other_obj, const vec3d* hitpos, float damage, int quadrant,
                    int submodel_num, int damage_type_idx, bool wash_damage, float hit_dot, const vec3d* hit_normal,
                    const vec3d* local_hitpos, DamageSource source)
{
	Assertion(ship_objp != nullptr, "No ship_objp in ship_do_damage!");
	Assertion(hitpos != nullptr, "No hitpos in ship_do_damage!");
	ship* shipp = ship_of(ship_objp);
	Assertion(shipp != nullptr, "invalid ship target in ship_do_damage");
	if (ship_objp == nullptr || hitpos == nullptr || shipp == nullptr) {
		return;
	}
	// Decided once for the whole call: the hook compares the ship with this snapshot.
	const bool damage_hook = scripting::hooks::OnShipDamage->isActive();
	ship_damage_snapshot before_damage;
	if (damage_hook) {
		// Taken before the first change to the ship, as the hook needs the state from before the
		// hit.
		ship_take_damage_snapshot(ship_objp, before_damage);
	}
	const ai_profile_t* prof = The_mission.ai_profile();
	float dsf = 1.0f;
	// May replace the damage altogether for a shockwave on a huge ship, so it comes before the
	// code that reads the amount.
	maybe_shockwave_damage_adjust(ship_objp, other_obj, &damage);
	const bool o_weapon = is_weapon(other_obj);
	const bool o_beam = is_beam(other_obj);
	const bool o_shockwave = is_shockwave(other_obj);
	if (o_weapon || o_shockwave) {
		ai_update_lethality(ship_objp, other_obj, damage);
	}
	float scale = 1.0f;
	if (o_weapon) {
		const int wi = Weapons[other_obj->instance].weapon_info_index;
		Assertion(wi >= 0,
		          "Weapon info index in ship_do_damage was found to be a negative value of %d.  Please report this to "
		          "an TQX coder!",
		          wi);
		if (wi >= 0) {
			scale = weapon_get_damage_scale(&Weapon_info[static_cast<size_t>(wi)], other_obj, ship_objp);
		}
	}
	const object* parent = valid_parent(other_obj);
	// The skill factor for damage dealt by a player; the factor for damage a player takes is
	// multiplied into the same dsf further down.
	if (parent != nullptr && parent->flags[Object::Object_Flags::Player_ship]) {
		dsf *= prof->player_damage_inflicted_scale[skill()];
	}
	++Ship_hits;
	ImpactConditions record{};
	// Impact effects need a real point of contact, so area and wash damage skip them. The record
	// is captured by reference, so the effects see the slots filled by the time of the call.
	const auto play_record = [&] {
		if (!Global_damage && other_obj != nullptr) {
			maybe_play_conditional_impacts(record, other_obj, ship_objp, true, submodel_num, hitpos, local_hitpos,
			                               hit_normal);
		}
	};
	// From the second warp-out stage on, the local player takes no more damage; just the impact
	// effects are played.
	if (ship_objp == Player_obj && Player != nullptr && Player->control_mode >= PCM_WARPOUT_STAGE2) {
		play_record();
		return;
	}
	if (o_weapon && !is_team_game() && ship_objp->flags[Object::Object_Flags::Player_ship]) {
		dsf *= prof->player_damage_scale[skill()];
	}
	const int wi = shiphit_get_damage_weapon(other_obj);
	const weapon_info* wip = wi >= 0 ? &Weapon_info[static_cast<size_t>(wi)] : nullptr;
	bool damage_hook_ran = false;
	// Runs the hook at most once per hit. The flag matters for a lethal hit, which calls this
	// early and would otherwise call it again at the end.
	const auto run_damage_hook = [&] {
		if (damage_hook && !damage_hook_ran) {
			damage_hook_ran = true;
			ship_run_damage_hook(ship_objp, other_obj, wi, damage_type_idx, quadrant, source, wash_damage,
			                     before_damage);
		}
	};
	if ((o_beam || o_weapon) && ship_objp == Player_obj) {
		const ship_info* psip = ship_info_of(ship_objp);
		// On a multiplayer client a laser hit gives no pain flash here; the other weapon subtypes
		// do.
		if (psip != nullptr && !psip->flags[Ship::Info_Flags::No_pain_flash] &&
		    (wip == nullptr || wip->subtype != WP_LASER || !is_client())) {
			ship_hit_pain(damage * dsf, quadrant);
		}
	}
	if (ship_objp->flags[Object::Object_Flags::Invulnerable]) {
		play_record();
		return;
	}
	// A dying ship loses no more hull. The hit is recorded with zero damage, and its scaled
	// strength may shorten the death roll.
	if (shipp->flags[Ship::Ship_Flags::Dying]) {
		if (shields_struck(ship_objp, quadrant)) {
			record[0] = shield_record(ship_objp, quadrant, shipp->shield_armor_type_idx, 0.0f);
		} else {
			record[2] = hull_record(ship_objp, shipp, 0.0f);
		}
		play_record();
		shiphit_hit_after_death(ship_objp, damage * dsf);
		return;
	}
	// Beams use the weapon's shield and armour factors only when the mod table allows it.
	const bool use_factors = wip != nullptr && (!o_beam || Beams_use_damage_factors);

	if (shields_struck(ship_objp, quadrant)) {
		ConditionData slot = shield_record(ship_objp, quadrant, shipp->shield_armor_type_idx, 0.0f);
		const float before = damage;
		float shield_damage = damage * scale;
		float piercing = 0.0f;
		if (damage > 0.0f) {
			if (const ArmorType* at = armor(shipp->shield_armor_type_idx)) {
				// The piercing share is taken out before the shield sees the hit and is added back
				// below from the unscaled damage, so it reaches the hull side untouched by the
				// shield.
				piercing = at->GetShieldPiercePCT(damage_type_idx);
				shield_damage *= (1.0f - piercing);
				shield_damage = at->GetDamage(shield_damage, damage_type_idx, dsf, o_beam);
			} else {
				shield_damage *= dsf;
			}
			const float factor = use_factors ? wip->shield_factor : 1.0f;
			slot.damage = shield_damage * factor;
			float remaining = shield_apply_damage(ship_objp, quadrant, shield_damage * factor);
			// What the shield did not absorb is turned back into unscaled hit units, because the
			// hull side applies dsf again. With dsf 0.5 and factor 1, a hit of 100 sends 50 to the
			// shield; if it absorbs 30, the remaining 20 becomes 40, which the hull side halves to
			// 20 once more. A zero factor or scale is skipped to avoid dividing by it.
			if (factor != 0.0f) {
				remaining /= factor;
			}
			if (!prof->flags[AI::Profile_Flags::Carry_shield_difficulty_scaling_bug] && dsf != 0.0f) {
				remaining /= dsf;
			}
			damage = remaining + before * piercing;
		}
		record[0] = slot;
	}

	if (damage > 0.0f) {
		bool apply_hull_armor = true;
		// Subsystems take their share first. The call also returns the damage meant for the hull,
		// and clears apply_hull_armor when a subsystem's armour has already been applied to it.
		auto [subsys_slot, hull_damage] = do_subobj_hit_stuff(ship_objp, other_obj, hitpos, submodel_num, damage,
		                                                      &apply_hull_armor, hit_dot, quadrant >= 0);
		record[1] = subsys_slot;
		damage = hull_damage * scale;
		const ArmorType* hull_armor = armor(shipp->armor_type_idx);
		if (apply_hull_armor && hull_armor != nullptr) {
			damage = hull_armor->GetDamage(damage, damage_type_idx, dsf, o_beam);
		} else {
			damage *= dsf;
		}
		// The shooter is healed by a share of the hull damage as it stands before the weapon's
		// armour factor and the guardian limit. The signature check keeps a new object in the same
		// slot from being healed, and the shooter's maximum hull caps the gain.
		if (wip != nullptr && wip->wi_flags[Weapon::Info_Flags::Vampiric] && other_obj->parent >= 0 &&
		    other_obj->parent < MAX_OBJECTS) {
			object& shooter = Objects[other_obj->parent];
			ship* sshipp = ship_of(&shooter);
			if (sshipp != nullptr && shooter.signature == other_obj->parent_sig &&
			    !shooter.flags[Object::Object_Flags::Should_be_dead]) {
				shooter.hull_strength =
				    std::min(shooter.hull_strength + damage * wip->vamp_regen, sshipp->ship_max_hull_strength);
			}
		}
		if (damage > 0.0f) {
			if (use_factors) {
				if (wip->wi_flags[Weapon::Info_Flags::Puncture]) {
					damage /= 4.0f;
				}
				damage *= wip->armor_factor;
			}
			// The guardian threshold is a percentage of full hull below which damage cannot push
			// the ship. At 20 on a 1000 point hull the floor is 200: a hit of 100 on 250 is cut to
			// 50, and one on 150 does nothing.
			if (shipp->ship_guardian_threshold > 0) {
				const float floor =
				    0.01f * static_cast<float>(shipp->ship_guardian_threshold) * shipp->ship_max_hull_strength;
				if (ship_objp->hull_strength - damage < floor) {
					damage = std::max(0.0f, ship_objp->hull_strength - floor);
				}
			}
			if (quadrant < 0) {
				record[2] = hull_record(ship_objp, shipp, damage);
			}
			if (!is_client()) {
				// Training weapons wear down the simulated hull, which stops at zero. Returning
				// here leaves out damage credit and the death check, so the hook must run first.
				if (wip != nullptr && wip->wi_flags[Weapon::Info_Flags::Training]) {
					ship_objp->sim_hull_strength = std::max(0.0f, ship_objp->sim_hull_strength - damage);
					run_damage_hook();
					return;
				}
				ship_objp->hull_strength -= damage;
			}
			if (ship_objp == Player_obj) {
				hud_gauge_popup_start(26, 5000);
			}
			record_damage_credit(ship_objp, other_obj, damage);
			if (ship_objp->hull_strength <= 0.0f) {
				// Lethal hits report before the kill is decided, so before "On Ship Death Started".
				run_damage_hook();
				++Ship_num_died;
				if (!is_client()) {
					const ship_info* sip = ship_info_of(ship_objp);
					// A small ship killed by a beam flagged as huge is vaporized. The flag has to
					// be set before ship_hit_kill, which reads it for the debris and the length of
					// the death roll.
					if (!shipp->flags[Ship::Ship_Flags::Vaporize] && sip != nullptr && sip->is_small_ship() &&
					    o_beam && wip != nullptr && wip->wi_flags[Weapon::Info_Flags::Huge]) {
						shipp->flags.set(Ship::Ship_Flags::Vaporize);
					}
				}
				if (wash_damage) {
					shipp->wash_killed = 1;
				}
				// How far the hit went past zero, as a share of the full hull: ending at -50 on a
				// 200 point hull gives 0.25, and 1 is the most it can be.
				const float percent_killed =
				    shipp->ship_max_hull_strength > 0.0f
				        ? std::min(1.0f, -ship_objp->hull_strength / shipp->ship_max_hull_strength)
				        : 1.0f;
				if (!shipp->flags[Ship::Ship_Flags::Dying] && !is_client()) {
					ship_hit_kill(ship_objp, other_obj, hitpos, percent_killed, false, false);
				}
			}
		}
	}
	run_damage_hook();
	play_record();
	if (o_weapon || o_beam) {
		Assertion(wip != nullptr, "weapon_info_index >= 0");
		if (wip != nullptr && wip->wi_flags[Weapon::Info_Flags::Energy_suck]) {
			// A beam's drain is multiplied by the frame time, making its amounts a rate per
			// second, while a weapon hit drains the full amount at once.
			const float mult = o_beam ? flFrametime : 1.0f;
			shipp->afterburner_fuel = std::max(0.0f, shipp->afterburner_fuel - wip->afterburner_reduce * mult);
			shipp->weapon_energy = std::max(0.0f, shipp->weapon_energy - wip->weapon_reduce * mult);
		}
	}
}

} // namespace

// ---- Entry points -------------------------------------------------------------------------------

int shiphit_get_damage_weapon(const object* damaging_objp)
{
	if (is_weapon(damaging_objp)) {
		return Weapons[damaging_objp->instance].weapon_info_index;
	}
	if (is_shockwave(damaging_objp)) {
		return shockwave_get_weapon_index(damaging_objp->instance);
	}
	if (is_beam(damaging_objp)) {
		return beam_get_weapon_info_index(damaging_objp);
	}
	return -1;
}

// Answers for the first subsystem whose submodel matches. A hit with no submodel, or on one that
// belongs to no subsystem, counts as not destroyed.
bool is_subsys_destroyed(ship* shipp, int submodel)
{
	if (submodel == -1) {
		return false;
	}
	for (ship_subsys* ss = GET_FIRST(&shipp->subsys_list); ss != nullptr && ss != END_OF_LIST(&shipp->subsys_list);
	     ss = GET_NEXT(ss)) {
		if (ss->system_info != nullptr && ss->system_info->subobj_num == submodel) {
			return ss->current_hits <= 0.0f;
		}
	}
	return false;
}

// For a shockwave on a huge ship, replaces the caller's damage with a value worked out from the
// shockwave itself and returns true; otherwise the damage is left alone and the result is false.
bool maybe_shockwave_damage_adjust(const object* ship_objp, const object* other_obj, float* damage)
{
	Assertion(ship_objp != nullptr && damage != nullptr && ship_objp->type == OBJ_SHIP, "ship_objp");
	if (!is_shockwave(other_obj)) {
		return false;
	}
	ship* shipp = ship_of(ship_objp);
	const ship_info* sip = ship_info_of(ship_objp);
	if (shipp == nullptr || sip == nullptr || !sip->is_huge_ship()) {
		return false;
	}
	const int sw = other_obj->instance;
	// Distance is taken to the closest subsystem rather than the ship's centre, which on a huge
	// hull may be far from the blast. With no subsystems it stays at the largest float, so the
	// blast counts as out of range.
	float nearest = std::numeric_limits<float>::max();
	for (ship_subsys* ss = GET_FIRST(&shipp->subsys_list); ss != nullptr && ss != END_OF_LIST(&shipp->subsys_list);
	     ss = GET_NEXT(ss)) {
		vec3d p;
		get_subsystem_pos(&p, ship_objp, ss);
		nearest = std::min(nearest, vm_vec_dist(&p, &other_obj->pos));
	}
	float d = shockwave_get_damage(sw);
	if (shockwave_get_flags(sw) & SHOCKWAVE_WEAPON_SHOT_DOWN) {
		d *= 4.0f;
	}
	const int wi = shockwave_get_weapon_index(sw);
	if (wi >= 0 && Weapon_shockwaves_respect_huge) {
		const weapon_info& wip = Weapon_info[static_cast<size_t>(wi)];
		if (!wip.wi_flags[Weapon::Info_Flags::Heals]) {
			const float pct = shipp->ship_max_hull_strength > 0.0f
			                      ? std::max(0.0f, ship_objp->hull_strength / shipp->ship_max_hull_strength)
			                      : 0.0f;
			// A supercap takes nothing at or below 75 percent hull from a weapon without the
			// supercap flag, and a quarter of the damage above that.
			if (sip->flags[Ship::Info_Flags::Supercap] && !wip.wi_flags[Weapon::Info_Flags::Supercap]) {
				if (pct <= 0.75f) {
					*damage = 0.0f;
					return true;
				}
				d *= 0.25f;
			}
			// Weapons that do not hurt big ships do less as the hull falls: at 60 percent hull the
			// damage is multiplied by 0.6, and from 10 percent down it is zero.
			if (sip->flags[Ship::Info_Flags::Big_damage] && !wip.hurts_big_ships()) {
				if (pct <= 0.1f) {
					*damage = 0.0f;
					return true;
				}
				d *= pct;
			}
		}
	}
	const float R = shockwave_get_max_radius(sw);
	const float r = shockwave_get_min_radius(sw);
	// Full damage inside the minimum radius, falling evenly to a quarter at the maximum and
	// staying there beyond it. With radii of 100 and 300, a subsystem 200 away gives 1 - 0.75 *
	// 0.5 = 0.625. Asking for R > r keeps the division away from zero.
	if (nearest > R) {
		d /= 4.0f;
	} else if (nearest >= r && R > r) {
		d *= 1.0f - 0.75f * (nearest - r) / (R - r);
	}
	*damage = d;
	return true;
}

// Entry for a hit at a known point. It filters friendly fire, tells the AI, scoring and music
// about the hit, then sends it to healing or damage and finally adds sparks for a hull hit.
void ship_apply_local_damage(object* ship_objp, object* other_obj, const vec3d* hitpos, float damage,
                             int damage_type_idx, int quadrant, bool create_spark, int submodel_num,
                             const vec3d* hit_normal, float hit_dot, const vec3d* local_hitpos, DamageSource source)
{
	Assertion(ship_objp != nullptr, "ship_objp");
	Assertion(other_obj != nullptr, "other_obj");
	Assertion(hitpos != nullptr, "hitpos");
	ship* shipp = ship_of(ship_objp);
	if (shipp == nullptr || other_obj == nullptr || hitpos == nullptr) {
		return;
	}
	if (is_weapon(other_obj) && !is_client()) {
		const weapon& wp = Weapons[other_obj->instance];
		const object* wparent = other_obj->parent >= 0 ? &Objects[other_obj->parent] : nullptr;
		// A shot from the ship's own team that was not aimed at it does no damage unless a player
		// ship fired it. It still shows an impact, with a zero damage record for the layer it
		// struck.
		if (wp.target_num != OBJ_INDEX(ship_objp) && wp.team == shipp->team &&
		    (wparent == nullptr || !wparent->flags[Object::Object_Flags::Player_ship])) {
			ImpactConditions record{};
			if (shields_struck(ship_objp, quadrant)) {
				record[0] = shield_record(ship_objp, quadrant, shipp->shield_armor_type_idx, 0.0f);
			} else {
				record[2] = hull_record(ship_objp, shipp, 0.0f);
			}
			maybe_play_conditional_impacts(record, other_obj, ship_objp, true, submodel_num, hitpos, local_hitpos,
			                               hit_normal);
			return;
		}
	}
	if (!is_client() && (other_obj->type == OBJ_SHIP || other_obj->type == OBJ_WEAPON || other_obj->type == OBJ_BEAM)) {
		ai_ship_hit(ship_objp, other_obj, hit_normal);
	}
	// In training missions the player takes a quarter of the damage.
	if (is_training_mission() && ship_objp == Player_obj) {
		damage /= 4.0f;
	}
	const int wi = shiphit_get_damage_weapon(other_obj);
	const weapon_info* wip = wi >= 0 ? &Weapon_info[static_cast<size_t>(wi)] : nullptr;
	if (!is_client() && wip != nullptr && (is_weapon(other_obj) || is_beam(other_obj)) &&
	    wip->wi_flags[Weapon::Info_Flags::Tag]) {
		const int team = is_weapon(other_obj) ? Weapons[other_obj->instance].team : beam_get_team(other_obj);
		ship_apply_tag(shipp, wip->tag_level, wip->tag_time, ship_objp, hitpos, -1, team);
	}
	// Battle music keeps its own record of whether it has begun.
	ship_hit_music(ship_objp, other_obj);
	damage = std::max(0.0f, damage);
	scoring_eval_hit(ship_objp, other_obj, 0);
	// Must be cleared before the damage runs, because the area and wash entries leave it set when
	// they return.
	Global_damage = false;
	if (wip != nullptr && wip->wi_flags[Weapon::Info_Flags::Heals]) {
		++Ship_hits;
		ship_do_healing(ship_objp, other_obj, hitpos, damage, quadrant, submodel_num, -1, hit_normal, local_hitpos);
		return;
	}
	ship_do_damage(ship_objp, other_obj, hitpos, damage, quadrant, submodel_num, damage_type_idx, false, hit_dot,
	               hit_normal, local_hitpos, source);
	// Sparks belong on bare hull, so a hit on a shield quadrant or on a destroyed subsystem's
	// submodel gets none.
	if (quadrant != -1 || !create_spark || is_subsys_destroyed(shipp, submodel_num)) {
		return;
	}
	if (wip != nullptr && (is_weapon(other_obj) || is_beam(other_obj)) &&
	    (wip->wi_flags[Weapon::Info_Flags::Training] || wip->wi_flags[Weapon::Info_Flags::No_impact_spew])) {
		return;
	}
	const ship_subsys* ss = ship_get_subsys_for_submodel(shipp, submodel_num);
	if (ss != nullptr && ss->system_info != nullptr && ss->system_info->flags[Model::Subsystem_Flags::No_sparks]) {
		return;
	}
	ship_hit_create_sparks(ship_objp, hitpos, submodel_num);
}

// Entry for blasts and other damage without a contact point. With a force centre it makes up one
// hit on the side facing the blast; without one it shares the damage among the shield quadrants.
void ship_apply_global_damage(object* ship_objp, object* other_obj, const vec3d* force_center, float damage,
                              int damage_type_idx, DamageSource source)
{
	Assertion(ship_objp != nullptr, "ship_objp");
	if (ship_of(ship_objp) == nullptr) {
		return;
	}
	Global_damage = true;
	if (force_center != nullptr) {
		// The made-up hit lies on the ship's bounding sphere towards the blast. It is turned into
		// the ship's own frame to find the quadrant that faces it.
		vec3d dir;
		vm_vec_sub(&dir, force_center, &ship_objp->pos);
		vm_vec_normalize_safe(&dir);
		vec3d hit = ship_objp->pos;
		vm_vec_scale_add2(&hit, &dir, ship_objp->radius);
		vec3d rel, local;
		vm_vec_sub(&rel, &hit, &ship_objp->pos);
		vm_vec_rotate(&local, &rel, &ship_objp->orient);
		const int quadrant = get_quadrant(&local, ship_objp);
		const ship_info* sip = ship_info_of(ship_objp);
		// For a huge ship the blast centre itself becomes the hit position. This comes after the
		// quadrant lookup, which relies on the point on the sphere.
		if (is_shockwave(other_obj) && sip != nullptr && sip->is_huge_ship()) {
			hit = *force_center;
		}
		const int wi = is_shockwave(other_obj) ? shockwave_get_weapon_index(other_obj->instance) : -1;
		if (wi >= 0 && Weapon_info[static_cast<size_t>(wi)].wi_flags[Weapon::Info_Flags::Heals]) {
			++Ship_hits;
			ship_do_healing(ship_objp, other_obj, &hit, damage, -1, -1, -1, nullptr, nullptr);
		} else {
			ship_do_damage(ship_objp, other_obj, &hit, damage, quadrant, -1, damage_type_idx, false, 1.0f, nullptr,
			               nullptr, source);
		}
	} else {
		vec3d hit = ship_objp->pos;
		vm_vec_scale_add2(&hit, &ship_objp->orient.vec.fvec, ship_objp->radius);
		// The damage is divided evenly, so 100 over four quadrants runs four hits of 25, each with
		// its own trip through shield, subsystems and hull.
		const int n = static_cast<int>(ship_objp->shield_quadrant.size());
		for (int q = 0; q < n; ++q) {
			ship_do_damage(ship_objp, other_obj, &hit, damage / static_cast<float>(n), q, -1, damage_type_idx, false,
			               1.0f, nullptr, nullptr, source);
		}
	}
	if (ship_objp == Player_obj) {
		hud_start_text_flash(XSTR("Blast", 1428), 2000, 200);
	}
	scoring_eval_hit(ship_objp, other_obj, 1);
}

// Entry for engine wash. Quadrant -1 sends the damage past the shield to the hull, and the wash
// flag lets a resulting death be marked as a wash kill.
void ship_apply_wash_damage(object* ship_objp, object* other_obj, float damage)
{
	if (ship_of(ship_objp) == nullptr) {
		return;
	}
	vec3d rand_vec;
	// The hit point leans towards the nose: the forward vector is mixed with a random vector at
	// half weight, then scaled out to the ship's radius.
	vm_vec_rand_vec(&rand_vec);
	vec3d dir = ship_objp->orient.vec.fvec;
	vm_vec_scale_add2(&dir, &rand_vec, 0.5f);
	vm_vec_normalize_safe(&dir);
	vec3d hit = ship_objp->pos;
	vm_vec_scale_add2(&hit, &dir, ship_objp->radius);
	Global_damage = true;
	ship_do_damage(ship_objp, other_obj, &hit, damage, -1, -1, -1, true, 1.0f, nullptr, nullptr,
	               DamageSource::Inferred);
	if (ship_objp == Player_obj) {
		hud_start_text_flash(XSTR("Engine Wash", 1429), 2000, 200);
	}
	scoring_eval_hit(ship_objp, other_obj, 1);
}

// ---- Subsystem damage spread --------------------------------------------------------------------

float subsys_get_range(const object* other_obj, const ship_subsys* subsys)
{
	Assertion(subsys != nullptr, "subsys");
	if (subsys == nullptr || subsys->system_info == nullptr) {
		return 0.0f;
	}
	// A shockwave's reach comes from the blast alone and ignores the size of the subsystem. For
	// other hits a turret of radius 10 is affected within 30 units, another subsystem of that
	// radius within 20.
	if (is_shockwave(other_obj)) {
		return 0.75f * shockwave_get_max_radius(other_obj->instance);
	}
	const model_subsystem* ms = subsys->system_info;
	return (ms->type == SUBSYSTEM_TURRET ? 3.0f : 2.0f) * ms->radius;
}

namespace {

// One subsystem within reach of the hit, gathered by do_subobj_hit_stuff before damage is handed
// out.
struct sublist {
	// Distance from the hit or blast centre; overwritten with 10000000 once the entry has been
	// dealt with, so the search for the nearest passes over it.
	float dist;
	float range;
	ship_subsys* ptr;
};

// Finds the damage type that armour is looked up with: from the shockwave, the weapon or beam, or
// the ramming ship's collision type; -1 when there is none.
int damage_type_of(const object* other_obj)
{
	if (other_obj == nullptr) {
		return -1;
	}
	if (is_shockwave(other_obj)) {
		return shockwave_get_damage_type_idx(other_obj->instance);
	}
	const int wi = shiphit_get_damage_weapon(other_obj);
	if (wi >= 0) {
		return Weapon_info[static_cast<size_t>(wi)].damage_type_idx;
	}
	if (other_obj->type == OBJ_SHIP) {
		const ship* s = ship_of(other_obj);
		return s != nullptr ? s->collision_damage_type_idx : -1;
	}
	return -1;
}

} // namespace

// Hands a hit out to nearby subsystems, nearest first, and returns the impact record of the first
// one damaged together with the damage left for the hull. Subsystem damage does not normally
// lessen hull damage: both start from the same amount, and just subsystems flagged to carry no
// damage through take their share off the hull's part.
std::pair<std::optional<ConditionData>, float> do_subobj_hit_stuff(object* ship_objp, const object* other_obj,
                                                                   const vec3d* hitpos, int submodel_num, float damage,
                                                                   bool* hull_should_apply_armor, float hit_dot,
                                                                   bool shield_hit)
{
	Assertion(ship_objp != nullptr && hitpos != nullptr, "ship_objp && hitpos");
	if (hull_should_apply_armor != nullptr) {
		*hull_should_apply_armor = true;
	}
	ship* shipp = ship_of(ship_objp);
	const ship_info* sip = ship_info_of(ship_objp);
	if (shipp == nullptr || sip == nullptr || hitpos == nullptr) {
		return {std::nullopt, damage};
	}
	if (is_training_mission() && ship_objp == Player_obj) {
		return {std::nullopt, damage};
	}
	const ai_profile_t* prof = The_mission.ai_profile();
	const bool o_shockwave = is_shockwave(other_obj);
	float damage_left;
	// Kept beside damage_left with the hull's armour factor in place of the subsystem factor, for
	// subsystems flagged to take damage as hull.
	float damage_if_hull;
	vec3d center = *hitpos;
	if (o_shockwave) {
		if (sip->is_small_ship() && !prof->flags[AI::Profile_Flags::Shockwaves_damage_small_ship_subsystems]) {
			return {std::nullopt, damage};
		}
		// A blast starts with a quarter of its damage for subsystems, and distances are measured
		// from the blast centre instead of the hit position.
		damage_left = damage_if_hull = shockwave_get_damage(other_obj->instance) / 4.0f;
		center = other_obj->pos;
	} else {
		damage_left = damage_if_hull = damage;
	}
	const int wi = shiphit_get_damage_weapon(other_obj);
	const bool o_beam = is_beam(other_obj);
	if (wi >= 0 && is_weapon(other_obj)) {
		const weapon_info& wip = Weapon_info[static_cast<size_t>(wi)];
		// Training weapons leave subsystems alone; the damage goes back to the caller unchanged.
		if (wip.wi_flags[Weapon::Info_Flags::Training]) {
			return {std::nullopt, damage_left};
		}
		const weapon& wp = Weapons[other_obj->instance];
		const weapon_info::weapon_hit_host host{wp, *ship_objp, hit_dot};
		damage_left *= wip.subsystem_factor *
		               wip.weapon_hit_curves.get_output(weapon_info::WeaponHitCurveOutputs::SUBSYS_DAMAGE_MULT, host,
		                                                &wp.modular_curves_instance);
		damage_if_hull *= wip.armor_factor *
		                  wip.weapon_hit_curves.get_output(weapon_info::WeaponHitCurveOutputs::HULL_DAMAGE_MULT, host,
		                                                   &wp.modular_curves_instance);
	} else if (wi >= 0 && o_beam) {
		const weapon_info& wip = Weapon_info[static_cast<size_t>(wi)];
		if (Beams_use_damage_factors) {
			if (wip.wi_flags[Weapon::Info_Flags::Training]) {
				return {std::nullopt, damage_left};
			}
			damage_left *= wip.subsystem_factor;
			damage_if_hull *= wip.armor_factor;
		}
	}
	const float dist_from_center = vm_vec_dist(hitpos, &ship_objp->pos);
	// This only logs; the hit is still processed.
	if (dist_from_center > 2.0f * ship_objp->radius) {
		mprintf(("BOGUS HITPOS PASSED TO DO_SUBOBJ_HIT_STUFF (%.1f > %.1f)!\nInvestigate ship %s (%s), a hit was "
		         "registered on this ship outside this ship's radius.\n",
		         dist_from_center, 2.0f * ship_objp->radius, shipp->ship_name, sip->name));
	}
	if (!Global_damage) {
		const ship_subsys* struck = ship_get_subsys_for_submodel(shipp, submodel_num);
		if (!sip->flags[Ship::Info_Flags::Disable_all_generic_impact_debris] &&
		    !(struck != nullptr && struck->system_info != nullptr &&
		      struck->system_info->flags[Model::Subsystem_Flags::Disable_all_generic_impact_debris])) {
			create_generic_debris(ship_objp, hitpos, 1.0f, 5.0f, 1.0f, false);
		}
	}
	const bool client = is_client();
	// Negative damage is a command rather than an amount: it destroys the player's targeted
	// subsystem outright, and the number without its sign must equal that subsystem's type. The
	// hull gets nothing from it. ship_do_damage passes only positive amounts, so this is reached
	// by other callers.
	if (damage < 0.0f) {
		ship_subsys* target = Player_ai != nullptr ? Player_ai->targeted_subsys : nullptr;
		Assertion(target != nullptr, "Player_ai->targeted_subsys != NULL");
		for (ship_subsys* ss = GET_FIRST(&shipp->subsys_list); ss != nullptr && ss != END_OF_LIST(&shipp->subsys_list);
		     ss = GET_NEXT(ss)) {
			if (ss != target || ss->current_hits <= 0.0f) {
				continue;
			}
			Assertion(ss->system_info->type == static_cast<int>(-damage), "mss->type == (int) -damage");
			// The per-type total must lose the subsystem's remaining hits before they are zeroed,
			// or it would go on counting them.
			if (!ss->flags[Ship::Subsystem_Flags::No_aggregate]) {
				float& agg = shipp->subsys_info[ss->system_info->type].aggregate_current_hits;
				agg = std::max(0.0f, agg - ss->current_hits);
			}
			ss->current_hits = 0.0f;
			do_subobj_destroyed_stuff(shipp, ss, Global_damage ? nullptr : hitpos, false);
		}
		return {std::nullopt, 0.0f};
	}
	TQX_vector<sublist> list;
	int subsys_hit_first = -1;
	for (ship_subsys* ss = GET_FIRST(&shipp->subsys_list); ss != nullptr && ss != END_OF_LIST(&shipp->subsys_list);
	     ss = GET_NEXT(ss)) {
		const model_subsystem* ms = ss->system_info;
		if (ms == nullptr || ss->current_hits <= 0.0f) {
			continue;
		}
		vec3d pos;
		float range;
		// When the gun part of a turret was struck, distance and range are measured from that
		// submodel instead of the subsystem's position.
		const polymodel* pm = Fixed_turret_collisions && submodel_num != -1 && submodel_num == ms->turret_gun_sobj
		                          ? model_get(sip->model_num)
		                          : nullptr;
		if (pm != nullptr) {
			model_instance_local_to_global_point(&pos, &vmd_zero_vector, shipp->model_instance_num, submodel_num,
			                                     &ship_objp->orient, &ship_objp->pos);
			range = 2.0f * submodel_get_radius(sip->model_num, submodel_num);
		} else {
			get_subsystem_pos(&pos, ship_objp, ss);
			range = subsys_get_range(other_obj, ss);
		}
		const float dist = vm_vec_dist(&center, &pos);
		if (dist >= range) {
			continue;
		}
		const bool on_struck = submodel_num != -1 && (submodel_num == ms->subobj_num || submodel_num == ms->turret_gun_sobj);
		if (Damage_impacted_subsystem_first && on_struck) {
			// Holds the index the entry is about to get, so it has to be read before the push. The
			// skip below cannot come between them, since it applies only when the submodel was not
			// the one struck.
			subsys_hit_first = static_cast<int>(list.size());
		}
		// A subsystem with this flag is hurt only by a hit on its own submodel, not by one close
		// by. When the struck submodel is unknown, the ordinary range test still applies.
		if (ms->flags[Model::Subsystem_Flags::Collide_submodel] && submodel_num != -1 && !on_struck) {
			continue;
		}
		list.push_back({dist, range, ss});
	}
	const int dmg_type_idx = damage_type_of(other_obj);
	const ArmorType* hull_armor = armor(shipp->armor_type_idx);
	const int parent_armor_flags = hull_armor != nullptr ? hull_armor->flags : 0;
	float hull_damage = damage;
	float ss_dif_scale = 1.0f;
	std::optional<ConditionData> first_record;
	const object* parent = valid_parent(other_obj);
	for (size_t j = 0; j < list.size(); ++j) {
		// A fresh search for the nearest entry not yet used on each pass, instead of sorting the
		// list.
		int min_index = -1;
		for (size_t k = 0; k < list.size(); ++k) {
			if (list[k].dist < 10000000.0f && (min_index < 0 || list[k].dist < list[static_cast<size_t>(min_index)].dist)) {
				min_index = static_cast<int>(k);
			}
		}
		Assertion(min_index != -1, "min_index != -1");
		if (min_index < 0) {
			break;
		}
		// The struck subsystem goes ahead of the nearest one, unless the nearest carries the
		// override flag; then it waits for a later pass.
		if (Damage_impacted_subsystem_first && subsys_hit_first >= 0 &&
		    !list[static_cast<size_t>(min_index)].ptr->system_info->flags[Model::Subsystem_Flags::Override_submodel_impact]) {
			min_index = subsys_hit_first;
			subsys_hit_first = -1;
		}
		sublist& entry = list[static_cast<size_t>(min_index)];
		const float dist = entry.dist;
		entry.dist = 10000000.0f;
		Assertion(entry.range > 0.0f, "range > 0.0f");
		ship_subsys* ss = entry.ptr;
		if (ss->current_hits <= 0.0f || entry.range <= 0.0f) {
			continue;
		}
		const model_subsystem* ms = ss->system_info;
		// The first subsystem's armour stands in for the hull's, so the caller is told not to
		// apply hull armour as well. The scale passed is 1 because the caller still multiplies by
		// its own skill factor. A flag on the hull armour switches this off.
		if (j == 0 && !(parent_armor_flags & SAF_IGNORE_SS_ARMOR)) {
			if (const ArmorType* at = armor(ss->armor_type_idx)) {
				hull_damage = at->GetDamage(damage, dmg_type_idx, 1.0f, o_beam);
				if (hull_should_apply_armor != nullptr) {
					*hull_should_apply_armor = false;
				}
			}
		}
		if (wi >= 0 && dist < 10.0f && o_shockwave) {
			const weapon_info& wip = Weapon_info[static_cast<size_t>(wi)];
			damage_left *= 4.0f * wip.subsystem_factor;
			damage_if_hull *= 4.0f * wip.armor_factor;
		}
		const float base = ss->flags[Ship::Subsystem_Flags::Damage_as_hull] ? damage_if_hull : damage_left;
		float to_apply = 0.0f;
		// Full damage within half the range, then a share that shrinks with distance. With a range
		// of 40, a subsystem at 10 takes everything, one at 20 takes half and one at 30 a quarter.
		if (dist < entry.range / 2.0f) {
			to_apply = base;
		} else if (dist < entry.range) {
			to_apply = base * (1.0f - dist / entry.range);
		}
		// Amounts of 0.1 or less are dropped. A multiplayer client stops here as well, so it
		// changes no subsystem hits itself.
		if (!(to_apply > 0.1f) || client) {
			continue;
		}
		if (ship_objp->flags[Object::Object_Flags::Player_ship]) {
			ss_dif_scale = prof->subsys_damage_scale[skill()];
		}
		if (parent != nullptr && parent->flags[Object::Object_Flags::Player_ship]) {
			ss_dif_scale *= prof->player_damage_inflicted_scale[skill()];
		}
		if (ss->subsys_guardian_threshold > 0) {
			// The threshold is a percentage of the subsystem's full hits: 50 on 200 gives a floor
			// of 100.
			const float floor = 0.01f * static_cast<float>(ss->subsys_guardian_threshold) * ss->max_hits;
			if (ss->current_hits - to_apply * ss_dif_scale < floor) {
				to_apply = std::max(0.0f, ss->current_hits - floor);
			}
		}
		damage_left -= to_apply * ss_dif_scale;
		// The subsystem shields the hull from what it absorbs, no more than its remaining hits.
		// That is divided by the weapon factor to match hull_damage, which has no factor in it
		// yet: with a factor of 2, absorbing 50 hits takes 25 off the hull's damage.
		if (ms->flags[Model::Subsystem_Flags::Carry_no_damage] &&
		    !(o_shockwave && ms->flags[Model::Subsystem_Flags::Carry_shockwave])) {
			float factor = 0.0f;
			if (wi >= 0 && (is_weapon(other_obj) || o_shockwave)) {
				const weapon_info& wip = Weapon_info[static_cast<size_t>(wi)];
				factor = ss->flags[Ship::Subsystem_Flags::Damage_as_hull] ? wip.armor_factor : wip.subsystem_factor;
			}
			float absorbed = std::min(ss->current_hits, to_apply * ss_dif_scale);
			if (factor > 0.0f) {
				absorbed /= factor;
			}
			hull_damage -= absorbed;
		}
		if (const ArmorType* at = armor(ss->armor_type_idx)) {
			to_apply = at->GetDamage(to_apply, dmg_type_idx, ss_dif_scale, o_beam);
		} else {
			to_apply *= ss_dif_scale;
		}
		// The record shows the hits from before the loss, so it is made ahead of the subtraction.
		// A hit that also struck a shield leaves it empty.
		if (j == 0 && !shield_hit) {
			first_record = ConditionData{ss->armor_type_idx, HitType::SUBSYS, to_apply, ss->current_hits, ss->max_hits};
		}
		const bool aggregate = !ss->flags[Ship::Subsystem_Flags::No_aggregate];
		float& agg = shipp->subsys_info[ms->type].aggregate_current_hits;
		ss->current_hits -= to_apply;
		if (aggregate) {
			agg -= to_apply;
		}
		// Overkill goes back into the budget for the next subsystem, and back into the type's
		// total, which must not lose more than the subsystem had. With no armour and a scale of 1,
		// 100 damage on 40 hits leaves -60, so 60 moves on.
		if (ss->current_hits < 0.0f) {
			damage_left += -ss->current_hits;
			if (aggregate) {
				agg += -ss->current_hits;
			}
			ss->current_hits = 0.0f;
		}
		if (agg < 0.0f) {
			agg = 0.0f;
		}
		if (ss->current_hits <= 0.0f) {
			do_subobj_destroyed_stuff(shipp, ss, Global_damage ? nullptr : hitpos, false);
		}
		if (damage_left <= 0.0f) {
			damage_left = 0.0f;
			break;
		}
	}
	return {first_record, std::max(0.0f, hull_damage)};
}

// ---- Death --------------------------------------------------------------------------------------

void saturate_fabs(float* f, float max)
{
	if (std::fabs(*f) > max) {
		*f = *f > 0.0f ? max : -max;
	}
}

// Turns a killed ship into a dying one: marks it, works out when the final explosion comes, starts
// the sound and gives the hulk its spin. The steps that set the delay run from general to
// specific, and later ones can override earlier ones.
void ship_generic_kill_stuff(object* objp, float percent_killed)
{
	Assertion(objp->type == OBJ_SHIP, "objp->type == OBJ_SHIP");
	Assertion(objp->instance >= 0 && objp->instance < MAX_SHIPS, "objp->instance >= 0 && objp->instance < MAX_SHIPS");
	ship* sp = ship_of(objp);
	const ship_info* sip = ship_info_of(objp);
	if (sp == nullptr || sip == nullptr) {
		return;
	}
	ai_announce_ship_dying(objp);
	ship_stop_fire_primary(objp);
	sp->flags.set(Ship::Ship_Flags::Dying);
	objp->phys_info.flags |= PHYS_REDUCED_DAMP | PHYS_DEAD_DAMP;
	objp->phys_info.gravity_const = sip->dying_gravity_const;

	const bool kamikaze = sp->ai_index >= 0 && Ai_info[sp->ai_index].ai_flags[AI::AI_Flags::Kamikaze];
	int delta = sip->death_roll_base_time;
	if (objp->radius < 80.0f) {
		delta -= static_cast<int>(1.01f - 4.0f * percent_killed);
	}
	if (sip->flags[Ship::Info_Flags::Cargo]) {
		delta /= 4;
	}
	// The delay is at least 2 ms, and at least a second for a player ship that is not on a
	// kamikaze run.
	delta = std::max(delta, 2);
	if (objp->flags[Object::Object_Flags::Player_ship] && !kamikaze) {
		delta = std::max(delta, 1000);
	}
	const float exp_damage = exp_damage_of(sp, sip);
	// A large blast gets a longer roll: damage of 500 on a ship of radius 100 adds 3000 + 2000 +
	// 400 = 5400 ms.
	if (exp_damage >= 250.0f) {
		delta += 3000 + static_cast<int>(4.0f * exp_damage + 4.0f * objp->radius);
	}
	if (kamikaze) {
		delta = 2;
	}
	if (sip->flags[Ship::Info_Flags::Orvath_device]) {
		delta = 7000 + static_cast<int>(frand() * 3000.0f);
		// This writes to the class entry, not the ship, so it holds for other ships of the same
		// class too.
		Ship_info[static_cast<size_t>(sp->ship_info_index)].explosion_propagates = 0;
	}
	// A death roll time set on the ship itself has the last word over the delays above, though the
	// skip chance below can still replace it.
	if (sp->special_exp_deathroll_time > 0) {
		delta = std::max(sp->special_exp_deathroll_time, 2);
	}
	sp->final_death_time = _timestamp(delta);

	// Chance of cutting the roll to 100 ms: certain for a vaporized ship, otherwise the class's
	// own value if it is above zero, else that of its ship type.
	float chance = 0.0f;
	if (sp->flags[Ship::Ship_Flags::Vaporize]) {
		chance = 1.0f;
	} else if (sip->skip_deathroll_chance > 0.0f) {
		chance = sip->skip_deathroll_chance;
	} else if (sip->class_type >= 0 && sip->class_type < static_cast<int>(Ship_types.size())) {
		chance = Ship_types[static_cast<size_t>(sip->class_type)].skip_deathroll_chance;
	}
	if (chance > frand()) {
		sp->final_death_time = _timestamp(100);
	}
	sp->pre_death_explosion_happened = 0;
	sp->next_fireball = timestamp(0);
	ai_deathroll_start(objp);

	const gamesnd_id snd = ship_get_sound(objp, GameSounds::DEATH_ROLL);
	if (gamesnd_game_sound_valid(snd)) {
		sp->death_roll_snd =
		    snd_play_3d(gamesnd_get_game_sound(snd), &objp->pos, &View_position, objp->radius, nullptr, false, 1.0f, 1);
	}

	// A hulk lighter than the log's reference mass would divide by zero or spin backwards: its spin
	// rests on a small positive log instead.
	const float logval = std::max(0.05f, std::log10(std::max(objp->phys_info.mass, 0.0f) / 2.5f));
	const float velval = (vm_vec_mag(&objp->phys_info.vel) + 3.0f) / 70.0f;
	float rotvel_mag = 1.6f / (2.0f + logval) + 0.75f * 5.5f * velval / logval;
	// Limits the speed at the hull's edge, spin times radius, to 150, so large ships turn slowly.
	// The class multiplier comes after this and can raise it again.
	if (rotvel_mag * objp->radius > 150.0f) {
		rotvel_mag = 150.0f / objp->radius;
	}
	rotvel_mag *= sip->death_roll_rotation_mult;
	// rotdamp divides by this value further down, so it must not reach zero.
	rotvel_mag = std::max(rotvel_mag, 0.001f);

	// The spin builds on the rotation the ship had when it died. A ship docked to a dead one keeps
	// that rotation with no random part added.
	sp->deathroll_rotvel = objp->phys_info.rotvel;
	if (!object_is_dead_docked(objp)) {
		vec3d& r = sp->deathroll_rotvel;
		r.xyz.x += (frand() - 0.5f) * 2.0f * rotvel_mag;
		saturate_fabs(&r.xyz.x, sip->death_roll_xrotation_cap);
		r.xyz.y += (frand() - 0.5f) * 3.0f * rotvel_mag;
		saturate_fabs(&r.xyz.y, sip->death_roll_yrotation_cap);
		r.xyz.z += (frand() - 0.5f) * 6.0f * rotvel_mag;
		// Makes the roll dominate the tumble: z is raised to twice the larger of x and y, keeping
		// its sign. With x = 0.5, y = 0.2 and z = -0.3, z becomes -1.0, before its own cap.
		const float l = std::max(std::fabs(r.xyz.x), std::fabs(r.xyz.y));
		if (2.0f * l > std::fabs(r.xyz.z) && r.xyz.z != 0.0f) {
			r.xyz.z = (2.0f * l / std::fabs(r.xyz.z)) * r.xyz.z;
		}
		saturate_fabs(&r.xyz.z, sip->death_roll_zrotation_cap);
	}
	objp->phys_info.rotdamp = 4.0f / rotvel_mag;
	objp->phys_info.side_slip_time_const = 10000.0f;
	objp->phys_info.max_vel = vmd_zero_vector;
	objp->phys_info.max_rotvel = vmd_zero_vector;
}

void ship_vaporize(ship* shipp)
{
	Assertion(shipp != nullptr, "shipp != nullptr");
	if (shipp == nullptr) {
		return;
	}
	Assertion(shipp->objnum >= 0 && shipp->objnum < MAX_OBJECTS, "(shipp->objnum >= 0) && (shipp->objnum < MAX_OBJECTS)");
	if (shipp->objnum < 0 || shipp->objnum >= MAX_OBJECTS) {
		return;
	}
	const ship_info& sip = Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	if (!sip.flags[Ship::Info_Flags::Disable_all_generic_explosion_debris]) {
		object* objp = &Objects[shipp->objnum];
		// Asks for between n and 2n pieces at the ship's centre, n being the class's debris count.
		const float n = static_cast<float>(sip.generic_debris_spew_num);
		create_generic_debris(objp, &objp->pos, n, 2.0f * n, 1.4f, true);
	}
}

// Hits on a small dying ship bring its explosion forward. Ships above radius 80, vaporized ones
// and those with no finite death time are left alone.
void shiphit_hit_after_death(object* ship_objp, float damage)
{
	ship* sp = ship_of(ship_objp);
	const ship_info* sip = ship_info_of(ship_objp);
	if (sp == nullptr || sip == nullptr || !sp->final_death_time.isFinite() || sp->flags[Ship::Ship_Flags::Vaporize] ||
	    ship_objp->radius > 80.0f) {
		return;
	}
	// With a base time of 3000 ms, a hit worth 10 percent of the hull cuts 4 * 3000 * 0.1 = 1200
	// ms, so 3000 ms left becomes 1800.
	const float pk = sp->ship_max_hull_strength > 0.0f ? std::min(damage / sp->ship_max_hull_strength, 1.0f) : 1.0f;
	const int cut = static_cast<int>(4.0f * static_cast<float>(sip->death_roll_base_time) * pk);
	const int left = timestamp_until(sp->final_death_time);
	const bool player = ship_objp->flags[Object::Object_Flags::Player_ship];
	// A player ship keeps at least a second of its roll, so with less than that left the time is
	// not touched; otherwise the clamp below would lengthen it.
	if (player && left < 1000) {
		return;
	}
	int delta = left - cut;
	if (player) {
		delta = std::max(delta, 1000);
	}
	delta = std::max(delta, 2);
	sp->final_death_time = _timestamp(delta);
}

// Fills the player's killer fields from the object that dealt the last blow. Weapons and
// shockwaves are named by their parent ship, beams by the ship firing them, and rocks, debris and
// props leave the name empty with species -1.
void shiphit_record_player_killer(const object* killer_objp, player* p)
{
	// Fills in name and species when the parent is a ship and blanks them when it is not. It
	// returns the parent object either way, so the callers can compare it with the player.
	const auto parent_name = [p](const object* o) {
		const object* par = o->parent >= 0 && o->parent < MAX_OBJECTS ? &Objects[o->parent] : nullptr;
		const ship* ps = par != nullptr ? ship_of(par) : nullptr;
		if (ps == nullptr) {
			p->killer_species = -1;
			p->killer_parent_name[0] = '\0';
			return par;
		}
		const ship_info* psip = ship_info_of(par);
		p->killer_species = psip != nullptr ? psip->species : -1;
		strcpy_s(p->killer_parent_name, ps->ship_name);
		return par;
	};
	switch (killer_objp->type) {
	case OBJ_NONE:
		p->killer_objtype = -1;
		p->killer_weapon_index = -1;
		p->killer_species = -1;
		p->killer_parent_name[0] = '\0';
		break;
	case OBJ_SHIP: {
		p->killer_objtype = OBJ_SHIP;
		p->killer_weapon_index = -1;
		const ship* ks = ship_of(killer_objp);
		const ship_info* ksip = ship_info_of(killer_objp);
		p->killer_species = ksip != nullptr ? ksip->species : -1;
		if (ks != nullptr) {
			if (ks->flags[Ship::Ship_Flags::Exploded]) {
				p->flags |= 0x1000;
			}
			strcpy_s(p->killer_parent_name, ks->ship_name);
		}
		const ship* victim = Player_obj != nullptr ? ship_of(Player_obj) : nullptr;
		if (victim != nullptr && victim->wash_killed) {
			p->flags |= 0x8000;
		}
		break;
	}
	case OBJ_WEAPON: {
		p->killer_objtype = OBJ_WEAPON;
		const int wi = Weapons[killer_objp->instance].weapon_info_index;
		p->killer_weapon_index = wi;
		const object* par = parent_name(killer_objp);
		if (par != nullptr && par == Player_obj) {
			p->flags |= (wi >= 0 && Weapon_info[static_cast<size_t>(wi)].subtype == WP_MISSILE) ? 0x20000 : 0x10000;
		}
		break;
	}
	case OBJ_DEBRIS:
	case OBJ_ASTEROID:
	case OBJ_PROP:
		p->killer_objtype = killer_objp->type;
		p->killer_weapon_index = -1;
		p->killer_species = -1;
		p->killer_parent_name[0] = '\0';
		break;
	case OBJ_SHOCKWAVE: {
		p->killer_objtype = OBJ_SHOCKWAVE;
		p->killer_weapon_index = shockwave_get_weapon_index(killer_objp->instance);
		const object* par = parent_name(killer_objp);
		if (par != nullptr && par == Player_obj) {
			p->flags |= 0x40000;
		}
		break;
	}
	case OBJ_BEAM: {
		p->killer_objtype = OBJ_BEAM;
		const int firer = beam_get_parent(killer_objp);
		p->killer_species = -1;
		p->killer_parent_name[0] = '\0';
		if (firer >= 0 && firer < MAX_OBJECTS) {
			const ship* fs = ship_of(&Objects[firer]);
			const ship_info* fsip = ship_info_of(&Objects[firer]);
			if (fs != nullptr) {
				strcpy_s(p->killer_parent_name, fs->ship_name);
				p->killer_species = fsip != nullptr ? fsip->species : -1;
			}
		}
		break;
	}
	default:
		break;
	}
}

// Shows nothing itself: it records the killer for a player ship in a single-player game.
void show_dead_message(const object* ship_objp, const object* other_obj)
{
	if (!ship_objp->flags[Object::Object_Flags::Player_ship] || other_obj == nullptr) {
		return;
	}
	// Network games name the victim's own player record; that lookup belongs to the session layer.
	if ((Game_mode & GM_MULTIPLAYER) || Player == nullptr) {
		return;
	}
	shiphit_record_player_killer(other_obj, Player);
}

// Posts the death event, then places the death camera on the line towards whoever was responsible,
// and drops the player's target.
void player_died_start(const object* killer_objp)
{
	nprintf(("Network", "starting my player death\n"));
	gameseq_post_event(GS_EVENT_DEATH_DIED);
	if (Player_obj == nullptr) {
		return;
	}
	const object* other = Player_obj;
	if (killer_objp != nullptr) {
		switch (killer_objp->type) {
		case OBJ_NONE:
		case OBJ_SHIP:
		case OBJ_DEBRIS:
		case OBJ_ASTEROID:
		case OBJ_PROP:
			other = killer_objp;
			break;
		// The camera looks for the shooter rather than the shot; a shot without a parent falls
		// back to the player's own ship.
		case OBJ_WEAPON:
		case OBJ_SHOCKWAVE:
			other = killer_objp->parent >= 0 && killer_objp->parent < MAX_OBJECTS ? &Objects[killer_objp->parent]
			                                                                      : Player_obj;
			break;
		case OBJ_BEAM: {
			const int firer = beam_get_parent(killer_objp);
			other = firer >= 0 && firer < MAX_OBJECTS ? &Objects[firer] : killer_objp;
			break;
		}
		default:
			Error(LOCATION, "Unhandled object type %d in player_died_start()", killer_objp->type);
			return;
		}
	}
	const matrix& m = Player_obj->orient;
	vec3d v = m.vec.fvec;
	vm_vec_add2(&v, &m.vec.rvec);
	vm_vec_scale(&v, 2.0f);
	vm_vec_add2(&v, &m.vec.uvec);
	vm_vec_normalize_safe(&v);
	Original_vec_to_deader = v;
	vec3d dir;
	// With no other object to face, the camera goes 50 units ahead of the ship. Otherwise it goes
	// towards the other object, stopping there or after 100 units, whichever is nearer.
	float dist;
	if (other == Player_obj) {
		dir = m.vec.fvec;
		dist = 50.0f;
	} else {
		dist = vm_vec_normalized_dir(&dir, &Player_obj->pos, &other->pos);
		dist = std::min(dist, 100.0f);
	}
	Dead_camera_pos = Player_obj->pos;
	vm_vec_scale_add2(&Dead_camera_pos, &dir, dist);
	// Shifts the camera 10 units off the line between the two. The ship's right vector is used
	// unless the line already runs nearly along it, in which case a sideways step would not leave
	// the line and the forward vector is used.
	if (std::fabs(vm_vec_dot(&dir, &m.vec.rvec)) > 0.8f) {
		vm_vec_scale_add2(&Dead_camera_pos, &m.vec.fvec, 10.0f);
	} else {
		vm_vec_scale_add2(&Dead_camera_pos, &m.vec.rvec, 10.0f);
	}
	if (Player_ai != nullptr) {
		Player_ai->target_objnum = -1;
	}
	emp_stop_local();
}

// Starts a ship's death: script hooks, the player's own death, scoring and log, then the death
// roll, network packet and messages. A ship already dying is refused, so a kill is not counted
// twice.
void ship_hit_kill(object* ship_objp, object* other_obj, const vec3d* hitpos, float percent_killed,
                   bool self_destruct, bool always_log_other_obj)
{
	Assertion(ship_objp != nullptr, "ship_objp");
	ship* sp = ship_of(ship_objp);
	if (sp == nullptr || sp->flags[Ship::Ship_Flags::Dying]) {
		return;
	}
	using namespace scripting;
	const hooks::ShipDeathConditions cond{sp};
	const hooks::ObjectDeathConditions object_cond{ship_objp};
	// "Killer" is always set, an invalid handle without a killer; "Hitpos" only with a hit position.
	HookVariable hitpos_param = hook_param("Hitpos", 'v', hitpos != nullptr ? *hitpos : vmd_zero_vector);
	hitpos_param.enabled = hitpos != nullptr;
	const auto killer_param = hook_param("Killer", 'o', other_obj);
	if (hooks::OnShipDeathStarted->isActive()) {
		hooks::OnShipDeathStarted->run(cond, hook_param_list(hook_param("Ship", 'o', ship_objp), killer_param,
		                                                     hitpos_param));
	}
	const auto death_params = hook_param_list(hook_param("Self", 'o', ship_objp), hook_param("Ship", 'o', ship_objp),
	                                          killer_param, hitpos_param);
	const auto ship_death_params = hook_param_list(hook_param("Ship", 'o', ship_objp), killer_param, hitpos_param);
	// An override ends the kill here, before scoring, the log and the dying flag, so the script
	// decides what becomes of the ship. The ship-only hook below works the same way; the started
	// hook above has no such say.
	if (hooks::OnDeath->isActive() && hooks::OnDeath->isOverride(object_cond, death_params)) {
		hooks::OnDeath->run(object_cond, death_params);
		return;
	}
	if (hooks::OnShipDeath->isActive() && hooks::OnShipDeath->isOverride(cond, ship_death_params)) {
		hooks::OnShipDeath->run(cond, ship_death_params);
		return;
	}
	show_dead_message(ship_objp, other_obj);
	if (ship_objp == Player_obj) {
		player_died_start(other_obj);
	}
	if (sp->flags[Ship::Ship_Flags::Vaporize]) {
		ship_vaporize(sp);
	}
	// Scoring and the mission log belong to single player or the multiplayer master; clients skip
	// the whole block.
	if (!(Game_mode & GM_MULTIPLAYER) || MULTIPLAYER_MASTER) {
		const int killer_index = scoring_eval_kill(ship_objp);
		const char* killer_name = nullptr;
		int killer_damage_percent = -1;
		if (killer_index >= 0) {
			const int sig = sp->damage_ship_id[killer_index];
			const int kobj = sig > 0 ? obj_get_by_signature(sig) : -1;
			// The top damager may have left the mission already, so its name is then looked up
			// among the exited ships.
			if (kobj < 0) {
				const int exited = ship_find_exited_ship_by_signature(sig);
				if (exited >= 0) {
					killer_name = Ships_exited[static_cast<size_t>(exited)].ship_name;
				}
			} else {
				const object* ko = &Objects[kobj];
				Assertion(ko->type == OBJ_SHIP || ko->type == OBJ_GHOST,
				          "(objp->type == OBJ_SHIP ) || (objp->type == OBJ_GHOST)");
				if (const ship* ks = ship_of(ko)) {
					killer_name = ks->ship_name;
				}
			}
			// The killer's share of the damage received: 300 of 400 is logged as 75. It stays at
			// -1 when no killer or no damage is known.
			if (sp->total_damage_received > 0.0f) {
				killer_damage_percent =
				    static_cast<int>(sp->damage_ship[killer_index] / sp->total_damage_received * 100.0f);
			}
		}
		// The caller can insist on the object it passed, or that object's parent if it is not a
		// ship; this replaces the name and percentage found by scoring.
		if (always_log_other_obj && other_obj != nullptr) {
			const object* named = other_obj;
			if (other_obj->type != OBJ_SHIP && other_obj->parent >= 0 && other_obj->parent < MAX_OBJECTS) {
				named = &Objects[other_obj->parent];
			}
			if (const ship* ns = ship_of(named)) {
				killer_name = ns->ship_name;
				killer_damage_percent = static_cast<int>(100.0f * percent_killed);
			}
		}
		if (self_destruct) {
			mission_log_add_entry(LOG_SELF_DESTRUCTED, sp->ship_name, nullptr, -1);
		} else {
			mission_log_add_entry(LOG_SHIP_DESTROYED, sp->ship_name, killer_name, killer_damage_percent);
		}
		// Praise needs more than 10 percent of the damage, and goes to the player when the
		// signature shows the shot was the player's.
		if (killer_damage_percent > 10 && other_obj != nullptr && other_obj->parent >= 0 &&
		    other_obj->parent < MAX_OBJECTS) {
			if (Player_obj != nullptr && other_obj->parent_sig == Player_obj->signature) {
				ship_maybe_praise_player(sp);
			} else if (ship* ks = ship_of(&Objects[other_obj->parent])) {
				ship_maybe_praise_self(sp, ks);
			}
		}
	}
	const int entry = ship_registry_get_index(sp->ship_name);
	if (entry >= 0) {
		Ship_registry[static_cast<size_t>(entry)].status = ShipStatus::DEATH_ROLL;
	}
	// Sets the dying flag, so it comes before the master announces the kill to the other machines.
	ship_generic_kill_stuff(ship_objp, percent_killed);
	if (MULTIPLAYER_MASTER) {
		multi_respawn_check(ship_objp);
		send_ship_kill_packet(ship_objp, other_obj, percent_killed, self_destruct ? 1 : 0);
	}
	if (!ship_objp->flags[Object::Object_Flags::Player_ship]) {
		ship_maybe_scream(sp);
	}
	if (ship_objp == Player_obj) {
		ship_maybe_lament();
	}
	// Without an override the death hooks run last, when the ship is already in its death roll.
	if (hooks::OnDeath->isActive()) {
		hooks::OnDeath->run(object_cond, death_params);
	}
	if (hooks::OnShipDeath->isActive()) {
		hooks::OnShipDeath->run(cond, ship_death_params);
	}
}

// A death with no killer and no hit position, logged as a self destruct. The multiplayer master
// first tells the other players about it when the ship belongs to a connected one.
void ship_self_destruct(object* objp)
{
	const ship* sp = ship_of(objp);
	if (sp == nullptr || sp->flags[Ship::Ship_Flags::Dying]) {
		return;
	}
	if (MULTIPLAYER_MASTER) {
		const int np = multi_find_player_by_object(objp);
		if (np >= 0 && np < MAX_PLAYERS && (Net_players[np].flags & NETINFO_FLAG_CONNECTED) &&
		    Net_players[np].m_player != nullptr) {
			char msg[512] = {};
			snprintf(msg, sizeof(msg), "%s %s", Net_players[np].m_player->callsign, XSTR("Self destructed", 1476));
			send_game_chat_packet(Net_player, msg, 0, nullptr, nullptr, 2);
			if (!(Game_mode & GM_STANDALONE_SERVER)) {
				HUD_printf("%s", msg);
			}
		}
	}
	ship_hit_kill(objp, nullptr, nullptr, 1.0f, true, false);
}

// Spreads a dying ship's blast over several shockwaves along its length, each with a share of the
// force, slightly different values and its own start time. A class with a shockwave count of zero
// or less makes none.
void shipfx_do_shockwave_stuff(ship* shipp, shockwave_create_info* sci)
{
	Assertion(shipp != nullptr && sci != nullptr, "shipp != NULL");
	if (shipp == nullptr || sci == nullptr || shipp->ship_info_index < 0 || shipp->objnum < 0) {
		return;
	}
	const ship_info& sip = Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	const polymodel* pm = model_get(sip.model_num);
	if (sip.shockwave_count <= 0 || pm == nullptr) {
		return;
	}
	const object* objp = &Objects[shipp->objnum];
	const vec3d off = pm->n_models > 0 ? pm->submodel[0].offset : vmd_zero_vector;
	// The line runs through the first submodel's offset, from the model's rear end to its front
	// end along z, and is then turned into world space.
	vec3d top_local = vm_vec_new(off.xyz.x, off.xyz.y, pm->maxs.xyz.z);
	vec3d bottom_local = vm_vec_new(off.xyz.x, off.xyz.y, pm->mins.xyz.z);
	vec3d top, bottom;
	vm_vec_unrotate(&top, &top_local, &objp->orient);
	vm_vec_add2(&top, &objp->pos);
	vm_vec_unrotate(&bottom, &bottom_local, &objp->orient);
	vm_vec_add2(&bottom, &objp->pos);
	vec3d axis;
	vm_vec_sub(&axis, &top, &bottom);
	const float count = static_cast<float>(sip.shockwave_count);
	// Dividing by count + 1 keeps the waves off both ends of the hull: three waves sit at 0.25,
	// 0.5 and 0.75 of the way.
	const float step = 1.0f / (count + 1.0f);
	float t = step;
	for (int i = 0; i < sip.shockwave_count; ++i) {
		vec3d pos = bottom;
		vm_vec_scale_add2(&pos, &axis, t);
		if (sip.flags[Ship::Info_Flags::Orvath_device]) {
			// Ships with this flag set off their waves at the centre instead of along the hull.
			pos = objp->pos;
		}
		// Works on a copy, so the caller's values stay as they are and the random factors do not
		// build up from wave to wave.
		shockwave_create_info copy = *sci;
		// Each wave gets an equal share varied by up to a quarter either way: a blast of 400 over
		// four waves gives 75 to 125 each. Speed is varied but not divided.
		copy.blast = sci->blast / count * frand_range(0.75f, 1.25f);
		copy.damage = sci->damage / count * frand_range(0.75f, 1.25f);
		copy.speed = sci->speed * frand_range(0.75f, 1.25f);
		copy.rot_angles.p = frand_range(0.0f, 6.2517695f);
		copy.rot_angles.b = frand_range(0.0f, 6.2517695f);
		copy.rot_angles.h = frand_range(0.0f, 6.2517695f);
		// Each wave starts after its own random delay of up to 350 ms, so they do not go off
		// together.
		shockwave_create(shipp->objnum, &pos, &copy, SHOCKWAVE_FROM_SHIP_DEATH,
		                 _timestamp(static_cast<int>(frand_range(0.0f, 350.999f))));
		t += step;
	}
}

// Least versions of the combat behaviours the driver hands ships to: a chasing pilot turns
// on its enemy and keeps the trigger down while it faces it, after handing large targets,
// broadsides, evasion and the stealth hunt to their own behaviours.

#include "ai/ai.h"

#include "globalincs/systemvars.h"
#include "vantor2/vantor2.h"

#include "globalincs/least_calls.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "ship/ship.h"

namespace {

const ship_info* class_of(const object* objp)
{
	const int si = objp->type == OBJ_SHIP ? Ships[objp->instance].ship_info_index : -1;
	return si >= 0 && si < static_cast<int>(Ship_info.size()) ? &Ship_info[static_cast<size_t>(si)] : nullptr;
}

bool attempts_broadside(const ship_info* sip)
{
	return sip != nullptr && sip->class_type >= 0 && sip->class_type < static_cast<int>(Ship_types.size()) &&
	       Ship_types[static_cast<size_t>(sip->class_type)].flags[Ship::Type_Info_Flags::AI_attempt_broadside];
}

// The hand-offs of the chase frame to the behaviours that own a submode or a kind of target.
bool chase_handed_off(ai_info* aip)
{
	const ship_info* own = class_of(Pl_objp);
	const ship_info* target = class_of(En_objp);
	if (attempts_broadside(own) && En_objp->type == OBJ_SHIP) {
		ai_cruiser_chase();
		return true;
	}
	if (target != nullptr && target->is_big_or_huge() && own != nullptr && own->is_small_ship()) {
		ai_big_chase();
		return true;
	}
	switch (aip->submode) {
	case SM_EVADE:
		evade_ship();
		return true;
	case SM_EVADE_WEAPON:
		evade_weapon();
		if (aip->danger_weapon_objnum == -1) {
			aip->submode = SM_ATTACK;
			aip->submode_start_time = Missiontime;
		}
		return true;
	case SM_STEALTH_FIND:
		ai_stealth_find();
		return true;
	case SM_STEALTH_SWEEP:
		ai_stealth_sweep();
		return true;
	default:
		return false;
	}
}

} // namespace

void ai_chase()
{
	LEAST_CALL();
	if (Pl_objp == nullptr || En_objp == nullptr) {
		return;
	}
	ai_info* aip = &Ai_info[Ships[Pl_objp->instance].ai_index];
	const ai_profile_t* profile = The_mission.ai_profile();
	if (better_collision_avoidance_triggered(profile->flags[AI::Profile_Flags::Better_combat_collision_avoidance],
	                                         profile->better_collision_avoid_aggression_combat, Pl_objp,
	                                         profile->flags[AI::Profile_Flags::Better_combat_collision_avoid_includes_target]
	                                             ? nullptr
	                                             : En_objp) ||
	    chase_handed_off(aip)) {
		return;
	}
	turn_towards_point(Pl_objp, &En_objp->pos, nullptr, 0.0f);
	accelerate_ship(aip, 1.0f);
	vec3d to_enemy;
	vm_vec_normalized_dir(&to_enemy, &En_objp->pos, &Pl_objp->pos);
	if (Ai_firing_enabled && vm_vec_dot(&to_enemy, &Pl_objp->orient.vec.fvec) > 0.9f) {
		ship_fire_primary(Pl_objp);
	}
}

void ai_chase_circle(object* objp)
{
	LEAST_CALL();
	ai_info* aip = &Ai_info[Ships[objp->instance].ai_index];
	vec3d point;
	vm_vec_scale_add(&point, &objp->pos, &objp->orient.vec.rvec, 100.0f);
	vm_vec_scale_add2(&point, &objp->orient.vec.fvec, 100.0f);
	turn_towards_point(objp, &point, nullptr, 0.0f);
	accelerate_ship(aip, 0.5f);
}

void ai_select_primary_weapon(object*, object*, Weapon::Info_Flags) { LEAST_CALL(); }

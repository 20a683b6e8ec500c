// Least versions of the ship services the AI calls before the ship layer provides them.

#include "globalincs/least_calls.h"
#include "object/object.h"
#include "ship/ship.h"

#include "ai/ai.h"
#include "mission/missionparse.h"
#include "vantor2/vantor2.h"



// Answers the AI's questions about a ship: how strong and how wide its explosion is, which
// secondary banks still have ammunition, and which subsystem of a type is nearest in sight. The
// two explosion queries prefer the ship's own special value and fall back to the shockwave of its
// class.
float ship_get_exp_damage(const object* objp)
{
	Assertion(objp->type == OBJ_SHIP, "objp->type == OBJ_SHIP");
	const ship* sp = &Ships[objp->instance];
	if (sp->special_exp_damage >= 0) {
		return static_cast<float>(sp->special_exp_damage);
	}
	return Ship_info[sp->ship_info_index].shockwave.damage;
}

float ship_get_exp_outer_rad(const object* objp)
{
	Assertion(objp->type == OBJ_SHIP, "ship_objp->type == OBJ_SHIP");
	const ship* sp = &Ships[objp->instance];
	// Here -1 stands for no value of the ship's own, so a radius of 0 is used as it is.
	if (sp->special_exp_outer != -1) {
		return static_cast<float>(sp->special_exp_outer);
	}
	return Ship_info[sp->ship_info_index].shockwave.outer_rad;
}

// Least version: every bank with ammunition, without the range-aware narrowing.
TQX_vector<int> get_available_secondary_weapons(const object* objp)
{
	TQX_vector<int> banks;
	const ship_weapon& swp = Ships[objp->instance].weapons;
	for (int i = 0; i < swp.num_secondary_banks; ++i) {
		if (ship_secondary_has_ammo(&swp, i)) {
			banks.push_back(i);
		}
	}
	return banks;
}

// Destroyed subsystems and those without system_info are skipped. At equal distance the earlier
// one in the list wins, and nullptr comes back when none qualifies.
ship_subsys* ship_get_closest_subsys_in_sight(const ship* sp, int subsys_type, const vec3d* attacker_pos)
{
	ship_subsys* best = nullptr;
	float best_dist = 0.0f;
	const object* objp = &Objects[sp->objnum];
	for (ship_subsys& ss : const_cast<ship*>(sp)->subsys_list) {
		if (ss.system_info == nullptr || ss.system_info->type != subsys_type || ss.current_hits <= 0.0f) {
			continue;
		}
		vec3d pos;
		get_subsystem_pos(&pos, objp, &ss);
		const float dist = vm_vec_dist(&pos, attacker_pos);
		if (ship_subsystem_in_sight(objp, &ss, attacker_pos, &pos, true) && (best == nullptr || dist < best_dist)) {
			best = &ss;
			best_dist = dist;
		}
	}
	return best;
}

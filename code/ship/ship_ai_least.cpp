// Least versions of the ship services the AI calls before the ship layer provides them.

#include "globalincs/least_calls.h"
#include "object/object.h"
#include "ship/ship.h"

#include "ai/ai.h"
#include "mission/missionparse.h"
#include "vantor2/vantor2.h"

void ship_maybe_tell_about_rearm(ship*) { LEAST_CALL(); }
void ship_maybe_tell_about_low_ammo(ship*) {}

// Least version: the ship is taken as a point at its centre.
int get_nearest_bbox_point(const object* ship_objp, const vec3d*, vec3d* box_pt)
{
	*box_pt = ship_objp->pos;
	return 0;
}

void ship_primary_changed(ship*) {}

bool ship_can_warp_full_check(ship*)
{
	return true;
}

bool ship_can_bay_depart(ship*)
{
	return false;
}

void ship_maybe_ask_for_help(ship*, ship*) { LEAST_CALL(); }

bool ship_engine_ok_to_warp(const ship* sp)
{
	if (sp->flags[Ship::Ship_Flags::Warp_broken] || sp->flags[Ship::Ship_Flags::Warp_never]) {
		return false;
	}
	if (sp->flags[Ship::Ship_Flags::Maneuver_despite_engines]) {
		return true;
	}
	if (sp->flags[Ship::Ship_Flags::Disabled]) {
		return false;
	}
	const float strength = ship_get_subsystem_strength(sp, SUBSYSTEM_ENGINE, false, true);
	if (strength <= 0.0f) {
		return false;
	}
	return !(sp == Player_ship && Game_skill_level > 0 && strength < 0.3f);
}

bool ship_navigation_ok_to_warp(const ship* sp)
{
	if (!The_mission.ai_profile()->flags[AI::Profile_Flags::Navigation_subsys_governs_warp]) {
		return true;
	}
	const float strength = ship_get_subsystem_strength(sp, SUBSYSTEM_NAVIGATION, false);
	if (strength <= 0.0f) {
		return false;
	}
	return !(sp == Player_ship && Game_skill_level > 0 && strength < 0.3f);
}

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
	if (sp->special_exp_outer != -1) {
		return static_cast<float>(sp->special_exp_outer);
	}
	return Ship_info[sp->ship_info_index].shockwave.outer_rad;
}

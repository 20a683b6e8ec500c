/*
 * Rates how well a ship can talk by testing from the exemptions through damage to scrambling, so
 * the first test that holds decides.
 */
#include "hud/hud.h"

#include "globalincs/systemvars.h"
#include "object/object.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"
#include "weapon/emp.h"

int hud_communications_state(ship* sp, bool for_death_scream)
{
	// The easiest skill never garbles, nor does a dead player or the player's own dying ship.
	if (Game_skill_level == 0 || (Game_mode & GM_DEAD)) {
		return COMM_OK;
	}
	if (sp == nullptr) {
		return COMM_OK;
	}
	if (Player_ship == sp && sp->flags[Ship::Ship_Flags::Dying]) {
		return COMM_OK;
	}
	const float strength = ship_get_subsystem_strength(sp, SUBSYSTEM_COMMUNICATION, for_death_scream);
	// A disrupted subsystem counts as destroyed whatever its strength.
	if (strength <= 0.01f || ship_subsys_disrupted(sp, SUBSYSTEM_COMMUNICATION)) {
		return COMM_DESTROYED;
	}
	// Damage is tested before scrambling, so a strength of 0.2 gives COMM_DAMAGED even under EMP.
	if (strength < 0.3f) {
		return COMM_DAMAGED;
	}
	if (emp_active_local() && !sp->flags[Ship::Ship_Flags::EMP_doesnt_scramble_messages]) {
		return COMM_SCRAMBLED;
	}
	if (sp->flags[Ship::Ship_Flags::Scramble_messages]) {
		return COMM_SCRAMBLED;
	}
	return COMM_OK;
}

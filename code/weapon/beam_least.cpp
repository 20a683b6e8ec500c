/*
 * Puts a beam into its warmdown state and starts the matching effect on the subsystem that fired
 * it.
 */
#include "weapon/beam.h"
#include "weapon/weapon.h"

void beam_init() {}

#include "ship/ship.h"

void beam_start_warmdown(beam* b)
{
	b->weapon_state = WeaponState::WARMDOWN;
	// The state changes even when a missing pointer skips the effect.
	if (b->subsys != nullptr && b->subsys->system_info != nullptr && b->objp != nullptr) {
		b->subsys->system_info->beam_warmdown_program.start(b->objp, &vmd_zero_vector, &vmd_identity_matrix,
		                                                    b->subsys->system_info->subobj_num);
	}
}

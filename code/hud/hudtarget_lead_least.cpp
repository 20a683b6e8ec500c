// Lead and missile warnings until they land: the current primary bank is the best, no warnings.

#include "hud/hudtarget.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

int hud_get_best_primary_bank(float* range)
{
	*range = 0.0f;
	if (Player_obj == nullptr || Player_obj->type != OBJ_SHIP) {
		return -1;
	}
	const ship_weapon& sw = Ships[Player_obj->instance].weapons;
	const int bank = sw.current_primary_bank;
	if (bank < 0 || bank >= sw.num_primary_banks || sw.primary_bank_weapons[bank] < 0) {
		return -1;
	}
	*range = Weapon_info[static_cast<size_t>(sw.primary_bank_weapons[bank])].weapon_range;
	return bank;
}
void hud_process_remote_detonate_missile() {}
void hud_process_homing_missiles() {}

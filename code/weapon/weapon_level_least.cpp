#include "weapon/weapon_frame.h"

#include "globalincs/least_calls.h"
#include "weapon/weapon.h"

void weapons_page_in()
{
	LEAST_CALL();
	weapon_release_bitmaps();
	for (int i = 0; i < weapon_info_size(); ++i) {
		if (weapon_is_used(i)) {
			weapon_load_bitmaps(i);
		}
	}
}
void beam_level_init() { LEAST_CALL(); }
void beam_level_close() { LEAST_CALL(); }
void flak_level_init() { LEAST_CALL(); }
void flak_level_close() { LEAST_CALL(); }
void shockwave_level_init() { LEAST_CALL(); }
void shockwave_level_close() { LEAST_CALL(); }
void shockwave_page_in() { LEAST_CALL(); }
void trail_level_close() { LEAST_CALL(); }

int Weapon_energy_cheat = 0;

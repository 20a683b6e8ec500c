/*
 * Notes the level set-up and close-down calls for object updates, interpolation and turrets
 * without acting on them, and defines the global ping timestamp and turret manager.
 */
#include "network/multi.h"
#include "network/multiutil.h"

#include "globalincs/least_calls.h"
#include "object/object.h"
#include "playerman/player.h"

void multi_init_oo_and_ship_tracker() { LEAST_CALL(); }
void multi_close_oo_and_ship_tracker() { LEAST_CALL(); }
void multi_interpolate_clear_all() { LEAST_CALL(); }
void multi_ts_common_level_init() { LEAST_CALL(); }

UI_TIMESTAMP Multi_ping_timestamp;
multiplayer_turret_manager Multi_Turret_Manager;

void multiplayer_turret_manager::reset()
{
	least_calls::note("multiplayer_turret_manager::reset");
}

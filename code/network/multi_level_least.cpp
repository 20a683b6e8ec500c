#include "network/multi.h"
#include "network/multiutil.h"

#include "globalincs/least_calls.h"
#include "object/object.h"
#include "playerman/player.h"

void multi_init_oo_and_ship_tracker() { LEAST_CALL(); }
void multi_close_oo_and_ship_tracker() { LEAST_CALL(); }
void multi_interpolate_clear_all() { LEAST_CALL(); }
void multi_ts_common_level_init() { LEAST_CALL(); }

net_player Net_players[MAX_PLAYERS];
UI_TIMESTAMP Multi_ping_timestamp;
multiplayer_turret_manager Multi_Turret_Manager;

int multi_find_player_by_object(const object*)
{
	return -1;
}

int find_player_index(short player_id)
{
	if (player_id < 0) {
		return -1;
	}
	for (int i = 0; i < MAX_PLAYERS; ++i) {
		if ((Net_players[i].flags & NETINFO_FLAG_CONNECTED) && Net_players[i].player_id == player_id) {
			return i;
		}
	}
	return -1;
}

void multiplayer_turret_manager::reset()
{
	least_calls::note("multiplayer_turret_manager::reset");
}

int multi_get_player_ship(int np_index)
{
	if (np_index < 0 || np_index >= MAX_PLAYERS) {
		return -1;
	}
	const net_player& np = Net_players[np_index];
	if (!(np.flags & NETINFO_FLAG_CONNECTED) || np.m_player == nullptr) {
		return -1;
	}
	const int objnum = np.m_player->objnum;
	if (objnum < 0 || objnum >= MAX_OBJECTS || Objects[objnum].type != OBJ_SHIP) {
		return -1;
	}
	return Objects[objnum].instance;
}
